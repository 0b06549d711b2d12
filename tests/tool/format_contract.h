// The promise of `fmt`, checked independently of the check it makes itself:
// a script that compiles lays out to a script that compiles to the same
// bytes with the same label count, and laying that out changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "tool/compilation.h"
#include "tool/format.h"

namespace veldor::testing {

// What breaks the promise for this script; empty when it holds, or when the
// script does not compile (and is then refused for its own diagnostic).
inline std::string FormatContractBreach(std::string_view script) {
  const tool::Compilation written = tool::Compile(script);
  const tool::FormatResult laid = tool::Format(script);
  if (!written.succeeded) {
    if (!laid.refusal || laid.refusal->compiles) return "a script that does not compile was laid out";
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
  const tool::FormatResult twice = tool::Format(laid.text);
  if (twice.refusal || twice.text != laid.text) return "laying out the layout changes it";
  return "";
}

}  // namespace veldor::testing
