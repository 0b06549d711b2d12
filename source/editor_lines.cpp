#include "source/editor_lines.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldor::source {

#if defined(__SSE2__)
namespace {

constexpr std::size_t kScanWidth = 16;  // bytes looked at in one step

}  // namespace
#endif

// The bytes are looked at many at a time for CR and LF together; each line
// end found is taken in file order.
void EditorLines::Feed(std::string_view bytes) {
  if (bytes.empty()) return;
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  for (; at + kScanWidth <= bytes.size(); at += kScanWidth) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    auto ends = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(chunk, carriageReturn), _mm_cmpeq_epi8(chunk, lineFeed))));
    for (; ends != 0; ends &= ends - 1) LineEnd(bytes, at + std::countr_zero(ends));
  }
#endif
  for (; at < bytes.size(); ++at)
    if (bytes[at] == '\r' || bytes[at] == '\n') LineEnd(bytes, at);
  fed_ += bytes.size();
  afterCarriageReturn_ = bytes.back() == '\r';
  Remember(lastLine_);  // the line may have ended, or moved past an LF
}

void EditorLines::LineEnd(std::string_view bytes, std::size_t at) {
  const std::uint64_t after = fed_ + at + 1;
  // An LF right after a CR belongs to that line end: the next line starts after it.
  const bool afterCarriageReturn = at == 0 ? afterCarriageReturn_ : bytes[at - 1] == '\r';
  if (bytes[at] == '\n' && afterCarriageReturn)
    lineStarts_.back() = after;
  else
    lineStarts_.push_back(after);
}

// Places are asked for mostly in file order, near the last one; the line
// after the last answer is tried before the search.
void EditorLines::LookUp(std::uint64_t offset) const {
  if (lastLine_ + 1 < lineStarts_.size()) {
    Remember(lastLine_ + 1);
    if (OnLastLine(offset)) return;
  }
  const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  Remember(static_cast<std::size_t>(next - lineStarts_.begin()) - 1);
}

void EditorLines::Remember(std::size_t line) const {
  lastLine_ = line;
  lastStart_ = lineStarts_[line];
  lastEnd_ = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : UINT64_MAX;
}

}  // namespace veldor::source
