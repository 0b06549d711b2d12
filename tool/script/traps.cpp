#include "tool/script/traps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codegen/adventure_writer.h"
#include "source/editor_lines.h"
#include "source/numbers.h"

namespace veldor::tool {

namespace {

using source::TokenKind;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCtrlZ = '\x1A';

// The limits beyond which a value is stored other than written.
constexpr std::int64_t kLowestWord = -32768;   // an integer, as a signed word
constexpr std::int64_t kHighestWord = 65535;   // ... or as an unsigned one
constexpr double kLowestIntegerPart = -32768;  // a FixedPoint's integer word, signed
constexpr double kHighestIntegerPart = 32767;
constexpr std::int64_t kHighestAddress = 65535;
constexpr std::int64_t kHighestCode = 9999;  // four digits

struct Trap {
  std::string_view name;
  std::string_view message;  // empty: the message is made for each case
};

constexpr Trap kLoneLf{"lone-lf", "lone LF does not end a line: the next line belongs to this one"};
constexpr Trap kByteOrder{"byte-order-mark",
                          "UTF-8 byte-order mark: its three bytes are read as script text"};
constexpr Trap kLongLine{"long-line", "line longer than 255 characters: the rest is ignored"};
constexpr Trap kLeftOver{"left-over", "last character of the line is never read"};
constexpr Trap kStoredValue{"stored-value", ""};
constexpr Trap kUnusedLabel{"unused-label", ""};

constexpr std::array<std::string_view, 6> kNames{kLoneLf.name,      kByteOrder.name,
                                                 kLongLine.name,    kLeftOver.name,
                                                 kStoredValue.name, kUnusedLabel.name};

// True when `offset` lies in one of the spans, which are in script order.
bool Inside(const std::vector<SourceSpan>& spans, std::uint64_t offset) {
  const auto after =
      std::upper_bound(spans.begin(), spans.end(), offset,
                       [](std::uint64_t at, const SourceSpan& span) { return at < span.begin; });
  return after != spans.begin() && offset < std::prev(after)->end;
}

std::uint64_t PackedDigits(std::uint64_t n) { return n / 10 * 16 + n % 10; }

// A FrequencyWord's four digits, each nibble shown as it stands ("21.A0").
std::string FrequencyDigits(std::uint32_t word) {
  static constexpr char kNibbles[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) {
    text += kNibbles[word >> shift & 0xF];
    if (shift == 8) text += '.';
  }
  return text;
}

// The offsets of a range, which are all the compiler tells the finder.
SourceSpan SpanOf(const SourceRange& range) { return {range.begin.offset, range.end.offset}; }

}  // namespace

std::span<const std::string_view> WarningNames() { return kNames; }

TrapFinder::TrapFinder(std::string_view script)
    : Observer({.tokens = kTrapTokens,
                .stretches = true,
                .statements = false,
                .fixUps = false,
                .places = false}),
      script_(script) {}

void TrapFinder::OnToken(const source::Token& token) {
  switch (token.kind) {
    case TokenKind::kText: texts_.push_back(SpanOf(token.range)); return;
    case TokenKind::kLabelDefinition:
      definitions_.push_back({names_.Keep(token.text), SpanOf(token.range)});
      return;
    case TokenKind::kLabelReference: named_.insert(names_.Keep(token.text)); return;
    default: return CheckStoredValue(token);
  }
}

// What the compiler passes over without a word: the rest of a long line,
// and a line's last character when a statement ends just before it
// (harmless for a blank, a ';' or an LF, a line end of its own).
void TrapFinder::OnStretch(const source::Stretch& stretch) {
  const SourceSpan span = SpanOf(stretch.range);
  switch (stretch.kind) {
    case source::StretchKind::kAfterEnd:
      if (!afterEnd_) afterEnd_ = span.begin;
      return;
    case source::StretchKind::kBeyondLine:
      return Warn(passedOver_, kLongLine.name, kLongLine.message, span);
    case source::StretchKind::kLeftOver: {
      const char ch = script_[span.begin];
      if (ch != ' ' && ch != '\t' && ch != ';' && ch != '\n')
        Warn(passedOver_, kLeftOver.name, kLeftOver.message, span);
      return;
    }
    case source::StretchKind::kRemark: return;
  }
}

std::vector<Finding> TrapFinder::Finish(const Compilation& compilation) {
  // The compiler reads up to a Ctrl-Z and nothing after it.
  const std::uint64_t readEnd =
      afterEnd_.value_or(std::min<std::uint64_t>(script_.find(kCtrlZ), script_.size()));
  FindLineEnds(readEnd);
  if (script_.starts_with(kByteOrderMark))
    Warn(findings_, kByteOrder.name, kByteOrder.message, {0, kByteOrderMark.size()});
  for (std::vector<Finding>* found : {&passedOver_, &storedValues_})
    std::move(found->begin(), found->end(), std::back_inserter(findings_));
  if (ReadToTheEnd(compilation)) FindUnusedLabels();
  std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
    return a.range.begin.offset < b.range.begin.offset;
  });
  return std::move(findings_);
}

// A warning, its places found from the offsets the compiler gave.
void TrapFinder::Warn(std::vector<Finding>& findings, std::string_view trap,
                      std::string_view message, SourceSpan span) {
  findings.push_back({Severity::kWarning, std::string(message), RangeOf(span), {}, trap});
}

// The script's lines are found only once a warning needs a place: most
// scripts need none.
SourceRange TrapFinder::RangeOf(SourceSpan span) {
  if (!lines_) lines_.emplace().Feed(script_);
  return {lines_->PlaceOf(span.begin), lines_->PlaceOf(span.end)};
}

std::string_view TrapFinder::Written(SourceSpan span) const {
  return script_.substr(span.begin, span.end - span.begin);
}

// An LF ends a line only after a CR. With no CR at all the compiler refuses
// the script, and its error says so; among CR line ends a lone LF joins two
// lines (in a text it is a character of the text, as meant). One warning for
// each line as the compiler reads it is enough to show where.
void TrapFinder::FindLineEnds(std::uint64_t readEnd) {
  const std::string_view read = script_.substr(0, readEnd);
  const std::size_t firstLf = read.find('\n');
  if (firstLf == std::string_view::npos || read.find('\r') == std::string_view::npos) return;
  for (std::size_t at = firstLf; at != std::string_view::npos; at = read.find('\n', at + 1)) {
    if (at > 0 && read[at - 1] == '\r') continue;
    if (Inside(texts_, at)) continue;
    Warn(findings_, kLoneLf.name, kLoneLf.message, {at, at + 1});
    at = std::min(read.find('\r', at), read.size());  // on to the compiler's next line
  }
}

void TrapFinder::CheckStoredValue(const source::Token& token) {
  switch (token.kind) {
    case TokenKind::kInteger:
    case TokenKind::kKey: return CheckInteger(token);
    case TokenKind::kNumber: return CheckNumber(token);
    case TokenKind::kMemoryReference: return CheckAddress(token);
    case TokenKind::kDigitCode: return CheckCode(token);
    case TokenKind::kFrequency: return CheckFrequency(token);
    default: return;
  }
}

// "integer 70000 is stored as 4464"
void TrapFinder::StoredOtherwise(const source::Token& token, std::string_view what,
                                 std::string_view written, const std::string& stored) {
  Warn(storedValues_, kStoredValue.name,
       std::string(what) + ' ' + std::string(written) + " is stored as " + stored,
       SpanOf(token.range));
}

// An integer word holds -32768 to 65535; anything else keeps its low 16
// bits. (A quoted key's character is never beyond them.)
void TrapFinder::CheckInteger(const source::Token& token) {
  const std::string_view text = Written(SpanOf(token.range));
  const auto written = source::ParseWrittenInteger(text);
  if (!written || (*written >= kLowestWord && *written <= kHighestWord)) return;
  const auto word = static_cast<std::uint16_t>(token.value);
  const std::int64_t stored = *written < 0 ? static_cast<std::int16_t>(word) : word;
  StoredOtherwise(token, "integer", text, std::to_string(stored));
}

void TrapFinder::CheckNumber(const source::Token& token) {
  const double integerPart = std::trunc(token.number);
  if (integerPart >= kLowestIntegerPart && integerPart <= kHighestIntegerPart) return;
  const auto stored = static_cast<std::int16_t>(static_cast<std::uint16_t>(token.value >> 16));
  Warn(storedValues_, kStoredValue.name,
       "number " + std::string(Written(SpanOf(token.range))) + " is stored with integer part " +
           std::to_string(stored),
       SpanOf(token.range));
}

void TrapFinder::CheckAddress(const source::Token& token) {
  const auto written = static_cast<std::int64_t>(token.number);
  if (written >= 0 && written <= kHighestAddress) return;
  StoredOtherwise(token, "MEM address", std::to_string(written), std::to_string(token.value));
}

// A code keeps its last four digits.
void TrapFinder::CheckCode(const source::Token& token) {
  const std::string_view text = Written(SpanOf(token.range));
  const auto written = source::ParseWrittenInteger(text);
  if (!written || (*written >= 0 && *written <= kHighestCode)) return;
  std::string digits;
  for (int i = 0; i < 4; ++i) digits += static_cast<char>(token.value >> (8 * i) & 0xFF);
  StoredOtherwise(token, "code", text, digits);
}

// A radio keeps the last two digits of the megahertz and the hundredths, as
// packed BCD. The FrequencyWord differs from them from 200 on, at exactly
// 100, and where the hundredths round up to 100, which carry nothing.
void TrapFinder::CheckFrequency(const source::Token& token) {
  const double whole = std::trunc(token.number);
  // Rounded as the compiler rounds them.
  auto hundredths =
      static_cast<std::uint64_t>(codegen::RoundHalfAwayFromZero((token.number - whole) * 100));
  auto megahertz = static_cast<std::uint64_t>(whole);
  if (hundredths == 100) {
    ++megahertz;
    hundredths = 0;
  }
  const std::uint64_t asWritten = PackedDigits(megahertz % 100) << 8 | PackedDigits(hundredths);
  if (asWritten == token.value) return;
  StoredOtherwise(token, "frequency", Written(SpanOf(token.range)), FrequencyDigits(token.value));
}

void TrapFinder::FindUnusedLabels() {
  for (const Label& label : definitions_) {
    if (named_.contains(label.name)) continue;
    Warn(findings_, kUnusedLabel.name,
         label.name.empty() ? "label with an empty name is never used"
                            : "label " + std::string(label.name) + " is never used",
         label.span);
  }
}

std::vector<Finding> FindTraps(std::string_view script, const Compilation& compilation) {
  TrapFinder finder(script);
  for (const SeenToken& token : compilation.tokens)
    if (finder.told().tokens.Contains(token.kind))
      finder.OnToken({token.kind, token.range, token.value, token.number, token.text});
  for (const source::Stretch& stretch : compilation.stretches) finder.OnStretch(stretch);
  return finder.Finish(compilation);
}

}  // namespace veldor::tool
