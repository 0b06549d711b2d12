// The token scanner: the only way in which the compiler sees the script.
//
// It holds the current line (the LineBuffer) and the 1-based LineCursor into
// it, and hands out words, single characters, quoted texts and numeric
// constants. There is no lookahead: every operation works at the cursor and
// leaves it just after what it consumed. `NextToken` and `ExpectChar` (and so
// `ReadInteger` and `ReadReal`) read further lines while the current one holds
// nothing more; `NextChar` and `ReadQuotedText` never leave the line.
//
// A word is 1 to 255 characters, none of them a TokenDelimiter (TAB, space,
// double quote, '(', ')', ',', ';'). A ';' where a word could begin starts a
// comment to the end of the line.
//
// Words and quoted texts are views into the current line: they hold until
// the next line is read, so a statement that reads on keeps a copy of what
// it still needs.
//
// With an observer, the scanner also remembers where the last item it looked
// at stands in the file (`LastItem`): a diagnostic that names no place of its
// own is about that item. It reports the stretches that compile to nothing;
// the tokens are reported by the statements, which know what they are.
// Without an observer no place is kept: nothing would tell it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/errors.h"
#include "common/text_sink.h"
#include "source/editor_lines.h"
#include "source/line_reader.h"
#include "source/observer.h"

namespace veldor::source {

constexpr bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// What the scanner's loops over the characters of a line ask of a byte, one
// set of flags per byte value: one look-up where comparisons with each
// member would take a branch each.
inline constexpr std::uint8_t kBlankFlag = 1;
inline constexpr std::uint8_t kDelimiterFlag = 2;  // the TokenDelimiters
inline constexpr std::array<std::uint8_t, 256> kCharFlags = [] {
  std::array<std::uint8_t, 256> flags{};
  for (std::size_t byte = 0; byte < flags.size(); ++byte)
    if (IsBlank(static_cast<char>(byte))) flags[byte] |= kBlankFlag;
  for (const char ch : {'\t', ' ', '"', '(', ')', ',', ';'})
    flags[static_cast<unsigned char>(ch)] |= kDelimiterFlag;
  return flags;
}();

// `IsBlank` by the flags.
constexpr bool HasBlankFlag(char ch) {
  return (kCharFlags[static_cast<unsigned char>(ch)] & kBlankFlag) != 0;
}

constexpr bool IsTokenDelimiter(char ch) {
  return (kCharFlags[static_cast<unsigned char>(ch)] & kDelimiterFlag) != 0;
}

// The number of blanks that `text` begins with. Eight characters are looked
// at in one step, without a branch for each: lines of blanks and indented
// lines are common, and a loop that stops after a varying number of blanks
// is mispredicted about once a line.
inline std::size_t LeadingBlanks(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = 0x7F * kOnes;
  // The high bit of each byte of `bytes` that is zero, exactly (no carry
  // runs from one byte into the next).
  const auto zeroBytes = [](std::uint64_t bytes) {
    return ~(((bytes & kLow7) + kLow7) | bytes | kLow7);
  };
  std::size_t count = 0;
  for (; text.size() - count >= 8; count += 8) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data() + count, sizeof bytes);
    const std::uint64_t blanks =
        zeroBytes(bytes ^ (' ' * kOnes)) | zeroBytes(bytes ^ ('\t' * kOnes));
    const std::uint64_t others = ~blanks & (0x80 * kOnes);
    if (others != 0) return count + static_cast<std::size_t>(std::countr_zero(others)) / 8;
  }
  while (count < text.size() && IsBlank(text[count])) ++count;
  return count;
}

// The first TokenDelimiter from `at` on, or `end`. Four characters are
// looked up in each step while four are left, which takes one test of the
// end for four of them rather than one for each.
inline const char* WordEnd(const char* at, const char* end) {
  for (; end - at >= 4; at += 4) {
    if (IsTokenDelimiter(at[0])) return at;
    if (IsTokenDelimiter(at[1])) return at + 1;
    if (IsTokenDelimiter(at[2])) return at + 2;
    if (IsTokenDelimiter(at[3])) return at + 3;
  }
  while (at != end && !IsTokenDelimiter(*at)) ++at;
  return at;
}

class Scanner {
 public:
  // `echo` receives every line read (standalone mode); null for none.
  // `observer`, when given, is told what the scanner consumes and passes over.
  Scanner(ScriptInput& input, TextSink* echo, Observer* observer = nullptr);

  // Reads the next line and puts the cursor on its first character; false at
  // the end of the script. A failed read ends the run.
  bool ReadLine();

  // `ReadLine`, passing over the lines that `passOver(line)` accepts (each
  // still echoed), unless an observer is to see every line.
  template <typename PassOver>
  bool ReadLinePassingOver(PassOver passOver);

  // True when the cursor stands on a non-blank character of the line; moves
  // over blanks, but never past the last character.
  bool SkipBlanks();

  // The next word, reading further lines while the current one holds nothing.
  // False at the end of the script or where a comment begins (the cursor stays
  // on the ';'). A word that would begin with '"', '(', ')' or ',' ends the run.
  bool NextToken(std::string_view& word);

  // Consumes `ch` as the next non-blank character, reading further lines while
  // needed; anything else ends the run.
  void ExpectChar(char ch);

  // The next non-blank character of the current line; false when the line is
  // used up. The cursor moves one past that character in both cases.
  bool NextChar(char& ch);

  // Puts back the character that `NextChar` just took.
  void StepBack() { --lineCursor_; }

  // The text from the cursor up to the next double quote of the line, which is
  // consumed (`LastItem` is the text without it). False, with the line used
  // up, when there is no closing quote.
  bool ReadQuotedText(std::string_view& text);

  // The next word as an integer or real constant; false when there is no
  // word. A word that is no valid constant ends the run.
  bool ReadInteger(std::int16_t& value);
  bool ReadReal(double& value);

  std::string_view LineBuffer() const { return Line(); }
  std::size_t LineCursor() const { return lineCursor_; }

  // Lets the driver pass over the rest of the line: a remark, or nothing at
  // the end of the script.
  void SkipRestOfLine();

  // Passes over the character at the cursor, which the driver's line loop
  // leaves unread when it stands on the last character of the line.
  void PassOverLastCharacter();

  // Where the current line lies in the script: the offset at which it starts
  // and the offset just after its line end, both as their low 16 bits.
  LineSpan CurrentLineSpan() const;

  // Where the last item looked at stands: a word, a character, a quoted text,
  // or the point where an item was missing (the end of the line, or of the
  // script). Kept only with an observer.
  SourceSpan LastItem() const { return lastItem_; }

  // The file offset just past the last byte consumed: where a statement that
  // stops here ends. Kept only with an observer.
  std::uint64_t ConsumedEnd() const { return consumedEnd_; }

  // The observer, if any, and the editor's places of file offsets (only with
  // an observer that is told of places; offsets alone otherwise).
  Observer* observer() const { return observer_; }
  SourceRange RangeOf(SourceSpan span) const;

 private:
  // The current line, which the reader holds.
  std::string_view Line() const { return reader_.Line(); }
  // Positions 1 to the line's length; 0, which no cursor reaches, wraps round.
  bool WithinLine() const { return lineCursor_ - 1 < Line().size(); }
  char AtCursor() const { return Line()[lineCursor_ - 1]; }
  // The file offset of a 1-based position in the LineBuffer.
  std::uint64_t OffsetOf(std::size_t position) const { return reader_.LineBegin() + position - 1; }
  // Notes the positions [from, to) of the current line as the last item.
  void MarkItem(std::size_t from, std::size_t to) {
    if (observer_ != nullptr) lastItem_ = {OffsetOf(from), OffsetOf(to)};
  }
  // Notes that the line is consumed up to the position `to`.
  void MarkConsumed(std::size_t to) {
    if (observer_ != nullptr) consumedEnd_ = OffsetOf(to);
  }
  // Skips blanks, reading further lines; false when the script has ended.
  bool FindNonBlank();
  // Consumes the character at the cursor as the item looked at.
  void TakeCharacter() {
    MarkItem(lineCursor_, lineCursor_ + 1);
    ++lineCursor_;
    MarkConsumed(lineCursor_);
  }
  // The steps below are kept out of line (noinline), so that the inline ones
  // that every line and word take stay small where they are compiled in.
  //
  // `FindNonBlank` once the current line has no non-blank character left.
  [[gnu::noinline]] bool FindNonBlankOnLaterLines();
  // `ExpectChar` where the character does not stand at the cursor.
  [[gnu::noinline]] void ExpectCharFurtherOn(char ch);
  // `ReadLine` when the reader found no line: the end of the script, a
  // failed read, or a script of LF-only lines.
  [[gnu::noinline]] bool NoLineRead(LineStatus status);
  // The rest of `NextToken` once the cursor stands on the word's first
  // character, at `start`.
  bool ReadWord(std::string_view& word, std::size_t start);
  void ReportBeyondLine() const;
  // The next word converted by `parse`; false when there is no word.
  template <typename Value, typename Parse>
  bool ReadConstant(Value& value, Parse parse);
  void ReportStretch(StretchKind kind, std::uint64_t begin, std::uint64_t end) const {
    if (observer_ != nullptr) [[unlikely]]
      TellStretch(kind, begin, end);
  }
  // The observer's part of `ReportStretch`, out of line like `TellToken`
  // of the statements: a plain run pays for no stretch it would build.
  [[gnu::noinline]] void TellStretch(StretchKind kind, std::uint64_t begin,
                                     std::uint64_t end) const;
  void ReachEndOfScript();

  std::optional<EditorLines> editorLines_;  // kept only for an observer told of places
  LineReader reader_;
  TextSink* echo_;
  Observer* observer_;
  std::size_t lineCursor_ = 1;
  SourceSpan lastItem_;
  std::uint64_t consumedEnd_ = 0;
  bool endReported_ = false;
};

// The scanner's steps that every line takes are here, to be compiled into
// the loops that take them; what only some lines need is not.

inline bool Scanner::ReadLine() {
  const LineStatus status = reader_.ReadLine();
  if (status != LineStatus::kLine) [[unlikely]]
    return NoLineRead(status);
  lineCursor_ = 1;
  if (echo_ != nullptr) echo_->WriteLine(Line());
  if (observer_ != nullptr) {
    MarkItem(1, 1);
    ReportBeyondLine();
  }
  return true;
}

template <typename PassOver>
bool Scanner::ReadLinePassingOver(PassOver passOver) {
  if (observer_ != nullptr) return ReadLine();
  const LineStatus status = echo_ != nullptr ? reader_.ReadLinePassingOver(passOver, *echo_)
                                             : reader_.ReadLinePassingOver(passOver);
  if (status != LineStatus::kLine) [[unlikely]]
    return NoLineRead(status);
  lineCursor_ = 1;
  if (echo_ != nullptr) echo_->WriteLine(Line());
  return true;
}

// The cursor moves in a local: the line is read as chars, which may be the
// bytes of any object, the cursor's own too, so a cursor kept in the member
// would be stored again for every blank.
inline bool Scanner::SkipBlanks() {
  const std::string_view line = Line();
  std::size_t cursor = lineCursor_;
  for (; cursor < line.size(); ++cursor) {
    if (!HasBlankFlag(line[cursor - 1])) {
      lineCursor_ = cursor;
      return true;
    }
  }
  // At the last character, past the end, or on an empty line.
  lineCursor_ = cursor;
  return cursor == line.size() && !IsBlank(line[cursor - 1]);
}

inline bool Scanner::FindNonBlank() { return SkipBlanks() || FindNonBlankOnLaterLines(); }

// The first character is neither a blank nor a ';', so it is one of the other
// delimiters (a double quote, '(', ')' or ',') or the word's first character.
inline bool Scanner::ReadWord(std::string_view& word, std::size_t start) {
  if (IsTokenDelimiter(AtCursor())) {
    MarkItem(start, start + 1);
    RaiseError(ErrorCode::kSyntaxError);
  }
  const char* const begin = Line().data() + (start - 1);
  const char* const end = Line().data() + Line().size();
  const char* const next = WordEnd(begin + 1, end);
  word = {begin, static_cast<std::size_t>(next - begin)};
  lineCursor_ = start + word.size();
  MarkItem(start, lineCursor_);
  MarkConsumed(lineCursor_);
  return true;
}

// The word is cleared only where there is none: every other path sets it.
inline bool Scanner::NextToken(std::string_view& word) {
  if (!FindNonBlank()) {
    word = {};
    return false;
  }
  const std::size_t start = lineCursor_;
  if (AtCursor() == ';') {
    MarkItem(start, start + 1);
    word = {};
    return false;
  }
  return ReadWord(word, start);
}

// The character most often stands right at the cursor; blanks before it are
// passed over out of line.
inline void Scanner::ExpectChar(char ch) {
  if (!WithinLine() || AtCursor() != ch) return ExpectCharFurtherOn(ch);
  TakeCharacter();
}

inline void Scanner::SkipRestOfLine() {
  if (observer_ != nullptr && WithinLine() && AtCursor() == ';')
    ReportStretch(StretchKind::kRemark, OffsetOf(lineCursor_), OffsetOf(Line().size() + 1));
  lineCursor_ = Line().size();
}

inline void Scanner::PassOverLastCharacter() {
  if (observer_ != nullptr && WithinLine() && !IsBlank(AtCursor()))
    ReportStretch(StretchKind::kLeftOver, OffsetOf(lineCursor_), OffsetOf(lineCursor_ + 1));
}

}  // namespace veldor::source
