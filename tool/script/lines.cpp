#include "tool/script/lines.h"

#include <algorithm>
#include <cstring>

namespace veldor::tool {

namespace {

// The first `ch` from `from` on, or the script's size.
std::uint64_t Find(std::string_view script, char ch, std::uint64_t from) {
  const void* found = std::memchr(script.data() + from, ch, script.size() - from);
  return found == nullptr ? script.size()
                          : static_cast<std::uint64_t>(static_cast<const char*>(found) - script.data());
}

}  // namespace

std::uint64_t ScriptLines::NextLineEnd() {
  // Each of CR and LF is looked for again only once passed, so a script
  // without one of them is not searched for it line after line.
  if (!searched_ || carriageReturn_ < next_) carriageReturn_ = Find(script_, '\r', next_);
  if (!searched_ || lineFeed_ < next_) lineFeed_ = Find(script_, '\n', next_);
  searched_ = true;
  return std::min(carriageReturn_, lineFeed_);
}

std::optional<ScriptLine> ScriptLines::Next() {
  // After a final line end the editor shows an empty line that holds nothing.
  if (next_ >= script_.size()) return std::nullopt;
  const std::uint64_t begin = next_;
  const std::uint64_t end = NextLineEnd();
  const bool crlf = end + 1 < script_.size() && script_[end] == '\r' && script_[end + 1] == '\n';
  next_ = end + (crlf ? 2 : 1);
  return ScriptLine{++number_, begin, end};
}

}  // namespace veldor::tool
