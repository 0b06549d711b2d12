#include "source/scanner.h"

#include <cstring>

#include "source/numbers.h"

namespace veldor::source {

Scanner::Scanner(ScriptInput& input, TextSink* echo, Observer* observer)
    : editorLines_(observer != nullptr && observer->told().places
                       ? std::optional<EditorLines>(std::in_place)
                       : std::nullopt),
      reader_(input, editorLines_ ? &*editorLines_ : nullptr),
      echo_(echo),
      observer_(observer) {}

bool Scanner::NoLineRead(LineStatus status) {
  if (status == LineStatus::kEndOfScript) {
    ReachEndOfScript();
    return false;
  }
  // The failed line is read as far as it came: it is the line of the report.
  // A script of LF-only lines is refused before its one line is echoed.
  lineCursor_ = 1;
  MarkItem(1, 1);
  RaiseError(status == LineStatus::kLfOnly ? ErrorCode::kLineEndsLfOnly : reader_.ReadFailure());
}

void Scanner::TellStretch(StretchKind kind, std::uint64_t begin, std::uint64_t end) const {
  if (observer_->told().stretches) observer_->OnStretch({kind, RangeOf({begin, end})});
}

void Scanner::ReportBeyondLine() const {
  const std::uint64_t kept = reader_.LineBegin() + Line().size();
  if (reader_.LineContentEnd() > kept)
    ReportStretch(StretchKind::kBeyondLine, kept, reader_.LineContentEnd());
}

// The end of the script is where a missing item is missing. An observer also
// hears of what follows a Ctrl-Z, once.
void Scanner::ReachEndOfScript() {
  if (observer_ == nullptr) return;
  const std::uint64_t end = reader_.Offset();
  lastItem_ = {end, end};
  if (endReported_) return;
  endReported_ = true;
  const std::uint64_t fileEnd = reader_.ReadToEndOfFile();
  if (fileEnd > end) ReportStretch(StretchKind::kAfterEnd, end, fileEnd);
}

bool Scanner::FindNonBlankOnLaterLines() {
  do {
    if (!ReadLine()) return false;
  } while (!SkipBlanks());
  return true;
}

// Most often blanks on the line come before the character; only then are
// further lines looked at, where the blanks are skipped again, to no effect.
void Scanner::ExpectCharFurtherOn(char ch) {
  if (SkipBlanks() && AtCursor() == ch) return TakeCharacter();
  if (!FindNonBlank()) RaiseError(ErrorCode::kUnexpectedEnd);
  MarkItem(lineCursor_, lineCursor_ + 1);
  if (AtCursor() != ch) RaiseError(ExpectedCharacter(ch));
  ++lineCursor_;
  MarkConsumed(lineCursor_);
}

bool Scanner::NextChar(char& ch) {
  // Unlike SkipBlanks, this also runs past trailing blanks. On a line of two blanks the cursor
  // goes from 1 to 3, finds nothing and ends at 4; StepBack returns it to 3.
  std::size_t cursor = lineCursor_;
  while (cursor - 1 < Line().size() && IsBlank(Line()[cursor - 1])) ++cursor;
  lineCursor_ = cursor;
  const bool found = WithinLine();
  if (found) {
    ch = AtCursor();
    MarkItem(lineCursor_, lineCursor_ + 1);
    MarkConsumed(lineCursor_ + 1);
  } else {
    MarkItem(Line().size() + 1, Line().size() + 1);  // the end of the line
  }
  ++lineCursor_;
  return found;
}

bool Scanner::ReadQuotedText(std::string_view& text) {
  text = {};
  const std::size_t start = lineCursor_;
  const void* quote =
      WithinLine() ? std::memchr(Line().data() + (start - 1), '"', Line().size() - (start - 1))
                   : nullptr;
  if (quote == nullptr) {
    if (WithinLine()) lineCursor_ = Line().size() + 1;
    MarkItem(Line().size() + 1, Line().size() + 1);  // the end of the line
    return false;
  }
  lineCursor_ = static_cast<std::size_t>(static_cast<const char*>(quote) - Line().data()) + 1;
  text = Line().substr(start - 1, lineCursor_ - start);
  MarkItem(start, lineCursor_);
  ++lineCursor_;
  MarkConsumed(lineCursor_);
  return true;
}

template <typename Value, typename Parse>
bool Scanner::ReadConstant(Value& value, Parse parse) {
  std::string_view word;
  if (!NextToken(word)) return false;
  const auto parsed = parse(word);
  if (!parsed) RaiseError(ErrorCode::kBadConstant);
  value = *parsed;
  return true;
}

bool Scanner::ReadInteger(std::int16_t& value) { return ReadConstant(value, ParseInteger); }

bool Scanner::ReadReal(double& value) { return ReadConstant(value, ParseReal); }

LineSpan Scanner::CurrentLineSpan() const {
  const std::uint32_t end = reader_.SourceByteCount();
  // The 2 counts the line end. Both values are cut to 16 bits separately, so start can exceed end:
  // with end 65540 and ten characters they become 65528 and 4.
  const std::uint32_t start = end - static_cast<std::uint32_t>(Line().size()) - 2;
  return {static_cast<std::uint16_t>(start & 0xFFFF), static_cast<std::uint16_t>(end & 0xFFFF)};
}

SourceRange Scanner::RangeOf(SourceSpan span) const {
  if (!editorLines_) return {{span.begin, 0, 0}, {span.end, 0, 0}};
  return editorLines_->RangeOf(span.begin, span.end);
}

}  // namespace veldor::source
