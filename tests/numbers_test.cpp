// The pure conversions of the scanner: integer and real constants, and the
// upper-casing that every lookup does first.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "common/text.h"
#include "source/numbers.h"
#include "test_support.h"

namespace veldor {
namespace {

using source::ParseInteger;
using source::ParseReal;
using veldor::UpperCase;

struct IntegerCase {
  const char* text;
  std::optional<std::int16_t> value;  // nothing: the text is no constant
};

TEST(ParseInteger, ValuesAreTheLow16BitsOfA32BitResult) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"$ff", 255},
      {"$aBc", 0xABC},
      {"+7", 7},
      {"-$10", -16},
      {"-0", 0},
      {"32767", 32767},
      {"32768", -32768},
      // One bit pattern, FFFF, reached three ways.
      {"65535", -1},
      {"-1", -1},
      {"$FFFF", -1},
      {"65536", 0},
      {"70000", 4464},
      {"-70000", -4464},
      // The 32-bit limits: the decimal magnitude, and a hex number that fits.
      {"2147483647", -1},
      {"-2147483647", 1},
      {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},
      {"$0000000000012345", 0x2345},
      {"00000000002147483647", -1},
      // Leading spaces are accepted before the sign and the digits.
      {"   12", 12},
      {"  -$1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInteger(c.text), c.value);
  }
}

TEST(ParseInteger, RejectsEverythingOutsideTheGrammarAndRange) {
  const char* const cases[] = {
      "2147483648",   // one past the decimal magnitude
      "-2147483648",  // the sign does not widen it
      "99999999999",
      "$100000000",  // 33 bits
      "1.5",         "",    "+",   "-",    "$",   "-$",  "+-1", "--1", "$g",
      "$1g",         "12a", "1e3", "0x10", "$-1", "12 ", "- 1",  // a space only where it leads
      "\t12",                                                    // a TAB is no leading space
  };
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_EQ(ParseInteger(text), std::nullopt);
    EXPECT_EQ(source::ParseWrittenInteger(text), std::nullopt);
  }
}

// The value as written, which a tool compares with the word stored: the same
// grammar, without the cut to 16 bits.
TEST(ParseWrittenInteger, KeepsTheValueAsWritten) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"$ff", 255},
      {"-$10", -16},
      {"65535", 65535},
      {"70000", 70000},
      {"-70000", -70000},
      {"2147483647", 2147483647},
      {"$FFFFFFFF", 0xFFFFFFFF},
      {"-$FFFFFFFF", -0xFFFFFFFFLL},
      {"  -1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(source::ParseWrittenInteger(c.text), c.value);
    EXPECT_EQ(ParseInteger(c.text),
              static_cast<std::int16_t>(static_cast<std::uint16_t>(c.value & 0xFFFF)));
  }
}

struct RealCase {
  const char* text;
  double value;
};

TEST(ParseReal, AcceptsTheMantissaAndExponentForms) {
  const RealCase cases[] = {
      {".5", 0.5},
      {"5.", 5},
      {".", 0},
      {".E1", 0},
      {"1e-3", 0.001},
      {"1E+2", 100},
      {"-.25", -0.25},
      {"+2.5e1", 25},
      {"007.50", 7.5},
      {"1E38", 1E38},
      {"0.1E39", 1E38},
      {"   -1.5", -1.5},
      // The exponent after 'E' may be anything from -63 to 63 while the
      // power of ten it gives stays within -74 to 38.
      {"0.0000000000000000000000001E63", 1E38},
      {"10000000000000000000000000E-63", 1E-38},
      {"0.0E39", 0},  // power 38
      {"0E38", 0},
      // The power of ten at its low end; the value underflows to 0.
      {"0.00000000001E-63", 0},
      // The mantissa's digits as one whole number, at the limit.
      {"170141183460000000000000000000000000000", 1.7014118346E38},
      // The result's magnitude, at the limit from both sides.
      {"1.7014118346E38", 1.7014118346E38},
      {"-1.7014118346E38", -1.7014118346E38},
      // The smallest real is kept; anything below it reads as 0.
      {"2.9387358771E-39", 2.9387358771E-39},
      {"2.9387358770E-39", 0},
      {"1E-50", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = ParseReal(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_DOUBLE_EQ(*value, c.value);
  }
}

// `count` decimal digits drawn from `random`.
std::string RandomDigits(std::mt19937& random, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
  return text;
}

// Every valid constant reads as the double nearest to its decimal value, to
// the last bit, whether its digits and power of ten are few enough to be
// worked out exactly or not: the same double that strtod makes of the text.
TEST(ParseReal, ValuesAreCorrectlyRounded) {
  std::mt19937 random(1011);
  const auto digits = [&](std::size_t count) { return RandomDigits(random, count); };
  int compared = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = digits(random() % 24);
    if (random() % 2) text += '.' + digits(random() % 24);
    if (text.empty() || text == ".") continue;
    if (random() % 2) text += 'E' + std::to_string(static_cast<int>(random() % 90) - 45);
    SCOPED_TRACE(text);
    const auto value = ParseReal(text);
    if (!value || *value == 0) continue;
    EXPECT_EQ(*value, std::strtod(text.c_str(), nullptr));
    ++compared;
  }
  EXPECT_GT(compared, 10000);
}

// The double that std::from_chars makes of a real constant, which rounds
// correctly; from_chars takes no '+' sign. Nothing where it refuses the text
// or leaves part of it unread.
std::optional<double> FromChars(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A few digits with or without a point and no exponent take a short way to
// their value, the rest the general one; both must come to the double that
// from_chars makes of the text, to the last bit, also where the text lies
// halfway between two doubles or has more digits than a double holds.
TEST(ParseReal, ShortAndGeneralWaysAgreeWithFromChars) {
  const char* const tricky[] = {
      "0.1",
      "0.2",
      "0.3",
      "-0.7",
      "2.675",
      "1.005",
      "4.35",
      "121.75",
      "-2.25",
      "123456789012345",
      "12345678901234.5",
      ".123456789012345",
      "999999999999999",
      "99999999999999.9",
      "0.000000000000001",
      "1234567890123456",
      "9007199254740993",
      "9007199254740993.0",
      "9007199254740992.5",
      "18014398509481985",
      "0.30000000000000004",
      "1.0000000000000002",
      "0.99999999999999994",
      "2.2250738585072014E-8",
      "1.7014118346E38",
      "3.4028236692093846346E37",
      "1E-3",
      "1E22",
      "1E23",
      "8.589973E9",
      "123456789012345E7",
      "1.23456789012345e-7",
      "0.5E-21",
      "9.99999999999999E+22",
      "+7.5",
      "000000000000000000012.5",
      "12.500000000000000000000",
  };
  for (const char* text : tricky) {
    SCOPED_TRACE(text);
    const auto value = ParseReal(text);
    const auto expected = FromChars(text);
    if (!expected) {
      EXPECT_EQ(value, std::nullopt);
      continue;
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, *expected);
  }

  // Texts of the short way (at most fifteen digits, a point or none, a sign
  // or none) and of the general one around it: more digits, exponents, and
  // digits that end in 5 past the last a double holds, halfway cases.
  std::mt19937 random(2477);
  const auto digits = [&](std::size_t count) { return RandomDigits(random, count); };
  int shortWay = 0;
  int compared = 0;
  for (int round = 0; round < 60000; ++round) {
    std::string text;
    const unsigned sign = random() % 4;
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    const std::size_t integer = random() % 20;
    const std::size_t fraction = random() % 20;
    text += digits(integer);
    if (random() % 3 != 0) text += '.' + digits(fraction);
    if (random() % 8 == 0) text += '5';
    std::size_t digitCount = 0;
    for (const char ch : text) digitCount += ch >= '0' && ch <= '9' ? 1 : 0;
    const bool exponent = random() % 4 == 0;
    const int power = static_cast<int>(random() % 80) - 40;
    if (exponent) {
      text += random() % 2 == 0 ? 'E' : 'e';
      if (power >= 0 && random() % 2 == 0) text += '+';
      text += std::to_string(power);
    }
    SCOPED_TRACE(text);
    const auto value = ParseReal(text);
    const auto expected = FromChars(text);
    // The short way also takes an exponent of two digits that leaves the
    // power of ten, less the fraction's digits, within 22 either way.
    const std::size_t fractionDigits =
        text.find('.') == std::string::npos
            ? 0
            : std::strspn(text.c_str() + text.find('.') + 1, "0123456789");
    const int shortPower = (exponent ? power : 0) - static_cast<int>(fractionDigits);
    if (digitCount > 0 && digitCount <= 15 && shortPower >= -22 && shortPower <= 22) {
      ++shortWay;
      ASSERT_TRUE(value.has_value());  // never beyond the limits
    }
    if (!value || *value == 0) continue;
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(*value, *expected);
    ++compared;
  }
  EXPECT_GT(shortWay, 10000);
  EXPECT_GT(compared, 30000);
}

TEST(ParseReal, ZeroNeverKeepsAMinusSign) {
  for (const char* text : {"-0", "-0.0", "-.", "-1E-50", "-2.9E-39"}) {
    SCOPED_TRACE(text);
    const auto value = ParseReal(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 0.0);
    EXPECT_FALSE(std::signbit(*value));
  }
}

TEST(ParseReal, RejectsBrokenGrammarAndLimits) {
  const char* const cases[] = {
      // Grammar.
      "",
      "+",
      "-",
      "E5",
      "e",
      "+E1",
      "1E",
      "1E+",
      "1E-",
      "1.5.2",
      "1E1.5",
      "1E+-1",
      "$10",
      "1,5",
      "1 ",
      "- 1",
      "\t1",
      "1.5x",
      "..5",
      // The power of ten above 38, also for a value of 0.
      "1E39",
      "0E39",
      // The exponent outside -63..63, even where the power would be in range.
      "1E64",
      "1E-64",
      "0.00000000000000000000000001E64",
      // The power of ten below -74.
      "0.000000000001E-63",
      // The whole number of the mantissa's digits above the limit, whatever
      // the point makes of it.
      "170141183470000000000000000000000000000",
      "170141183460000000000000000000000000000.0",
      "0.170141183470000000000000000000000000000",
      // The result's magnitude above the limit.
      "1.7014118347E38",
      "-1.7014118347E38",
      "10E38",
      "10000000000000000000E20",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    EXPECT_EQ(ParseReal(text), std::nullopt);
  }
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCase("abcxyz ABC _09:=[]"), "ABCXYZ ABC _09:=[]");
  // The neighbours of 'a' and 'z', and bytes above 127, stay as they are.
  EXPECT_EQ(UpperCase("`a{z@"), "`A{Z@");
  EXPECT_EQ(UpperCase("\xE4\xFF\x80\xE0q\xC1"), "\xE4\xFF\x80\xE0Q\xC1");
  EXPECT_EQ(UpperCase(""), "");
  EXPECT_EQ(UpperCase('m'), 'M');
  EXPECT_EQ(UpperCase('\xE9'), '\xE9');
}

}  // namespace
}  // namespace veldor
