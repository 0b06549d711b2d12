#include "tool/script/traps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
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

// What the traps look at: the script, its places and what the compiler saw.
class Finder {
 public:
  Finder(std::string_view script, const Compilation& compilation)
      : script_(script), compilation_(compilation), readEnd_(ReadEnd(script, compilation)) {}

  std::vector<Finding> Find() {
    FindLineEnds();
    FindByteOrderMark();
    FindPassedOver();
    for (const SeenToken& token : compilation_.tokens) FindStoredValue(token);
    if (ReadToTheEnd(compilation_)) FindUnusedLabels();
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return a.range.begin.offset < b.range.begin.offset;
    });
    return std::move(findings_);
  }

 private:
  // The compiler reads up to a Ctrl-Z and nothing after it.
  static std::uint64_t ReadEnd(std::string_view script, const Compilation& compilation) {
    for (const source::Stretch& stretch : compilation.stretches)
      if (stretch.kind == source::StretchKind::kAfterEnd) return stretch.range.begin.offset;
    return std::min<std::uint64_t>(script.find(kCtrlZ), script.size());
  }

  // A warning with the trap's own message, or with one made for the case.
  void Warn(const Trap& trap, const SourceRange& range, std::string message = {}) {
    findings_.push_back({Severity::kWarning,
                         message.empty() ? std::string(trap.message) : std::move(message),
                         Placed(range),
                         {},
                         trap.name});
  }

  // A range the compilation saw, with its places found where it kept only offsets.
  SourceRange Placed(const SourceRange& range) {
    if (compilation_.kept.places) return range;
    return RangeOf(range.begin.offset, range.end.offset);
  }

  // The script's lines are found only once a warning needs a place: most
  // scripts need none.
  SourceRange RangeOf(std::uint64_t begin, std::uint64_t end) {
    if (!lines_) lines_.emplace().Feed(script_);
    return {lines_->PlaceOf(begin), lines_->PlaceOf(end)};
  }

  std::string_view Written(const SourceRange& range) const {
    return script_.substr(range.begin.offset, range.end.offset - range.begin.offset);
  }

  // The texts between double quotes, in script order, as the tokens came.
  std::vector<SourceRange> Texts() const {
    std::vector<SourceRange> texts;
    for (const SeenToken& token : compilation_.tokens)
      if (token.kind == TokenKind::kText) texts.push_back(token.range);
    return texts;
  }

  static bool Inside(const std::vector<SourceRange>& ranges, std::uint64_t offset) {
    const auto after = std::upper_bound(
        ranges.begin(), ranges.end(), offset,
        [](std::uint64_t at, const SourceRange& range) { return at < range.begin.offset; });
    return after != ranges.begin() && offset < std::prev(after)->end.offset;
  }

  // An LF ends a line only after a CR. With no CR at all the compiler
  // refuses the script, and its error says so; among CR line ends a lone LF
  // joins two lines (in a text it is a character of the text, as meant). One
  // warning for each line as the compiler reads it is enough to show where.
  void FindLineEnds() {
    const std::string_view read = script_.substr(0, readEnd_);
    const std::size_t firstLf = read.find('\n');
    if (firstLf == std::string_view::npos || read.find('\r') == std::string_view::npos) return;
    std::optional<std::vector<SourceRange>> texts;  // gathered at the first lone LF
    for (std::size_t at = firstLf; at != std::string_view::npos; at = read.find('\n', at + 1)) {
      if (at > 0 && read[at - 1] == '\r') continue;
      if (!texts) texts = Texts();
      if (Inside(*texts, at)) continue;
      Warn(kLoneLf, RangeOf(at, at + 1));
      at = std::min(read.find('\r', at), read.size());  // on to the compiler's next line
    }
  }

  void FindByteOrderMark() {
    if (script_.starts_with(kByteOrderMark)) Warn(kByteOrder, RangeOf(0, kByteOrderMark.size()));
  }

  // What the compiler passes over without a word: the rest of a long line,
  // and a line's last character when a statement ends just before it
  // (harmless for a blank, a ';' or an LF, a line end of its own).
  void FindPassedOver() {
    for (const source::Stretch& stretch : compilation_.stretches) {
      if (stretch.kind == source::StretchKind::kBeyondLine) Warn(kLongLine, stretch.range);
      if (stretch.kind != source::StretchKind::kLeftOver) continue;
      const char ch = script_[stretch.range.begin.offset];
      if (ch != ' ' && ch != '\t' && ch != ';' && ch != '\n') Warn(kLeftOver, stretch.range);
    }
  }

  void FindStoredValue(const SeenToken& token) {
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

  void StoredOtherwise(const SeenToken& token, std::string_view what, std::string_view written,
                       const std::string& stored) {
    Warn(kStoredValue, token.range,
         std::string(what) + ' ' + std::string(written) + " is stored as " + stored);
  }

  // An integer word holds -32768 to 65535; anything else keeps its low 16
  // bits. (A quoted key's character is never beyond them.)
  void CheckInteger(const SeenToken& token) {
    const auto written = source::ParseWrittenInteger(Written(token.range));
    if (!written || (*written >= kLowestWord && *written <= kHighestWord)) return;
    const auto word = static_cast<std::uint16_t>(token.value);
    const std::int64_t stored = *written < 0 ? static_cast<std::int16_t>(word) : word;
    StoredOtherwise(token, "integer", Written(token.range), std::to_string(stored));
  }

  void CheckNumber(const SeenToken& token) {
    const double integerPart = std::trunc(token.number);
    if (integerPart >= kLowestIntegerPart && integerPart <= kHighestIntegerPart) return;
    const auto stored = static_cast<std::int16_t>(static_cast<std::uint16_t>(token.value >> 16));
    Warn(kStoredValue, token.range,
         "number " + std::string(Written(token.range)) + " is stored with integer part " +
             std::to_string(stored));
  }

  void CheckAddress(const SeenToken& token) {
    const auto written = static_cast<std::int64_t>(token.number);
    if (written >= 0 && written <= kHighestAddress) return;
    StoredOtherwise(token, "MEM address", std::to_string(written), std::to_string(token.value));
  }

  // A code keeps its last four digits.
  void CheckCode(const SeenToken& token) {
    const auto written = source::ParseWrittenInteger(Written(token.range));
    if (!written || (*written >= 0 && *written <= kHighestCode)) return;
    std::string digits;
    for (int i = 0; i < 4; ++i) digits += static_cast<char>(token.value >> (8 * i) & 0xFF);
    StoredOtherwise(token, "code", Written(token.range), digits);
  }

  // A radio keeps the last two digits of the megahertz and the hundredths, as
  // packed BCD. The FrequencyWord differs from them from 200 on, at exactly
  // 100, and where the hundredths round up to 100, which carry nothing.
  void CheckFrequency(const SeenToken& token) {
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
    StoredOtherwise(token, "frequency", Written(token.range), FrequencyDigits(token.value));
  }

  static std::uint64_t PackedDigits(std::uint64_t n) { return n / 10 * 16 + n % 10; }

  // A FrequencyWord's four digits, each nibble shown as it stands ("21.A0").
  static std::string FrequencyDigits(std::uint32_t word) {
    static constexpr char kNibbles[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) {
      text += kNibbles[word >> shift & 0xF];
      if (shift == 8) text += '.';
    }
    return text;
  }

  void FindUnusedLabels() {
    std::unordered_set<std::string_view> named(compilation_.labelCount);
    for (const SeenToken& token : compilation_.tokens)
      if (token.kind == TokenKind::kLabelReference) named.insert(token.text);
    for (const SeenToken& token : compilation_.tokens) {
      if (token.kind != TokenKind::kLabelDefinition || named.contains(token.text)) continue;
      Warn(kUnusedLabel, token.range,
           token.text.empty() ? "label with an empty name is never used"
                              : "label " + std::string(token.text) + " is never used");
    }
  }

  std::string_view script_;
  const Compilation& compilation_;
  std::uint64_t readEnd_;
  std::optional<source::EditorLines> lines_;
  std::vector<Finding> findings_;
};

}  // namespace

std::span<const std::string_view> WarningNames() { return kNames; }

std::vector<Finding> FindTraps(std::string_view script, const Compilation& compilation) {
  return Finder(script, compilation).Find();
}

}  // namespace veldor::tool
