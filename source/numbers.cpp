#include "source/numbers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace veldor::source {

namespace {

// Bounds of the simulator's real numbers.
constexpr double kLargestReal = 1.7014118346E38;
constexpr double kSmallestReal = 2.9387358771E-39;
constexpr int kMaxExponent = 63;
constexpr int kMinPowerOfTen = -74;
constexpr int kMaxPowerOfTen = 38;
constexpr std::uint64_t kMaxDecimalMagnitude = 2147483647;
constexpr std::uint64_t kMaxHexMagnitude = 0xFFFFFFFF;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

int HexDigitValue(char ch) {
  if (IsDigit(ch)) return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

void SkipLeadingSpaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

// Consumes at most one sign; true when it was '-'.
bool TakeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

// Digits of the given base, read as one magnitude that may not pass `limit`.
std::optional<std::uint64_t> ParseMagnitude(std::string_view digits, unsigned base,
                                            std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char ch : digits) {
    const int digit = HexDigitValue(ch);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
    if (magnitude > limit) return std::nullopt;
  }
  return magnitude;
}

// The correctly rounded value of the decimal digits times 10^power; nothing
// when a double cannot hold it. A value too small for a double is 0.
std::optional<double> DecimalValue(std::string_view digits, int power) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.empty()) return 0.0;
  std::string text(digits);
  text += 'e';
  text += std::to_string(power);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range && power < 0) return 0.0;
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct RealText {
  bool negative = false;
  std::string digits;   // the mantissa's digits, the point left out
  int fractionDigits = 0;
  int exponent = 0;
};

// Splits a real constant into its parts, checking only the grammar and the
// exponent's range.
std::optional<RealText> SplitReal(std::string_view text) {
  RealText real;
  SkipLeadingSpaces(text);
  real.negative = TakeSign(text);
  bool hasMantissa = false;
  while (!text.empty() && IsDigit(text.front())) {
    real.digits += text.front();
    text.remove_prefix(1);
    hasMantissa = true;
  }
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    hasMantissa = true;
    while (!text.empty() && IsDigit(text.front())) {
      real.digits += text.front();
      ++real.fractionDigits;
      text.remove_prefix(1);
    }
  }
  if (!hasMantissa) return std::nullopt;
  if (!text.empty() && (text.front() == 'E' || text.front() == 'e')) {
    text.remove_prefix(1);
    const bool negativeExponent = TakeSign(text);
    // The exponent's digits run to the end of the text.
    const auto magnitude = ParseMagnitude(text, 10, kMaxExponent);
    if (!magnitude) return std::nullopt;
    real.exponent = static_cast<int>(*magnitude) * (negativeExponent ? -1 : 1);
    return real;
  }
  if (!text.empty()) return std::nullopt;
  return real;
}

}  // namespace

std::optional<std::int64_t> ParseWrittenInteger(std::string_view text) {
  SkipLeadingSpaces(text);
  const bool negative = TakeSign(text);
  std::optional<std::uint64_t> magnitude;
  if (!text.empty() && text.front() == '$')
    magnitude = ParseMagnitude(text.substr(1), 16, kMaxHexMagnitude);
  else
    magnitude = ParseMagnitude(text, 10, kMaxDecimalMagnitude);
  if (!magnitude) return std::nullopt;
  const auto value = static_cast<std::int64_t>(*magnitude);
  return negative ? -value : value;
}

std::optional<std::int16_t> ParseInteger(std::string_view text) {
  const auto written = ParseWrittenInteger(text);
  if (!written) return std::nullopt;
  // The low 16 bits of the 32-bit two's complement, which are those of the
  // 64-bit one.
  const auto bits = static_cast<std::uint64_t>(*written);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFF));
}

std::optional<double> ParseReal(std::string_view text) {
  const auto real = SplitReal(text);
  if (!real) return std::nullopt;
  const auto whole = DecimalValue(real->digits, 0);
  if (!whole || *whole > kLargestReal) return std::nullopt;
  const int power = real->exponent - real->fractionDigits;
  if (power < kMinPowerOfTen || power > kMaxPowerOfTen) return std::nullopt;
  const auto magnitude = DecimalValue(real->digits, power);
  if (!magnitude || *magnitude > kLargestReal) return std::nullopt;
  if (*magnitude < kSmallestReal) return 0.0;  // also keeps a minus sign off 0
  return real->negative ? -*magnitude : *magnitude;
}

}  // namespace veldor::source
