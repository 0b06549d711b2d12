#include "source/line_reader.h"

#include <algorithm>
#include <cstring>

namespace veldor::source {

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = 26;

}  // namespace

// The first bytes of a script are read a quarter block at a time, into the
// block's first pages: each page of memory that a run is the first to touch
// costs it more than a read of a few KiB, and a script that compiles into a
// whole AdventureFile is under 128 KiB. Longer scripts are read a block at a
// time once that far.
std::size_t LineReader::NextReadSize() const {
  constexpr std::size_t kSmallRead = kBlockSize / 4;
  constexpr std::uint64_t kSmallScript = std::uint64_t{2} * kBlockSize;
  return blockOffset_ < kSmallScript ? kSmallRead : kBlockSize;
}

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
  filled_ = input_.Read(block_.data(), NextReadSize());
  failed_ = input_.Failed();
  const void* ctrlZ = std::memchr(block_.data(), kCtrlZ, filled_);
  linesEnd_ = ctrlZ != nullptr
                  ? static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - block_.data())
                  : filled_;
  const std::size_t scanned = (filled_ + kScanWidth - 1) / kScanWidth * kScanWidth;
  std::fill(block_.begin() + static_cast<std::ptrdiff_t>(filled_),
            block_.begin() + static_cast<std::ptrdiff_t>(scanned), '\0');
  pendingCarriageReturns_ = 0;
  nextScan_ = 0;
  if (filled_ == 0) return false;
  if (editorLines_ != nullptr) editorLines_->Feed({block_.data(), filled_});
  return true;
}

LineStatus LineReader::ReadLineAtBlockEnd() {
  if (next_ == filled_) Refill();
  // At a Ctrl-Z, or past the last byte of a script whose reads did not fail.
  if (next_ == linesEnd_ && (linesEnd_ < filled_ || !failed_)) return LineStatus::kEndOfScript;
  lineBegin_ = Offset();
  bool lfOnly = false;
  line_ = ReadLineAcrossBlocks(lfOnly);
  lineInBlock_ = false;
  if (lfOnly) [[unlikely]]
    return LineStatus::kLfOnly;
  sourceByteCount_ += static_cast<std::uint32_t>(line_.size()) + 2;
  return failed_ ? LineStatus::kReadFailed : LineStatus::kLine;
}

// The line ends at a CR (whose LF may open the next block), at a Ctrl-Z or at
// the end of the file; what it keeps is copied aside as it goes. The first
// line is always read here, since the first block is read for it. Where it
// meets no CR, each block's part of it is searched for an LF before the next
// block replaces it: no byte is read that the line did not reach anyway.
std::string_view LineReader::ReadLineAcrossBlocks(bool& lfOnly) {
  const bool firstLine = lineBegin_ == 0;
  bool lineFeed = false;
  std::size_t kept = 0;
  while (true) {
    const std::size_t begin = next_;
    const std::size_t end = NextCarriageReturn();
    const std::size_t count = std::min(end - begin, kMaxLineLength - kept);
    std::copy_n(block_.data() + begin, count, crossing_.data() + kept);
    kept += count;
    next_ = end;
    if (end < linesEnd_) {
      PassCarriageReturn();
      lineContentEnd_ = Offset();
      ++next_;
      if (next_ == filled_) Refill();
      if (next_ < linesEnd_ && block_[next_] == kLineFeed) ++next_;
      break;
    }
    if (firstLine && !lineFeed)
      lineFeed = std::memchr(block_.data() + begin, kLineFeed, end - begin) != nullptr;
    if (linesEnd_ < filled_ || !Refill()) {
      lineContentEnd_ = Offset();
      lfOnly = lineFeed && !failed_;  // a failed read stays a failed read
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
