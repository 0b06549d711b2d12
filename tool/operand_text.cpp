#include "tool/operand_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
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
constexpr unsigned kFrequencyOffset = 100;      // the reduction of the megahertz
constexpr std::uint8_t kHundredthsOfHundred = 0xA0;

std::int64_t PowerOfTen(int digits) {
  std::int64_t power = 1;
  while (digits-- > 0) power *= 10;
  return power;
}

// True when veldor reads `text` as a number that it encodes to these words.
bool EncodesTo(const std::string& text, std::uint16_t fraction, std::uint16_t integer) {
  const std::optional<double> x = source::ParseReal(text);
  if (!x || !codegen::FitsFixedPoint(*x)) return false;
  const codegen::FixedPoint encoded = codegen::EncodeFixedPoint(*x);
  return encoded.fraction == fraction && encoded.integer == integer;
}

// The shortest text of the form [-]integer[.digits] with this integer part
// whose fraction f has round(f * 65534) == scaled, or nothing. Of the
// fractions of one length, those nearest scaled / 65534 are tried first.
std::optional<std::string> ShortestWithFraction(bool negative, std::uint32_t integerPart,
                                                std::int64_t scaled, std::uint16_t fraction,
                                                std::uint16_t integer) {
  const std::string whole = (negative ? "-" : "") + std::to_string(integerPart);
  for (int digits = 0; digits <= kMaxFractionDigits; ++digits) {
    // round(k / 10^d * 65534) == scaled, halves away from zero:
    // (2 scaled - 1) 10^d <= 2 * 65534 k < (2 scaled + 1) 10^d.
    const std::int64_t power = PowerOfTen(digits);
    const std::int64_t low = (2 * scaled - 1) * power;
    const std::int64_t high = (2 * scaled + 1) * power;
    const std::int64_t step = 2 * kFractionScale;
    std::int64_t first = low <= 0 ? 0 : (low + step - 1) / step;
    std::int64_t last = std::min((high + step - 1) / step - 1, power - 1);
    std::vector<std::int64_t> candidates;
    for (std::int64_t k = first; k <= last; ++k) candidates.push_back(k);
    std::sort(candidates.begin(), candidates.end(), [&](std::int64_t a, std::int64_t b) {
      return std::llabs(a * kFractionScale - scaled * power) <
             std::llabs(b * kFractionScale - scaled * power);
    });
    for (const std::int64_t k : candidates) {
      std::string text = whole;
      if (digits > 0) {
        std::string decimals = std::to_string(k);
        decimals.insert(0, static_cast<std::size_t>(digits) - decimals.size(), '0');
        text += '.' + decimals;
      }
      if (EncodesTo(text, fraction, integer)) return text;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string FixedPointText(std::uint16_t fraction, std::uint16_t integer) {
  // A non-negative number: the integer part as stored, the fraction word as
  // round(f * 65534), which never reaches 65535.
  std::optional<std::string> positive;
  if (fraction < kFractionScale + 1)
    positive = ShortestWithFraction(false, integer, fraction, fraction, integer);
  // A negative one: both words are negatives in two's complement, and the
  // fraction word of a negative number is never 1.
  std::optional<std::string> negative;
  const std::uint32_t magnitude = (0x10000u - integer) & 0xFFFF;
  const std::int64_t scaled = (0x10000 - fraction) & 0xFFFF;
  if (scaled <= kFractionScale && (magnitude != 0 || scaled != 0))
    negative = ShortestWithFraction(true, magnitude, scaled, fraction, integer);
  if (positive && (!negative || positive->size() <= negative->size())) return *positive;
  return negative.value_or(std::string());
}

std::string WordText(std::uint16_t word) {
  const std::string asUnsigned = std::to_string(word);
  const std::string asSigned = std::to_string(static_cast<std::int16_t>(word));
  return asSigned.size() < asUnsigned.size() ? asSigned : asUnsigned;
}

std::string FrequencyText(std::uint16_t word) {
  const unsigned high = word >> 8;
  const unsigned low = word & 0xFF;
  const unsigned stored = (high >> 4) * 10 + (high & 0xF);
  const bool asStored = stored == 0 || stored == kFrequencyOffset;
  const unsigned megahertz = asStored ? stored : stored + kFrequencyOffset;
  char text[16];
  if (low == kHundredthsOfHundred)
    std::snprintf(text, sizeof text, "%u.999", megahertz);
  else
    std::snprintf(text, sizeof text, "%u.%u%u", megahertz, low >> 4, low & 0xF);
  return text;
}

std::string AddressText(std::uint16_t address) {
  for (const tables::Variable& variable : tables::kVariableTable)
    if (variable.address == address) return std::string(variable.name);
  char text[16];
  std::snprintf(text, sizeof text, "MEM[$%04X]", address);
  return text;
}

std::string KeyText(std::uint16_t word) {
  for (const tables::Key& key : tables::kKeyTable)
    if (key.scanCode == word) return std::string{'"', key.character, '"'};
  return WordText(word);
}

std::string LabelName(std::uint16_t offset) {
  char text[8];
  std::snprintf(text, sizeof text, "L%04X", offset);
  return text;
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
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      escaped += hex;
    } else {
      escaped += ch;
    }
  }
  return escaped + '"';
}

}  // namespace veldor::tool
