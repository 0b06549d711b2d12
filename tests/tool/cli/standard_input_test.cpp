// A script operand of "-" is standard input, read once, and named <stdin>.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

using testing::ExpectOutcome;
using testing::ReadFile;

// Runs the program with text on its standard input and compares exit status, standard output and
// standard error with exact expectations. Run takes the arguments and, where given, that text,
// which a "-" among the arguments selects. The tests cover what the subcommands print, agreement
// with a named file of the same bytes, and the uses that are refused.
class StandardInput : public testing::ToolRun {};

TEST_F(StandardInput, StandsForOneScriptOperand) {
  Write("laid.txt", "RETURN\r\n");
  // fmt reports on standard error, while list and check print their diagnostics on standard
  // output. A warning alone leaves the status at 0.
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int exitStatus;
    std::string out;
    std::string err;
  } cases[] = {
      {{"fmt", "--check", "-"}, "return\r\n", 1, "", "<stdin>: not in the canonical layout\n"},
      {{"fmt", "-"}, "WAIT(x)\r\n", 1, "", "<stdin>:1:6: error: Error in constant\n"},
      {{"list", "-"}, "RETURN\r\n", 0, "     1 0000 09 00 04 00                 RETURN\n", ""},
      {{"list", "-"},
       "GOTO STRAT\r\nSTART: RETURN\r\n",
       1,
       "     1 0000 02 00 02 00                 GOTO STRAT\n"
       "     2 0004 09 00 08 00                 START: RETURN\n"
       "<stdin>:1:6: error: label 'STRAT' not found; did you mean 'START'?\n"
       "<stdin>:2:1: note: 'START' is defined here\n",
       ""},
      {{"list", "-", "-o", "out.lst"}, "RETURN\r\n", 0, "", ""},
      {{"check", "-"},
       "START: RETURN\r\n",
       0,
       "<stdin>:1:1: warning: label START is never used [-Wunused-label]\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.input);
    ExpectOutcome(Run(c.arguments, c.input), c.exitStatus, c.out, c.err);
  }
  // With -o the listing goes to the file and its case expects empty output, so the file is checked
  // once the loop has run.
  EXPECT_EQ(ReadFile(work_ / "out.lst"), "     1 0000 09 00 04 00                 RETURN\n");
}

// fmt lays standard input out as it lays out a file of the same bytes.
TEST_F(StandardInput, IsLaidOutAsAFileIs) {
  Write("laid.txt", "RETURN\r\n");
  Write("same.txt", "return  reset\r\n");
  const testing::Outcome file = Run({"fmt", "laid.txt", "same.txt"});
  ASSERT_EQ(file.exitStatus, 0);
  // Two empty outputs would compare equal below, so the run on files must have printed something.
  ASSERT_NE(file.out, "");
  ExpectOutcome(Run({"fmt", "laid.txt", "-"}, "return  reset\r\n"), 0, file.out, "");
}

TEST_F(StandardInput, IsReadOnceAndNeverRewritten) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"fmt", "-", "-"}, {"fmt", "-i", "-"}, {"check", "-", "-"}})
    ExpectUsageError(arguments);
  // The loop above covers the usage error as such; this pins the reason given for -i.
  EXPECT_NE(Run({"fmt", "-i", "-"}).err.find("-i cannot rewrite standard input"),
            std::string::npos);
}

}  // namespace
}  // namespace veldor::tool
