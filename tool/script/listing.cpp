#include "tool/script/listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "source/editor_lines.h"
#include "source/line_reader.h"
#include "tool/script/findings.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kBytesPerRow = 8;
constexpr std::size_t kTextColumn = 40;  // 0-based: the text starts in column 41
constexpr char kContinued = '-';
constexpr char kDelete = '\x7F';
#if defined(__SSE2__)
constexpr std::size_t kScanWidth = 16;  // bytes looked at in one step
#endif

// The last line the listing shows: the whole script, or up to the fault.
std::uint64_t LastListedLine(const Compilation& compilation, const source::EditorLines& lines) {
  if (ReadToTheEnd(compilation) || !compilation.diagnostic) return UINT64_MAX;
  const SourceRange& told = compilation.diagnostic->range;
  const SourceRange fault{lines.PlaceOf(told.begin.offset), lines.PlaceOf(told.end.offset)};
  // A fault that ends at a line start (or is empty) lies on the line it begins on.
  if (fault.end.offset > fault.begin.offset && fault.end.column > 1) return fault.end.line;
  return fault.begin.line;
}

constexpr std::size_t kLineNumberWidth = 6;
// A line number of up to twenty digits, right-aligned in six columns, and a blank.
constexpr std::size_t kLineNumberRoom = 21;
// A row's columns before its text: the line number, an offset and a blank,
// eight bytes with a blank or the continuation mark after each, and the
// blanks up to the text.
constexpr std::size_t kColumnsRoom = kLineNumberRoom + 5 + kBytesPerRow * 3 + kTextColumn;

// Each byte's two hexadecimal digits.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < pairs.size(); ++byte)
    pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0xF]};
  return pairs;
}();

// The bytes shown as ^ and a letter: the control characters but TAB, and DEL.
constexpr std::array<bool, 256> kControl = [] {
  std::array<bool, 256> control{};
  for (std::size_t byte = 0; byte < 0x20; ++byte) control[byte] = byte != '\t';
  control[static_cast<unsigned char>(kDelete)] = true;
  return control;
}();

bool IsControl(char ch) { return kControl[static_cast<unsigned char>(ch)]; }

// The first control character of `text` from `from` on, or its size. Texts
// seldom hold one: sixteen bytes are looked at in one step.
std::size_t NextControl(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  const __m128i highestControl = _mm_set1_epi8(0x1F);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i del = _mm_set1_epi8(kDelete);
  const auto controls = [&](std::size_t at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(chunk, highestControl), chunk);  // below 0x20
    const __m128i control =
        _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(chunk, tab), low), _mm_cmpeq_epi8(chunk, del));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(control));
  };
  for (; from + kScanWidth <= text.size(); from += kScanWidth) {
    const std::uint32_t found = controls(from);
    if (found != 0) return from + static_cast<std::size_t>(std::countr_zero(found));
  }
  // The rest of a text of one step or more: its last step, less the bytes
  // already looked at.
  if (from < text.size() && text.size() >= kScanWidth) {
    const std::size_t last = text.size() - kScanWidth;
    const std::uint32_t found = controls(last) >> (from - last);
    return found != 0 ? from + static_cast<std::size_t>(std::countr_zero(found)) : text.size();
  }
#endif
  while (from < text.size() && !IsControl(text[from])) ++from;
  return from;
}

// The lines' numbers in turn, as their rows begin with them: right-aligned
// in six columns (a wider number takes what it needs), and a blank. Each is
// made from the one before by counting up its digits.
class LineNumbers {
 public:
  LineNumbers() {
    room_.fill(' ');
    room_[kLast] = '0';
  }

  // The next line's number.
  std::string_view Next() {
    std::size_t at = kLast;
    while (room_[at] == '9') room_[at--] = '0';
    room_[at] = room_[at] == ' ' ? '1' : static_cast<char>(room_[at] + 1);
    first_ = std::min(first_, at);
    return {room_.data() + first_, room_.size() - first_};
  }

 private:
  static constexpr std::size_t kLast = kLineNumberRoom - 2;  // the units digit
  std::array<char, kLineNumberRoom> room_;
  std::size_t first_ = kLineNumberRoom - 1 - kLineNumberWidth;
};

// A row whose text is shown in place needs room for its columns, a text of
// a line the compiler reads whole, each character shown as two at most,
// and the line end.
constexpr std::size_t kRowRoom = kColumnsRoom + 2 * source::kMaxLineLength + 2;

// Rows are made in the listing's own buffer: the columns of numbers and
// bytes, then the text. A text longer than the compiler reads goes in runs.
class RowWriter {
 public:
  explicit RowWriter(TextSink& listing) : listing_(listing) {}

  // One row: the line's number, then the offset and up to eight bytes when
  // there are any, then the text (the first row of a line only). No row
  // ends in a blank.
  void Row(std::string_view lineNumber, std::optional<std::uint16_t> offset,
           std::span<const std::uint8_t> bytes, bool continued, std::string_view text) {
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    const bool inPlace = text.size() <= source::kMaxLineLength;
    char* const columns = inPlace ? listing_.Reserve(kRowRoom).data() : columns_;
    char* at = std::copy(lineNumber.begin(), lineNumber.end(), columns);
    if (offset) {
      at = Hex(at, *offset >> 8);
      at = Hex(at, *offset & 0xFF);
      *at++ = ' ';
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0) *at++ = ' ';
      at = Hex(at, bytes[i]);
    }
    if (continued) *at++ = kContinued;
    if (text.empty()) {
      while (at > columns && at[-1] == ' ') --at;
    } else {
      char* const textColumn = std::max(columns + kTextColumn, at + 1);
      std::fill(at, textColumn, ' ');
      at = textColumn;
      if (!inPlace) {
        listing_.Write({columns, static_cast<std::size_t>(at - columns)});
        return ShownInRuns(text);
      }
      at = Shown(at, text);
    }
    listing_.CopyLineEnd(at);
    listing_.Commit(at);
  }

 private:
  static char* Hex(char* at, unsigned byte) { return std::copy_n(kHexPairs[byte].data(), 2, at); }

  // A control character as ^ and the letter 64 away (^Z, ^?).
  static std::array<char, 2> ShownControl(char ch) {
    return {'^', static_cast<char>(static_cast<unsigned char>(ch) ^ 0x40)};
  }

  // The text at `at`, its control characters shown.
  static char* Shown(char* at, std::string_view text) {
    std::size_t run = 0;  // the start of the run of characters shown as they are
    for (std::size_t i = NextControl(text, 0); i < text.size(); i = NextControl(text, run)) {
      at = std::copy(text.begin() + static_cast<std::ptrdiff_t>(run),
                     text.begin() + static_cast<std::ptrdiff_t>(i), at);
      const std::array<char, 2> shown = ShownControl(text[i]);
      at = std::copy(shown.begin(), shown.end(), at);
      run = i + 1;
    }
    return std::copy(text.begin() + static_cast<std::ptrdiff_t>(run), text.end(), at);
  }

  // The same for a text of any length, written into the listing piece by
  // piece, and the line end.
  void ShownInRuns(std::string_view text) {
    std::size_t run = 0;
    for (std::size_t i = NextControl(text, 0); i < text.size(); i = NextControl(text, run)) {
      listing_.Write(text.substr(run, i - run));
      const std::array<char, 2> shown = ShownControl(text[i]);
      listing_.Write({shown.data(), shown.size()});
      run = i + 1;
    }
    listing_.WriteLine(text.substr(run));
  }

  TextSink& listing_;
  char columns_[kColumnsRoom];  // the columns of a row whose text goes in runs
};

// The rows of one line: its statements' records, eight bytes a row.
void LineRows(RowWriter& rows, std::string_view number, std::string_view text,
              std::span<const ListedStatement> statements,
              const std::vector<std::uint8_t>& adventure) {
  if (statements.empty()) return rows.Row(number, std::nullopt, {}, false, text);
  // The records of consecutive statements lie back to back.
  const std::size_t begin =
      std::min<std::size_t>(statements.front().recordOffset, adventure.size());
  const std::size_t end = std::min<std::size_t>(
      statements.back().recordOffset + std::size_t{statements.back().recordLength},
      adventure.size());
  const std::span<const std::uint8_t> bytes(adventure.data() + begin, std::max(begin, end) - begin);
  std::size_t at = 0;
  do {
    const std::size_t count = std::min(kBytesPerRow, bytes.size() - at);
    rows.Row(number, static_cast<std::uint16_t>(begin + at), bytes.subspan(at, count),
             at + count < bytes.size(), at == 0 ? text : std::string_view());
    at += count;
  } while (at < bytes.size());
}

// The text of the line that begins at starts[index], without its line end.
std::string_view LineText(std::string_view script, std::span<const std::uint64_t> starts,
                          std::size_t index) {
  const std::uint64_t begin = starts[index];
  if (index + 1 == starts.size()) return script.substr(begin);
  std::uint64_t end = starts[index + 1] - 1;  // its line end, or the LF of a CR LF
  if (end > begin && script[end] == '\n' && script[end - 1] == '\r') --end;
  return script.substr(begin, end - begin);
}

// A statement in every eight bytes of a script, or somewhat fewer, as the
// compilation reckons.
constexpr std::size_t kBytesPerStatement = 8;

}  // namespace

StatementLister::StatementLister(std::size_t scriptSize)
    : Observer({.tokens = {},
                .stretches = false,
                .statements = true,
                .fixUps = false,
                .places = false}) {
  statements_.reserve(scriptSize / kBytesPerStatement);
}

void StatementLister::OnStatement(const source::CompiledStatement& statement) {
  statements_.push_back(
      {statement.range.begin.offset, statement.recordOffset, statement.recordLength});
}

void WriteListing(std::string_view file, std::string_view script, const Compilation& compilation,
                  std::span<const ListedStatement> statements, TextSink& listing) {
  RowWriter rows(listing);
  LineNumbers numbers;
  std::size_t next = 0;  // the first statement not yet listed
  // The lines, and the statements on them, are found by offsets: the
  // compilation need not have kept places.
  source::EditorLines lines;
  lines.Feed(script);
  const std::uint64_t lastLine = LastListedLine(compilation, lines);
  const std::span<const std::uint64_t> starts = lines.LineStarts();
  // After a final line end the editor shows an empty line that holds nothing.
  for (std::size_t i = 0; i < starts.size() && starts[i] < script.size() && i < lastLine; ++i) {
    const std::uint64_t lineEnd = i + 1 < starts.size() ? starts[i + 1] : UINT64_MAX;
    std::size_t end = next;
    while (end < statements.size() && statements[end].begin < lineEnd) ++end;
    LineRows(rows, numbers.Next(), LineText(script, starts, i),
             statements.subspan(next, end - next), compilation.adventure);
    next = end;
  }
  if (const auto error = ErrorOf(script, compilation)) {
    listing.WriteLine(FormatFinding(file, *error));
    for (const RelatedPlace& related : error->related) listing.WriteLine(FormatNote(file, related));
  }
}

void WriteListing(std::string_view file, std::string_view script, const Compilation& compilation,
                  TextSink& listing) {
  StatementLister lister(script.size());
  for (const source::CompiledStatement& statement : compilation.statements)
    lister.OnStatement(statement);
  WriteListing(file, script, compilation, lister.Statements(), listing);
}

std::string Listing(std::string_view file, std::string_view script, const Compilation& compilation,
                    std::span<const ListedStatement> statements) {
  StringSink listing;
  WriteListing(file, script, compilation, statements, listing);
  return listing.Text();
}

std::string Listing(std::string_view file, std::string_view script,
                    const Compilation& compilation) {
  StringSink listing;
  WriteListing(file, script, compilation, listing);
  return listing.Text();
}

}  // namespace veldor::tool
