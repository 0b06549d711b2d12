#include "source/numbers.h"

#include <algorithm>
#include <array>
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

// Each byte's value as a hexadecimal digit, in either case; 16 for a byte
// that is none.
constexpr std::uint8_t kNoHexDigit = 16;
constexpr std::array<std::uint8_t, 256> kHexDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNoHexDigit);
  for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<std::uint8_t>(digit);
  for (int digit = 0; digit < 6; ++digit) {
    values['A' + digit] = static_cast<std::uint8_t>(10 + digit);
    values['a' + digit] = static_cast<std::uint8_t>(10 + digit);
  }
  return values;
}();

int HexDigitValue(char ch) {
  const std::uint8_t value = kHexDigitValues[static_cast<unsigned char>(ch)];
  return value == kNoHexDigit ? -1 : value;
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

// A mantissa of more significant digits than this, read as a whole number,
// is at least 10^39, beyond the largest real.
constexpr std::size_t kMaxSignificantDigits = 39;

// The digits of a mantissa from its first that is not 0, the point left out:
// what is left of the integer part, then the fraction.
struct Digits {
  std::string_view integer;
  std::string_view fraction;

  std::size_t size() const { return integer.size() + fraction.size(); }
};

Digits SignificantDigits(std::string_view integer, std::string_view fraction) {
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  if (integer.empty())
    while (!fraction.empty() && fraction.front() == '0') fraction.remove_prefix(1);
  return {integer, fraction};
}

// The digits, at most kExactDigits of them, as the whole number they make.
std::uint64_t ExactWhole(const Digits& digits) {
  std::uint64_t whole = 0;
  for (const char digit : digits.integer) whole = whole * 10 + static_cast<unsigned>(digit - '0');
  for (const char digit : digits.fraction) whole = whole * 10 + static_cast<unsigned>(digit - '0');
  return whole;
}

// The correctly rounded value of the digits times 10^power, by strtod, which
// rounds correctly; the text it gets has no decimal point, so the locale
// does not matter. Within the limits of a real constant, the value is never
// too large or too small for a double.
double RoundedByStrtod(const Digits& digits, int power) {
  // The digits, 'e', a sign, the power's digits and the terminating zero.
  std::array<char, kMaxSignificantDigits + 8> text;
  char* end = std::copy(digits.integer.begin(), digits.integer.end(), text.begin());
  end = std::copy(digits.fraction.begin(), digits.fraction.end(), end);
  *end++ = 'e';
  end = std::to_chars(end, text.end() - 1, power).ptr;
  *end = '\0';
  return std::strtod(text.data(), nullptr);
}

// The correctly rounded value of the digits times 10^power, at most
// kMaxSignificantDigits of them. When both the digits and the power of ten
// are exact doubles, a single multiplication or division rounds their exact
// product once, correctly.
double DecimalValue(const Digits& digits, int power) {
  if (digits.size() == 0) return 0.0;
  if (digits.size() > kExactDigits || power < -kExactPowers || power > kExactPowers)
    return RoundedByStrtod(digits, power);
  const auto whole = static_cast<double>(ExactWhole(digits));
  return power >= 0 ? whole * kPowersOfTen[static_cast<std::size_t>(power)]
                    : whole / kPowersOfTen[static_cast<std::size_t>(-power)];
}

struct RealText {
  bool negative = false;
  std::string_view integer;   // the mantissa's digits before the point
  std::string_view fraction;  // and after it
  int exponent = 0;
};

// The digits at the front of `text`, taken off it.
std::string_view TakeDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) ++count;
  const std::string_view digits = text.substr(0, count);
  text.remove_prefix(count);
  return digits;
}

// Splits a real constant into its parts, checking only the grammar and the
// exponent's range.
std::optional<RealText> SplitReal(std::string_view text) {
  RealText real;
  SkipLeadingSpaces(text);
  real.negative = TakeSign(text);
  real.integer = TakeDigits(text);
  bool hasMantissa = !real.integer.empty();
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    hasMantissa = true;
    real.fraction = TakeDigits(text);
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

// The decimal digits from `at` on, each appended to `whole`; gives where
// they end. Too many digits wrap `whole` round, for the caller to refuse.
const char* AccumulateDigits(const char* at, const char* end, std::uint64_t& whole) {
  for (; at != end; ++at) {
    const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
    if (digit > 9) break;
    whole = whole * 10 + digit;
  }
  return at;
}

// The exponent of a constant after its 'E': an optional sign and one or two
// digits to the end of the text, at most kMaxExponent. Nothing for any other
// exponent, valid or not, which the general path then decides.
std::optional<int> ShortExponent(const char* at, const char* const end) {
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  const auto count = end - at;
  if (count < 1 || count > 2) return std::nullopt;
  std::uint64_t magnitude = 0;
  if (AccumulateDigits(at, end, magnitude) != end || magnitude > kMaxExponent) return std::nullopt;
  const auto exponent = static_cast<int>(magnitude);
  return negative ? -exponent : exponent;
}

// The value of `whole` times 10^power, `whole` being below 10^kExactDigits
// and the power within kExactPowers either way: a single multiplication or
// division of two exact doubles, rounded once, as `DecimalValue` does. Such a
// value is never beyond the limits of a real.
double ExactValue(bool negative, std::uint64_t whole, int power) {
  if (whole == 0) return 0.0;  // no minus sign on 0
  const auto wholeValue = static_cast<double>(whole);
  const double magnitude = power >= 0 ? wholeValue * kPowersOfTen[static_cast<std::size_t>(power)]
                                      : wholeValue / kPowersOfTen[static_cast<std::size_t>(-power)];
  return negative ? -magnitude : magnitude;
}

// The common constant, a sign, at most kExactDigits digits with or without a
// point, and an exponent of at most two digits that leaves the power of ten
// within kExactPowers, read in one pass: the general path would come to the
// same whole number times or divided by the same exact power of ten. Nothing
// when the text is of another form, which the general path then decides.
std::optional<double> ParsePlainReal(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  std::uint64_t whole = 0;
  const char* const integer = at;
  at = AccumulateDigits(at, end, whole);
  const auto digits = static_cast<std::size_t>(at - integer);
  std::size_t fraction = 0;
  bool point = false;
  if (at != end && *at == '.') {
    point = true;
    const char* const fractionBegin = ++at;
    at = AccumulateDigits(at, end, whole);
    fraction = static_cast<std::size_t>(at - fractionBegin);
  }
  if ((digits == 0 && !point) || digits + fraction > kExactDigits) return std::nullopt;
  int power = -static_cast<int>(fraction);
  if (at != end) {
    if (*at != 'E' && *at != 'e') return std::nullopt;
    const std::optional<int> exponent = ShortExponent(at + 1, end);
    if (!exponent) return std::nullopt;
    power += *exponent;
    if (power < -kExactPowers || power > kExactPowers) return std::nullopt;
  }
  return ExactValue(negative, whole, power);
}

}  // namespace

namespace {

// Decimal digits to the end of the text, at most kShortDigits of them, read
// in one pass: a magnitude of that many is never beyond the limit, so no
// digit is checked against it. Nothing when the text holds anything else,
// or more digits, which the general path then decides.
constexpr std::size_t kShortDigits = 9;
std::optional<std::uint64_t> ShortDecimal(std::string_view digits) {
  if (digits.empty() || digits.size() > kShortDigits) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (const char ch : digits) {
    const unsigned digit = static_cast<unsigned char>(ch) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return magnitude;
}

// Hexadecimal digits to the end of the text, at most eight of them, which
// always fit in 32 bits, read in one pass as `ShortDecimal` reads decimal
// ones.
constexpr std::size_t kShortHexDigits = 8;
std::optional<std::uint64_t> ShortHex(std::string_view digits) {
  if (digits.empty() || digits.size() > kShortHexDigits) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (const char ch : digits) {
    const unsigned digit = kHexDigitValues[static_cast<unsigned char>(ch)];
    if (digit == kNoHexDigit) return std::nullopt;
    magnitude = magnitude * 16 + digit;
  }
  return magnitude;
}

}  // namespace

std::optional<std::int64_t> ParseWrittenInteger(std::string_view text) {
  SkipLeadingSpaces(text);
  const bool negative = TakeSign(text);
  std::optional<std::uint64_t> magnitude;
  if (!text.empty() && text.front() == '$') {
    const std::string_view digits = text.substr(1);
    magnitude = ShortHex(digits);
    if (!magnitude) magnitude = ParseMagnitude(digits, 16, kMaxHexMagnitude);
  } else {
    magnitude = ShortDecimal(text);
    if (!magnitude) magnitude = ParseMagnitude(text, 10, kMaxDecimalMagnitude);
  }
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

namespace {

// Any real constant. Kept out of line, so that the common constant of
// `ParsePlainReal` does not pay for the frame of this one.
[[gnu::noinline]] std::optional<double> ParseAnyReal(std::string_view text) {
  const auto real = SplitReal(text);
  if (!real) return std::nullopt;
  const Digits digits = SignificantDigits(real->integer, real->fraction);
  // A whole number of at most kExactDigits digits is far below the limit.
  if (digits.size() > kMaxSignificantDigits ||
      (digits.size() > kExactDigits && DecimalValue(digits, 0) > kLargestReal))
    return std::nullopt;
  const int power = real->exponent - static_cast<int>(real->fraction.size());
  if (power < kMinPowerOfTen || power > kMaxPowerOfTen) return std::nullopt;
  const double magnitude = DecimalValue(digits, power);
  if (magnitude > kLargestReal) return std::nullopt;
  if (magnitude < kSmallestReal) return 0.0;  // also keeps a minus sign off 0
  return real->negative ? -magnitude : magnitude;
}

}  // namespace

double PlainRealValue(bool negative, std::uint64_t whole, std::size_t fractionDigits) {
  static_assert(kPlainRealDigits == kExactDigits && kPlainRealDigits <= kExactPowers);
  return ExactValue(negative, whole, -static_cast<int>(fractionDigits));
}

std::optional<double> ParseReal(std::string_view text) {
  if (const auto plain = ParsePlainReal(text)) return plain;
  return ParseAnyReal(text);
}

}  // namespace veldor::source
