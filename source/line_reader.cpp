#include "source/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldor::source {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = 26;
// Marks `scanBase_` as holding no bytes: it is never a multiple of the width.
constexpr std::size_t kNoScan = 1;

}  // namespace

// A scan step looks at kScanWidth bytes from a multiple of kScanWidth; the
// bytes after the last one read are zeroed so that it sees no stale CR.
bool LineReader::Refill() {
  if (lineInBlock_) {
    std::copy(line_.begin(), line_.end(), lastLine_.begin());
    line_ = {lastLine_.data(), line_.size()};
    lineInBlock_ = false;
  }
  blockOffset_ += filled_;
  next_ = 0;
  filled_ = input_.Read(block_.data(), kBlockSize);
  failed_ = input_.Failed();
  const void* ctrlZ = std::memchr(block_.data(), kCtrlZ, filled_);
  linesEnd_ = ctrlZ != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ctrlZ) -
                                                          block_.data())
                               : filled_;
  const std::size_t scanned = (filled_ + kScanWidth - 1) / kScanWidth * kScanWidth;
  std::fill(block_.begin() + static_cast<std::ptrdiff_t>(filled_),
            block_.begin() + static_cast<std::ptrdiff_t>(scanned), '\0');
  scanBase_ = kNoScan;
  if (filled_ == 0) return false;
  if (editorLines_ != nullptr) editorLines_->Feed({block_.data(), filled_});
  return true;
}

std::uint64_t LineReader::CarriageReturnsAt(std::size_t base) const {
  const char* bytes = block_.data() + base;
  std::uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  for (std::size_t part = 0; part < kScanWidth / 16; ++part) {
    const __m128i chunk = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const auto bits = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn)));
    mask |= std::uint64_t{bits} << (16 * part);
  }
#else
  for (std::size_t i = 0; i < kScanWidth; ++i)
    mask |= std::uint64_t{bytes[i] == kCarriageReturn} << i;
#endif
  return mask;
}

std::size_t LineReader::FindCarriageReturn(std::size_t from) {
  if (from >= linesEnd_) return linesEnd_;
  std::size_t base = from & ~(kScanWidth - 1);
  std::uint64_t mask = base == scanBase_ ? scanMask_ : CarriageReturnsAt(base);
  mask &= ~std::uint64_t{0} << (from - base);
  while (mask == 0) {
    base += kScanWidth;
    if (base >= linesEnd_) return linesEnd_;
    mask = CarriageReturnsAt(base);
  }
  scanBase_ = base;
  scanMask_ = mask;
  return std::min(base + static_cast<std::size_t>(std::countr_zero(mask)), linesEnd_);
}

LineStatus LineReader::ReadLine() {
  if (next_ == filled_) Refill();
  // At a Ctrl-Z, or past the last byte of a script whose reads did not fail.
  if (next_ == linesEnd_ && (linesEnd_ < filled_ || !failed_)) return LineStatus::kEndOfScript;

  lineBegin_ = Offset();
  const std::size_t end = FindCarriageReturn(next_);
  if (end < linesEnd_ && end + 1 < filled_) [[likely]] {
    // The CR and the byte after it are in the block: the line is where it stands.
    line_ = {block_.data() + next_, std::min(end - next_, kMaxLineLength)};
    lineInBlock_ = true;
    lineContentEnd_ = blockOffset_ + end;
    next_ = end + 1;
    if (block_[next_] == kLineFeed) ++next_;
  } else {
    line_ = ReadLineAcrossBlocks();
    lineInBlock_ = false;
  }
  sourceByteCount_ += static_cast<std::uint32_t>(line_.size()) + 2;
  return failed_ ? LineStatus::kReadFailed : LineStatus::kLine;
}

// The line ends at a CR (whose LF may open the next block), at a Ctrl-Z or at
// the end of the file; what it keeps is copied aside as it goes.
std::string_view LineReader::ReadLineAcrossBlocks() {
  std::size_t kept = 0;
  while (true) {
    const std::size_t end = FindCarriageReturn(next_);
    const std::size_t count = std::min(end - next_, kMaxLineLength - kept);
    std::copy_n(block_.data() + next_, count, crossing_.data() + kept);
    kept += count;
    next_ = end;
    if (end < linesEnd_) {
      lineContentEnd_ = Offset();
      ++next_;
      if (next_ == filled_) Refill();
      if (next_ < linesEnd_ && block_[next_] == kLineFeed) ++next_;
      break;
    }
    if (linesEnd_ < filled_ || !Refill()) {
      lineContentEnd_ = Offset();
      break;
    }
  }
  return {crossing_.data(), kept};
}

std::uint64_t LineReader::ReadToEndOfFile() {
  while (next_ != filled_ || Refill()) next_ = filled_;
  return Offset();
}

}  // namespace veldor::source
