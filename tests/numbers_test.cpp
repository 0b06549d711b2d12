// The pure conversions of the scanner: integer and real constants, and the
// upper-casing that every lookup does first.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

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
      "$100000000",   // 33 bits
      "1.5", "", "+", "-", "$", "-$", "+-1", "--1",
      "$g", "$1g", "12a", "1e3", "0x10", "$-1",
      "12 ", "- 1",   // a space only where it leads
      "\t12",         // a TAB is no leading space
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
      {"$ff", 255},          {"-$10", -16},         {"65535", 65535},
      {"70000", 70000},      {"-70000", -70000},    {"2147483647", 2147483647},
      {"$FFFFFFFF", 0xFFFFFFFF}, {"-$FFFFFFFF", -0xFFFFFFFFLL}, {"  -1", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(source::ParseWrittenInteger(c.text), c.value);
    EXPECT_EQ(ParseInteger(c.text), static_cast<std::int16_t>(static_cast<std::uint16_t>(c.value & 0xFFFF)));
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
      "", "+", "-", "E5", "e", "+E1", "1E", "1E+", "1E-", "1.5.2", "1E1.5", "1E+-1",
      "$10", "1,5", "1 ", "- 1", "\t1", "1.5x", "..5",
      // The power of ten above 38, also for a value of 0.
      "1E39", "0E39",
      // The exponent outside -63..63, even where the power would be in range.
      "1E64", "1E-64", "0.00000000000000000000000001E64",
      // The power of ten below -74.
      "0.000000000001E-63",
      // The whole number of the mantissa's digits above the limit, whatever
      // the point makes of it.
      "170141183470000000000000000000000000000",
      "170141183460000000000000000000000000000.0",
      "0.170141183470000000000000000000000000000",
      // The result's magnitude above the limit.
      "1.7014118347E38", "-1.7014118347E38", "10E38", "10000000000000000000E20",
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
