// The texts that decoded values are written back as: each must be read by
// veldor to the very same bytes, and the rules pick one text among many.
#include "tool/adventure/operand_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "codegen/adventure_writer.h"
#include "codegen/conditions.h"
#include "source/numbers.h"
#include "tool/adventure/reader.h"

namespace veldor::tool {
namespace {

// The FixedPoint words that veldor writes for a number text, or nothing.
std::optional<codegen::FixedPoint> FixedPointOf(const std::string& text) {
  const std::optional<double> x = source::ParseReal(text);
  if (!x || !codegen::FitsFixedPoint(*x)) return std::nullopt;
  return codegen::EncodeFixedPoint(*x);
}

::testing::AssertionResult ReadsBackAs(std::uint16_t fraction, std::uint16_t integer) {
  const std::string text = FixedPointText(fraction, integer);
  const auto encoded = FixedPointOf(text);
  if (encoded && encoded->fraction == fraction && encoded->integer == integer)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << fraction << ' ' << integer << " written as \"" << text << '"';
}

TEST(FixedPointText, IsTheShortestDecimalOfTheSameBytes) {
  struct Case {
    std::uint16_t fraction, integer;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0x4000, 0x0002, "2.25"},
      {0x7FFF, 0x0000, "0.5"},
      {0xBFFF, 0x0000, "0.75"},
      {0x0000, 0x0001, "1"},
      {0x0000, 0x0000, "0"},
      {0x8001, 0xFFFF, "-1.5"},
      // Two numbers give 00 C0 00 00: -0.25 and 0.75003; the shorter wins.
      {0xC000, 0x0000, "-0.25"},
      // 65535 and -1 give the same words.
      {0x0000, 0xFFFF, "-1"},
      {0x0000, 0x8000, "32768"},
      {0x0000, 0x7FFF, "32767"},
      // The smallest fractions either way, and the largest below 1; of the
      // texts of one length, the nearest to the value the words stand for.
      {0x0001, 0x0000, "0.00002"},
      {0xFFFF, 0x0000, "-0.00002"},
      {0xFFFE, 0x0000, "0.999999"},
      {0x0002, 0x0000, "0.00003"},
      {0xFFFE, 0x0010, "16.999999"},
      {0x0002, 0xFFF0, "-16.999999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixedPointText(c.fraction, c.integer), c.text);
    EXPECT_TRUE(ReadsBackAs(c.fraction, c.integer));
  }
}

// Every fraction word with a few integer words, and every integer word with
// a few fraction words: every bit pattern is some number's encoding.
TEST(FixedPointText, WritesEveryBitPatternBack) {
  for (const std::uint16_t integer : {0x0000, 0x0001, 0x1234, 0x7FFF, 0x8000, 0xFFFF})
    for (std::uint32_t fraction = 0; fraction <= 0xFFFF; ++fraction)
      ASSERT_TRUE(ReadsBackAs(static_cast<std::uint16_t>(fraction), integer));
  for (const std::uint16_t fraction : {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF})
    for (std::uint32_t integer = 0; integer <= 0xFFFF; ++integer)
      ASSERT_TRUE(ReadsBackAs(fraction, static_cast<std::uint16_t>(integer)));
}

// Each text is made once and stays where it is while more are made.
TEST(FixedPointTexts, AreFixedPointTextsKeptOnceMade) {
  FixedPointTexts texts;
  const std::string_view first = texts.Text(0x4000, 0x0002);
  for (std::uint32_t integer = 0; integer < 1000; ++integer)
    ASSERT_EQ(texts.Text(0x8000, static_cast<std::uint16_t>(integer)),
              FixedPointText(0x8000, static_cast<std::uint16_t>(integer)));
  EXPECT_EQ(first, "2.25");
  EXPECT_EQ(texts.Text(0x4000, 0x0002).data(), first.data());
}

TEST(WordText, IsTheShorterOfUnsignedAndSigned) {
  EXPECT_EQ(WordText(0), "0");
  EXPECT_EQ(WordText(65535), "-1");
  EXPECT_EQ(WordText(32767), "32767");
  EXPECT_EQ(WordText(32768), "32768");
  EXPECT_EQ(WordText(40000), "40000");
  EXPECT_EQ(WordText(65520), "-16");
  EXPECT_EQ(WordText(61440), "61440");  // -4096 is no shorter
  for (std::uint32_t word = 0; word <= 0xFFFF; ++word)
    ASSERT_EQ(source::ParseInteger(WordText(static_cast<std::uint16_t>(word))),
              static_cast<std::int16_t>(word));
}

// An IfRecord of COM with this FrequencyWord.
std::vector<std::uint8_t> ComRecord(std::uint16_t word) {
  return {0x01,
          0x00,
          0x0A,
          0x00,
          0x0A,
          0x00,
          0x04,
          0x00,
          static_cast<std::uint8_t>(word & 0xFF),
          static_cast<std::uint8_t>(word >> 8)};
}

TEST(FrequencyText, IsTheFrequencyAsARadioShowsIt) {
  EXPECT_EQ(FrequencyText(0x2175), "121.75");
  EXPECT_EQ(FrequencyText(0x0810), "108.10");
  EXPECT_EQ(FrequencyText(0x9950), "199.50");
  EXPECT_EQ(FrequencyText(0xA000), "100.00");
  EXPECT_EQ(FrequencyText(0x0005), "0.05");
  EXPECT_EQ(FrequencyText(0x21A0), "121.999");
  EXPECT_EQ(FrequencyText(0xF999), "259.99");
}

// The reader takes a FrequencyWord exactly when some frequency encodes to
// it, and each is written back as one that does.
TEST(FrequencyText, CoversEveryWordAFrequencyEncodesTo) {
  std::vector<bool> encodable(0x10000, false);
  for (int megahertz = 0; megahertz <= 300; ++megahertz)
    for (int thousandths = 0; thousandths < 1000; ++thousandths)
      encodable[codegen::EncodeFrequency(megahertz + thousandths / 1000.0)] = true;
  for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
    const auto frequency = static_cast<std::uint16_t>(word);
    ASSERT_EQ(!ReadAdventure(ComRecord(frequency)).refusal, encodable[word]) << std::hex << word;
    if (!encodable[word]) continue;
    const std::string text = FrequencyText(frequency);
    ASSERT_EQ(codegen::EncodeFrequency(*source::ParseReal(text)), frequency) << text;
  }
}

TEST(AddressText, NamesTheFirstVariableOfAnAddress) {
  EXPECT_EQ(AddressText(0x0000), "REMAINDER");  // also RESULT
  EXPECT_EQ(AddressText(0x07B6), "CFPD");       // also EFIS_ACTIVE_CYCL
  EXPECT_EQ(AddressText(0x0410), "A");
  EXPECT_EQ(AddressText(0x11F8), "AUTOP_MASTER");
  EXPECT_EQ(AddressText(0x1234), "MEM[$1234]");
  EXPECT_EQ(AddressText(0xFFFE), "MEM[$FFFE]");
}

TEST(KeyText, QuotesAKeyWhereTheTableHasOne) {
  EXPECT_EQ(KeyText(0x1E), "\"A\"");
  EXPECT_EQ(KeyText(0x0B), "\"0\"");
  EXPECT_EQ(KeyText(0x27), "\";\"");
  EXPECT_EQ(KeyText(0x33), "\",\"");
  EXPECT_EQ(KeyText(57), "57");
  EXPECT_EQ(KeyText(0x011E), "286");
  EXPECT_EQ(KeyText(0xFFFF), "-1");
}

TEST(Texts, AreQuotedRawForScriptsAndEscapedForTerminals) {
  const std::string_view text("a\nb\0c\t\\\x7F\xE9;", 10);
  EXPECT_EQ(QuotedText(text), "\"" + std::string(text) + "\"");
  EXPECT_EQ(EscapedText(text), R"("a\nb\0c\t\\\x7F\xE9;")");
  EXPECT_EQ(EscapedText(""), "\"\"");
  EXPECT_EQ(LabelName(0x00B4), "L00B4");
}

}  // namespace
}  // namespace veldor::tool
