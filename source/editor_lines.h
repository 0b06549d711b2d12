// The lines of a script as a text editor shows them, which is how places are
// given to the tools: CR LF, a lone CR and a lone LF each end a line. The
// compiler's own lines end at CR alone; the two views differ wherever an LF
// stands on its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/source_span.h"

namespace veldor::source {

class EditorLines {
 public:
  // Takes in the next bytes of the script, in file order.
  void Feed(std::string_view bytes);

  // The place of a byte offset among those fed, or just past them.
  Place PlaceOf(std::uint64_t offset) const {
    if (!OnLastLine(offset)) LookUp(offset);
    return {offset, lastLine_ + 1, offset - lastStart_ + 1};
  }

  // The places of the bytes from `begin` up to `end`.
  SourceRange RangeOf(std::uint64_t begin, std::uint64_t end) const {
    const Place first = PlaceOf(begin);
    // Most ranges lie on one line, where the end's place follows from the beginning's.
    if (end >= begin && end < lastEnd_)
      return {first, {end, first.line, first.column + (end - begin)}};
    return {first, PlaceOf(end)};
  }

  // The offset of each line's first byte, line 1 first; after a final line
  // end, the empty line that follows it.
  std::span<const std::uint64_t> LineStarts() const { return lineStarts_; }

 private:
  // The line end at bytes[at], in the bytes being fed.
  void LineEnd(std::string_view bytes, std::size_t at);

  bool OnLastLine(std::uint64_t offset) const { return lastStart_ <= offset && offset < lastEnd_; }

  // Makes the line that holds `offset` the last one, looked for after the
  // last one first.
  void LookUp(std::uint64_t offset) const;
  void Remember(std::size_t line) const;

  std::vector<std::uint64_t> lineStarts_{0};  // the offset of each line's first byte
  std::uint64_t fed_ = 0;
  bool afterCarriageReturn_ = false;  // the last byte fed was a CR
  // The line (from 0) of the last place given, where it starts and where the
  // next one does (for the last line of those fed, past every offset).
  mutable std::size_t lastLine_ = 0;
  mutable std::uint64_t lastStart_ = 0;
  mutable std::uint64_t lastEnd_ = UINT64_MAX;
};

}  // namespace veldor::source
