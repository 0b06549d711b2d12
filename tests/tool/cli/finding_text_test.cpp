// A finding as a terminal shows it: the script's line with a caret under the
// range, in colour; and as a pipe gets it, the plain lines alone.
#include "tool/cli/finding_text.h"

#include <gtest/gtest.h>

#include <string>

#include "source/editor_lines.h"

namespace veldor::tool {
namespace {

// A range of the script by its byte offsets, placed as the compiler places it.
SourceRange RangeIn(std::string_view script, std::uint64_t begin, std::uint64_t end) {
  source::EditorLines lines;
  lines.Feed(script);
  return {lines.PlaceOf(begin), lines.PlaceOf(end)};
}

TEST(FindingText, ShowsTheLineWithACaretUnderTheRange) {
  const std::string duplicate = "START:\r\n\tRETURN START:\r\n";
  // The two bytes C3 A9 take a column each, so the x at offset 19 is at column 20 and its caret
  // stands after 19 blanks.
  const std::string wide = "PRINT \"caf\xC3\xA9\" WAIT(x)\r\n";
  // The number starts at offset 10, column 11. Its stored value in the expected warning is 70000 -
  // 65536 = 4464.
  const std::string warned = "SETVAR(A, 70000)\r\n";
  const struct {
    const char* name;
    std::string script;
    // Filled by position: severity, message, range, notes, and last the name shown as [-W...],
    // which is left out of the text when empty. The range's end is exclusive, so 16 to 22 covers
    // six bytes and draws one caret and five tildes.
    Finding finding;
    // The first flag asks for the source line with its caret, the second for colour.
    FindingStyle style;
    std::string text;
  } cases[] = {
      {"a TAB is copied into the caret line, a note shows its own line",
       duplicate,
       {Severity::kError,
        "duplicate label 'START'",
        RangeIn(duplicate, 16, 22),
        {{RangeIn(duplicate, 0, 6), "first defined here"}},
        {}},
       {true, false},
       "lesson.txt:2:9: error: duplicate label 'START'\n"
       "   2 | \tRETURN START:\n"
       "     | \t       ^~~~~~\n"
       "lesson.txt:1:1: note: first defined here\n"
       "   1 | START:\n"
       "     | ^~~~~~\n"},
      {"a byte above 127 is one column",
       wide,
       {Severity::kError, "Error in constant", RangeIn(wide, 19, 20), {}, {}},
       {true, false},
       "lesson.txt:1:20: error: Error in constant\n"
       "   1 | PRINT \"caf\xC3\xA9\" WAIT(x)\n"
       "     |                    ^\n"},
      {"colour: the place bold, the kind in its colour, the caret green",
       warned,
       {Severity::kWarning,
        "integer 70000 is stored as 4464",
        RangeIn(warned, 10, 15),
        {},
        "stored-value"},
       {true, true},
       "\x1b[1mlesson.txt:1:11:\x1b[0m \x1b[1;35mwarning:\x1b[0m \x1b[1minteger 70000 is stored as "
       "4464\x1b[0m "
       "\x1b[1;35m[-Wstored-value]\x1b[0m\n"
       "   1 | SETVAR(A, 70000)\n"
       "     |           \x1b[1;32m^~~~~\x1b[0m\n"},
      {"a note at the finding's own place does not repeat the line",
       warned,
       {Severity::kError,
        "key 'x' cannot be used",
        RangeIn(warned, 0, 1),
        {{RangeIn(warned, 0, 1), "a key is"}},
        {}},
       {true, false},
       "lesson.txt:1:1: error: key 'x' cannot be used\n"
       "   1 | SETVAR(A, 70000)\n"
       "     | ^\n"
       "lesson.txt:1:1: note: a key is\n"},
      {"never: the plain lines of editors and CI, notes included",
       duplicate,
       {Severity::kError,
        "duplicate label 'START'",
        RangeIn(duplicate, 16, 22),
        {{RangeIn(duplicate, 0, 6), "first defined here"}},
        {}},
       {false, false},
       "lesson.txt:2:9: error: duplicate label 'START'\n"
       "lesson.txt:1:1: note: first defined here\n"},
      {"a byte a terminal would act on is shown as ?",
       std::string("WAIT(\x1b[2J)\r\n"),
       {Severity::kError, "Error in constant", {{5, 1, 6}, {6, 1, 7}}, {}, {}},
       {true, false},
       "lesson.txt:1:6: error: Error in constant\n"
       "   1 | WAIT(?[2J)\n"
       "     |      ^\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The script is passed as text and "lesson.txt" is only the name to print, so no such file has
    // to exist. The whole text is compared, line ends and escape sequences included.
    EXPECT_EQ(RenderFinding("lesson.txt", c.script, c.finding, c.style), c.text);
  }
}

// Under kAuto the terminal decides both answers, and noColor then takes away the colour but leaves
// the source lines. kAlways turns both on even without a terminal and with noColor set; kNever
// turns both off even on a terminal.
TEST(FindingText, ColourAndCaretsFollowTheChoiceTheTerminalAndNoColor) {
  const struct {
    ColorChoice choice;
    bool terminal;
    bool noColor;
    bool sourceLines;
    bool colour;
  } cases[] = {
      {ColorChoice::kAuto, true, false, true, true},
      {ColorChoice::kAuto, true, true, true, false},
      {ColorChoice::kAuto, false, false, false, false},
      {ColorChoice::kAlways, false, true, true, true},
      {ColorChoice::kNever, true, false, false, false},
  };
  for (const auto& c : cases) {
    const FindingStyle style = StyleFor(c.choice, c.terminal, c.noColor);
    EXPECT_EQ(style.sourceLines, c.sourceLines);
    EXPECT_EQ(style.colour, c.colour);
  }
  // A word that names no choice gives nullopt rather than falling back to kAuto, so a caller can
  // tell a mistyped option from a missing one.
  EXPECT_EQ(ColorChoiceNamed("always"), ColorChoice::kAlways);
  EXPECT_EQ(ColorChoiceNamed("yes"), std::nullopt);
}

}  // namespace
}  // namespace veldor::tool
