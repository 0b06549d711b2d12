// check: the compiler's error at the place of its cause, with the compiler's
// own message, and a warning at its place for each trap of the language.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tool/script/check.h"
#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

// The text a user would read, each finding followed by its notes. It gives just the start of a
// place; Places covers the offsets and the ends.
std::string Lines(const std::vector<Finding>& findings) {
  std::string lines;
  for (const Finding& finding : findings) lines += FormatFindingWithNotes("lesson.txt", finding);
  return lines;
}

// Every place of the findings and their related places, both ends.
std::string Places(const std::vector<Finding>& findings) {
  std::string places;
  const auto add = [&](const SourceRange& range) {
    for (const Place& place : {range.begin, range.end})
      places += std::to_string(place.offset) + '@' + std::to_string(place.line) + ':' +
                std::to_string(place.column) + ' ';
  };
  for (const Finding& finding : findings) {
    add(finding.range);
    for (const RelatedPlace& related : finding.related) add(related.range);
    places += '\n';
  }
  return places;
}

// The findings as check prints them, one a line. Check keeps only the tokens
// that the traps look at, and their offsets without places; a compilation
// that keeps them all with their places (as the editor server's) must give
// the same, to the ends of every range.
std::string Checked(std::string_view script, const WarningSettings& settings = {}) {
  // The script is compiled twice, once inside CheckScript and once by the call to Compile, with
  // the same settings for both. A trap that starts to look at another kind of token therefore
  // fails in whatever test uses it, not in a special one.
  const std::vector<Finding> checked = CheckScript(script, settings);
  const std::vector<Finding> kept = CheckCompilation(script, Compile(script), settings);
  // A difference is recorded and the function goes on, so the caller still compares the findings
  // with its own expectation.
  EXPECT_EQ(Lines(kept), Lines(checked)) << "the traps look at a token that check does not keep";
  EXPECT_EQ(Places(kept), Places(checked)) << "check finds places other than the compiler's";
  return Lines(checked);
}

// The expected findings are the whole output, in order, so a finding too many fails like one too
// few; an empty string means that there must be none.
struct Case {
  const char* name;
  std::string script;
  std::string findings;
};

// Every script goes through Checked, so the tables below also hold the two ways of compiling
// against each other.
void ExpectFindings(std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Checked(c.script), c.findings);
  }
}

TEST(Check, PlacesTheErrorAtItsCause) {
  const Case cases[] = {
      {"the character found where another was due", "RETURN\r\nWAIT(1 x\r\n",
       "lesson.txt:2:8: error: ')' expected\n"},
      {"the word at fault, not the line reached", "SETVAR(A,\r\n  FOO)\r\n",
       "lesson.txt:2:3: error: Error in constant\n"},
      {"an unknown statement at its word", "  FOO X\r\n",
       "lesson.txt:1:3: error: unknown statement or variable 'FOO'\n"},
      {"an unknown variable", "MOVEVAR(A, XYZ)\r\n",
       "lesson.txt:1:12: error: unknown variable 'XYZ'\n"},
      {"an unknown condition", "IF FLYING()\r\n",
       "lesson.txt:1:4: error: unknown condition 'FLYING'\n"},
      {"a key with no ScanCode at the key", "IF KEY(\"\\\")\r\n",
       "lesson.txt:1:9: error: key '\\' cannot be used\n"
       "lesson.txt:1:9: note: a key is a letter, a digit or one of ` - = [ ] ; ' , . / between "
       "double quotes, "
       "or a ScanCode written as an integer\n"},
      {"a delimiter where a word must begin", "GOTO (\r\n",
       "lesson.txt:1:6: error: Syntax error\n"},
      {"a text that does not close: the end of its line", "PRINT \"open\r\n",
       "lesson.txt:1:12: error: '\"' expected\n"},
      {"a memory reference without its ']'", "A := MEM[12 34 x\r\n",
       "lesson.txt:1:16: error: ']' expected\n"},
      {"the second definition of a label", "Start:\r\nRETURN START:\r\n",
       "lesson.txt:2:8: error: duplicate label 'START'\n"
       "lesson.txt:1:1: note: first defined here\n"},
      {"ENDIF and ELSE with no IF", "RETURN ENDIF\r\n",
       "lesson.txt:1:8: error: Endif without if\n"},
      {"a second ELSE", "IF GEARUP()\r\nELSE\r\n  ELSE\r\nENDIF\r\n",
       "lesson.txt:3:3: error: Too many else statements\n"},
      {"the script ending where an operand is due", "SETVAR(A,\r\n\r\n",
       "lesson.txt:3:1: error: Unexpected end of file\n"},
  };
  ExpectFindings(cases);
}

// A jump may come before its label, and an IF before its ENDIF, so these errors are known only
// once the script has been read to its end. One is the error and its fellows become notes. A
// missing label goes before an open IF, which is then not mentioned. Since the reading was
// complete, unused labels are judged as well, and the findings stand in order of place: in the
// first case FINISHED, which the misspelt jump does not use, follows the error.
TEST(Check, PlacesAnErrorFoundAtTheEndAtItsCause) {
  const Case cases[] = {
      {"a missing label at the first jump to it",
       "RETURN\r\nGOTO FINISH\r\nGOSUB FINISH\r\nFINISHED:\r\n",
       "lesson.txt:2:6: error: label 'FINISH' not found; did you mean 'FINISHED'?\n"
       "lesson.txt:3:7: note: another jump to a label not defined\n"
       "lesson.txt:4:1: note: 'FINISHED' is defined here\n"
       "lesson.txt:4:1: warning: label FINISHED is never used [-Wunused-label]\n"},
      {"of two missing labels, the one in the lowest waiting slot: A1 frees slot 1 for C1",
       "GOTO A1\r\nGOTO B1\r\nA1:\r\nGOTO C1\r\n",
       "lesson.txt:4:6: error: label 'C1' not found; did you mean 'A1'?\n"
       "lesson.txt:2:6: note: another jump to a label not defined\n"
       "lesson.txt:3:1: note: 'A1' is defined here\n"},
      {"an open IF at the innermost one still open",
       "IF GEARUP()\r\n  IF GEARDOWN()\r\n  ENDIF\r\n  IF JETENGINE()\r\n",
       "lesson.txt:4:3: error: If without endif\n"
       "lesson.txt:1:1: note: another IF block still open\n"},
      {"a missing label before an open IF", "IF GEARUP()\r\nGOTO NOWHERE\r\n",
       "lesson.txt:2:6: error: label 'NOWHERE' not found\n"},
  };
  ExpectFindings(cases);
}

TEST(Check, WarnsOfTheTrapsAtTheirPlaces) {
  // In the long line, seven characters of PRINT and its quote, 247 x and the closing quote make
  // exactly 255, so the blank at column 256 is the first byte ignored and the RETURN behind it is
  // not read. In the left-over case a semicolon or a blank at the end of a line is harmless and
  // gets no warning, but X and ")" do.
  const Case cases[] = {
      // The compiler refuses the script, and a note names the fix.
      {"LF-only line ends: at 1:1, with the fix", "RETURN\nRESET\n",
       "lesson.txt:1:1: error: Line ends are LF only: save the script with CR LF line ends\n"
       "lesson.txt:1:1: note: veldor-tool fmt --crlf -i SCRIPT converts the script to CR LF line "
       "ends\n"},
      {"a lone LF among CR LF ends, not in a text, once for each line the compiler reads",
       "PRINT \"a\nb\"\r\n; one\ntwo\nthree\r\nRETURN ; x\n\r\n",
       "lesson.txt:3:6: warning: lone LF does not end a line: the next line belongs to this one "
       "[-Wlone-lf]\n"
       "lesson.txt:6:11: warning: lone LF does not end a line: the next line belongs to this one "
       "[-Wlone-lf]\n"},
      {"a UTF-8 byte-order mark, which the first word then begins with", "\xEF\xBB\xBFRETURN\r\n",
       "lesson.txt:1:1: warning: UTF-8 byte-order mark: its three bytes are read as script text "
       "[-Wbyte-order-mark]\n"
       "lesson.txt:1:1: error: unknown statement or variable '\xEF\xBB\xBFRETURN'\n"},
      {"a long line: at its first ignored byte",
       "PRINT \"" + std::string(247, 'x') + "\"" + " RETURN\r\n",
       "lesson.txt:1:256: warning: line longer than 255 characters: the rest is ignored "
       "[-Wlong-line]\n"},
      {"a last character that no statement reads",
       "SETVAR(A, 1)X\r\nRETURN)\r\nRETURN;\r\nRETURN \r\n",
       "lesson.txt:1:13: warning: last character of the line is never read [-Wleft-over]\n"
       "lesson.txt:2:7: warning: last character of the line is never read [-Wleft-over]\n"},
      {"a label never used, once the whole script was read",
       "START: RETURN\r\nUSED: GOTO USED\r\n: RETURN\r\n",
       "lesson.txt:1:1: warning: label START is never used [-Wunused-label]\n"
       "lesson.txt:3:1: warning: label with an empty name is never used [-Wunused-label]\n"},
      {"labels are not judged when an error stopped the reading",
       "START:\r\nFOO X\r\nGOTO START\r\n",
       "lesson.txt:2:1: error: unknown statement or variable 'FOO'\n"},
      {"...but are when the error was found at the end", "START:\r\nGOTO MISSING\r\n",
       "lesson.txt:1:1: warning: label START is never used [-Wunused-label]\n"
       "lesson.txt:2:6: error: label 'MISSING' not found\n"},
  };
  ExpectFindings(cases);
}

// Values are kept in a 16-bit word, so what does not fit wraps by 65536: 70000 becomes 4464 and
// -40000 becomes 25536. A warning is due only where the stored value differs from every fair
// reading of the written one, and what counts as fair depends on the operand.
TEST(Check, WarnsOfValuesStoredOtherwiseThanWritten) {
  // An integer may be read signed or unsigned, so -32768 to 65535 pass. The integer part of a
  // number is signed: 32767.9 passes and 40000.5 gives -25536. A MEM address is unsigned, so -2 is
  // warned of. Codes keep four digits: 12345 gives 2345, but 70000 wraps to 4464 first. A
  // frequency is rounded to hundredths without a carry: 121.996 has 100 of them, whose ten tens
  // show as the digit A, while 118.004 rounds to what was meant.
  const Case cases[] = {
      {"integers beyond a word", "SETVAR(A, 70000) ADDVAR(A, -40000) SETVAR(B, 65536)\r\n",
       "lesson.txt:1:11: warning: integer 70000 is stored as 4464 [-Wstored-value]\n"
       "lesson.txt:1:28: warning: integer -40000 is stored as 25536 [-Wstored-value]\n"
       "lesson.txt:1:46: warning: integer 65536 is stored as 0 [-Wstored-value]\n"},
      {"integers within a word, either signed or not",
       "SETVAR(A, 65535) SETVAR(A, -32768) SETVAR(A, $FFFF) SETVAR(A, -$8000)\r\n", ""},
      {"an integer key, not a quoted one",
       "IF KEY(70000) ENDIF IF KEY(\"5\") ENDIF IF VARMASK(A, 65536) ENDIF\r\n",
       "lesson.txt:1:8: warning: integer 70000 is stored as 4464 [-Wstored-value]\n"
       "lesson.txt:1:53: warning: integer 65536 is stored as 0 [-Wstored-value]\n"},
      {"a number's integer part beyond a signed word",
       "WAIT(40000.5) WAIT(32767.9) WAIT(-32768.5) IF DME(-32769) ENDIF\r\n",
       "lesson.txt:1:6: warning: number 40000.5 is stored with integer part -25536 "
       "[-Wstored-value]\n"
       "lesson.txt:1:51: warning: number -32769 is stored with integer part 32767 "
       "[-Wstored-value]\n"},
      {"MEM addresses below 0 and above 65535",
       "A := MEM[70000] + MEM[ -2 ] + MEM[65534] + MEM[$1 0000]\r\n",
       "lesson.txt:1:6: warning: MEM address 70000 is stored as 4464 [-Wstored-value]\n"
       "lesson.txt:1:19: warning: MEM address -2 is stored as 65534 [-Wstored-value]\n"
       "lesson.txt:1:44: warning: MEM address 65536 is stored as 0 [-Wstored-value]\n"},
      {"codes of more than four digits",
       "IF XPNDR(12345) ENDIF IF ADF(70000) ENDIF IF XPNDR(9999) ENDIF IF ADF(7) ENDIF\r\n",
       "lesson.txt:1:10: warning: code 12345 is stored as 2345 [-Wstored-value]\n"
       "lesson.txt:1:30: warning: code 70000 is stored as 4464 [-Wstored-value]\n"},
      {"frequencies whose digits are stored otherwise",
       "IF COM(121.996) ENDIF IF NAV1(100) ENDIF IF NAV2(250) ENDIF IF COM(199.999) ENDIF\r\n",
       "lesson.txt:1:8: warning: frequency 121.996 is stored as 21.A0 [-Wstored-value]\n"
       "lesson.txt:1:31: warning: frequency 100 is stored as A0.00 [-Wstored-value]\n"
       "lesson.txt:1:50: warning: frequency 250 is stored as F0.00 [-Wstored-value]\n"
       "lesson.txt:1:68: warning: frequency 199.999 is stored as 99.A0 [-Wstored-value]\n"},
      {"frequencies stored as written",
       "IF COM(121.75) ENDIF IF NAV1(108.10) ENDIF IF COM(99.5) ENDIF IF COM(118.004) ENDIF\r\n",
       ""},
  };
  ExpectFindings(cases);
}

// A name is suggested when few edits lead to it, and a swap of two neighbours counts as one:
// GAERUP to GEARUP, STRAT to START. Short names allow one edit, as from KE to KEY. Where names are
// equally near, the order of the table decides, so moving an entry there can change the suggestion
// for NAV.
TEST(Check, NamesTheWordAtFaultAndTheNameMeant) {
  // Letter case is ignored in the comparison, but the message quotes the word as written, as with
  // goto_. A control character is the exception: the byte 1B is shown as the four characters \x1B,
  // so a script cannot send escape sequences to the terminal through a message.
  const Case cases[] = {
      {"a variable one letter short", "SETVAR(NAV1_VORAD, 1)\r\n",
       "lesson.txt:1:8: error: unknown variable 'NAV1_VORAD'; did you mean 'NAV1_VORRAD'?\n"},
      {"a misspelt statement is no variable either", "SETVR(A, 1)\r\n",
       "lesson.txt:1:1: error: unknown statement or variable 'SETVR'; did you mean 'SETVAR'?\n"},
      {"an assignment to a misspelt variable", "ALTIT_LOK := 5\r\n",
       "lesson.txt:1:1: error: unknown statement or variable 'ALTIT_LOK'; did you mean "
       "'ALTIT_LOCK'?\n"},
      {"letter case aside, as the written word", "goto_ X\r\n",
       "lesson.txt:1:1: error: unknown statement or variable 'goto_'; did you mean 'GOTO'?\n"},
      {"two adjacent letters swapped are one edit", "IF GAERUP() ENDIF\r\n",
       "lesson.txt:1:4: error: unknown condition 'GAERUP'; did you mean 'GEARUP'?\n"},
      {"a short name within one edit only", "IF KE(\"A\") ENDIF\r\nIF DMEE(1) ENDIF\r\n",
       "lesson.txt:1:4: error: unknown condition 'KE'; did you mean 'KEY'?\n"},
      {"no name near enough: none suggested", "IF FLYING() ENDIF\r\n",
       "lesson.txt:1:4: error: unknown condition 'FLYING'\n"},
      {"of names equally near, the first in table order", "IF NAV() ENDIF\r\n",
       "lesson.txt:1:4: error: unknown condition 'NAV'; did you mean 'NAV1'?\n"},
      {"a jump to a label one edit from a defined one, and where that is",
       "START: RETURN\r\nGOTO STRAT\r\n",
       "lesson.txt:1:1: warning: label START is never used [-Wunused-label]\n"
       "lesson.txt:2:6: error: label 'STRAT' not found; did you mean 'START'?\n"
       "lesson.txt:1:1: note: 'START' is defined here\n"},
      {"a duplicate label, in any letter case, at its first definition",
       "RETURN\r\nstart: RETURN\r\nSTART: RETURN\r\n",
       "lesson.txt:3:1: error: duplicate label 'START'\n"
       "lesson.txt:2:1: note: first defined here\n"},
      {"an ENDIF without IF, after the block the last ENDIF closed",
       "IF GEARUP()\r\nENDIF\r\nIF GEARDOWN() ENDIF ENDIF\r\n",
       "lesson.txt:3:21: error: Endif without if\n"
       "lesson.txt:3:15: note: the last IF block was closed here\n"},
      {"an ELSE without IF, and no block before it", "RETURN ELSE\r\n",
       "lesson.txt:1:8: error: Else without if\n"},
      {"the other IF blocks left open", "IF GEARUP()\r\nIF GEARDOWN()\r\n",
       "lesson.txt:2:1: error: If without endif\n"
       "lesson.txt:1:1: note: another IF block still open\n"},
      {"a control character in the word is shown escaped", "SET\x1BVAR(A, 1)\r\n",
       "lesson.txt:1:1: error: unknown statement or variable 'SET\\x1BVAR'; did you mean "
       "'SETVAR'?\n"},
  };
  ExpectFindings(cases);
}

// The script sets off two different warnings, so each case can show that a setting changes the one
// it names and leaves the other as it was.
TEST(Check, SettingsTurnEachWarningOffOrIntoAnError) {
  const std::string script = "START: SETVAR(A, 70000)\r\n";
  const struct {
    // Applied from left to right, and the later word wins: -Wno-stored-value followed by
    // -Wstored-value leaves that warning on.
    std::vector<std::string_view> words;
    // Stands for --werror. With it, -Wno-error=unused-label takes one warning out again, which
    // stays a warning while the other becomes an error.
    bool allErrors;
    std::string findings;
  } cases[] = {
      {{},
       false,
       "lesson.txt:1:1: warning: label START is never used [-Wunused-label]\n"
       "lesson.txt:1:18: warning: integer 70000 is stored as 4464 [-Wstored-value]\n"},
      {{"-Wno-unused-label"},
       false,
       "lesson.txt:1:18: warning: integer 70000 is stored as 4464 [-Wstored-value]\n"},
      {{"-Werror=stored-value"},
       false,
       "lesson.txt:1:1: warning: label START is never used [-Wunused-label]\n"
       "lesson.txt:1:18: error: integer 70000 is stored as 4464 [-Werror=stored-value]\n"},
      {{"-Wno-error=unused-label"},
       true,
       "lesson.txt:1:1: warning: label START is never used [-Wunused-label]\n"
       "lesson.txt:1:18: error: integer 70000 is stored as 4464 [-Werror=stored-value]\n"},
      {{"-Wno-stored-value", "-Wstored-value", "-Wno-unused-label"},
       false,
       "lesson.txt:1:18: warning: integer 70000 is stored as 4464 [-Wstored-value]\n"},
  };
  for (const auto& c : cases) {
    WarningSettings settings;
    // Set before the words, so that a word can make an exception to it.
    if (c.allErrors) settings.AllErrors();
    // Apply returns nothing when it knows the word and a message when it does not, so a
    // misspelling in the table fails here and not as a puzzling difference in the findings.
    for (const std::string_view word : c.words)
      EXPECT_EQ(settings.Apply(word), std::nullopt) << word;
    EXPECT_EQ(Checked(script, settings), c.findings);
  }
  // An unknown name is refused with the same kind of suggestion as a misspelt word in a script:
  // two swapped letters are near enough, while "everything" is near no name and gets none.
  WarningSettings settings;
  EXPECT_EQ(settings.Apply("-Wno-unused-lable"),
            "unknown warning 'unused-lable'; did you mean 'unused-label'?");
  EXPECT_EQ(settings.Apply("-Werror=everything"), "unknown warning 'everything'");
}

TEST(Check, FindsNothingInTheExample) {
  // The directory is a string literal given to the build, joined to the file name by the compiler.
  const std::string script = ReadFile(VELDOR_EXAMPLES_DIR "/lesson.txt");
  // An unread file would come back empty, and the check below could then pass without having seen
  // the example.
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(Checked(script), "");
}

// The finding keeps its place and message; its severity changes, and the tag turns from -W into
// -Werror=, which tells a raised warning from an error of the compiler.
TEST(Check, WerrorMakesWarningsErrors) {
  WarningSettings allErrors;
  allErrors.AllErrors();
  EXPECT_EQ(Checked("START: RETURN\r\n", allErrors),
            "lesson.txt:1:1: error: label START is never used [-Werror=unused-label]\n");
  // Looks at the severity itself, on which callers other than the printer depend, and with a
  // second kind of warning.
  for (const Finding& finding : CheckScript("SETVAR(A, 70000)\r\n", allErrors))
    EXPECT_EQ(finding.severity, Severity::kError);
}

using testing::ExpectOutcome;
using testing::kBroken;
using testing::kClean;
using testing::kWarned;
using testing::Outcome;

// The real program.
class CheckCommand : public testing::ToolRun {};

// A warning alone leaves the status at 0, and --werror turns the same warning into a 1. With
// several scripts the findings come in the order of the arguments, a script with an error does not
// keep the next from being checked, and one error is enough for a status of 1.
TEST_F(CheckCommand, ExitsByErrorsAndWerror) {
  Write("clean.txt", kClean);
  Write("warned.txt", kWarned);
  Write("broken.txt", kBroken);
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string out;
  } cases[] = {
      {{"check", "clean.txt"}, 0, ""},
      {{"check", "warned.txt"},
       0,
       "warned.txt:1:1: warning: label START is never used [-Wunused-label]\n"},
      {{"check", "--werror", "warned.txt"},
       1,
       "warned.txt:1:1: error: label START is never used [-Werror=unused-label]\n"},
      {{"check", "broken.txt"}, 1, "broken.txt:2:8: error: ')' expected\n"},
      {{"check", "clean.txt", "broken.txt", "warned.txt"},
       1,
       "broken.txt:2:8: error: ')' expected\nwarned.txt:1:1: warning: label START is never used "
       "[-Wunused-label]\n"},
  };
  for (const auto& c : cases) {
    // The last argument is a script name. It repeats between cases, so it is a hint in the failure
    // message and no key.
    SCOPED_TRACE(c.arguments.back());
    const Outcome outcome = Run(c.arguments);
    ExpectOutcome(outcome, c.exitStatus, c.out, "");
  }
}

// The readable script stands between two that cannot be read, which shows that neither stops the
// run. The system's reasons go to the error stream and the findings to the output, so a tool that
// reads the findings is not disturbed. The status is 1 although the one finding is just a warning.
TEST_F(CheckCommand, SaysWhichScriptsItCannotRead) {
  Write("warned.txt", kWarned);
  // A directory can be found but not read as a script, so it takes a different path to failure
  // than a name that does not exist.
  fs::create_directory(work_ / "folder");
  const Outcome outcome = Run({"check", "missing.txt", "warned.txt", "folder"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.out, "warned.txt:1:1: warning: label START is never used [-Wunused-label]\n");
  EXPECT_EQ(outcome.err,
            "veldor-tool: missing.txt: No such file or directory\n"
            "veldor-tool: folder: Is a directory\n");
}

// The findings of all scripts form one array. Offsets count bytes from 0, lines and columns count
// from 1, and the end lies just past the range: the six bytes of "START:" run from offset 0 to 6,
// column 1 to 7.
TEST_F(CheckCommand, GivesJsonForTools) {
  Write("broken.txt", kBroken);
  Write("warned.txt", kWarned);
  const Outcome outcome = Run({"check", "--format=json", "--werror", "warned.txt", "broken.txt"});
  EXPECT_EQ(outcome.exitStatus, 1);
  const nlohmann::json findings = nlohmann::json::parse(outcome.out);
  // The "warning" member stays under --werror, where the severity alone could not tell a raised
  // warning from the compiler's own error, which has no such member.
  EXPECT_EQ(findings, nlohmann::json::parse(R"([
    {"file": "warned.txt", "severity": "error", "message": "label START is never used",
     "warning": "unused-label",
     "begin": {"offset": 0, "line": 1, "column": 1}, "end": {"offset": 6, "line": 1, "column": 7},
     "related": []},
    {"file": "broken.txt", "severity": "error", "message": "')' expected",
     "begin": {"offset": 15, "line": 2, "column": 8}, "end": {"offset": 16, "line": 2, "column": 9},
     "related": []}
  ])"));
  // With nothing found the output is still an array, so a tool can parse it without a special
  // case. The option may also be written as two words.
  EXPECT_EQ(Run({"check", "--format", "json", "clean.txt"}).out, "[]\n");
}

// The label is a single byte FF, which JSON text cannot hold, so the message carries U+FFFD in its
// place.
TEST_F(CheckCommand, JsonGivesRelatedPlacesAndSurvivesAnyBytes) {
  Write("labels.txt", "GOTO \xFF\r\nGOTO TWO\r\n");
  const Outcome outcome = Run({"check", "--format=json", "labels.txt"});
  EXPECT_EQ(outcome.exitStatus, 1);
  // Throws if the raw byte had reached the output, which fails the test.
  const nlohmann::json findings = nlohmann::json::parse(outcome.out);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0]["message"], "label '\xEF\xBF\xBD' not found");
  // The offsets are those of the script and not of the mended text: the first line has 8 bytes, FF
  // counting as one, so TWO at column 6 of the next line begins at 13. Were the replacement's
  // three bytes counted, it would be 15.
  EXPECT_EQ(findings[0]["related"], nlohmann::json::parse(R"([
    {"begin": {"offset": 13, "line": 2, "column": 6}, "end": {"offset": 16, "line": 2, "column": 9},
     "message": "another jump to a label not defined"}
  ])"));
}

// A dash among the arguments reads the script from standard input and names it <stdin>. Colour
// also brings the source line with a marker under the range; without it the output is the plain
// form the other tests expect.
TEST_F(CheckCommand, WarningOptionsColourAndStandardInput) {
  Write("warned.txt", kWarned);
  // The tab counts as one column, which puts STRAT at 2:7. The marker line repeats the tab and
  // adds five blanks for "GOTO ", so the caret stands under the S however wide the terminal makes
  // a tab. START is misspelt in the jump and thus unused, which is why the cases with this script
  // turn that warning off.
  Write("broken.txt", "START:\r\n\tGOTO STRAT\r\n");
  const struct {
    std::vector<std::string> arguments;
    // What the program finds on its standard input; empty in the cases without a dash.
    std::string input;
    int exitStatus;
    std::string out;
  } cases[] = {
      {{"check", "-Wno-unused-label", "warned.txt"}, "", 0, ""},
      {{"check", "-Werror=unused-label", "warned.txt"},
       "",
       1,
       "warned.txt:1:1: error: label START is never used [-Werror=unused-label]\n"},
      {{"check", "-", "warned.txt"},
       std::string(kBroken),
       1,
       "<stdin>:2:8: error: ')' expected\nwarned.txt:1:1: warning: label START is never used "
       "[-Wunused-label]\n"},
      {{"check", "--color=never", "-Wno-unused-label", "broken.txt"},
       "",
       1,
       "broken.txt:2:7: error: label 'STRAT' not found; did you mean 'START'?\n"
       "broken.txt:1:1: note: 'START' is defined here\n"},
      {{"check", "--color=always", "-Wno-unused-label", "broken.txt"},
       "",
       1,
       "\x1b[1mbroken.txt:2:7:\x1b[0m \x1b[1;31merror:\x1b[0m "
       "\x1b[1mlabel 'STRAT' not found; did you mean 'START'?\x1b[0m\n"
       "   2 | \tGOTO STRAT\n"
       "     | \t     \x1b[1;32m^~~~~\x1b[0m\n"
       "\x1b[1mbroken.txt:1:1:\x1b[0m \x1b[1;36mnote:\x1b[0m \x1b[1m'START' is defined "
       "here\x1b[0m\n"
       "   1 | START:\n"
       "     | \x1b[1;32m^~~~~~\x1b[0m\n"},
  };
  for (const auto& c : cases) {
    // The second argument is the option under test, or the dash; the script names repeat too often
    // to tell the cases apart.
    SCOPED_TRACE(c.arguments[1]);
    ExpectOutcome(Run(c.arguments, c.input), c.exitStatus, c.out, "");
  }
}

// A wrong command line has a status of its own, so that a caller can tell it from the 1 of a
// script with errors. The scripts named exist and are clean, so the fault can only lie in the
// option. Standard input can be read just once, which is why a second dash is refused, and a check
// with no script at all is an error too, not a success.
TEST_F(CheckCommand, UsageErrorsExitWith2) {
  Write("clean.txt", kClean);
  ExpectUsageError({"check"});
  ExpectUsageError({"check", "-", "-"});
  ExpectUsageError({"check", "-Wno-everything", "clean.txt"});
  ExpectUsageError({"check", "--color=sometimes", "clean.txt"});
  ExpectUsageError({"check", "--format=xml", "clean.txt"});
  ExpectUsageError({"check", "--wall", "clean.txt"});
  ExpectHelp("check");
}

}  // namespace
}  // namespace veldor::tool
