// Scripts saved with LF line ends, which veldor refuses: every command that
// compiles a script reports the compiler's error as check does, with the
// note that names the fix, and `fmt --crlf` is that fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

using testing::ExpectOutcome;

constexpr std::string_view kRefused =
    "lf.txt:1:1: error: Line ends are LF only: save the script with CR LF line ends\n";
constexpr std::string_view kFix =
    "lf.txt:1:1: note: veldor-tool fmt --crlf -i SCRIPT converts the script to CR LF line ends\n";

class LineEnds : public testing::ToolRun {};

TEST_F(LineEnds, EveryCommandReportsTheRefusalWithItsFix) {
  Write("lf.txt", "start: print \"hi\"\ngoto start\n");
  const std::string both = std::string(kRefused) + std::string(kFix);
  const struct {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
  } cases[] = {
      {{"check", "lf.txt"}, both, ""},
      // The listing stops at the line of the fault, the first.
      {{"list", "lf.txt"},
       "     1                                  start: print \"hi\"\n" + both,
       ""},
      {{"graph", "lf.txt"}, "", both},
      {{"fmt", "lf.txt"}, "", both},
      {{"fmt", "-i", "lf.txt"}, "", both},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    ExpectOutcome(Run(c.arguments), 1, c.out, c.err);
    EXPECT_EQ(testing::ReadFile(work_ / "lf.txt"), "start: print \"hi\"\ngoto start\n");
  }
}

// Each LF before the first Ctrl-Z becomes CR LF in a script that has no CR
// before it; then the converted text is laid out, or, when it does not
// compile, delivered as converted with its error. A script with a CR is laid
// out as fmt always does.
TEST_F(LineEnds, FmtCrlfConvertsThenLaysOut) {
  const struct {
    const char* name;
    std::string script;
    int exitStatus;
    std::string result;  // printed, and what -i leaves
    std::string err;
  } cases[] = {
      {"LF-only, compiles: laid out", "start: print \"hi\"\ngoto start\n", 0,
       "start:  PRINT \"hi\"\r\n        GOTO start\r\n", ""},
      {"LF-only, a remark first", "; lesson\nreset\n", 0, "; lesson\r\n        RESET\r\n", ""},
      {"LF-only with a typo: converted, and its error", "start: prnt \"hi\"\ngoto start\n", 1,
       "start: prnt \"hi\"\r\ngoto start\r\n", "lf.txt:1:8: error: Unknown statement\n"},
      {"LF-only, an IF left open", "if gearup()\nreset\n", 1, "if gearup()\r\nreset\r\n",
       "lf.txt:1:1: error: If without endif\n"},
      {"what follows a Ctrl-Z as it is", "reset\n\x1A\nmenu\n", 0, "        RESET\r\n\x1A\nmenu\n",
       ""},
      {"a CR before the Ctrl-Z: not converted, a lone LF stays", "print \"a\nb\" reset\r\n", 0,
       "        PRINT \"a\nb\"\r\n        RESET\r\n", ""},
      {"a CR only after the Ctrl-Z: converted", "reset\n\x1A\r\n", 0, "        RESET\r\n\x1A\r\n",
       ""},
      {"no line end at all", "reset", 0, "        RESET\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("lf.txt", c.script);
    ExpectOutcome(Run({"fmt", "--crlf", "lf.txt"}), c.exitStatus, c.result, c.err);
    EXPECT_EQ(testing::ReadFile(work_ / "lf.txt"), c.script);
    ExpectOutcome(Run({"fmt", "--crlf", "-i", "lf.txt"}), c.exitStatus, "", c.err);
    EXPECT_EQ(testing::ReadFile(work_ / "lf.txt"), c.result);
  }
}

}  // namespace
}  // namespace veldor::tool
