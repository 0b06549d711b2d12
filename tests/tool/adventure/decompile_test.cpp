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
  // Calls the compiler directly instead of through testing::Compile, so a scriptWatcher, if set,
  // is not shown these scripts; the round trip is checked right here.
  const auto compiled = driver::RunInProcess(script);
  // The checks are EXPECT_ because gtest's ASSERT_ macros return without a value, which a function
  // returning a string cannot do. After a failure the code therefore still runs on to a return.
  EXPECT_EQ(compiled.exitStatus, 0) << compiled.console;
  EXPECT_EQ(testing::RoundTripFault(compiled.adventure), "");
  const AdventureReading reading = ReadAdventure(compiled.adventure);
  // A refusal comes back as text, so the caller's comparison fails with the reason in its message.
  if (reading.refusal) return "refused: " + reading.refusal->reason;
  return DecompiledScript(reading);
}

// Splits at CR LF only, so a lone LF inside a quoted text stays within its line. An empty script
// gives no lines, and a final CR LF adds no empty one.
std::vector<std::string> LinesOf(const std::string& script) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < script.size();) {
    // Without a further CR LF, find gives npos and min cuts it to the size. For "A\r\nB" the ends
    // are 1 and 4, and the next start, 6, stops the loop.
    const std::size_t end = std::min(script.find("\r\n", start), script.size());
    lines.push_back(script.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A line at the statement column of `depth` open blocks.
std::string At(std::size_t depth, std::string_view text) {
  // Depth 2 gives 12 blanks, which the cases also use for a continuation four blanks in from depth
  // 0.
  return std::string(8 + 2 * depth, ' ') + std::string(text);
}

struct Case {
  std::string name;
  std::string script;
  // The expected lines, without their CR LF.
  std::vector<std::string> decompiled;
};

TEST(Decompile, WritesEachRecordAsItsStatement) {
  // With its two quotes this text fills all 255 characters of a line, leaving no room for a
  // keyword or a blank.
  const std::string text253(253, 't');
  // Label names can be worked out from record lengths: RESET, GOTO and EOF take 4 bytes, GOSUB,
  // ONCRASH and ONSTALL 6, so SUB lands at 30, written L001E, and END after a 4-byte RETURN at
  // L0022.
  const std::vector<Case> cases = {
      {"an empty file", "", {}},
      {"blocks",
       "IF GEARUP() RESET ELSE IF KEY(\"a\") ENDIF ENDIF IF JETENGINE() ELSE ENDIF",
       {At(0, "IF GEARUP()"), At(1, "RESET"), At(0, "ELSE"), At(1, "IF KEY(\"A\")"), At(1, "ENDIF"),
        At(0, "ENDIF"), At(0, "IF JETENGINE()"), At(0, "ELSE"), At(0, "ENDIF")}},
      {"labels where jumps land, named after their offsets",
       "START: RESET GOTO START GOSUB SUB ONCRASH END ONSTALL END EOF SUB: RETURN END:",
       {"L0000:", At(0, "RESET"), At(0, "GOTO L0000"), At(0, "GOSUB L001E"), At(0, "ONCRASH L0022"),
        At(0, "ONSTALL L0022"), At(0, "EOF"), "L001E:", At(0, "RETURN"), "L0022:"}},
      {"a label no jump uses is left out", "A1: A2: RESET", {At(0, "RESET")}},
      {"variables by their first name, MEM[$hhhh] where there is none",
       "SETVAR(RESULT, 1) MOVEVAR(EFIS_ACTIVE_CYCL, mem[4660]) PRINTVAR(MEM[$0410], \"x\")",
       {At(0, "SETVAR(REMAINDER, 1)"), At(0, "MOVEVAR(CFPD, MEM[$1234])"),
        At(0, "PRINTVAR(A, \"x\")")}},
      {"numbers by the shortest text",
       "SETVAR(A, 65535) ADDVAR(B, 40000) WAIT(-0.25) SETPOSITION(0.75003, 1e3, -1.5)\r\n"
       "VIEW(2.50, \"v\")",
       {At(0, "SETVAR(A, -1)"), At(0, "ADDVAR(B, 40000)"), At(0, "WAIT(-0.25)"),
        At(0, "SETPOSITION(-0.25, 1000, -1.5)"), At(0, "VIEW(2.5, \"v\")")}},
      {"every argument kind",
       "IF VARTEST(A, -3.5, .5) ENDIF IF VARMASK(B, 1) ENDIF IF VARMASK(C, \";\") ENDIF\r\n"
       "IF COM(21.75) ENDIF IF NAV2(100) ENDIF IF XPNDR(7) ENDIF IF KEY(-1) ENDIF\r\n"
       "IF BUBBLE(1, 2, 3, 4) ENDIF",
       {At(0, "IF VARTEST(A, -3.5, 0.5)"), At(0, "ENDIF"), At(0, "IF VARMASK(B, 1)"),
        At(0, "ENDIF"), At(0, "IF VARMASK(C, \";\")"), At(0, "ENDIF"), At(0, "IF COM(121.75)"),
        At(0, "ENDIF"), At(0, "IF NAV2(100.00)"), At(0, "ENDIF"), At(0, "IF XPNDR(0007)"),
        At(0, "ENDIF"), At(0, "IF KEY(-1)"), At(0, "ENDIF"), At(0, "IF BUBBLE(1, 2, 3, 4)"),
        At(0, "ENDIF")}},
      {"assignments",
       "x := y + z * MEM[4600]\r\nmem[1] := A",
       {At(0, "X := Y + Z * AUTOP_MASTER"), At(0, "MEM[$0001] := A")}},
      {"texts with LF and zero bytes, as they are",
       std::string("PRINT \"a\nb\0c;\" PLAY \"\"\r\n", 24),
       {At(0, std::string("PRINT \"a\nb\0c;\"", 14)), At(0, "PLAY \"\"")}},
      {"a text of 253 characters in the first column of its own line",
       "PRINT\r\n\"" + text253 + "\"\r\nPRINTVAR(A,\r\n\"" + text253 + "\"\r\n)",
       {At(0, "PRINT"), "\"" + text253 + "\"", At(0, "PRINTVAR(A,"), "\"" + text253 + "\"",
        At(2, ")")}},
      {"a text that fits after its keyword",
       "IF GEARUP()\r\nPRINT \"" + std::string(240, 'u') + "\"\r\nENDIF",
       {At(0, "IF GEARUP()"), std::string(7, ' ') + "PRINT \"" + std::string(240, 'u') + "\"",
        At(0, "ENDIF")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinesOf(Decompiled(c.script)), c.decompiled);
  }
}

TEST(Decompile, WrapsALongAssignmentAfterAnOperator) {
  std::string script = "WEATHER_TURBULENCE := WEATHER_TURBULENCE";
  // The statement comes to 880 characters, 40 for the first two operands and 21 for each of the 40
  // added, so it cannot fit on two lines.
  for (int k = 0; k < 40; ++k) script += " ^\r\n  WEATHER_TURBULENCE";
  const std::vector<std::string> lines = LinesOf(Decompiled(script));
  ASSERT_GT(lines.size(), 2u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 255u);
    // The last line ends the statement, so it alone has no operator at its end.
    if (i + 1 < lines.size()) {
      EXPECT_TRUE(lines[i].ends_with(" ^")) << lines[i];
    }
    if (i > 0) {
      // Four blanks further in than the statement, as far as the line lets them.
      const std::size_t indent = lines[i].find_first_not_of(' ');
      EXPECT_LE(indent, 12u) << lines[i];
      EXPECT_TRUE(lines[i].substr(indent).starts_with("WEATHER_TURBULENCE")) << lines[i];
    }
  }
}

TEST(Decompile, DropsIndentationWhereALineWouldPassTheLimit) {
  // IF GEARUP() has 11 characters, so its full indentation fits up to depth 118, where 8 + 236 +
  // 11 is exactly 255; deeper ones stay at 244 blanks.
  std::string script;
  for (int k = 0; k < 200; ++k) script += "IF GEARUP()\r\n";
  script += "PRINT \"" + std::string(200, 'p') + "\"\r\n";
  for (int k = 0; k < 200; ++k) script += "ENDIF\r\n";
  const std::vector<std::string> lines = LinesOf(Decompiled(script));
  // 200 IF lines, one PRINT and 200 ENDIF lines.
  ASSERT_EQ(lines.size(), 401u);
  EXPECT_EQ(lines[0], At(0, "IF GEARUP()"));
  EXPECT_EQ(lines[10], At(10, "IF GEARUP()"));
  // Deep inside, indentation gives way to the statement.
  EXPECT_EQ(lines[199], std::string(255 - 11, ' ') + "IF GEARUP()");
  // The PRINT statement has 208 characters, which leaves 47 blanks instead of the 408 that depth
  // 200 asks for.
  EXPECT_EQ(lines[200], std::string(255 - 208, ' ') + "PRINT \"" + std::string(200, 'p') + "\"");
  EXPECT_EQ(lines[400], At(0, "ENDIF"));
}

}  // namespace
}  // namespace veldor::tool
