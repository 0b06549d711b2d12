// The statements with operands: SETVAR, ADDVAR, WAIT, MOVEVAR, PLAY, PRINT,
// SETPOSITION, PRINTVAR and VIEW, compiled end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace veldor {
namespace {

using testing::Compile;
using testing::ExpectRun;
using testing::Hex;
using testing::HexOf;
using testing::kSuccess;
using testing::LastLine;

// The bytes of a PRINT record at `offset` holding `text`.
std::vector<std::uint8_t> PrintRecord(std::uint16_t offset, const std::string& text) {
  const auto next = static_cast<std::uint16_t>(offset + text.size() + 5);
  std::vector<std::uint8_t> bytes = Hex("04 00");
  bytes.push_back(static_cast<std::uint8_t>(next & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(next >> 8));
  for (const char ch : text) bytes.push_back(static_cast<std::uint8_t>(ch));
  bytes.push_back(0x00);
  return bytes;
}

struct RecordCase {
  const char* script;
  const char* bytes;
};

TEST(OperandStatements, CompileToTheirRecords) {
  const RecordCase cases[] = {
      {"SETVAR(A,5)", "0A 00 08 00 10 04 05 00"},
      {"ADDVAR ( a , -1 )", "0B 00 08 00 10 04 FF FF"},
      {"WAIT(2.5)", "06 00 08 00 FF 7F 02 00"},
      {"MOVEVAR(A,B)", "0E 00 08 00 10 04 12 04"},
      {"SETPOSITION(1,2,3)", "05 00 10 00 00 00 01 00 00 00 02 00 00 00 03 00"},
      {"PRINT \"Hi\"", "04 00 07 00 48 69 00"},
      {"PRINT \"\"", "04 00 05 00 00"},
      {"PRINTVAR(A,\"x\")", "0D 00 08 00 10 04 78 00"},
      {"VIEW(1.5,\"ab\")", "10 00 0B 00 FF 7F 01 00 61 62 00"},
      {"PLAY \"ab\"", "03 00 07 00 61 62 00"},
      // Keywords and variables in any case; integers as 16-bit words.
      {"setvar(z,$7fff)", "0A 00 08 00 42 04 FF 7F"},
      {"AddVar(CRASH_PROTECTOR,65535)", "0B 00 08 00 86 1C FF FF"},
      {"SETVAR(RESULT,70000)", "0A 00 08 00 00 00 70 11"},
      {"SETVAR(MEM[4600],+7)", "0A 00 08 00 F8 11 07 00"},
      {"MOVEVAR(mem[ 12 ],cfpd)", "0E 00 08 00 0C 00 B6 07"},
      {"PRINTVAR(weather_turbulence,\"\")", "0D 00 07 00 3A 1B 00"},
      // Numbers as FixedPoint, negative ones as two negative words.
      {"WAIT(.5)", "06 00 08 00 FF 7F 00 00"},
      {"WAIT(2147483647)", "06 00 08 00 00 00 FF FF"},
      {"SETPOSITION(-1.5,0.75,1E1)", "05 00 10 00 01 80 FF FF FF BF 00 00 00 00 0A 00"},
      {"VIEW(-0.25,\"\")", "10 00 09 00 00 C0 00 00 00"},
      // A text keeps its case, its blanks, its ';' and whatever else stands in it.
      {"PRINT \"Hi; there  (x,y)\tOK\"",
       "04 00 18 00 48 69 3B 20 74 68 65 72 65 20 20 28 78 2C 79 29 09 "
       "4F 4B 00"},
      {"VIEW(0,\" a;B \")", "10 00 0E 00 00 00 00 00 20 61 3B 42 20 00"},
      // Blanks and TABs between every piece.
      {"SETPOSITION \t( 1 ,\t2 , 3 )", "05 00 10 00 00 00 01 00 00 00 02 00 00 00 03 00"},
      {"PRINTVAR ( B , \"x\" )", "0D 00 08 00 12 04 78 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, kSuccess, c.bytes);
  }
}

// Every NextLink is a file offset: it counts from where its record starts.
TEST(OperandStatements, NextLinksCountFromTheRecordsOffset) {
  const RecordCase cases[] = {
      {"RESET\r\nSETVAR(A,5)", "0F 00 04 00 0A 00 0C 00 10 04 05 00"},
      // A statement may follow the closing parenthesis or quote on the same line.
      {"PRINT \"a\"WAIT(1) MOVEVAR(A,B)EOF",
       "04 00 06 00 61 00 06 00 0E 00 00 00 01 00 0E 00 16 00 10 04 12 04 00 00 1A 00"},
      {"EOF\r\nVIEW(1,\"abc\") PRINTVAR(A,\"z\")",
       "00 00 04 00 10 00 10 00 00 00 01 00 61 62 63 00 0D 00 18 00 10 04 7A 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto result = Compile(c.script);
    EXPECT_EQ(LastLine(result.console), kSuccess);
    EXPECT_EQ(HexOf(result.adventure), HexOf(Hex(c.bytes)));
  }
}

// The longest text that fits on a line between its quotes is 253 characters.
TEST(OperandStatements, LongestTextCountsInTheNextLink) {
  const std::string text(253, 'q');
  {
    const auto result = Compile("PRINT\r\n\"" + text + "\"\r\n");
    EXPECT_EQ(LastLine(result.console), kSuccess);
    EXPECT_EQ(result.adventure.size(), 258u);
    EXPECT_EQ(HexOf(result.adventure), HexOf(PrintRecord(0, text)));  // NextLink 02 01
  }
  {
    const auto result = Compile("RETURN\r\nPRINTVAR(A,\r\n\"" + text + "\"\r\n)\r\n");
    EXPECT_EQ(LastLine(result.console), kSuccess);
    ASSERT_EQ(result.adventure.size(), 4u + 260u);
    EXPECT_EQ(HexOf({result.adventure.begin(), result.adventure.begin() + 8}),
              "09 00 04 00 0D 00 08 01");
  }
  // One character more pushes the closing quote past the 255th character of
  // the line, where it is dropped.
  const auto result = Compile("PRINT\r\n\"" + std::string(254, 'q') + "\"\r\n");
  EXPECT_EQ(LastLine(result.console), "'\"' expected");
  EXPECT_EQ(HexOf(result.adventure), "04 00");
}

struct FailureCase {
  const char* script;
  const char* message;
  const char* adventure;  // what stays in the file
};

// The records of fixed length write their NextLink before reading anything,
// PLAY and PRINT read their text first, PRINTVAR and VIEW read every piece
// before they write: an error leaves exactly what was written up to it.
TEST(OperandStatements, ErrorsStopTheRunAndLeaveWhatWasWritten) {
  const FailureCase cases[] = {
      {"SETVAR A,5", "'(' expected", "0A 00 08 00"},
      {"SETVAR(A)", "',' expected", "0A 00 08 00"},
      {"SETVAR(,5)", "Syntax error", "0A 00 08 00"},
      {"SETVAR(XYZ,5)", "Unknown variable", "0A 00 08 00"},
      {"SETVAR(A,x)", "Error in constant", "0A 00 08 00"},
      {"SETVAR(A,1.5)", "Error in constant", "0A 00 08 00"},
      {"SETVAR(A,5 6)", "')' expected", "0A 00 08 00"},
      {"SETVAR(A,5;)", "')' expected", "0A 00 08 00"},
      {"SETVAR(A,5", "Unexpected end of file", "0A 00 08 00"},
      {"SETVAR(A, ; no value\r\n5)", "Unexpected end of file", "0A 00 08 00"},
      {"SETVAR ; note\r\n(A,5)", "'(' expected", "0A 00 08 00"},
      {"ADDVAR(A,\"5\")", "Syntax error", "0B 00 08 00"},
      {"ADDVAR", "Unexpected end of file", "0B 00 08 00"},
      {"WAIT(abc)", "Error in constant", "06 00 08 00"},
      {"WAIT()", "Syntax error", "06 00 08 00"},
      {"WAIT(1E39)", "Error in constant", "06 00 08 00"},
      {"WAIT(2147483648)", "Error in constant", "06 00 08 00"},
      {"WAIT(1,2)", "')' expected", "06 00 08 00"},
      {"MOVEVAR(A B)", "',' expected", "0E 00 08 00"},
      {"MOVEVAR(A,XYZ)", "Unknown variable", "0E 00 08 00"},
      {"MOVEVAR(A,MEM[65535])", "Unknown variable", "0E 00 08 00"},
      // Each number of SETPOSITION is written as soon as it is read.
      {"SETPOSITION(1,x,3)", "Error in constant", "05 00 10 00 00 00 01 00"},
      {"SETPOSITION(1,2 3)", "',' expected", "05 00 10 00 00 00 01 00 00 00 02 00"},
      {"SETPOSITION(1,3E9,3)", "Error in constant", "05 00 10 00 00 00 01 00"},
      {"SETPOSITION(1,2,3", "Unexpected end of file",
       "05 00 10 00 00 00 01 00 00 00 02 00 00 00 03 00"},
      {"SETPOSITION(1,2,3 ]", "')' expected", "05 00 10 00 00 00 01 00 00 00 02 00 00 00 03 00"},
      {"PRINT Hi", "'\"' expected", "04 00"},
      {"PRINT \"Hi", "'\"' expected", "04 00"},
      {"PRINT \"Hi\r\nthere\"", "'\"' expected", "04 00"},
      {"PRINT", "Unexpected end of file", "04 00"},
      {"PLAY 'x'", "'\"' expected", "03 00"},
      {"PRINTVAR A", "'(' expected", "0D 00"},
      {"PRINTVAR(XYZ,\"x\")", "Unknown variable", "0D 00"},
      {"PRINTVAR(A \"x\")", "',' expected", "0D 00"},
      {"PRINTVAR(A,x)", "'\"' expected", "0D 00"},
      {"PRINTVAR(A,\"x)", "'\"' expected", "0D 00"},
      {"PRINTVAR(A,\"x\"]", "')' expected", "0D 00"},
      {"PRINTVAR(A,\"x\"", "Unexpected end of file", "0D 00"},
      {"VIEW(abc,\"ab\")", "Error in constant", "10 00"},
      {"VIEW(1.5 \"ab\")", "',' expected", "10 00"},
      {"VIEW(1.5,ab)", "'\"' expected", "10 00"},
      {"VIEW(1.5,\"ab\"", "Unexpected end of file", "10 00"},
      // The number that cannot be encoded is found only when it is written,
      // after the NextLink.
      {"VIEW(3E9,\"a\")", "Error in constant", "10 00 0A 00"},
      // The records written before the failing statement stay as they are.
      {"RESET\r\nWAIT(x)", "Error in constant", "0F 00 04 00 06 00 0C 00"},
      {"RESET\r\nPRINT x", "'\"' expected", "0F 00 04 00 04 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, c.message, c.adventure);
  }
}

// The failing line is echoed and the message alone follows it.
TEST(OperandStatements, MessageFollowsTheEchoedLines) {
  const auto result = Compile("RESET\r\nSETVAR(A,\r\n  Q)\r\nEOF\r\n");
  EXPECT_EQ(result.console, "RESET\nSETVAR(A,\n  Q)\nError in constant\n");
}

struct SplitCase {
  const char* oneLine;
  const char* split;
};

// Any piece may begin on a later line; the bytes do not change, and the
// driver goes on with the rest of the last line pulled in.
TEST(OperandStatements, StatementsSpreadOverLinesCompileAlike) {
  const SplitCase cases[] = {
      {"SETVAR(A,5)", "SETVAR(\r\nA,5)"},
      {"SETVAR(A,5)", "SETVAR\r\n\r\n \t\r\n(\r\nA\r\n,\r\n5\r\n)"},
      {"ADDVAR(B,-2)", "ADDVAR(B,\r\n-2)"},
      {"WAIT(2.5)", "WAIT(\r\n 2.5\r\n)"},
      {"MOVEVAR(A,B)", "MOVEVAR(A\r\n,B\r\n)"},
      {"MOVEVAR(MEM[12],B)", "MOVEVAR(MEM[\r\n12],B)"},
      {"PRINT \"Hi there\"", "PRINT\r\n\r\n   \"Hi there\""},
      {"PLAY \"x\"", "PLAY\r\n\t\"x\""},
      {"SETPOSITION(1,2,3)", "SETPOSITION(1,\r\n2\r\n,3)"},
      {"PRINTVAR(A,\"x\")", "PRINTVAR(\r\nA,\r\n\"x\"\r\n)"},
      {"VIEW(1.5,\"ab\")", "VIEW(1.5,\r\n\"ab\")"},
      {"SETVAR(A,5) RESET", "SETVAR(A,\r\n5) RESET"},
      {"VIEW(1,\"a\") EOF", "VIEW\r\n(1,\"a\"\r\n) EOF ; done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.split);
    const auto expected = Compile(c.oneLine);
    ASSERT_EQ(LastLine(expected.console), kSuccess);
    const auto result = Compile(c.split);
    EXPECT_EQ(LastLine(result.console), kSuccess);
    EXPECT_EQ(HexOf(result.adventure), HexOf(expected.adventure));
  }
}

}  // namespace
}  // namespace veldor
