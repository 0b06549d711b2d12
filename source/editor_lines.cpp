#include "source/editor_lines.h"

#include <algorithm>

namespace veldor::source {

void EditorLines::Feed(std::string_view bytes) {
  for (const char ch : bytes) {
    ++fed_;
    if (ch == '\r') {
      lineStarts_.push_back(fed_);
      afterCarriageReturn_ = true;
      continue;
    }
    // An LF right after a CR belongs to that line end: the next line starts after it.
    if (ch == '\n') {
      if (afterCarriageReturn_)
        lineStarts_.back() = fed_;
      else
        lineStarts_.push_back(fed_);
    }
    afterCarriageReturn_ = false;
  }
}

Place EditorLines::PlaceOf(std::uint64_t offset) const {
  const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const auto line = static_cast<std::uint64_t>(next - lineStarts_.begin());
  return {offset, line, offset - *(next - 1) + 1};
}

}  // namespace veldor::source
