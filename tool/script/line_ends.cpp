#include "tool/script/line_ends.h"

#include <algorithm>

namespace veldor::tool {

namespace {

constexpr char kCtrlZ = '\x1A';

// The part of a script that the compiler reads.
std::string_view ReadPart(std::string_view script) {
  return script.substr(0, std::min(script.find(kCtrlZ), script.size()));
}

// `text` with each `from` in its read part replaced by `to`.
std::string ReplacedInReadPart(std::string_view text, std::string_view from, std::string_view to) {
  const std::string_view read = ReadPart(text);
  std::string replaced;
  replaced.reserve(text.size() + text.size() / 16);
  std::size_t at = 0;
  for (std::size_t found = read.find(from); found != std::string_view::npos;
       found = read.find(from, at)) {
    replaced.append(read.substr(at, found - at)).append(to);
    at = found + from.size();
  }
  return replaced.append(text.substr(at));
}

// True when no CR stands in the part that the compiler reads: every line end
// there, if any, is an LF alone.
bool HasNoCarriageReturn(std::string_view script) {
  return ReadPart(script).find('\r') == std::string_view::npos;
}

}  // namespace

bool HasLfOnlyLineEnds(std::string_view script) {
  return HasNoCarriageReturn(script) && ReadPart(script).find('\n') != std::string_view::npos;
}

std::string WithCrLfLineEnds(std::string_view script) {
  if (!HasNoCarriageReturn(script)) return std::string(script);
  return ReplacedInReadPart(script, "\n", "\r\n");
}

std::string WithLfLineEnds(std::string_view text) { return ReplacedInReadPart(text, "\r\n", "\n"); }

}  // namespace veldor::tool
