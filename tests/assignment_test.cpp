// Assignments: TARGET := OPERAND { OPERATOR OPERAND }, compiled end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace veldor {
namespace {

using testing::Compile;
using testing::ExpectRun;
using testing::HexOf;
using testing::kSuccess;
using testing::LastLine;
using testing::Tail;

// Script lines whose records fill exactly `size` bytes (0, 4 or more), so
// that the statement after them starts at that offset.
std::string RecordsFilling(std::size_t size) {
  const auto print = [](std::size_t recordSize) {
    // The text on a line of its own, so that up to 253 characters fit.
    std::string lines = "PRINT\r\n\"";
    lines.append(recordSize - 5, 'p');
    return lines.append("\"\r\n");
  };
  std::string script;
  for (; size >= 256 + 5 || size == 256; size -= 256) script += print(256);
  if (size > 256) {
    script += print(128);
    size -= 128;
  }
  if (size == 4)
    script += "RESET\r\n";
  else if (size >= 5)
    script += print(size);
  return script;
}

struct RecordCase {
  const char* script;
  const char* bytes;
};

TEST(Assignment, CompilesToItsRecord) {
  constexpr const char* kAEqualsB = "13 00 0E 00 10 04 12 04 00 00 13 00 00 00";
  const RecordCase cases[] = {
      {"A := B", kAEqualsB},
      {"a := b", kAEqualsB},
      {"A : = B", kAEqualsB},
      {"A\t:=\tB \t", kAEqualsB},
      {"A :=\r\nB", kAEqualsB},
      {"A \r\n:\r\n=\r\n\r\n  B", kAEqualsB},
      {"A := B +\r\nC", "13 00 12 00 10 04 12 04 01 00 14 04 00 00 13 00 00 00"},
      {"A := B +\r\n\r\n \t\r\n C", "13 00 12 00 10 04 12 04 01 00 14 04 00 00 13 00 00 00"},
      {"A := B +C", "13 00 12 00 10 04 12 04 01 00 14 04 00 00 13 00 00 00"},
      // The operators keep the order of the script and their table numbers.
      {"A := B + C - D * E / F & G | H ^ I",
       "13 00 2A 00 10 04 12 04 01 00 14 04 02 00 16 04 03 00 18 04 04 00 1A 04 05 00 1C 04 "
       "06 00 1E 04 07 00 20 04 00 00 13 00 00 00"},
      {"z := z ^ z - z", "13 00 16 00 42 04 42 04 07 00 42 04 02 00 42 04 00 00 13 00 00 00"},
      {"RESULT := A / B", "13 00 12 00 00 00 10 04 04 00 12 04 00 00 13 00 00 00"},
      {"REMAINDER := CFPD", "13 00 0E 00 00 00 B6 07 00 00 13 00 00 00"},
      {"MEM[100] := A", "13 00 0E 00 64 00 10 04 00 00 13 00 00 00"},
      {"MEM[ 100 ] := A", "13 00 0E 00 64 00 10 04 00 00 13 00 00 00"},
      {"mem[-2] := MEM[\r\n65536]", "13 00 0E 00 FE FF 00 00 00 00 13 00 00 00"},
      // The line end after an operand ends the statement; the next begins.
      {"A := B\r\nRESET", "13 00 0E 00 10 04 12 04 00 00 13 00 00 00 0F 00 12 00"},
      {"A := B\r\nC := D",
       "13 00 0E 00 10 04 12 04 00 00 13 00 00 00 13 00 1C 00 14 04 16 04 00 00 13 00 00 00"},
      {"SETVAR(A,1)\r\nA := A + B",
       "0A 00 08 00 10 04 01 00 13 00 1A 00 10 04 10 04 01 00 12 04 00 00 13 00 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, kSuccess, c.bytes);
  }
}

// The patched NextLink is the file offset past the record, wherever it starts.
TEST(Assignment, NextLinkIsPatchedToTheEndOfTheRecord) {
  {
    const std::string prefix = RecordsFilling(0x0100);
    const auto result = Compile(prefix + "X := X + Y * MEM[4600]\r\n");
    EXPECT_EQ(LastLine(result.console), kSuccess);
    ASSERT_EQ(result.adventure.size(), 0x0100u + 22u);
    EXPECT_EQ(HexOf({result.adventure.begin(), result.adventure.begin() + 4}), "04 00 00 01");
    EXPECT_EQ(HexOf(Tail(result.adventure, 0x0100)),
              "13 00 16 01 3E 04 3E 04 01 00 40 04 03 00 F8 11 00 00 13 00 00 00");
  }
  {
    const auto result = Compile(RecordsFilling(40000) + "A := B\r\n");
    EXPECT_EQ(LastLine(result.console), kSuccess);
    ASSERT_EQ(result.adventure.size(), 40014u);
    EXPECT_EQ(HexOf(Tail(result.adventure, 40000)), "13 00 4E 9C 10 04 12 04 00 00 13 00 00 00");
  }
  {
    // A long expression spread over lines, one operator at the end of each.
    std::string script = "A := B";
    for (int i = 0; i < 300; ++i) script += " +\r\nC";
    const auto result = Compile(script);
    EXPECT_EQ(LastLine(result.console), kSuccess);
    ASSERT_EQ(result.adventure.size(), 14u + 4u * 300u);
    EXPECT_EQ(HexOf({result.adventure.begin(), result.adventure.begin() + 12}),
              "13 00 BE 04 10 04 12 04 01 00 14 04");
    EXPECT_EQ(HexOf(Tail(result.adventure, result.adventure.size() - 10)),
              "01 00 14 04 00 00 13 00 00 00");
  }
}

struct FailureCase {
  const char* script;
  const char* message;
  const char* adventure;  // what stays in the file
};

// The Opcode goes out before the target is looked up; from ":=" on the
// NextLink holds its own offset until the record is complete, so a record cut
// short by an error keeps that placeholder.
TEST(Assignment, ErrorsStopTheRunAndLeaveWhatWasWritten) {
  const FailureCase cases[] = {
      {"FOO := B", "Unknown statement", "13 00"},
      {"A:=B", "Unknown statement", "13 00"},
      {"A:= B", "Unknown statement", "13 00"},
      {"PRINTX \"a\"", "Unknown statement", "13 00"},
      {"MEM[65535] := A", "Unknown statement", "13 00"},
      {"MEM[-1] := A", "Unknown statement", "13 00"},
      {":= A", "Unknown statement", "13 00"},
      {"XX Y", "Unknown statement", "13 00"},
      // A label, then "=" as the next statement word.
      {"A: = B", "Unknown statement", "13 00"},
      {"X Y", "':' expected", "13 00"},
      {"A = B", "':' expected", "13 00"},
      {"A :- B", "'=' expected", "13 00"},
      {"A : : B", "'=' expected", "13 00"},
      {"A ", "Unexpected end of file", "13 00"},
      {"A :\r\n\r\n", "Unexpected end of file", "13 00"},
      // A memory reference as the target reads on before the ":=".
      {"MEM[12 := A", "']' expected", "13 00"},
      {"A :=", "Unexpected end of file", "13 00 02 00 10 04"},
      {"A := ; note", "Unexpected end of file", "13 00 02 00 10 04"},
      {"A := B+C", "Unknown variable", "13 00 02 00 10 04"},
      {"A := 5", "Unknown variable", "13 00 02 00 10 04"},
      {"A := -B", "Unknown variable", "13 00 02 00 10 04"},
      {"A := MEM[65535]", "Unknown variable", "13 00 02 00 10 04"},
      {"A := (B)", "Syntax error", "13 00 02 00 10 04"},
      {"A := \"B\"", "Syntax error", "13 00 02 00 10 04"},
      {"A := MEM[]", "Error in constant", "13 00 02 00 10 04"},
      {"A := MEM[12 34 B", "']' expected", "13 00 02 00 10 04"},
      {"A := B C", "Unknown operator", "13 00 02 00 10 04 12 04"},
      {"A := B, C", "Unknown operator", "13 00 02 00 10 04 12 04"},
      {"A := B = C", "Unknown operator", "13 00 02 00 10 04 12 04"},
      {"A := B ; note", "Unknown operator", "13 00 02 00 10 04 12 04"},
      {"A := B RESET", "Unknown operator", "13 00 02 00 10 04 12 04"},
      {"A := B +", "Unexpected end of file", "13 00 02 00 10 04 12 04 01 00"},
      {"A := B +\r\n; note\r\nC", "Unexpected end of file", "13 00 02 00 10 04 12 04 01 00"},
      {"A := B + (D)", "Syntax error", "13 00 02 00 10 04 12 04 01 00"},
      {"A := B + C D", "Unknown operator", "13 00 02 00 10 04 12 04 01 00 14 04"},
      // After an operator carried the expression onto the next line, nothing
      // else may follow the last operand there.
      {"A := B +\r\nC RESET", "Unknown operator", "13 00 02 00 10 04 12 04 01 00 14 04"},
      // The line end closed the assignment; "+" starts a statement of its own.
      {"A := B\r\n+ C", "Unknown statement", "13 00 0E 00 10 04 12 04 00 00 13 00 00 00 13 00"},
      // The placeholder is the field's own file offset.
      {"RESET\r\nA := B C", "Unknown operator", "0F 00 04 00 13 00 06 00 10 04 12 04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, c.message, c.adventure);
  }
}

TEST(Assignment, PlaceholderHoldsAnOffsetAboveThe15BitRange) {
  const auto result = Compile(RecordsFilling(40000) + "A := B +\r\n");
  EXPECT_EQ(LastLine(result.console), "Unexpected end of file");
  EXPECT_EQ(HexOf(Tail(result.adventure, 40000)), "13 00 42 9C 10 04 12 04 01 00");
}

}  // namespace
}  // namespace veldor
