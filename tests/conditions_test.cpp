/*
 * Checks how an IF condition becomes bytes: the name picks an index, and the arguments are encoded
 * by kind behind an 8-byte header. Most tests build a one-condition script, run it through
 * ExpectRun and give the message and bytes that must result; the lookup, frequency and scan code
 * functions are also called directly. Expected bytes are hex text, IfHeader first and then the
 * arguments in script order. A failing run is held to its bytes too, which shows how far the
 * record had been written when the error came.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/conditions.h"
#include "driver/diagnostics.h"
#include "test_support.h"

namespace veldor {
namespace {

using testing::ExpectRun;
using testing::FailureOf;
using testing::Hex;
using testing::HexOf;
using testing::kSuccess;

std::string HexByte(unsigned value) { return HexOf({static_cast<std::uint8_t>(value)}); }

// The first 8 bytes of an IfRecord at offset 0 whose JumpTarget still holds
// its NextLink: Opcode 1, NextLink, JumpTarget, ConditionIndex.
std::string IfHeader(unsigned index, unsigned argumentBytes) {
  // The record starts at offset 0, so the link equals its length: 8 header bytes plus the
  // arguments. KEY with 2 argument bytes gives 0A 00, low byte first. The fixed high byte holds
  // for up to 247 argument bytes; the largest here is 16.
  const std::string link = HexByte(8 + argumentBytes) + " 00";
  return "01 00 " + link + " " + link + " " + HexByte(index) + " 00 ";
}

// --- The ConditionTable ------------------------------------------------------

struct ConditionRow {
  std::string_view name;
  // Written as the record's ConditionIndex. The rows run from 0 to 27 with no row for 14, so an
  // index is not a position in this array: GEARUP is at position 14, yet has index 15.
  unsigned index;
  std::string_view kinds;  // the non-zero ArgKinds, in argument order
  // Sum of the encoded sizes: kinds 1 to 4 and 8 take 4 bytes, kinds 5, 6 and 7 take 2. For
  // VARTEST, "712" is 2 + 4 + 4 = 10.
  unsigned argumentBytes;
};

constexpr ConditionRow kConditionRows[] = {
    {"KEY", 0, "6", 2},         {"BUBBLE", 1, "3412", 16}, {"ALTITUDE", 2, "12", 8},
    {"DME", 3, "1", 4},         {"COM", 4, "5", 2},        {"NAV1", 5, "5", 2},
    {"NAV2", 6, "5", 2},        {"PITCH", 7, "12", 8},     {"BANK", 8, "12", 8},
    {"HEADING", 9, "12", 8},    {"AIRSPEED", 10, "12", 8}, {"GROUNDSPEED", 11, "12", 8},
    {"FLAPS", 12, "12", 8},     {"POWER", 13, "12", 8},    {"GEARUP", 15, "", 0},
    {"GEARDOWN", 16, "", 0},    {"JETENGINE", 17, "", 0},  {"PROPENGINE", 18, "", 0},
    {"VARTEST", 19, "712", 10}, {"VARMASK", 20, "76", 4},  {"RADIAL", 21, "3412", 16},
    {"GSLOPE", 22, "3412", 16}, {"COURSE", 23, "12", 8},   {"CYLINDER", 24, "3412", 16},
    {"XPNDR", 25, "8", 4},      {"ADF", 26, "8", 4},       {"ALTAGL", 27, "12", 8},
};

// A sample argument of each kind with its encoding. Numbers differ by
// position so that a swapped order shows.
struct Sample {
  std::string text;
  std::string bytes;
};

// Kinds 1 to 4 build the number from the position: position 0 gives 1.5 and FF 7F 01 00, position
// 1 gives 2.5 and FF 7F 02 00. Kinds 5 to 8 ignore the position, which is enough because no row
// uses one of them twice.
Sample SampleArgument(char kind, std::size_t position) {
  switch (kind) {
    case '1':
    case '2':
    case '3':
    case '4':
      return {std::to_string(position + 1) + ".5", "FF 7F " + HexByte(position + 1) + " 00"};
    case '5': return {"121.75", "75 21"};
    case '6': return {"\"a\"", "1E 00"};
    case '7': return {"x", "3E 04"};
    case '8': return {"1200", "31 32 30 30"};
  }
  ADD_FAILURE() << "no sample for kind " << kind;
  return {};
}

TEST(ConditionTable, EveryRowSelectsItsIndexAndEncodesItsArgumentKinds) {
  for (const ConditionRow& row : kConditionRows) {
    SCOPED_TRACE(row.name);
    std::string arguments;
    std::string expected = IfHeader(row.index, row.argumentBytes);
    for (std::size_t position = 0; position < row.kinds.size(); ++position) {
      const Sample sample = SampleArgument(row.kinds[position], position);
      if (position > 0) arguments += ", ";
      arguments += sample.text;
      expected += sample.bytes + " ";
    }
    // Checks the test's own tables before any run: the samples must add up to argumentBytes, from
    // which IfHeader took its links. BUBBLE has four 4-byte numbers, so 8 + 16 = 24.
    ASSERT_EQ(Hex(expected).size(), 8 + row.argumentBytes);
    std::string lower(row.name);
    for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    for (const std::string& name : {std::string(row.name), lower}) {
      // ENDIF closes the block so that the run succeeds, and it adds no bytes of its own: the
      // expected output ends with the last argument.
      ExpectRun("IF " + name + "(" + arguments + ") ENDIF\r\n", kSuccess, expected);
    }
  }
}

TEST(ConditionTable, LookupIsExactAndNeverSelectsTheEmptyRow) {
  EXPECT_EQ(codegen::LookupCondition("GEARUP"), 15);
  EXPECT_EQ(codegen::LookupCondition("ALTAGL"), 27);
  // "gearup" is refused here although scripts accept lower-case names, so the name must be in
  // upper case before the lookup. The other non-empty names are a prefix, a longer name, one with
  // a trailing blank and one with an added digit.
  for (std::string_view name : {"", "gearup", "GEAR", "GEARUPS", "KEY ", "ALTITUDE2"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(codegen::LookupCondition(name), std::nullopt);
  }
}

// --- Numbers (kinds 1 to 4) ----------------------------------------------------

TEST(NumberArguments, FixedPointEncodings) {
  struct Case {
    std::string_view text;
    std::string_view bytes;
  };
  // The fraction word comes first, then the integer word, both low byte first. A half is 7FFF, not
  // 8000. A negative number has its integer cut towards zero and its fraction negated: -1.5 is
  // integer -1 (FFFF) and fraction -7FFF (8001). Integers keep their low 16 bits, so 70000 - 65536
  // = 4464 gives 1170.
  const Case cases[] = {
      {"1000", "00 00 E8 03"},        {"0.5", "FF 7F 00 00"},   {".5", "FF 7F 00 00"},
      {"2.25", "00 40 02 00"},        {"0.75", "FF BF 00 00"},  {"-0.25", "00 C0 00 00"},
      {"-1.5", "01 80 FF FF"},        {"1E3", "00 00 E8 03"},   {"+7", "00 00 07 00"},
      {".", "00 00 00 00"},           {"70000", "00 00 70 11"}, {"2147483647", "00 00 FF FF"},
      {"-2147483647", "00 00 01 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectRun("IF DME(" + std::string(c.text) + ") ENDIF\r\n", kSuccess,
              IfHeader(3, 4) + std::string(c.bytes));
  }
}

TEST(NumberArguments, TheArgumentListMayBeLaidOutFreely) {
  // Blanks, tabs and line ends may stand between the tokens, and a number may even begin on a
  // later line than the "(" or "," before it. A key may not, as VarmaskTakesEitherFormOfKey shows.
  const std::string_view scripts[] = {
      "IF ALTITUDE(1000, 2000) ENDIF\r\n",
      "IF ALTITUDE(1000,2000)ENDIF\r\n",
      "IF altitude (1000 , 2000 ) ENDIF\r\n",
      "IF ALTITUDE\r\n(\r\n1000\r\n,\r\n\r\n   2000\r\n)\r\nENDIF\r\n",
      "IF\tALTITUDE(\t1000,\t2000\t)\tENDIF\r\n",
  };
  for (std::string_view script : scripts) {
    SCOPED_TRACE(script);
    ExpectRun(script, kSuccess, IfHeader(2, 8) + "00 00 E8 03 00 00 D0 07");
  }
}

// --- Radio frequencies (kind 5) ------------------------------------------------

TEST(FrequencyArguments, FrequencyWords) {
  struct Case {
    double megahertz;
    // Two decimal digits per byte, one in each half: the whole megahertz less 100 in the high
    // byte, the hundredths in the low one. 121.75 becomes 21 and 75, so 0x2175.
    std::uint16_t word;
  };
  // clang-format off
  const Case cases[] = {
      {121.75, 0x2175}, {108.10, 0x0810}, {118, 0x1800},   {99.5, 0x9950},
      {100.00, 0xA000},  // exactly 100 is not reduced
      {100.5, 0xA050},  {101, 0x0100},
      {121.996, 0x21A0},  // the hundredths round to 100; nothing is carried
      {199.99, 0x9999}, {0, 0x0000},
      {200, 0xA000},  // reduced once only
      {65637.25, 0x0125},  // 16 bits of the integer part, 101, then reduced
      {2147483647, 0xF500},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.megahertz);
    // A part of 100 has ten tens and fills its byte as A0, which is why 100 gives A000. The last
    // case keeps 65535 of its integer part, and less 100 that is 65435: 6543 tens times 16 plus 5
    // is 0x198F5, whose low byte is the F5.
    EXPECT_EQ(codegen::EncodeFrequency(c.megahertz), c.word);
  }
}

TEST(FrequencyArguments, NegativeOrHugeFrequenciesAreNoConstant) {
  // -0.25 is refused although its integer part is 0, so the sign of the whole value counts.
  // 2147483648 is one more than the largest value accepted above.
  for (double megahertz : {-0.25, -121.5, 2147483648.0, 1E10, -1E10}) {
    SCOPED_TRACE(megahertz);
    const auto failure = FailureOf([&] { codegen::EncodeFrequency(megahertz); });
    EXPECT_TRUE(failure.has_value()) << "no error";
    if (failure) {
      EXPECT_EQ(failure->message, "Error in constant");
    }
  }
}

// --- Keys (kind 6) -------------------------------------------------------------

TEST(KeyArguments, ScanCodesOfEveryKey) {
  constexpr std::string_view kKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789`-=[];',./";
  constexpr std::uint8_t kScanCodes[] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26,
      0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D,
      0x15, 0x2C, 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
      0x29, 0x0C, 0x0D, 0x1A, 0x1B, 0x27, 0x28, 0x33, 0x34, 0x35,
  };
  static_assert(kKeys.size() == std::size(kScanCodes));
  for (std::size_t k = 0; k < kKeys.size(); ++k) {
    SCOPED_TRACE(std::string(1, kKeys[k]));
    EXPECT_EQ(codegen::KeyToScanCode(kKeys[k]), kScanCodes[k]);
    if (kKeys[k] >= 'A' && kKeys[k] <= 'Z') {
      EXPECT_EQ(codegen::KeyToScanCode(static_cast<char>(kKeys[k] + 32)), kScanCodes[k]);
    }
  }
}

TEST(KeyArguments, CharactersWithoutAKey) {
  constexpr char kNoKey[] = " \t\"\\()!{}<>?:+_*&^%$#@~|\0\x7F\xC4\xE4";
  // The explicit length is needed because the list contains a zero byte: without it the view would
  // end there and skip the characters behind it. The - 1 drops the terminator.
  for (char ch : std::string_view(kNoKey, sizeof kNoKey - 1)) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(ch)));
    const auto failure = FailureOf([&] { codegen::KeyToScanCode(ch); });
    EXPECT_TRUE(failure.has_value()) << "no error";
    if (failure) {
      EXPECT_EQ(failure->message, "This key cannot be used");
    }
  }
}

TEST(KeyArguments, QuotedAndIntegerKeys) {
  struct Case {
    std::string_view argument;
    std::string_view word;
  };
  // A quoted key gives its scan code with a zero high byte. An integer is kept to its low 16 bits:
  // -1 is FFFF and 65536 is 0. The $ marks a hexadecimal number.
  const Case cases[] = {
      {"\"a\"", "1E 00"},
      {"\"A\"", "1E 00"},
      {"\"Z\"", "2C 00"},
      {"\";\"", "27 00"},  // a semicolon between quotes is a key, no comment
      {"\",\"", "33 00"},
      {"\"'\"", "28 00"},
      {"\" a \"", "1E 00"},  // blanks inside the quotes are skipped
      {"\"\t7\t\"", "08 00"},
      {"  \"a\"", "1E 00"},
      {"\"a\r\n\"", "1E 00"},  // the closing quote, like any expected character, may follow later
      // An unquoted key is the integer itself, with no lookup.
      {"57", "39 00"},
      {"1000", "E8 03"},
      {"$1E", "1E 00"},
      {"-1", "FF FF"},
      {"65536", "00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ExpectRun("IF KEY(" + std::string(c.argument) + ") ENDIF\r\n", kSuccess,
              IfHeader(0, 2) + std::string(c.word));
  }
}

TEST(KeyArguments, VarmaskTakesEitherFormOfKey) {
  const std::string header = IfHeader(20, 4) + "3E 04 ";
  ExpectRun("IF VARMASK(X, \"A\") ENDIF\r\n", kSuccess, header + "1E 00");
  ExpectRun("IF VARMASK(X, 255) ENDIF\r\n", kSuccess, header + "FF 00");
  // The key begins on the line of the "," before it.
  ExpectRun("IF VARMASK(X\r\n, \"A\") ENDIF\r\n", kSuccess, header + "1E 00");
  ExpectRun("IF VARMASK(X,\r\n\"A\") ENDIF\r\n", "Unexpected end of file", header);
}

// --- Variables (kind 7) ----------------------------------------------------------

TEST(VariableArguments, NamesAndMemoryReferences) {
  struct Case {
    std::string_view argument;
    std::string_view address;
  };
  const Case cases[] = {
      {"X", "3E 04"},       {"x", "3E 04"},         {"AltMsl", "80 02"},  {"MEM[4600]", "F8 11"},
      {"mem[12]", "0C 00"}, {"MEM[ 12 ]", "0C 00"}, {"MEM[-2]", "FE FF"}, {"MEM[\r\n12]", "0C 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // VARTEST: the address, then two FixedPoints; 10 bytes of arguments.
    ExpectRun("IF VARTEST(" + std::string(c.argument) + ", 1.5, -2) ENDIF\r\n", kSuccess,
              IfHeader(19, 10) + std::string(c.address) + " FF 7F 01 00 00 00 FE FF");
  }
}

// --- Four-digit codes (kind 8) ---------------------------------------------------

TEST(DigitCodeArguments, TheLastFourDigitsWithLeadingZeros) {
  struct Case {
    std::string_view integer;
    std::string_view digits;
  };
  // 12345 loses its leading digit, and 70000 is first cut to 70000 - 65536 = 4464. 32767 is the
  // largest 16-bit value accepted, as 32768 counts as negative.
  const Case cases[] = {
      {"1200", "1200"}, {"7", "0007"},     {"0", "0000"},     {"12345", "2345"},
      {"9999", "9999"}, {"10000", "0000"}, {"32767", "2767"}, {"$FF", "0255"},
      {"+42", "0042"},  {"70000", "4464"},  // the integer is kept to 16 bits first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.integer);
    std::string bytes;
    // Each digit is stored as its character code, highest digit first: "0007" is 30 30 30 37.
    for (char digit : c.digits) bytes += HexByte(static_cast<unsigned char>(digit)) + " ";
    ExpectRun("IF XPNDR(" + std::string(c.integer) + ") ENDIF\r\n", kSuccess,
              IfHeader(25, 4) + bytes);
  }
}

// --- Faults in the argument list -------------------------------------------------

TEST(ConditionArguments, FaultsEndTheRunWithTheRecordAsFarAsItGot) {
  struct Case {
    std::string_view script;
    std::string_view message;
    // What the output holds at the error. The header already carries the links of a complete
    // record: ALTITUDE with one number leaves 8 + 4 = 12 bytes, yet its link is 16. An argument
    // that fails adds nothing.
    std::string bytes;
  };
  const std::string altitude = IfHeader(2, 8);
  const std::string key = IfHeader(0, 2);
  // What follows a gap decides the message. After GEARUP, another word on the next line gives "'('
  // expected", but no further text gives "Unexpected end of file". A remark before the "," is an
  // error, although a "," on a later line is accepted without one.
  const Case cases[] = {
      // The parentheses.
      {"IF GEARUP\r\nRESET\r\n", "'(' expected", IfHeader(15, 0)},
      {"IF GEARUP\r\n", "Unexpected end of file", IfHeader(15, 0)},
      {"IF ALTITUDE 1000, 2000)\r\n", "'(' expected", altitude},
      {"IF GEARUP(1)\r\n", "')' expected", IfHeader(15, 0)},
      {"IF ALTITUDE(1000)\r\n", "',' expected", altitude + "00 00 E8 03"},
      {"IF ALTITUDE(1000 2000)\r\n", "',' expected", altitude + "00 00 E8 03"},
      {"IF ALTITUDE(1000 ; remark\r\n, 2000)\r\n", "',' expected", altitude + "00 00 E8 03"},
      {"IF ALTITUDE(1000, 2000, 3000)\r\n", "')' expected", altitude + "00 00 E8 03 00 00 D0 07"},
      {"IF ALTITUDE(1000\r\n", "Unexpected end of file", altitude + "00 00 E8 03"},
      {"IF ALTITUDE(1000, 2000\r\n", "Unexpected end of file",
       altitude + "00 00 E8 03 00 00 D0 07"},
      {"IF KEY(\"a\" 5)\r\n", "')' expected", key + "1E 00"},
      // The argument words.
      {"IF ALTITUDE(1000,\r\n", "Unexpected end of file", altitude + "00 00 E8 03"},
      {"IF ALTITUDE( ; remark\r\n1000, 2000)\r\n", "Unexpected end of file", altitude},
      {"IF ALTITUDE(, 2000)\r\n", "Syntax error", altitude},
      {"IF KEY()\r\n", "Syntax error", key},
      {"IF VARTEST(, 1, 2)\r\n", "Syntax error", IfHeader(19, 10)},
      {"IF ALTITUDE(1O00, 2000)\r\n", "Error in constant", altitude},
      {"IF XPNDR(12.5)\r\n", "Error in constant", IfHeader(25, 4)},
      // Numbers that no FixedPoint or FrequencyWord holds: nothing of them is written.
      {"IF DME(3E9)\r\n", "Error in constant", IfHeader(3, 4)},
      {"IF ALTITUDE(1, -2147483648)\r\n", "Error in constant", altitude + "00 00 01 00"},
      {"IF COM(-121.5)\r\n", "Error in constant", IfHeader(4, 2)},
      {"IF NAV1(-0.25)\r\n", "Error in constant", IfHeader(5, 2)},
      {"IF NAV2(2147483648)\r\n", "Error in constant", IfHeader(6, 2)},
      // Codes that are negative as 16-bit values.
      {"IF XPNDR(-1)\r\n", "Error in constant", IfHeader(25, 4)},
      {"IF XPNDR(32768)\r\n", "Error in constant", IfHeader(25, 4)},
      {"IF ADF(65535)\r\n", "Error in constant", IfHeader(26, 4)},
      // Keys.
      {"IF KEY(\r\n\"A\")\r\n", "Unexpected end of file", key},
      {"IF KEY(\r\n57)\r\n", "Unexpected end of file", key},
      {"IF KEY(\"\r\nA\")\r\n", "Unexpected end of file", key},
      {"IF KEY(\"a\r\n", "Unexpected end of file", key},
      {"IF KEY(;)\r\n", "Unexpected end of file", key},
      {"IF KEY(\"ab\")\r\n", "'\"' expected", key},
      {"IF KEY(x)\r\n", "Error in constant", key},
      {"IF KEY(\"!\")\r\n", "This key cannot be used", key},
      {"IF KEY(\"\\\")\r\n", "This key cannot be used", key},
      {"IF KEY(\" \")\r\n", "This key cannot be used", key},  // the closing quote is the key
      {"IF KEY(\"\")\r\n", "This key cannot be used", key},
      // Variables.
      {"IF VARTEST(NOPE, 1, 2)\r\n", "Unknown variable", IfHeader(19, 10)},
      {"IF VARTEST(MEM[65535], 1, 2)\r\n", "Unknown variable", IfHeader(19, 10)},
      {"IF VARTEST(MEM[], 1, 2)\r\n", "Error in constant", IfHeader(19, 10)},
      {"IF VARTEST(X 1, 2)\r\n", "',' expected", IfHeader(19, 10) + "3E 04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, c.message, c.bytes);
  }
}

}  // namespace
}  // namespace veldor
