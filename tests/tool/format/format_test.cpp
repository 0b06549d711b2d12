// The canonical layout: scripts before and after, the lines that stay as they
// stand, the line-length limit, and what happens to a script that does not
// compile. Every case also checks the contract: the layout compiles to the
// same bytes and label count, and laying it out again changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.h"
#include "tool/format/canonical_layout.h"
#include "tool/format/format_contract.h"

namespace veldor {
namespace {

using testing::Script;

// Compares the layouts that Format returns with exact expected texts. Tables of Case go to
// ExpectLayouts, which formats each script, checks it against the contract and confirms that the
// expected text is itself stable. At and WithRemark build expected lines from the column rules, so
// a case shows which rule applies instead of counted blanks. The last tests leave the tables: they
// run the contract over the example and fuzz folders, and check the refusal of scripts that do not
// compile.
struct Case {
  const char* name;
  std::string before;
  std::string after;
};

void ExpectLayouts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tool::FormatResult laid = tool::Format(c.before);
    // A refusal ends this function, so the cases after it in the table are not run. The message is
    // only read when the assertion fails, when a refusal exists.
    ASSERT_FALSE(laid.refusal) << laid.refusal->message;
    EXPECT_EQ(laid.text, c.after);
    EXPECT_EQ(testing::FormatContractBreach(c.before), "");
    // The contract lays out the text Format produced; this lays out the text the case expects, so
    // a wrong expectation shows up by itself.
    EXPECT_EQ(tool::Format(c.after).text, c.after) << "not laid out already";
  }
}

// A number of `digits` characters that reads as 1.
std::string LongOne(std::size_t digits) { return std::string(digits - 1, '0') + "1"; }

// A line of the layout: `text` at the column of `depth` open blocks.
std::string At(std::size_t depth, std::string_view text) {
  // Depth 0 gives 8 blanks, so the text starts at column 9; depth 1 starts it at column 11.
  // Continuation lines are four blanks further in and are written as two more levels of depth.
  return std::string(8 + 2 * depth, ' ') + std::string(text);
}

// `line` with `remark` at column 39, or one blank after it.
std::string WithRemark(std::string line, std::string_view remark) {
  // Padding to 38 characters puts the remark at column 39. "RESET" at depth 0 takes 13 characters
  // and gets 25 blanks; a line of 38 characters or more gets just one, and its remark stands
  // further right.
  line.resize(std::max<std::size_t>(line.size() + 1, 38), ' ');
  return line + std::string(remark);
}

TEST(Format, PutsLabelsInTheFirstColumnAndStatementsAtColumnNine) {
  // "start:" takes 6 characters and two blanks reach column 9; "debrief:" fills all 8, so its
  // statement moves to column 10. In the case of two labels that do not fit, the script's line has
  // exactly 255 characters; the blank needed before the remark would make 256, so the second label
  // moves down. The empty label is indented because a line holding ":" alone would have one
  // character, and such lines are read differently.
  ExpectLayouts({
      {"a statement after its label, and one without", Script({"  start:   reset", "return"}),
       Script({"start:  RESET", At(0, "RETURN")})},
      {"a label of eight characters or more, one blank after it",
       Script({"debrief: reset", "checkride: return"}),
       Script({"debrief: RESET", "checkride: RETURN"})},
      {"a label alone on its line stays alone", Script({"   start:", "reset"}),
       Script({"start:", At(0, "RESET")})},
      {"inside a block: the label in the first column, its statement indented",
       Script({"if gearup()", "loop: reset", "again:", "endif"}),
       Script({At(0, "IF GEARUP()"), "loop:     RESET", "again:", At(0, "ENDIF")})},
      {"a label after a statement begins a line", Script({"reset done: return"}),
       Script({At(0, "RESET"), "done:   RETURN"})},
      {"labels that do not fit on one line go on the next, from the first column",
       Script({"a: " + std::string(249, 'b') + ":;r"}),
       Script({"a:", std::string(249, 'b') + ": ;r"})},
      {"two labels on one line stay on it, one blank apart", Script({"a:  b: reset", "c:   d:"}),
       Script({"a: b:   RESET", "c: d:"})},
      {"the empty label alone stands at the statements' column, not on a line of one character",
       Script({"if gearup()", " :", "endif"}),
       Script({At(0, "IF GEARUP()"), At(1, ":"), At(0, "ENDIF")})},
      {"... after a statement too", Script({"return :"}), Script({At(0, "RETURN"), At(0, ":")})},
  });
}

TEST(Format, PutsTrailingRemarksAtColumn39InAlignedRuns) {
  // This line is 46 characters long, so its remark stands at column 48 after one blank. The
  // remarks of RESET, 13 characters, and RETURN, 14, are padded to the same column. MENU has no
  // remark and ends the run, so the one after EOF returns to column 39.
  const std::string wide = At(0, "PRINT \"" + std::string(30, 'w') + "\"");
  ExpectLayouts({
      {"a remark after a statement at column 39", Script({"reset;  note  "}),
       Script({WithRemark(At(0, "RESET"), ";  note")})},
      {"a remark after a label alone", Script({"start:;here"}),
       Script({WithRemark("start:", ";here")})},
      {"a run of remarks at the column of the rightmost",
       Script({"reset ; a", "print \"" + std::string(30, 'w') + "\" ; b", "return ; c", "menu",
               "eof ; d"}),
       Script({At(0, "RESET") + std::string(wide.size() - 13 + 1, ' ') + "; a", wide + " ; b",
               At(0, "RETURN") + std::string(wide.size() - 14 + 1, ' ') + "; c", At(0, "MENU"),
               WithRemark(At(0, "EOF"), "; d")})},
      {"a remark follows the last statement of its line", Script({"return reset ; both"}),
       Script({At(0, "RETURN"), WithRemark(At(0, "RESET"), "; both")})},
      {"a remark line stays in the first column, or stands at the statements' column",
       Script({"; head", "if gearup()", "    ; inside", "; left", "return", "endif"}),
       Script({"; head", At(0, "IF GEARUP()"), At(1, "; inside"), "; left", At(1, "RETURN"),
               At(0, "ENDIF")})},
  });
}

TEST(Format, KeepsIfBlocksWrittenOnOneLineOnOneLine) {
  // With its quotes the text has 113 characters. The script's line is 254 long and so is laid out,
  // but the block on one line would need 257 characters even without indentation or remark. It
  // therefore has to be spread over lines.
  const std::string text = "\"" + std::string(111, 't') + "\"";
  ExpectLayouts({
      {"an empty block, a block with a statement, a block with ELSE",
       Script({"if gearup()endif", "if key( 57 ) print \"x\" endif",
               "if gearup() reset else return endif"}),
       Script({At(0, "IF GEARUP() ENDIF"), At(0, "IF KEY(57) PRINT \"x\" ENDIF"),
               At(0, "IF GEARUP() RESET ELSE RETURN ENDIF")})},
      {"nested, inside a block, after a label, with its remark",
       Script({"if gearup()", "top: if key(1) if key(2) endif endif ; both", "endif"}),
       Script({At(0, "IF GEARUP()"),
               WithRemark("top:      IF KEY(1) IF KEY(2) ENDIF ENDIF", "; both"), At(0, "ENDIF")})},
      {"a label inside it stays there", Script({"if gearup() again: reset endif"}),
       Script({At(0, "IF GEARUP() again: RESET ENDIF")})},
      {"statements before and after it go on lines of their own",
       Script({"reset if gearup() endif return"}),
       Script({At(0, "RESET"), At(0, "IF GEARUP() ENDIF"), At(0, "RETURN")})},
      {"a block over lines stays over lines", Script({"if gearup()", "endif"}),
       Script({At(0, "IF GEARUP()"), At(0, "ENDIF")})},
      {"one that does not fit in 255 characters goes over lines, its remark on the ENDIF",
       Script({"if gearup()print" + text + "print" + text + "endif;r"}),
       Script({At(0, "IF GEARUP()"), At(1, "PRINT " + text), At(1, "PRINT " + text),
               WithRemark(At(0, "ENDIF"), ";r")})},
  });
}

TEST(Format, LaysOutEachLineFromItsTokensAlone) {
  // Line ends inside a statement such as SETVAR carry no meaning and disappear. Blanks inside
  // MEM[...] do count: a run shrinks to one blank, but "1 2" must not become "12", nor may the
  // blanks next to the brackets go. A hexadecimal number is put in upper case there, while in
  // SETVAR it stays as written.
  ExpectLayouts({
      {"keywords, conditions and variables in upper case; labels, numbers and texts as written",
       Script({"start: if altitude(1e3, 2.50)",
               "print \"Hi, There\" goto Start endif setvar(a, $ff)"}),
       Script({"start:  IF ALTITUDE(1e3, 2.50)", At(1, "PRINT \"Hi, There\""), At(1, "GOTO Start"),
               At(0, "ENDIF"), At(0, "SETVAR(A, $ff)")})},
      {"no blanks inside parentheses or before a comma, one after it",
       Script({"setposition ( 1 ,2,  3 )", "setvar(a,5)", "movevar( a , b )", "printvar(a,\"x\")",
               "view(1.5,\"ab\")", "wait ( 2 )", "if vartest( a,1 , 2 )endif"}),
       Script({At(0, "SETPOSITION(1, 2, 3)"), At(0, "SETVAR(A, 5)"), At(0, "MOVEVAR(A, B)"),
               At(0, "PRINTVAR(A, \"x\")"), At(0, "VIEW(1.5, \"ab\")"), At(0, "WAIT(2)"),
               At(0, "IF VARTEST(A, 1, 2) ENDIF")})},
      {"statements that shared a line", Script({"return reset menu"}),
       Script({At(0, "RETURN"), At(0, "RESET"), At(0, "MENU")})},
      {"a statement spread over lines comes together", Script({"SETVAR(A,", "", "  5) RESET"}),
       Script({At(0, "SETVAR(A, 5)"), At(0, "RESET")})},
      {"blocks nest two blanks deeper",
       Script({"if gearup()", "if key(57) return else reset endif else", "menu", "endif"}),
       Script({At(0, "IF GEARUP()"), At(1, "IF KEY(57) RETURN ELSE RESET ENDIF"), At(0, "ELSE"),
               At(1, "MENU"), At(0, "ENDIF")})},
      {"an assignment with one blank around := and each operator",
       Script({"x   :=a +b  *mem[4600]"}), Script({At(0, "X := A + B * MEM[4600]")})},
      {"a memory reference keeps its words, which decide its address",
       Script({"a := mem[ 12 ] ^ mem[1 2 ] | mem[1  2] & mem[$ff]junk"}),
       Script({At(0, "A := MEM[ 12 ] ^ MEM[1 2 ] | MEM[1 2] & MEM[$FF]JUNK")})},
      {"texts and keys as written", Script({"print \"MiXeD ; case\"", "if key(\" a \")", "endif"}),
       Script({At(0, "PRINT \"MiXeD ; case\""), At(0, "IF KEY(\" a \")"), At(0, "ENDIF")})},
      {"a key's closing quote joins it", Script({"if varmask(a, \"b", "  \")", "endif"}),
       Script({At(0, "IF VARMASK(A, \"b\")"), At(0, "ENDIF")})},
      {"blank lines: a run as one, none at the start or end",
       Script({"", "", "reset", "", "  ", "\t", "return", "", ""}),
       Script({At(0, "RESET"), "", At(0, "RETURN")})},
      {"a script of blank lines", Script({"", "  ", "\t"}), ""},
      {"an empty script", "", ""},
  });
}

TEST(Format, EndsEveryLineWithCrLfAndKeepsLoneLineFeeds) {
  // Only CR ends a line, with or without an LF after it. In the last case the second "reset"
  // therefore belongs to the remark and must not be laid out as a statement.
  ExpectLayouts({
      {"a lone CR ends a line", "return\rreset\r", Script({At(0, "RETURN"), At(0, "RESET")})},
      {"the last line gets its line end", "return\r\nreset",
       Script({At(0, "RETURN"), At(0, "RESET")})},
      {"an LF in a text is a character of the text", "print \"a\nb\" ; c\r\n",
       WithRemark(At(0, "PRINT \"a\nb\""), "; c") + "\r\n"},
      {"a lone LF in a remark: the rest of the line is a remark", "reset ;one\nreset ;two\r\n",
       WithRemark(At(0, "RESET"), ";one\nreset ;two") + "\r\n"},
  });
}

TEST(Format, KeepsTheLineEndsOfAnAssignmentWithItsContinuationLinesFourBlanksIn) {
  // The four blanks count from where the statement starts. At depth 0 that gives 12 and inside one
  // block 14. After "longlabel:" and its blank the statement starts behind 11 characters, so the
  // continuation gets 15 blanks. A blank line within the assignment stays as well.
  ExpectLayouts({
      {"an operator at a line end carries it on", Script({"result := a / b +", "", "      c"}),
       Script({At(0, "RESULT := A / B +"), "", At(2, "C")})},
      {"its ':=' on another line, inside a block", Script({"if gearup()", "  a :", "= b", "endif"}),
       Script({At(0, "IF GEARUP()"), At(1, "A :"), At(3, "= B"), At(0, "ENDIF")})},
      {"after a long label", Script({"longlabel: a := b +", "c"}),
       Script({"longlabel: A := B +", std::string(15, ' ') + "C"})},
      {"a memory reference over two lines", Script({"mem[1", "2] := a"}),
       Script({At(0, "MEM[1"), At(2, "2] := A")})},
  });
}

TEST(Format, LeavesLinesTheCompilerReadsOtherwiseAsTheyStand) {
  const std::string longRemark = "; " + std::string(300, 'r');
  // Such lines are copied whole, including statements that could be laid out, as in "return
  // reset)". A Ctrl-Z within a line is moved to a line of its own, and what follows it is copied
  // unchanged. In the last two cases the blanks ahead of the one-character line are part of what
  // is kept: the trailing blanks after RETURN, and the line of two blanks, which does not merge
  // with the empty lines around it.
  ExpectLayouts({
      {"a line of one character", Script({"return", "X", "  reset"}),
       Script({At(0, "RETURN"), "X", At(0, "RESET")})},
      {"a character left over after the last statement",
       Script({"if gearup()", "  print \"x\";", "return  reset)", "endif"}),
       Script({At(0, "IF GEARUP()"), "  print \"x\";", "return  reset)", At(0, "ENDIF")})},
      {"a line longer than 255 characters, remark lines too",
       Script({"if gearup()", "return ; " + std::string(260, 'x'), longRemark, "endif"}),
       Script({At(0, "IF GEARUP()"), "return ; " + std::string(260, 'x'), longRemark,
               At(0, "ENDIF")})},
      {"everything from a Ctrl-Z on", "reset\r\n\x1A  junk  \r\nmore",
       At(0, "RESET") + "\r\n\x1A  junk  \r\nmore"},
      {"a Ctrl-Z within a line", "reset\x1Ajunk", At(0, "RESET") + "\r\n\x1Ajunk"},
      {"a statement pulled onto a line of one character by blanks after a statement",
       Script({"RETURN  ", ":", "reset"}), Script({"RETURN  ", ":", At(0, "RESET")})},
      {"... or by a line of blanks", Script({"return", "", "", "  ", "", "A", ":= b"}),
       Script({At(0, "RETURN"), "", "  ", "", "A", ":= b"})},
  });
}

TEST(Format, GivesWayAt255CharactersRemarkPaddingFirstThenLabelColumnThenIndentation) {
  // The quotes add two characters, so these three texts take 255, 248 and 250. The first fills a
  // line by itself.
  const std::string text253 = "\"" + std::string(253, 't') + "\"";
  const std::string text246 = "\"" + std::string(246, 't') + "\"";
  const std::string text248 = "\"" + std::string(248, 't') + "\"";
  const std::string n = LongOne(100);
  // With "MEM[" and "]" this takes 252 characters, and the next one 251.
  const std::string memory = "MEM[" + LongOne(247) + "]";
  const std::string shorter = "MEM[" + LongOne(246) + "]";
  const std::string r220 = "; " + std::string(218, 'r');
  const std::string r241 = "; " + std::string(239, 'r');
  const std::string r243 = "; " + std::string(241, 'r');
  // Worked against 255: RESET takes 13 characters with its indentation, so the 220-character
  // remark gets 22 blanks and the 241-character one gets a single blank. With 243, the label L
  // keeps 4 blanks before RESET instead of 6. PRINT with the 248-character text takes 254, leaving
  // one blank of indentation. With the 250-character text it would take 256 even from the first
  // column, so the text wraps and gets the 5 blanks that still fit. "A := " with the 251-character
  // reference would also take 256, and gives up the blank after ":=".
  ExpectLayouts({
      {"the remark padding, down to one blank", Script({"reset " + r220, "reset " + r241}),
       Script({At(0, "RESET") + std::string(255 - 220 - 13, ' ') + r220, At(0, "RESET ") + r241})},
      {"then the label column", Script({"L: reset " + r243}),
       Script({"L:" + std::string(255 - 2 - 5 - 1 - 243, ' ') + "RESET " + r243})},
      {"then the indentation", Script({"if gearup()", "print " + text246, "endif"}),
       Script({At(0, "IF GEARUP()"), " PRINT " + text246, At(0, "ENDIF")})},
      {"a statement still too long is wrapped, a 253-character text from the first column",
       Script({"if gearup()", "  print", text253, "print" + text248, "endif"}),
       Script({At(0, "IF GEARUP()"), At(1, "PRINT"), text253, At(1, "PRINT"),
               std::string(5, ' ') + text248, At(0, "ENDIF")})},
      {"wrapped lines go on four blanks further in",
       Script({"if bubble(" + n + ",", n + ",", n + ",", n + ")", "endif"}),
       Script(
           {At(0, "IF BUBBLE(" + n + ", " + n + ","), At(2, n + ", " + n + ")"), At(0, "ENDIF")})},
      {"a key stays on the line of its ','", Script({"if varmask(", memory, ", 57)", "endif"}),
       Script(
           {At(0, "IF VARMASK("), std::string(3, ' ') + memory, At(2, ", 57)"), At(0, "ENDIF")})},
      {"a remark stays on its statement's last line", Script({"setvar(a,", "5) " + r243}),
       Script({At(0, "SETVAR(A, 5"), std::string(10, ' ') + ") " + r243})},
      {"a line it cannot wrap loses the blanks that are not needed", Script({"a :=" + shorter}),
       Script({"A :=" + shorter})},
  });
}

TEST(Format, IndentationGivesWayAtDepth) {
  std::vector<std::string> before, after;
  for (std::size_t depth = 0; depth < 130; ++depth) {
    before.push_back("if gearup()");
    // IF GEARUP() has 11 characters, so at most 244 blanks fit before it. Depth 118 needs exactly
    // that many, and deeper blocks stay at the same column.
    after.push_back(std::string(std::min<std::size_t>(8 + 2 * depth, 255 - 11), ' ') +
                    "IF GEARUP()");
  }
  // The condition tests before it decrements, so the body sees 129 down to 0 and closes the
  // innermost block first. ENDIF is shorter and may take 250 blanks, which lets it stand further
  // right than its IF from depth 119 on.
  for (std::size_t depth = 130; depth-- > 0;) {
    before.push_back("endif");
    after.push_back(std::string(std::min<std::size_t>(8 + 2 * depth, 255 - 5), ' ') + "ENDIF");
  }
  ExpectLayouts({{"130 nested blocks", Script(before), Script(after)}});
}

TEST(Format, HoldsItsContractOnEveryExampleAndFuzzSeed) {
  // Counted so that folders with few or no scripts cannot let the test pass without checking
  // anything.
  std::size_t scripts = 0;
  for (const char* folder :
       {VELDOR_EXAMPLES_DIR, VELDOR_FUZZ_DIR "/corpus", VELDOR_FUZZ_DIR "/corpus_fmt"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string script{std::istreambuf_iterator<char>(file), {}};
      // Seeds need not compile: for those the contract asks that Format refuses them with the
      // compiler's message.
      EXPECT_EQ(testing::FormatContractBreach(script), "");
      ++scripts;
    }
  }
  EXPECT_GT(scripts, 80u);
}

TEST(Format, FindsTheExamplesLaidOutAlready) {
  for (const auto& entry : std::filesystem::directory_iterator(VELDOR_EXAMPLES_DIR)) {
    SCOPED_TRACE(entry.path().string());
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string script{std::istreambuf_iterator<char>(file), {}};
    // A refusal is not checked separately: it leaves the text empty, which differs from any
    // example that has content.
    EXPECT_EQ(tool::Format(script).text, script);
  }
}

TEST(Format, RefusesAScriptThatDoesNotCompileWithItsDiagnostic) {
  const struct {
    std::string script;
    std::string message;
    std::uint64_t line, column;
  } cases[] = {
      {Script({"RETURN", "SETVAR(A, FOO)"}), "Error in constant", 2, 11},
      {Script({"goto nowhere"}), "Label NOWHERE not found", 1, 6},
      {Script({"if gearup()"}), "If without endif", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const tool::FormatResult laid = tool::Format(c.script);
    // The lines below read through the refusal, so the test has to stop here when there is none.
    ASSERT_TRUE(laid.refusal);
    EXPECT_FALSE(laid.refusal->compiles);
    EXPECT_EQ(laid.refusal->message, c.message);
    EXPECT_EQ(laid.refusal->place.begin.line, c.line);
    EXPECT_EQ(laid.refusal->place.begin.column, c.column);
    EXPECT_EQ(laid.text, "");
  }
}

}  // namespace
}  // namespace veldor
