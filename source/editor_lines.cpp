#include "source/editor_lines.h"

#include <algorithm>
#include <cstring>

namespace veldor::source {

namespace {

// The first `ch` in [from, end), or end.
const char* Find(const char* from, const char* end, char ch) {
  const void* found = std::memchr(from, ch, static_cast<std::size_t>(end - from));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

}  // namespace

// The bytes are searched for their line ends, CR and LF, rather than looked
// at one by one: the next of each is kept, and the nearer one taken.
void EditorLines::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* carriageReturn = Find(begin, end, '\r');
  const char* lineFeed = Find(begin, end, '\n');
  while (carriageReturn != end || lineFeed != end) {
    const char* const at = std::min(carriageReturn, lineFeed);
    const std::uint64_t after = fed_ + static_cast<std::uint64_t>(at - begin) + 1;
    if (at == carriageReturn) {
      lineStarts_.push_back(after);
      carriageReturn = Find(at + 1, end, '\r');
      continue;
    }
    // An LF right after a CR belongs to that line end: the next line starts after it.
    const bool afterCarriageReturn = at == begin ? afterCarriageReturn_ : at[-1] == '\r';
    if (afterCarriageReturn)
      lineStarts_.back() = after;
    else
      lineStarts_.push_back(after);
    lineFeed = Find(at + 1, end, '\n');
  }
  fed_ += bytes.size();
  afterCarriageReturn_ = end[-1] == '\r';
}

// Places are asked for mostly in file order, near the last one; the line of
// the last answer is tried first, then the one after it.
Place EditorLines::PlaceOf(std::uint64_t offset) const {
  const auto holds = [&](std::size_t line) {
    return lineStarts_[line] <= offset &&
           (line + 1 == lineStarts_.size() || offset < lineStarts_[line + 1]);
  };
  if (!holds(lastLine_)) {
    if (lastLine_ + 1 < lineStarts_.size() && holds(lastLine_ + 1)) {
      ++lastLine_;
    } else {
      const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
      lastLine_ = static_cast<std::size_t>(next - lineStarts_.begin()) - 1;
    }
  }
  return {offset, lastLine_ + 1, offset - lineStarts_[lastLine_] + 1};
}

}  // namespace veldor::source
