#include "tool/adventure/operand_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "codegen/adventure_writer.h"
#include "source/numbers.h"
#include "tables/key_table.h"
#include "tables/statement_table.h"
#include "tables/variable_table.h"

namespace veldor::tool {

namespace {

constexpr std::int64_t kFractionScale = 65534;  // as the FixedPoint encoding scales
constexpr int kMaxFractionDigits = 9;           // six always suffice
// A candidate's five digits of integer part at most (a word's magnitude) and
// its fraction are a plain constant, whose value is had without its text.
static_assert(5 + kMaxFractionDigits <= source::kPlainRealDigits);
constexpr unsigned kFrequencyOffset = 100;  // the reduction of the megahertz
constexpr std::uint8_t kHundredthsOfHundred = 0xA0;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Room for the longest FixedPoint text tried: a sign, five digits, a point
// and nine more.
constexpr std::size_t kNumberRoom = 24;

constexpr auto kPowersOfTen = [] {
  std::array<std::int64_t, kMaxFractionDigits + 1> powers{};
  std::int64_t power = 1;
  for (std::int64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// n in decimal at `at`, which has room up to `end`.
char* Decimal(char* at, char* end, std::uint64_t n) { return std::to_chars(at, end, n).ptr; }

std::size_t DecimalLength(std::uint64_t n) {
  char digits[20];
  return static_cast<std::size_t>(Decimal(digits, std::end(digits), n) - digits);
}

// n in `count` digits, with leading zeros.
char* ZeroPadded(char* at, std::uint64_t n, int count) {
  for (int i = count - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return at + count;
}

// Four hexadecimal digits.
char* Hex4(char* at, std::uint16_t value) {
  for (int shift = 12; shift >= 0; shift -= 4) *at++ = kHexDigits[value >> shift & 0xF];
  return at;
}

// True when veldor reads the plain constant of these digits (see
// `source::PlainRealValue`) as a number that it encodes to these words.
bool EncodesTo(bool negative, std::uint64_t whole, int fractionDigits, std::uint16_t fraction,
               std::uint16_t integer) {
  const double x =
      source::PlainRealValue(negative, whole, static_cast<std::size_t>(fractionDigits));
  if (!codegen::FitsFixedPoint(x)) return false;
  const codegen::FixedPoint encoded = codegen::EncodeFixedPoint(x);
  return encoded.fraction == fraction && encoded.integer == integer;
}

// The candidates k of one length, from `first` on, in the order they are
// tried: nearest to scaled / 65534 first.
void InTrialOrder(std::span<std::int64_t> candidates, std::int64_t first, std::int64_t scaled,
                  std::int64_t power) {
  std::iota(candidates.begin(), candidates.end(), first);
  std::sort(candidates.begin(), candidates.end(), [&](std::int64_t a, std::int64_t b) {
    return std::llabs(a * kFractionScale - scaled * power) <
           std::llabs(b * kFractionScale - scaled * power);
  });
}

// The shortest text of the form [-]integer[.digits] with this integer part
// whose fraction f has round(f * 65534) == scaled, and of fewer than
// `shorterThan` characters, or nothing. Of the fractions of one length, those
// nearest scaled / 65534 are tried first.
std::optional<std::string> ShortestWithFraction(bool negative, std::uint32_t integerPart,
                                                std::int64_t scaled, std::uint16_t fraction,
                                                std::uint16_t integer, std::size_t shorterThan) {
  char text[kNumberRoom];
  char* whole = text;
  if (negative) *whole++ = '-';
  whole = Decimal(whole, std::end(text), integerPart);
  const auto wholeLength = static_cast<std::size_t>(whole - text);
  // Most lengths have a handful of candidates; they are sorted where they stand.
  std::array<std::int64_t, 16> few;
  std::vector<std::int64_t> many;
  for (int digits = 0; digits <= kMaxFractionDigits; ++digits) {
    const std::size_t length =
        wholeLength + (digits > 0 ? 1 + static_cast<std::size_t>(digits) : 0);
    if (length >= shorterThan) break;
    // round(k / 10^d * 65534) == scaled, halves away from zero:
    // (2 scaled - 1) 10^d <= 2 * 65534 k < (2 scaled + 1) 10^d.
    const std::int64_t power = kPowersOfTen[static_cast<std::size_t>(digits)];
    const std::int64_t low = (2 * scaled - 1) * power;
    const std::int64_t high = (2 * scaled + 1) * power;
    const std::int64_t step = 2 * kFractionScale;
    const std::int64_t first = low <= 0 ? 0 : (low + step - 1) / step;
    const std::int64_t last = std::min((high + step - 1) / step - 1, power - 1);
    if (first > last) continue;
    const auto count = static_cast<std::size_t>(last - first + 1);
    std::span<std::int64_t> candidates(few.data(), std::min(count, few.size()));
    if (count > few.size()) {
      many.resize(count);
      candidates = many;
    }
    // A length that allows one candidate at most, as most do, has no order to find.
    if (count == 1)
      candidates[0] = first;
    else
      InTrialOrder(candidates, first, scaled, power);
    // Each candidate is tried by its value, as veldor would read its text;
    // only the one that encodes to the words is written out.
    const auto wholePart =
        static_cast<std::uint64_t>(integerPart) * static_cast<std::uint64_t>(power);
    for (const std::int64_t k : candidates) {
      if (!EncodesTo(negative, wholePart + static_cast<std::uint64_t>(k), digits, fraction,
                     integer))
        continue;
      char* end = whole;
      if (digits > 0) {
        *end++ = '.';
        end = ZeroPadded(end, static_cast<std::uint64_t>(k), digits);
      }
      return std::string(text, static_cast<std::size_t>(end - text));
    }
  }
  return std::nullopt;
}

// The first row of the VariableTable for each address, ordered by address.
struct NamedAddress {
  std::uint16_t address;
  std::uint16_t row;
};

constexpr auto kNamesByAddress = [] {
  std::array<NamedAddress, tables::kVariableTable.size()> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = {tables::kVariableTable[i].address, static_cast<std::uint16_t>(i)};
  std::sort(rows.begin(), rows.end(), [](const NamedAddress& a, const NamedAddress& b) {
    return a.address != b.address ? a.address < b.address : a.row < b.row;
  });
  return rows;
}();

}  // namespace

std::string FixedPointText(std::uint16_t fraction, std::uint16_t integer) {
  // A non-negative number: the integer part as stored, the fraction word as
  // round(f * 65534), which never reaches 65535.
  std::optional<std::string> positive;
  if (fraction < kFractionScale + 1)
    positive = ShortestWithFraction(false, integer, fraction, fraction, integer, kNumberRoom);
  // A negative one: both words are negatives in two's complement, and the
  // fraction word of a negative number is never 1. It is looked for only
  // where its sign and integer part could still make it shorter, and no
  // further than it could.
  const std::uint32_t magnitude = (0x10000u - integer) & 0xFFFF;
  if (positive && positive->size() <= 1 + DecimalLength(magnitude)) return std::move(*positive);
  std::optional<std::string> negative;
  const std::int64_t scaled = (0x10000 - fraction) & 0xFFFF;
  if (scaled <= kFractionScale && (magnitude != 0 || scaled != 0))
    negative = ShortestWithFraction(true, magnitude, scaled, fraction, integer,
                                    positive ? positive->size() : kNumberRoom);
  if (positive && (!negative || positive->size() <= negative->size())) return std::move(*positive);
  return negative ? std::move(*negative) : std::string();
}

std::string_view FixedPointTexts::Text(std::uint16_t fraction, std::uint16_t integer) {
  const std::uint32_t words = fraction | static_cast<std::uint32_t>(integer) << 16;
  auto made = made_.find(words);
  if (made == made_.end()) made = made_.emplace(words, FixedPointText(fraction, integer)).first;
  return made->second;
}

char* WriteWordText(char* at, std::uint16_t word) {
  char* const end = at + kShortTextRoom;
  const auto signedWord = static_cast<std::int16_t>(word);
  // A negative word is shorter signed when its minus sign costs less than
  // the digits it saves.
  if (signedWord < 0 &&
      1 + DecimalLength(static_cast<std::uint64_t>(-signedWord)) < DecimalLength(word)) {
    *at = '-';
    return Decimal(at + 1, end, static_cast<std::uint64_t>(-signedWord));
  }
  return Decimal(at, end, word);
}

char* WriteFrequencyText(char* at, std::uint16_t word) {
  char* const end = at + kShortTextRoom;
  const unsigned high = word >> 8;
  const unsigned low = word & 0xFF;
  const unsigned stored = (high >> 4) * 10 + (high & 0xF);
  const bool asStored = stored == 0 || stored == kFrequencyOffset;
  const unsigned megahertz = asStored ? stored : stored + kFrequencyOffset;
  at = Decimal(at, end, megahertz);
  *at++ = '.';
  if (low == kHundredthsOfHundred) return std::fill_n(at, 3, '9');
  return Decimal(Decimal(at, end, low >> 4), end, low & 0xF);
}

char* WriteMemoryReference(char* at, std::uint16_t address) {
  constexpr std::string_view kOpen = "MEM[$";
  at = std::copy(kOpen.begin(), kOpen.end(), at);
  at = Hex4(at, address);
  *at++ = ']';
  return at;
}

char* WriteKeyText(char* at, std::uint16_t word) {
  for (const tables::Key& key : tables::kKeyTable) {
    if (key.scanCode != word) continue;
    *at++ = '"';
    *at++ = key.character;
    *at++ = '"';
    return at;
  }
  return WriteWordText(at, word);
}

char* WriteLabelName(char* at, std::uint16_t offset) {
  *at++ = 'L';
  return Hex4(at, offset);
}

std::string WordText(std::uint16_t word) {
  char text[kShortTextRoom];
  return {text, WriteWordText(text, word)};
}

std::string FrequencyText(std::uint16_t word) {
  char text[kShortTextRoom];
  return {text, WriteFrequencyText(text, word)};
}

std::optional<std::string_view> VariableName(std::uint16_t address) {
  const auto named =
      std::lower_bound(kNamesByAddress.begin(), kNamesByAddress.end(), address,
                       [](const NamedAddress& row, std::uint16_t at) { return row.address < at; });
  if (named == kNamesByAddress.end() || named->address != address) return std::nullopt;
  return tables::kVariableTable[named->row].name;
}

std::string AddressText(std::uint16_t address) {
  if (const auto name = VariableName(address)) return std::string(*name);
  char text[kShortTextRoom];
  return {text, WriteMemoryReference(text, address)};
}

std::string KeyText(std::uint16_t word) {
  char text[kShortTextRoom];
  return {text, WriteKeyText(text, word)};
}

std::string LabelName(std::uint16_t offset) {
  char text[kShortTextRoom];
  return {text, WriteLabelName(text, offset)};
}

std::string QuotedText(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string EscapedText(std::string_view text) {
  std::string escaped = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\n') {
      escaped += "\\n";
    } else if (ch == '\t') {
      escaped += "\\t";
    } else if (ch == '\0') {
      escaped += "\\0";
    } else if (ch == '\\') {
      escaped += "\\\\";
    } else if (byte < 32 || byte > 126) {
      escaped += "\\x";
      escaped += kHexDigits[byte >> 4];
      escaped += kHexDigits[byte & 0xF];
    } else {
      escaped += ch;
    }
  }
  return escaped + '"';
}

}  // namespace veldor::tool
