#include "source/scanner.h"

#include <ostream>

#include "source/numbers.h"

namespace veldor::source {

bool Scanner::ReadLine() {
  const LineStatus status = reader_.ReadLine(line_);
  if (status == LineStatus::kEndOfScript) return false;
  lineCursor_ = 1;
  if (status == LineStatus::kReadFailed) ReportError(ErrorCode::kReadFailed);
  if (echo_ != nullptr) {
    echo_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
    echo_->put('\n');
  }
  return true;
}

bool Scanner::SkipBlanks() {
  while (lineCursor_ < line_.size() && IsBlank(AtCursor())) ++lineCursor_;
  return WithinLine() && !IsBlank(AtCursor());
}

bool Scanner::FindNonBlank() {
  while (!SkipBlanks())
    if (!ReadLine()) return false;
  return true;
}

bool Scanner::NextToken(std::string& word) {
  word.clear();
  if (!FindNonBlank()) return false;
  const char first = AtCursor();
  if (first == ';') return false;
  if (first == '"' || first == '(' || first == ')' || first == ',')
    ReportError(ErrorCode::kSyntaxError);
  while (WithinLine() && !IsTokenDelimiter(AtCursor())) {
    word.push_back(AtCursor());
    ++lineCursor_;
  }
  return true;
}

void Scanner::ExpectChar(char ch) {
  if (!FindNonBlank()) ReportError(ErrorCode::kUnexpectedEnd);
  if (AtCursor() != ch) ReportError(ExpectedCharacter(ch));
  ++lineCursor_;
}

bool Scanner::NextChar(char& ch) {
  while (WithinLine() && IsBlank(AtCursor())) ++lineCursor_;
  const bool found = WithinLine();
  if (found) ch = AtCursor();
  ++lineCursor_;
  return found;
}

bool Scanner::ReadQuotedText(std::string& text) {
  text.clear();
  while (WithinLine() && AtCursor() != '"') {
    text.push_back(AtCursor());
    ++lineCursor_;
  }
  if (!WithinLine()) return false;
  ++lineCursor_;
  return true;
}

template <typename Value, typename Parse>
bool Scanner::ReadConstant(Value& value, Parse parse) {
  std::string word;
  if (!NextToken(word)) return false;
  const auto parsed = parse(word);
  if (!parsed) ReportError(ErrorCode::kBadConstant);
  value = *parsed;
  return true;
}

bool Scanner::ReadInteger(std::int16_t& value) { return ReadConstant(value, ParseInteger); }

bool Scanner::ReadReal(double& value) { return ReadConstant(value, ParseReal); }

LineSpan Scanner::CurrentLineSpan() const {
  const std::uint32_t end = reader_.SourceByteCount();
  const std::uint32_t start = end - static_cast<std::uint32_t>(line_.size()) - 2;
  return {static_cast<std::uint16_t>(start & 0xFFFF), static_cast<std::uint16_t>(end & 0xFFFF)};
}

}  // namespace veldor::source
