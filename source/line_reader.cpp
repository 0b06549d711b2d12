#include "source/line_reader.h"

namespace veldor::source {

namespace {
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kCtrlZ = 26;
}  // namespace

int LineReader::Peek() {
  if (next_ == filled_) {
    next_ = 0;
    filled_ = input_.Read(buffer_.data(), buffer_.size());
    if (filled_ == 0) return kNoByte;
  }
  return static_cast<unsigned char>(buffer_[next_]);
}

LineStatus LineReader::ReadLine(std::string& line) {
  const int first = Peek();
  if ((first == kNoByte && !input_.Failed()) || first == kCtrlZ) return LineStatus::kEndOfScript;

  line.clear();
  for (int ch = first; ch != kNoByte && ch != kCarriageReturn && ch != kCtrlZ; ch = Peek()) {
    if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(ch));
    Advance();
  }
  if (Peek() == kCarriageReturn) {
    Advance();
    if (Peek() == kLineFeed) Advance();
  }
  sourceByteCount_ += static_cast<std::uint32_t>(line.size()) + 2;
  return input_.Failed() ? LineStatus::kReadFailed : LineStatus::kLine;
}

}  // namespace veldor::source
