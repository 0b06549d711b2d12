#include "source/numbers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>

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

// Up to this many decimal digits, a whole number is held exactly by a double,
// and so are the powers of ten up to kExactPowers.
constexpr std::size_t kExactDigits = 15;
constexpr int kExactPowers = 22;
constexpr std::array<double, kExactPowers + 1> kPowersOfTen = [] {
  std::array<double, kExactPowers + 1> powers{};
  double power = 1;
  for (double& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// The longest text `DecimalValue` hands to strtod: a word's digits, 'e', a
// sign, the power's digits and the terminating zero.
constexpr std::size_t kMaxDecimalText = 256 + 8;

// The correctly rounded value of the decimal digits times 10^power; nothing
// when a double cannot hold it. A value too small for a double is 0.
//
// When both the digits and the power of ten are exact doubles, a single
// multiplication or division rounds their exact product once, correctly.
// Anything else goes to strtod, which rounds correctly too; the text it
// gets has no decimal point, so the locale does not matter.
std::optional<double> DecimalValue(std::string_view digits, int power) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.empty()) return 0.0;
  if (digits.size() <= kExactDigits && power >= -kExactPowers && power <= kExactPowers) {
    std::uint64_t whole = 0;
    for (const char digit : digits) whole = whole * 10 + static_cast<unsigned>(digit - '0');
    const auto value = static_cast<double>(whole);
    return power >= 0 ? value * kPowersOfTen[static_cast<std::size_t>(power)]
                      : value / kPowersOfTen[static_cast<std::size_t>(-power)];
  }
  std::array<char, kMaxDecimalText> text;
  if (digits.size() > text.size() - 8) return std::nullopt;
  char* end = std::copy(digits.begin(), digits.end(), text.begin());
  *end++ = 'e';
  end = std::to_chars(end, text.end() - 1, power).ptr;
  *end = '\0';
  errno = 0;
  char* parsed = nullptr;
  const double value = std::strtod(text.data(), &parsed);
  if (parsed != end) return std::nullopt;
  if (errno == ERANGE) {
    if (power < 0) return 0.0;
    return std::nullopt;
  }
  return value;
}

struct RealText {
  bool negative = false;
  // The mantissa's digits from the first that is not 0, the point left out.
  // A word has room for no more; a longer text has too many to be valid.
  std::array<char, 256> digitBuffer;
  std::size_t digitCount = 0;
  bool tooManyDigits = false;
  int fractionDigits = 0;
  int exponent = 0;

  std::string_view Digits() const { return {digitBuffer.data(), digitCount}; }
  void AddDigit(char digit) {
    if (digitCount == 0 && digit == '0') return;
    if (digitCount == digitBuffer.size())
      tooManyDigits = true;
    else
      digitBuffer[digitCount++] = digit;
  }
};

// Splits a real constant into its parts, checking only the grammar and the
// exponent's range.
std::optional<RealText> SplitReal(std::string_view text) {
  RealText real;
  SkipLeadingSpaces(text);
  real.negative = TakeSign(text);
  bool hasMantissa = false;
  while (!text.empty() && IsDigit(text.front())) {
    real.AddDigit(text.front());
    text.remove_prefix(1);
    hasMantissa = true;
  }
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    hasMantissa = true;
    while (!text.empty() && IsDigit(text.front())) {
      real.AddDigit(text.front());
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

std::optional<std::int16_t> ParseInteger(std::string_view text) {
  SkipLeadingSpaces(text);
  const bool negative = TakeSign(text);
  std::optional<std::uint64_t> magnitude;
  if (!text.empty() && text.front() == '$')
    magnitude = ParseMagnitude(text.substr(1), 16, kMaxHexMagnitude);
  else
    magnitude = ParseMagnitude(text, 10, kMaxDecimalMagnitude);
  if (!magnitude) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(negative ? 0 - *magnitude : *magnitude);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFF));
}

std::optional<double> ParseReal(std::string_view text) {
  const auto real = SplitReal(text);
  if (!real || real->tooManyDigits) return std::nullopt;
  const auto whole = DecimalValue(real->Digits(), 0);
  if (!whole || *whole > kLargestReal) return std::nullopt;
  const int power = real->exponent - real->fractionDigits;
  if (power < kMinPowerOfTen || power > kMaxPowerOfTen) return std::nullopt;
  const auto magnitude = DecimalValue(real->Digits(), power);
  if (!magnitude || *magnitude > kLargestReal) return std::nullopt;
  if (*magnitude < kSmallestReal) return 0.0;  // also keeps a minus sign off 0
  return real->negative ? -*magnitude : *magnitude;
}

}  // namespace veldor::source
