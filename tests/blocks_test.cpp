#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace veldor {
namespace {

using testing::ExpectErrorRecord;
using testing::ExpectRun;
using testing::Hex;
using testing::HexOf;
using testing::kSuccess;
using testing::LastLine;
using testing::Repeat;
using testing::Tail;

struct Case {
  std::string_view script;
  std::string_view bytes;
};

TEST(IfBlocks, JumpTargetsOfEveryShapeOfBlock) {
  const Case cases[] = {
      // IfRecord: NextLink 8, JumpTarget 16 (the else-part), GEARUP; RETURN;
      // ELSE jumping to 20; RESET.
      {"IF GEARUP()\r\nRETURN\r\nELSE\r\nRESET\r\nENDIF\r\n",
       "01 00 08 00 10 00 0F 00  09 00 0C 00  02 00 14 00  0F 00 14 00"},
      {"IF GEARUP() RETURN ELSE RESET ENDIF\r\n",
       "01 00 08 00 10 00 0F 00  09 00 0C 00  02 00 14 00  0F 00 14 00"},
      // Without ELSE the IF jumps to the end of the block.
      {"IF GEARUP()\r\nRESET\r\nENDIF\r\n", "01 00 08 00 0C 00 0F 00  0F 00 0C 00"},
      {"IF GEARUP() RESET ENDIF\r\n", "01 00 08 00 0C 00 0F 00  0F 00 0C 00"},
      // Empty parts.
      {"IF GEARUP() ENDIF\r\n", "01 00 08 00 08 00 0F 00"},
      {"IF GEARUP() ELSE RESET ENDIF\r\n", "01 00 08 00 0C 00 0F 00  02 00 10 00  0F 00 10 00"},
      {"IF GEARUP() RESET ELSE ENDIF\r\n", "01 00 08 00 10 00 0F 00  0F 00 0C 00  02 00 10 00"},
      {"IF GEARUP() ELSE ENDIF\r\n", "01 00 08 00 0C 00 0F 00  02 00 0C 00"},
      {"if gearup() ElSe eNdIf\r\n", "01 00 08 00 0C 00 0F 00  02 00 0C 00"},
      // The record's length counts the condition's arguments.
      {"IF ALTITUDE(1000, 2000) RESET ENDIF\r\n",
       "01 00 10 00 14 00 02 00 00 00 E8 03 00 00 D0 07  0F 00 14 00"},
      {"IF\r\n\r\n  gearup\r\n ()\r\nENDIF\r\n", "01 00 08 00 08 00 0F 00"},
      {"RESET IF GEARUP () ENDIF\r\n", "0F 00 04 00  01 00 0C 00 0C 00 0F 00"},
      // Nested: the first ENDIF closes the inner block; with nothing between
      // the two ENDIFs both JumpTargets hold the same offset.
      {"IF GEARUP() IF GEARDOWN() RESET ENDIF ENDIF\r\n",
       "01 00 08 00 14 00 0F 00  01 00 10 00 14 00 10 00  0F 00 14 00"},
      {"IF GEARUP()\r\nRETURN\r\nELSE\r\nIF JETENGINE()\r\nRESET\r\nELSE\r\nMENU\r\nENDIF\r\n"
       "ENDIF\r\nEOF\r\n",
       "01 00 08 00 10 00 0F 00  09 00 0C 00  02 00 24 00  01 00 18 00 20 00 11 00  "
       "0F 00 1C 00  02 00 24 00  15 00 24 00  00 00 28 00"},
      // An inner block closed before the outer ELSE: that ELSE is the outer one.
      {"IF GEARUP() IF GEARDOWN() ENDIF ELSE RESET ENDIF\r\n",
       "01 00 08 00 14 00 0F 00  01 00 10 00 10 00 10 00  02 00 18 00  0F 00 18 00"},
      // Blocks in a row: the second one starts without an ELSE of its own.
      {"IF GEARUP() ELSE ENDIF IF GEARDOWN() ELSE ENDIF\r\n",
       "01 00 08 00 0C 00 0F 00  02 00 0C 00  01 00 14 00 18 00 10 00  02 00 18 00"},
      // A jump out of the then-part to a label behind the block.
      {"IF GEARUP() GOTO OUT ELSE RESET ENDIF OUT: EOF\r\n",
       "01 00 08 00 10 00 0F 00  02 00 14 00  02 00 14 00  0F 00 14 00  00 00 18 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, kSuccess, c.bytes);
  }
}

TEST(IfBlocks, MisusesEndTheRunWithTheFileAsFarAsItGot) {
  struct Failure {
    std::string_view script;
    std::string_view message;
    std::string_view bytes;
  };
  const Failure cases[] = {
      {"ENDIF\r\n", "Endif without if", ""},
      {"else\r\n", "Else without if", ""},
      {"IF GEARUP() ENDIF ENDIF\r\n", "Endif without if", "01 00 08 00 08 00 0F 00"},
      {"IF GEARUP() IF GEARDOWN() ENDIF ENDIF RESET ENDIF\r\n", "Endif without if",
       "01 00 08 00 10 00 0F 00  01 00 10 00 10 00 10 00  0F 00 14 00"},
      {"IF GEARUP() ELSE RESET ELSE\r\n", "Too many else statements",
       "01 00 08 00 0C 00 0F 00  02 00 02 00  0F 00 10 00"},
      // A nested block with an ELSE of its own stands between the two.
      {"IF GEARUP() ELSE IF GEARDOWN() ELSE ENDIF ELSE\r\n", "Too many else statements",
       "01 00 08 00 0C 00 0F 00  02 00 02 00  01 00 14 00 18 00 10 00  02 00 18 00"},
      // The IF's condition name.
      {"IF\r\n", "Unexpected end of file", "01 00"},
      {"IF ; remark\r\nGEARUP()\r\n", "Unexpected end of file", "01 00"},
      {"IF (GEARUP)\r\n", "Syntax error", "01 00"},
      {"IF \"GEARUP\"()\r\n", "Syntax error", "01 00"},
      {"IF NOSUCH()\r\n", "Unknown condition", "01 00"},
      {"IF GEAR_UP()\r\n", "Unknown condition", "01 00"},
      // Blocks left open; the placeholders stay.
      {"IF GEARUP()\r\n", "If without endif", "01 00 08 00 08 00 0F 00"},
      {"IF GEARUP() ELSE\r\n", "If without endif", "01 00 08 00 0C 00 0F 00  02 00 02 00"},
      {"IF GEARUP() IF GEARDOWN() ENDIF\r\n", "If without endif",
       "01 00 08 00 08 00 0F 00  01 00 10 00 10 00 10 00"},
      // A missing label is reported before an open block.
      {"IF GEARUP() GOTO NOWHERE\r\n", "Label NOWHERE not found",
       "01 00 08 00 08 00 0F 00  02 00 02 00"},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, c.message, c.bytes);
  }
}

TEST(IfBlocks, AnOpenBlockIsReportedAfterTheLastLine) {
  const std::string script = "IF GEARUP()\r\nRESET\r\n; the end\r\n";
  const auto standalone = testing::Compile(script);
  EXPECT_EQ(standalone.console, "IF GEARUP()\nRESET\n; the end\nIf without endif\n");
  EXPECT_EQ(standalone.exitStatus, 1);

  // The ResultRecord points at the last line: it starts at 20 and ends at 31.
  const auto integrated = testing::CompileIntegrated(script);
  EXPECT_EQ(integrated.console, "");
  ExpectErrorRecord(integrated.resultRecord, "If without endif", 20, 31);
}

TEST(IfBlocks, JumpTargetsAtOffsetsAbove32767) {
  // 9999 RESETs fill the file up to 39996, so the IF's JumpTarget lies at 40000.
  const std::string filler = Repeat("RESET", 9999);
  const Case cases[] = {
      {"IF GEARUP() RESET ENDIF\r\n", "01 00 44 9C 48 9C 0F 00  0F 00 48 9C"},
      // ELSE at 40008 patches 40000 with 40012; ENDIF patches 40010 with 40016.
      {"IF GEARUP() RESET ELSE RESET ENDIF EOF\r\n",
       "01 00 44 9C 4C 9C 0F 00  0F 00 48 9C  02 00 50 9C  0F 00 50 9C  00 00 54 9C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto result = testing::Compile(filler + std::string(c.script));
    ASSERT_EQ(LastLine(result.console), kSuccess);
    ASSERT_EQ(result.adventure.size(), 39996 + Hex(c.bytes).size());
    EXPECT_EQ(HexOf(Tail(result.adventure, 39996)), HexOf(Hex(c.bytes)));
  }
}

}  // namespace
}  // namespace veldor
