// The AdventureFile writer: words, NextLinks, texts, FixedPoint numbers, the
// patching of earlier fields, and the file's 65535-byte limit.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codegen/adventure_writer.h"
#include "driver/diagnostics.h"
#include "test_support.h"

namespace veldor {
namespace {

using codegen::AdventureWriter;
using testing::FailureOf;
using testing::Hex;
using testing::HexOf;

std::vector<std::uint8_t> BytesOf(const AdventureWriter& writer) {
  return {writer.Bytes().begin(), writer.Bytes().end()};
}

// The last `count` bytes written, as hex.
std::string TailOf(const AdventureWriter& writer, std::size_t count) {
  const auto bytes = writer.Bytes();
  return HexOf(
      std::vector<std::uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(count), bytes.end()));
}

// A writer that already holds `size` bytes of 55.
void Fill(AdventureWriter& writer, std::size_t size) {
  writer.WriteText(std::string(size, '\x55'), false);
  ASSERT_EQ(writer.Bytes().size(), size);
}

TEST(AdventureWriter, WordsAreLittleEndian) {
  AdventureWriter writer;
  EXPECT_EQ(writer.EndOffset(), 0);
  writer.WriteWord(0x1234);
  writer.WriteWord(0xFFFF);
  writer.WriteWord(0);
  EXPECT_EQ(HexOf(BytesOf(writer)), "34 12 FF FF 00 00");
  EXPECT_EQ(writer.EndOffset(), 6);
}

struct FixedPointCase {
  double x;
  const char* bytes;
};

// The fraction is scaled by 65534 and rounded half away from zero; the integer
// part is truncated toward zero; both are 16-bit two's complement words.
TEST(AdventureWriter, FixedPointEncoding) {
  const FixedPointCase cases[] = {
      {2.25, "00 40 02 00"},
      {0.5, "FF 7F 00 00"},
      {0.75, "FF BF 00 00"},  // 49150.5, rounded up
      {0.25, "00 40 00 00"},  // 16383.5, rounded up
      {1, "00 00 01 00"},
      {0, "00 00 00 00"},
      {-0.25, "00 C0 00 00"},  // -16383.5, rounded away from zero
      {-0.75, "01 40 00 00"},
      {-1.5, "01 80 FF FF"},  // two negative words, not a 16.16 value
      {1.0 / 65534, "01 00 00 00"},
      {0.4 / 65534, "00 00 00 00"},
      {0.999999, "FE FF 00 00"},  // never 65535
      {0.9999999999, "FE FF 00 00"},
      {40000, "00 00 40 9C"},
      {-40000, "00 00 C0 63"},
      {65536.5, "FF 7F 00 00"},  // the integer part keeps its low 16 bits
      {2147483647.5, "FF 7F FF FF"},
      {-2147483647.5, "01 80 01 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    AdventureWriter writer;
    writer.WriteFixedPoint(c.x);
    EXPECT_EQ(HexOf(BytesOf(writer)), HexOf(Hex(c.bytes)));
  }
}

// The rounding of FixedPoint and frequencies, without the floating-point
// library: half away from zero and toward zero, also where adding one half
// first would round the wrong way. The integers are written out rather than
// taken from std::round, which some C runtimes (MinGW-w64's) get wrong at
// 0.49999999999999994.
TEST(AdventureWriter, RoundingIsExactAtHalves) {
  struct Case {
    double x;
    double rounded;
    double truncated;
  };
  const Case cases[] = {
      {0.0, 0, 0},
      {0.49999999999999994, 0, 0},
      {0.5, 1, 0},
      {1.5, 2, 1},
      {2.5, 3, 2},
      {1E15 + 0.5, 1E15 + 1, 1E15},
      {4503599627370495.5, 4503599627370496, 4503599627370495},
      {65533.5, 65534, 65533},
      {2147483647.5, 2147483648, 2147483647},
      {0.30000000000000004 * 65534, 19660, 19660},
  };
  for (const Case& c : cases) {
    for (const double sign : {1.0, -1.0}) {
      SCOPED_TRACE(sign * c.x);
      EXPECT_EQ(codegen::RoundHalfAwayFromZero(sign * c.x), sign * c.rounded);
      EXPECT_EQ(codegen::Truncate(sign * c.x), sign * c.truncated);
    }
  }
}

TEST(AdventureWriter, FixedPointOfTwoTo31OrMoreIsRefusedWhole) {
  for (const double x : {2147483648.0, -2147483648.0, 2147483648.5, 1E38, -1.7014118346E38}) {
    SCOPED_TRACE(x);
    AdventureWriter writer;
    writer.WriteWord(6);
    const auto failure = FailureOf([&] { writer.WriteFixedPoint(x); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code, ErrorCode::kBadConstant);
    EXPECT_EQ(failure->message, "Error in constant");
    EXPECT_EQ(HexOf(BytesOf(writer)), "06 00");
  }
}

struct NextLinkCase {
  std::size_t offset;       // where the link field is written
  std::uint16_t remaining;  // from the link field to the record's end
  const char* link;
};

TEST(AdventureWriter, NextLinkIsTheOffsetAfterTheRecord) {
  const NextLinkCase cases[] = {
      {2, 2, "04 00"},     {0, 0, "00 00"},
      {10, 6, "10 00"},    {40002, 2, "44 9C"},  // a no-operand record at 40000: 40004
      {2, 65535, "01 00"},                       // taken modulo 65536
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    AdventureWriter writer;
    Fill(writer, c.offset);
    writer.WriteNextLink(c.remaining);
    EXPECT_EQ(writer.Bytes().size(), c.offset + 2);
    EXPECT_EQ(TailOf(writer, 2), c.link);
  }
}

TEST(AdventureWriter, PatchFieldWritesTheEndOffsetAndReturnsToTheEnd) {
  AdventureWriter writer;
  Fill(writer, 40000);
  writer.WriteWord(19);
  writer.WriteWord(0xAAAA);  // the placeholder at 40002
  writer.PatchField(40002);
  EXPECT_EQ(writer.Bytes().size(), 40004u);
  EXPECT_EQ(TailOf(writer, 4), "13 00 44 9C");
  writer.WriteWord(0x0102);
  EXPECT_EQ(TailOf(writer, 6), "13 00 44 9C 02 01");

  // Patches at the start of a small file; later writes still append.
  AdventureWriter small;
  small.WriteWord(1);
  small.WriteWord(0);
  small.WriteWord(7);
  small.PatchField(2);
  small.PatchField(0);
  small.WriteWord(9);
  EXPECT_EQ(HexOf(BytesOf(small)), "06 00 06 00 07 00 09 00");
}

struct TextCase {
  std::string text;
  bool terminated;
  const char* bytes;
};

TEST(AdventureWriter, TextsAreWrittenAsTheyStand) {
  const TextCase cases[] = {
      {"", true, "00"},
      {"", false, ""},
      {"Ab;c", true, "41 62 3B 63 00"},
      {"Ab;c", false, "41 62 3B 63"},
      {"\xE4\x01 \t", true, "E4 01 20 09 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    AdventureWriter writer;
    writer.WriteText(c.text, c.terminated);
    EXPECT_EQ(HexOf(BytesOf(writer)), c.bytes);
  }

  AdventureWriter writer;
  writer.WriteText(std::string(253, 'q'), true);
  EXPECT_EQ(writer.Bytes().size(), 254u);
  EXPECT_EQ(TailOf(writer, 2), "71 00");
}

struct LimitCase {
  const char* write;
  std::size_t size;  // the bytes it appends
  std::function<void(AdventureWriter&)> run;
};

// Each write is checked before it is made: one that ends exactly at 65535
// bytes is made, one that would pass it leaves nothing of itself behind. What
// the statements leave at the limit is tested from scripts, with the other
// limits, in hostile_input_test.cpp.
TEST(AdventureWriter, TheFileHoldsAtMost65535Bytes) {
  const LimitCase cases[] = {
      {"word", 2, [](AdventureWriter& w) { w.WriteWord(0x0102); }},
      {"NextLink", 2, [](AdventureWriter& w) { w.WriteNextLink(2); }},
      {"FixedPoint", 4, [](AdventureWriter& w) { w.WriteFixedPoint(1.5); }},
      {"terminated text", 4, [](AdventureWriter& w) { w.WriteText("abc", true); }},
      {"unterminated text", 3, [](AdventureWriter& w) { w.WriteText("abc", false); }},
      {"empty terminated text", 1, [](AdventureWriter& w) { w.WriteText("", true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    {
      AdventureWriter writer;
      Fill(writer, codegen::kMaxAdventureSize - c.size);
      EXPECT_EQ(FailureOf([&] { c.run(writer); }), std::nullopt);
      EXPECT_EQ(writer.Bytes().size(), 65535u);
    }
    {
      AdventureWriter writer;
      Fill(writer, codegen::kMaxAdventureSize - c.size + 1);
      const auto failure = FailureOf([&] { c.run(writer); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->code, ErrorCode::kAdventureFileTooLarge);
      EXPECT_EQ(failure->message, "Adventure file too large");
      EXPECT_EQ(writer.Bytes().size(), 65536u - c.size);
      EXPECT_EQ(writer.Bytes().back(), 0x55);
    }
  }
}

TEST(AdventureWriter, AFullFileStillTakesEmptyTextsAndPatches) {
  AdventureWriter writer;
  Fill(writer, 65535);
  EXPECT_EQ(writer.EndOffset(), 65535);
  writer.WriteText("", false);
  writer.PatchField(0);
  writer.PatchField(65533);
  EXPECT_EQ(writer.Bytes().size(), 65535u);
  EXPECT_EQ(HexOf({writer.Bytes()[0], writer.Bytes()[1]}), "FF FF");
  EXPECT_EQ(TailOf(writer, 3), "55 FF FF");
}

}  // namespace
}  // namespace veldor
