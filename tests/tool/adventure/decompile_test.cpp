// The scripts that decompile writes: their form (labels, blocks, operands,
// line layout) for small files, checked whole, and the line limit on large
// ones. Every script here is also compiled back to the same bytes.
#include "tool/adventure/decompile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"
#include "tool/adventure/round_trip_check.h"

namespace veldor::tool {
namespace {

using testing::Script;

// The decompiled script of what `script` compiles to, after checking that
// it compiles back to the same bytes.
std::string Decompiled(std::string_view script) {
  const auto compiled = driver::RunInProcess(script);
  EXPECT_EQ(compiled.exitStatus, 0) << compiled.console;
  EXPECT_EQ(testing::RoundTripFault(compiled.adventure), "");
  const AdventureReading reading = ReadAdventure(compiled.adventure);
  if (reading.refusal) return "refused: " + reading.refusal->reason;
  return DecompiledScript(reading);
}

std::vector<std::string> LinesOf(const std::string& script) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < script.size();) {
    const std::size_t end = std::min(script.find("\r\n", start), script.size());
    lines.push_back(script.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

struct Case {
  std::string name;
  std::string script;
  std::vector<std::string> decompiled;
};

TEST(Decompile, WritesEachRecordAsItsStatement) {
  const std::string text253(253, 't');
  const std::vector<Case> cases = {
      {"an empty file", "", {}},
      {"blocks", "IF GEARUP() RESET ELSE IF KEY(\"a\") ENDIF ENDIF IF JETENGINE() ELSE ENDIF",
       {"IF GEARUP()", "  RESET", "ELSE", "  IF KEY(\"A\")", "  ENDIF", "ENDIF", "IF JETENGINE()",
        "ELSE", "ENDIF"}},
      {"labels where jumps land, named after their offsets",
       "START: RESET GOTO START GOSUB SUB ONCRASH END ONSTALL END EOF SUB: RETURN END:",
       {"L0000:", "RESET", "GOTO L0000", "GOSUB L001E", "ONCRASH L0022", "ONSTALL L0022", "EOF",
        "L001E:", "RETURN", "L0022:"}},
      {"a label no jump uses is left out", "A1: A2: RESET", {"RESET"}},
      {"variables by their first name, MEM[$hhhh] where there is none",
       "SETVAR(RESULT, 1) MOVEVAR(EFIS_ACTIVE_CYCL, mem[4660]) PRINTVAR(MEM[$0410], \"x\")",
       {"SETVAR(REMAINDER, 1)", "MOVEVAR(CFPD, MEM[$1234])", "PRINTVAR(A, \"x\")"}},
      {"numbers by the shortest text",
       "SETVAR(A, 65535) ADDVAR(B, 40000) WAIT(-0.25) SETPOSITION(0.75003, 1e3, -1.5)\r\n"
       "VIEW(2.50, \"v\")",
       {"SETVAR(A, -1)", "ADDVAR(B, 40000)", "WAIT(-0.25)", "SETPOSITION(-0.25, 1000, -1.5)",
        "VIEW(2.5, \"v\")"}},
      {"every argument kind",
       "IF VARTEST(A, -3.5, .5) ENDIF IF VARMASK(B, 1) ENDIF IF VARMASK(C, \";\") ENDIF\r\n"
       "IF COM(21.75) ENDIF IF NAV2(100) ENDIF IF XPNDR(7) ENDIF IF KEY(-1) ENDIF\r\n"
       "IF BUBBLE(1, 2, 3, 4) ENDIF",
       {"IF VARTEST(A, -3.5, 0.5)", "ENDIF", "IF VARMASK(B, 1)", "ENDIF", "IF VARMASK(C, \";\")",
        "ENDIF", "IF COM(121.75)", "ENDIF", "IF NAV2(100.00)", "ENDIF", "IF XPNDR(0007)", "ENDIF",
        "IF KEY(-1)", "ENDIF", "IF BUBBLE(1, 2, 3, 4)", "ENDIF"}},
      {"assignments", "x := y + z * MEM[4600]\r\nmem[1] := A",
       {"X := Y + Z * AUTOP_MASTER", "MEM[$0001] := A"}},
      {"texts with LF and zero bytes, as they are",
       std::string("PRINT \"a\nb\0c;\" PLAY \"\"\r\n", 24), {std::string("PRINT \"a\nb\0c;\"", 14), "PLAY \"\""}},
      {"a text of 253 characters in the first column of its own line",
       "PRINT\r\n\"" + text253 + "\"\r\nPRINTVAR(A,\r\n\"" + text253 + "\"\r\n)",
       {"PRINT", "\"" + text253 + "\"", "PRINTVAR(A,", "\"" + text253 + "\"", "  )"}},
      {"a text that fits after its keyword", "IF GEARUP()\r\nPRINT \"" + std::string(240, 'u') + "\"\r\nENDIF",
       {"IF GEARUP()", "  PRINT \"" + std::string(240, 'u') + "\"", "ENDIF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinesOf(Decompiled(c.script)), c.decompiled);
  }
}

TEST(Decompile, WrapsALongAssignmentAfterAnOperator) {
  std::string script = "WEATHER_TURBULENCE := WEATHER_TURBULENCE";
  for (int k = 0; k < 40; ++k) script += " ^\r\n  WEATHER_TURBULENCE";
  const std::vector<std::string> lines = LinesOf(Decompiled(script));
  ASSERT_GT(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 255u);
    if (i + 1 < lines.size()) {
      EXPECT_TRUE(lines[i].ends_with(" ^")) << lines[i];
    }
    if (i > 0) {
      EXPECT_TRUE(lines[i].starts_with("  WEATHER_TURBULENCE")) << lines[i];
    }
  }
}

TEST(Decompile, DropsIndentationWhereALineWouldPassTheLimit) {
  std::string script;
  for (int k = 0; k < 200; ++k) script += "IF GEARUP()\r\n";
  script += "PRINT \"" + std::string(200, 'p') + "\"\r\n";
  for (int k = 0; k < 200; ++k) script += "ENDIF\r\n";
  const std::vector<std::string> lines = LinesOf(Decompiled(script));
  ASSERT_EQ(lines.size(), 401u);
  EXPECT_EQ(lines[0], "IF GEARUP()");
  EXPECT_EQ(lines[10], std::string(20, ' ') + "IF GEARUP()");
  // Deep inside, indentation gives way to the statement.
  EXPECT_EQ(lines[199], std::string(255 - 11, ' ') + "IF GEARUP()");
  EXPECT_EQ(lines[200], std::string(255 - 208, ' ') + "PRINT \"" + std::string(200, 'p') + "\"");
  EXPECT_EQ(lines[400], "ENDIF");
}

}  // namespace
}  // namespace veldor::tool
