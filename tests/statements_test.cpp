// Statement dispatch (what a statement word is) and the six statements
// without operands; also how a line hands its statement words on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/statements.h"
#include "test_support.h"

namespace veldor {
namespace {

using testing::Compile;
using testing::CompileIntegrated;
using testing::HexOf;
using testing::kSuccess;
using testing::LastLine;
using testing::Repeat;

struct KeywordCase {
  const char* word;
  std::optional<int> opcode;
};

TEST(LookupStatement, FindsEachKeywordByItsWholeUpperCaseWord) {
  const KeywordCase cases[] = {
      {"EOF", 0},
      {"IF", 1},
      {"GOTO", 2},
      {"PLAY", 3},
      {"PRINT", 4},
      {"SETPOSITION", 5},
      {"WAIT", 6},
      {"ONCRASH", 7},
      {"GOSUB", 8},
      {"RETURN", 9},
      {"SETVAR", 10},
      {"ADDVAR", 11},
      {"PRINTVAR", 13},
      {"MOVEVAR", 14},
      {"RESET", 15},
      {"VIEW", 16},
      {"ONSTALL", 17},
      {"RETURN2", 18},
      {"NOMENU", 20},
      {"MENU", 21},
      // Compared whole, exact in length and characters.
      {"PRINTX", std::nullopt},
      {"PRIN", std::nullopt},
      {"SETPOSITIONS", std::nullopt},
      {"RETURN3", std::nullopt},
      {"reset", std::nullopt},
      {"GOTO:", std::nullopt},
      {"ENDIF", std::nullopt},
      {"ELSE", std::nullopt},
      // Neither the empty slot nor the assignment's Opcode is a keyword.
      {"", std::nullopt},
      {":=", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const auto statement = codegen::LookupStatement(c.word);
    ASSERT_EQ(statement.has_value(), c.opcode.has_value());
    if (statement) {
      EXPECT_EQ(static_cast<int>(statement->opcode), *c.opcode);
    }
  }
}

struct ScriptCase {
  const char* script;
  const char* adventure;
  std::string_view report;  // the last line printed
};

// testing::ExpectRun for one case, traced by its script.
void ExpectRun(const ScriptCase& c) {
  SCOPED_TRACE(c.script);
  testing::ExpectRun(c.script, c.report, c.adventure);
}

TEST(NoOperandStatements, CompileToOpcodeAndNextLink) {
  const ScriptCase cases[] = {
      {"EOF", "00 00 04 00", kSuccess},
      {"Return", "09 00 04 00", kSuccess},
      {"reset", "0F 00 04 00", kSuccess},
      {"rEtUrN2", "12 00 04 00", kSuccess},
      {"NoMenu", "14 00 04 00", kSuccess},
      {"menu", "15 00 04 00", kSuccess},
      // Nothing more is read: the next word on the line is the next statement.
      {"RETURN RESET", "09 00 04 00 0F 00 08 00", kSuccess},
      {"\tEOF\tEOF  EOF\r\n", "00 00 04 00 00 00 08 00 00 00 0C 00", kSuccess},
      {"RESET;RETURN", "0F 00 04 00", kSuccess},
      {"RESET ; RETURN\r\nMENU", "0F 00 04 00 15 00 08 00", kSuccess},
      {"RESET PRINTX", "0F 00 04 00 13 00", "Unknown statement"},
      {"MENU(", "15 00 04 00", kSuccess},  // a single character left over
      {"MENU ()", "15 00 04 00", "Syntax error"},
  };
  for (const auto& c : cases) ExpectRun(c);
}

TEST(NoOperandStatements, NextLinkAtOffset40000) {
  const auto result = Compile(Repeat("RESET", 10000) + "MENU");
  EXPECT_EQ(LastLine(result.console), kSuccess);
  ASSERT_EQ(result.adventure.size(), 40004u);
  EXPECT_EQ(HexOf(std::vector<std::uint8_t>(result.adventure.end() - 8, result.adventure.end())),
            "0F 00 40 9C 15 00 44 9C");
}

// ENDIF and ELSE come first, then the keywords, then label definitions, and
// whatever is left is an assignment's target.
TEST(CompileStatement, RecognitionOrder) {
  const ScriptCase cases[] = {
      {"endif", "", "Endif without if"},
      {"Else", "", "Else without if"},
      // A keyword with a colon defines a label and writes nothing.
      {"MENU:", "", kSuccess},
      {"menu:\r\nGOTO Menu", "02 00 00 00", kSuccess},
      {"GOTO:", "", kSuccess},
      {"ENDIF:", "", kSuccess},
      // The assignment writes its Opcode before it finds that the word
      // names no variable; ":=" alone goes the same way.
      {"PRINTX", "13 00", "Unknown statement"},
      {":=", "13 00", "Unknown statement"},
      {"RESET :=", "0F 00 04 00 13 00", "Unknown statement"},
      {"XX Y", "13 00", "Unknown statement"},
      {"X Y", "13 00", "':' expected"},
  };
  for (const auto& c : cases) ExpectRun(c);
}

TEST(CompileStatement, LabelDefinitionsAreCounted) {
  const auto result = Compile("MENU:\r\nreset:\r\nRESET");
  EXPECT_EQ(result.console,
            "MENU:\nreset:\nRESET\n"
            "Total length (bytes) : 4\nNumber of labels : 2\nCompilation Successful\n");
}

// A line's loop goes on while the cursor stands before its last character, so
// a single character at the end of a line is passed over unread.
TEST(CompileLine, PassesOverALastSingleCharacter) {
  const ScriptCase cases[] = {
      {"X", "", kSuccess},
      {")", "", kSuccess},
      {"RESET\r\nX\r\n,\r\nRETURN", "0F 00 04 00 09 00 08 00", kSuccess},
      {"PRINT \"a\")", "04 00 06 00 61 00", kSuccess},
      {"PRINT \"a\"))", "04 00 06 00 61 00", "Syntax error"},
      {"SETVAR(A,1)B", "0A 00 08 00 10 04 01 00", kSuccess},
      {"SETVAR(A,1) B", "0A 00 08 00 10 04 01 00 13 00", "Unexpected end of file"},
  };
  for (const auto& c : cases) ExpectRun(c);
}

// Remarks, empty lines and lines of blanks compile to nothing, but a line of
// blanks sends the search for a statement word on to the lines after it, where
// even a single character is such a word. Integrated mode, which passes over
// such lines unread, must place an error on the same line as standalone mode.
TEST(CompileLine, RemarksAndBlankLinesInBothModes) {
  struct Case {
    std::string_view script;
    std::string_view lastLine;
    std::string_view hex;
    std::uint16_t lineStart, lineEnd;  // of the error, in integrated mode
  };
  const Case cases[] = {
      {";a\r\n\r\n  ; b\r\nX\r\n;\r\n\tRETURN", kSuccess, "09 00 04 00", 0, 0},
      // X is the assignment's target, so RETURN is not its ':'.
      {"  \r\nX\r\nRETURN", "':' expected", "13 00", 7, 15},
      {" \t\r\n\r\n \r\n\t\r\n(\r\n", "Syntax error", "", 12, 15},
      {"  \r\n;\r\nX\r\n", kSuccess, "", 0, 0},
      {"  \r\n ;X\r\n  X", "Unexpected end of file", "13 00", 9, 14},
      {";\r\n  \r\n", kSuccess, "", 0, 0},
      {";\r\n\r\nGOTO L", "Label L not found", "02 00 02 00", 5, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    testing::ExpectRun(c.script, c.lastLine, c.hex);
    const auto integrated = CompileIntegrated(c.script);
    EXPECT_EQ(HexOf(integrated.adventure), HexOf(testing::Hex(c.hex)));
    if (c.lastLine == kSuccess)
      testing::ExpectSuccessRecord(integrated.resultRecord);
    else
      testing::ExpectErrorRecord(integrated.resultRecord, c.lastLine, c.lineStart, c.lineEnd);
  }
}

// A statement whose operands go on over further lines is compiled whole; the
// statements after it on the last of those lines belong to the same pass.
TEST(CompileLine, GoesOnWithTheLastLineAStatementPulledIn) {
  const auto result = Compile("SETVAR(A,\r\n\r\n5) RESET\r\nRETURN");
  EXPECT_EQ(result.console,
            "SETVAR(A,\n\n5) RESET\nRETURN\n"
            "Total length (bytes) : 16\nNumber of labels : 0\nCompilation Successful\n");
  EXPECT_EQ(HexOf(result.adventure), "0A 00 08 00 10 04 05 00 0F 00 0C 00 09 00 10 00");

  // An error in such a statement is placed on the last line pulled in.
  const auto failed = CompileIntegrated("PRINT\r\n\r\n\"a\" ENDIF\r\nRESET");
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(HexOf(failed.adventure), "04 00 06 00 61 00");
  ASSERT_EQ(failed.resultRecord.size(), driver::kErrorRecordSize);
  EXPECT_EQ(std::string(failed.resultRecord.begin() + 1, failed.resultRecord.begin() + 17),
            "Endif without if");
  EXPECT_EQ(HexOf(std::vector<std::uint8_t>(failed.resultRecord.begin() + 100,
                                            failed.resultRecord.end())),
            "09 00 14 00");  // LineStart 9, LineEnd 20
}

}  // namespace
}  // namespace veldor
