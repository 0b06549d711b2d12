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
  Place PlaceOf(std::uint64_t offset) const;

  // The offset of each line's first byte, line 1 first; after a final line
  // end, the empty line that follows it.
  std::span<const std::uint64_t> LineStarts() const { return lineStarts_; }

 private:
  std::vector<std::uint64_t> lineStarts_{0};  // the offset of each line's first byte
  std::uint64_t fed_ = 0;
  bool afterCarriageReturn_ = false;
};

}  // namespace veldor::source
