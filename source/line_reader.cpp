#include "source/line_reader.h"

#include <string_view>

namespace veldor::source {

namespace {
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kCtrlZ = 26;
}  // namespace

int LineReader::Peek() {
  if (next_ == filled_) {
    blockOffset_ += filled_;
    next_ = 0;
    filled_ = input_.Read(buffer_.data(), buffer_.size());
    if (filled_ == 0) return kNoByte;
    if (editorLines_ != nullptr) editorLines_->Feed({buffer_.data(), filled_});
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

LineStatus LineReader::ReadLine(std::string& line) {
  const int first = Peek();
  if ((first == kNoByte && !input_.Failed()) || first == kCtrlZ) return LineStatus::kEndOfScript;

  lineBegin_ = Offset();
  line.clear();
  for (int ch = first; ch != kNoByte && ch != kCarriageReturn && ch != kCtrlZ; ch = Peek()) {
    if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(ch));
    Advance();
  }
  lineContentEnd_ = Offset();
  if (Peek() == kCarriageReturn) {
    Advance();
    if (Peek() == kLineFeed) Advance();
  }
  sourceByteCount_ += static_cast<std::uint32_t>(line.size()) + 2;
  return input_.Failed() ? LineStatus::kReadFailed : LineStatus::kLine;
}

std::uint64_t LineReader::ReadToEndOfFile() {
  while (Peek() != kNoByte) next_ = filled_;
  return Offset();
}

}  // namespace veldor::source
