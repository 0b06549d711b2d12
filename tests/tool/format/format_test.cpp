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

struct Case {
  const char* name;
  std::string before;
  std::string after;
};

void ExpectLayouts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tool::FormatResult laid = tool::Format(c.before);
    ASSERT_FALSE(laid.refusal) << laid.refusal->message;
    EXPECT_EQ(laid.text, c.after);
    EXPECT_EQ(testing::FormatContractBreach(c.before), "");
    EXPECT_EQ(tool::Format(c.after).text, c.after) << "not laid out already";
  }
}

// A number of `digits` characters that reads as 1.
std::string LongOne(std::size_t digits) { return std::string(digits - 1, '0') + "1"; }

TEST(Format, LaysOutStatementsOnePerLineWithCanonicalBlanks) {
  ExpectLayouts({
      {"keywords, conditions and variables in upper case; labels, numbers and texts as written",
       Script({"start: if altitude(1e3, 2.50) print \"Hi, There\" goto Start endif setvar(a, $ff)"}),
       Script({"start:", "IF ALTITUDE(1e3, 2.50)", "  PRINT \"Hi, There\"", "  GOTO Start",
               "ENDIF", "SETVAR(A, $ff)"})},
      {"no blanks inside parentheses or before a comma, one after it",
       Script({"setposition ( 1 ,2,  3 )", "setvar(a,5)", "movevar( a , b )",
               "printvar(a,\"x\")", "view(1.5,\"ab\")", "wait ( 2 )", "if vartest( a,1 , 2 )endif"}),
       Script({"SETPOSITION(1, 2, 3)", "SETVAR(A, 5)", "MOVEVAR(A, B)", "PRINTVAR(A, \"x\")",
               "VIEW(1.5, \"ab\")", "WAIT(2)", "IF VARTEST(A, 1, 2)", "ENDIF"})},
      {"statements that shared a line", Script({"return reset menu"}),
       Script({"RETURN", "RESET", "MENU"})},
      {"a statement spread over lines comes together", Script({"SETVAR(A,", "", "  5) RESET"}),
       Script({"SETVAR(A, 5)", "RESET"})},
      {"blocks nest two blanks deeper",
       Script({"if gearup() if key(57) return else reset endif else", "menu", "endif"}),
       Script({"IF GEARUP()", "  IF KEY(57)", "    RETURN", "  ELSE", "    RESET", "  ENDIF",
               "ELSE", "  MENU", "ENDIF"})},
      {"an assignment with one blank around := and each operator",
       Script({"x   :=a +b  *mem[4600]"}), Script({"X := A + B * MEM[4600]"})},
      {"a memory reference keeps its words, which decide its address",
       Script({"a := mem[ 12 ] ^ mem[1 2 ] | mem[1  2] & mem[$ff]junk"}),
       Script({"A := MEM[ 12 ] ^ MEM[1 2 ] | MEM[1 2] & MEM[$FF]JUNK"})},
      {"texts and keys as written", Script({"print \"MiXeD ; case\" if key(\" a \") endif"}),
       Script({"PRINT \"MiXeD ; case\"", "IF KEY(\" a \")", "ENDIF"})},
      {"a key's closing quote joins it", Script({"if varmask(a, \"b", "  \") endif"}),
       Script({"IF VARMASK(A, \"b\")", "ENDIF"})},
      {"an empty script", "", ""},
  });
}

TEST(Format, KeepsRemarksWhereTheyStandAndBlankLinesSingle) {
  ExpectLayouts({
      {"a remark after a statement stays on its line; a remark line stays a line",
       Script({"", "", "; head  ", "reset   ;  note  ", "", "", "   ", "if gearup()", "; inside",
               "return", "endif", "", ""}),
       Script({"; head", "RESET ;  note", "", "IF GEARUP()", "  ; inside", "  RETURN", "ENDIF"})},
      {"a remark follows the last statement of its line", Script({"return reset ; both"}),
       Script({"RETURN", "RESET ; both"})},
      {"a script of blank lines", Script({"", "  ", "\t"}), ""},
  });
}

TEST(Format, EndsEveryLineWithCrLfAndKeepsLoneLineFeeds) {
  ExpectLayouts({
      {"a lone CR ends a line", "return\rreset\r", Script({"RETURN", "RESET"})},
      {"the last line gets its line end", "return\r\nreset", Script({"RETURN", "RESET"})},
      {"an LF in a text is a character of the text", "print \"a\nb\" ; c\r\n",
       "PRINT \"a\nb\" ; c\r\n"},
      {"a lone LF in a remark: the rest of the line is a remark", "reset ;one\nreset ;two\r\n",
       "RESET ;one\nreset ;two\r\n"},
  });
}

TEST(Format, KeepsTheLineEndsOfAnAssignment) {
  ExpectLayouts({
      {"an operator at a line end carries it on", Script({"result := a / b +", "", "      c"}),
       Script({"RESULT := A / B +", "", "    C"})},
      {"its ':=' on another line", Script({"  a :", "= b"}), Script({"A :", "    = B"})},
      {"a memory reference over two lines", Script({"mem[1", "2] := a"}),
       Script({"MEM[1", "    2] := A"})},
  });
}

TEST(Format, LeavesLinesTheCompilerReadsOtherwiseAsTheyStand) {
  const std::string longRemark = "; " + std::string(300, 'r');
  ExpectLayouts({
      {"a line of one character", Script({"return", "X", "  reset"}),
       Script({"RETURN", "X", "RESET"})},
      {"a character left over after the last statement",
       Script({"if gearup()", "  print \"x\";", "return  reset)", "endif"}),
       Script({"IF GEARUP()", "  print \"x\";", "return  reset)", "ENDIF"})},
      {"a line longer than 255 characters, remark lines too",
       Script({"if gearup()", "return ; " + std::string(260, 'x'), longRemark, "endif"}),
       Script({"IF GEARUP()", "return ; " + std::string(260, 'x'), longRemark, "ENDIF"})},
      {"everything from a Ctrl-Z on", "reset\r\n\x1A  junk  \r\nmore",
       "RESET\r\n\x1A  junk  \r\nmore"},
      {"a Ctrl-Z within a line", "reset\x1Ajunk", "RESET\r\n\x1Ajunk"},
      {"a statement pulled onto a line of one character by blanks after a statement",
       Script({"RETURN  ", ":", "reset"}), Script({"RETURN  ", ":", "RESET"})},
      {"... or by a line of blanks",
       Script({"return", "", "", "  ", "", "A", ":= b"}),
       Script({"RETURN", "", "  ", "", "A", ":= b"})},
      {"the empty label, which alone at the left margin would be passed over", Script({" :"}),
       Script({" :"})},
      {"... or after a statement", Script({"return :"}), Script({"return :"})},
      {"... but is read when indented", Script({"if gearup() : endif"}),
       Script({"IF GEARUP()", "  :", "ENDIF"})},
  });
}

TEST(Format, KeepsEveryLineWithin255Characters) {
  const std::string text253 = "\"" + std::string(253, 't') + "\"";
  const std::string text246 = "\"" + std::string(246, 't') + "\"";
  const std::string text248 = "\"" + std::string(248, 't') + "\"";
  const std::string n = LongOne(100);
  const std::string memory = "MEM[" + LongOne(245) + "]";
  ExpectLayouts({
      {"a 253-character text on a line of its own from the first column",
       Script({"if gearup()", "  print", text253, "endif"}),
       Script({"IF GEARUP()", "  PRINT", text253, "ENDIF"})},
      {"first the indentation gives way", Script({"if gearup()", "print " + text246, "endif"}),
       Script({"IF GEARUP()", "PRINT " + text246, "ENDIF"})},
      {"then the blanks the layout adds", Script({"if gearup()", "print" + text248, "endif"}),
       Script({"IF GEARUP()", "PRINT" + text248, "ENDIF"})},
      {"a statement too long for one line is wrapped",
       Script({"if bubble(" + n + ",", n + ",", n + ",", n + ") endif"}),
       Script({"IF BUBBLE(" + n + ", " + n + ",", "    " + n + ", " + n + ")", "ENDIF"})},
      {"a key stays on the line of its ','",
       Script({"if varmask(", memory, ", 57) endif"}),
       Script({"IF VARMASK(", "    " + memory, "    , 57)", "ENDIF"})},
      {"a remark stays on its statement's last line",
       Script({"setvar(a,", "5) ; " + std::string(243, 'r')}),
       Script({"SETVAR(A, 5", "    ) ; " + std::string(243, 'r')})},
  });
}

TEST(Format, IndentationGivesWayAtDepth) {
  std::vector<std::string> before, after;
  for (std::size_t depth = 0; depth < 130; ++depth) {
    before.push_back("if gearup()");
    after.push_back(2 * depth + 11 <= 255 ? std::string(2 * depth, ' ') + "IF GEARUP()" : "IF GEARUP()");
  }
  for (std::size_t depth = 130; depth-- > 0;) {
    before.push_back("endif");
    after.push_back(2 * depth + 5 <= 255 ? std::string(2 * depth, ' ') + "ENDIF" : "ENDIF");
  }
  ExpectLayouts({{"130 nested blocks", Script(before), Script(after)}});
}

TEST(Format, HoldsItsContractOnEveryExampleAndFuzzSeed) {
  std::size_t scripts = 0;
  for (const char* folder : {VELDOR_EXAMPLES_DIR, VELDOR_FUZZ_DIR "/corpus", VELDOR_FUZZ_DIR "/corpus_fmt"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string script{std::istreambuf_iterator<char>(file), {}};
      EXPECT_EQ(testing::FormatContractBreach(script), "");
      ++scripts;
    }
  }
  EXPECT_GT(scripts, 80u);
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
