// The promise of `fmt`, checked independently of the check it makes itself:
// a script that compiles lays out to a script that compiles to the same
// bytes with the same label count, with no line longer than 255 characters
// that the script did not have, and laying that out changes nothing. Shared
// by the tests and the fuzz target.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "tool/format/canonical_layout.h"
#include "tool/script/compilation.h"

namespace veldor::testing {

// A line of the layout longer than the compiler reads, which the script did
// not hold as it stands; empty when there is none. Lines end at CR; the
// script ends at a Ctrl-Z.
inline std::string_view NewLongLine(std::string_view script, std::string_view layout) {
  layout = layout.substr(0, layout.find('\x1A'));
  for (std::size_t at = 0; at < layout.size();) {
    const std::size_t end = std::min(layout.find('\r', at), layout.size());
    const std::string_view line = layout.substr(at, end - at);
    if (line.size() > 255 && script.find(line) == std::string_view::npos) return line;
    at = end + 1;
    if (at < layout.size() && layout[at] == '\n') ++at;
  }
  return {};
}

// What breaks the promise for this script; empty when it holds, or when the
// script does not compile (and is then refused for its own diagnostic).
inline std::string FormatContractBreach(std::string_view script) {
  const tool::Compilation written = tool::Compile(script);
  const tool::FormatResult laid = tool::Format(script);
  if (!written.succeeded) {
    if (!laid.refusal || laid.refusal->compiles)
      return "a script that does not compile was laid out";
    return written.diagnostic && laid.refusal->message != written.diagnostic->diagnostic.message
               ? "refused with another message than the diagnostic"
               : "";
  }
  if (laid.refusal)
    return "refused: " + std::to_string(laid.refusal->place.begin.line) + ":" +
           std::to_string(laid.refusal->place.begin.column) + ": " + laid.refusal->message;
  const tool::Compilation again = tool::Compile(laid.text);
  if (!again.succeeded) return "the layout does not compile";
  if (again.adventure != written.adventure) return "the layout compiles to other bytes";
  if (again.labelCount != written.labelCount) return "the layout has another label count";
  if (!NewLongLine(script, laid.text).empty())
    return "the layout has a new line over 255 characters";
  const tool::FormatResult twice = tool::Format(laid.text);
  if (twice.refusal || twice.text != laid.text) return "laying out the layout changes it";
  return "";
}

}  // namespace veldor::testing
