// What the compiler tells an observer: the tokens each statement consumes,
// with their kinds, places and values; the stretches it passes over; the
// statements with their records; the later fix-ups; and where the cause of a
// diagnostic lies, both for an error found at once and for one found at the
// end of the script.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "driver/in_process.h"
#include "source/observer.h"
#include "test_support.h"

namespace veldor {
namespace {

using source::TokenKind;

// Turns what the compiler reports to an observer into lines of text and compares them with
// expected logs. Observe runs a script in process with a RecordingObserver, whose callbacks append
// to one string in the order they fire, so a test checks the order of events along with their
// contents. The name helpers and Where fix the wording of those lines, so changing one changes
// what the expected strings must say. Later tests compare two logs, one with default settings and
// one asking for less, or compare a watched run with an unwatched one. The log is read after
// RunInProcess has returned.
const char* KindName(TokenKind kind) {
  switch (kind) {
    case TokenKind::kKeyword: return "keyword";
    case TokenKind::kLabelDefinition: return "label-definition";
    case TokenKind::kLabelReference: return "label-reference";
    case TokenKind::kCondition: return "condition";
    case TokenKind::kVariable: return "variable";
    case TokenKind::kMemoryReference: return "memory-reference";
    case TokenKind::kNumber: return "number";
    case TokenKind::kFrequency: return "frequency";
    case TokenKind::kInteger: return "integer";
    case TokenKind::kDigitCode: return "digit-code";
    case TokenKind::kText: return "text";
    case TokenKind::kKey: return "key";
    case TokenKind::kOperator: return "operator";
    case TokenKind::kPunctuation: return "punctuation";
  }
  // The switch has no default, so a compiler that warns about unhandled enumerators can point at a
  // newly added kind. A value matching no case is logged as "?" and shows up as a mismatch in the
  // expected text.
  return "?";
}

const char* StretchName(source::StretchKind kind) {
  switch (kind) {
    case source::StretchKind::kRemark: return "remark";
    case source::StretchKind::kLeftOver: return "left-over";
    case source::StretchKind::kBeyondLine: return "beyond-line";
    case source::StretchKind::kAfterEnd: return "after-end";
  }
  return "?";
}

const char* CauseName(source::FixUpCause cause) {
  switch (cause) {
    case source::FixUpCause::kLabelDefinition: return "label";
    case source::FixUpCause::kElse: return "else";
    case source::FixUpCause::kEndif: return "endif";
    case source::FixUpCause::kAssignmentEnd: return "assignment-end";
  }
  return "?";
}

// "line:column-line:column @offset-offset"
std::string Where(const SourceRange& range) {
  char text[96];
  // The casts make each argument match %llu whatever integer type the range uses; a mismatched
  // variadic argument would be undefined behaviour.
  std::snprintf(text, sizeof text, "%llu:%llu-%llu:%llu @%llu-%llu",
                static_cast<unsigned long long>(range.begin.line),
                static_cast<unsigned long long>(range.begin.column),
                static_cast<unsigned long long>(range.end.line),
                static_cast<unsigned long long>(range.end.column),
                static_cast<unsigned long long>(range.begin.offset),
                static_cast<unsigned long long>(range.end.offset));
  return text;
}

std::string Hex16(std::uint32_t value) {
  char text[16];
  // Four digits are a minimum, not a limit: 12 gives 000C, while a value above FFFF prints with
  // all its digits.
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// Writes every event down as one line of text, in the order it came.
class RecordingObserver final : public source::Observer {
 public:
  explicit RecordingObserver(source::Told told = {}) : Observer(told) {}

  void OnToken(const source::Token& token) override {
    // A digit code fills 32 bits, so its two halves are padded separately: 0x00120034 is logged as
    // 00120034, where a single Hex16 call would drop the leading zeros and give 120034.
    log += std::string("token ") + KindName(token.kind) + " " + Where(token.range) + " = " +
           (token.kind == TokenKind::kDigitCode
                ? Hex16(token.value >> 16) + Hex16(token.value & 0xFFFF)
                : Hex16(token.value));
    // An empty text adds nothing, so in the log a token with an empty text looks the same as one
    // that carries none.
    if (!token.text.empty()) log += " \"" + std::string(token.text) + "\"";
    log += '\n';
  }
  void OnStretch(const source::Stretch& stretch) override {
    log += std::string("stretch ") + StretchName(stretch.kind) + " " + Where(stretch.range) + '\n';
  }
  void OnStatement(const source::CompiledStatement& statement) override {
    // The range counts script bytes, but the record is placed in the compiled output: "8+8" is
    // eight bytes starting at output offset 8. A statement that writes nothing still gets a line,
    // with length 0.
    log += "statement " + Where(statement.range) + " record " +
           std::to_string(statement.recordOffset) + "+" + std::to_string(statement.recordLength) +
           '\n';
  }
  void OnFixUp(const source::FixUp& fixUp) override {
    // The first offset is that of the patched field in the compiled output; the place at the end
    // is in the script, at the piece that made the value known.
    log += "fix-up @" + std::to_string(fixUp.fieldOffset) + " = " + std::to_string(fixUp.value) +
           " by " + CauseName(fixUp.cause) + " " + Where(fixUp.completedBy) + '\n';
  }
  void OnDiagnostic(const source::DiagnosticPlace& place) override {
    log += "diagnostic \"" + place.diagnostic.message + "\" " + Where(place.range);
    // Related places follow the main one in the order they were delivered, so the expected strings
    // depend on that order too.
    for (const SourceRange& related : place.related) log += " also " + Where(related);
    log += '\n';
  }

  std::string log;
};

std::string Observe(std::string_view script, driver::Mode mode = driver::Mode::kStandalone) {
  RecordingObserver observer;
  driver::RunInProcess(script, {.mode = mode, .observer = &observer});
  return observer.log;
}

TEST(Observer, SeesTokensStretchesStatementsAndFixUps) {
  // A lone LF inside the text ends an editor line but not the compiler's;
  // "ENDIF;" leaves its ';' to the strictly-less-than rule; a Ctrl-Z ends
  // the script before the last bytes.
  const std::string script =
      "PRINT \"a\nb\" ; note\r\n"
      "IF GEARUP() GOTO DONE\r\n"
      "A := MEM[ 12 ]\r\n"
      "ENDIF;\r\n"
      "DONE:\r\n"
      "\x1A"
      "after\r\n";
  // The records take 8, 8, 4 and 14 bytes, so output offset 34 is where ENDIF and DONE stand, and
  // all three fix-ups store 34. Each fix-up comes before the statement event of the statement that
  // completes it. The LF inside the text moves the closing quote to 2:2 although the compiler is
  // still on its first line. The last stretch starts at 74, the Ctrl-Z itself, and runs to the end
  // of the script.
  EXPECT_EQ(Observe(script),
            "token keyword 1:1-1:6 @0-5 = 0004\n"
            "token punctuation 1:7-1:8 @6-7 = 0022\n"
            "token text 1:8-2:2 @7-10 = 0003 \"a\nb\"\n"
            "token punctuation 2:2-2:3 @10-11 = 0022\n"
            "statement 1:1-2:3 @0-11 record 0+8\n"
            "stretch remark 2:4-2:10 @12-18\n"
            "token keyword 3:1-3:3 @20-22 = 0001\n"
            "token condition 3:4-3:10 @23-29 = 000F\n"
            "token punctuation 3:10-3:11 @29-30 = 0028\n"
            "token punctuation 3:11-3:12 @30-31 = 0029\n"
            "statement 3:1-3:12 @20-31 record 8+8\n"
            "token keyword 3:13-3:17 @32-36 = 0002\n"
            "token label-reference 3:18-3:22 @37-41 = 0002 \"DONE\"\n"
            "statement 3:13-3:22 @32-41 record 16+4\n"
            "token variable 4:1-4:2 @43-44 = 0410\n"
            "token punctuation 4:3-4:4 @45-46 = 003A\n"
            "token punctuation 4:4-4:5 @46-47 = 003D\n"
            "token memory-reference 4:6-4:15 @48-57 = 000C\n"
            "fix-up @22 = 34 by assignment-end 4:1-4:15 @43-57\n"
            "statement 4:1-4:15 @43-57 record 20+14\n"
            "token keyword 5:1-5:6 @59-64 = 0000\n"
            "fix-up @12 = 34 by endif 5:1-5:6 @59-64\n"
            "statement 5:1-5:6 @59-64 record 34+0\n"
            "stretch left-over 5:6-5:7 @64-65\n"
            "token label-definition 6:1-6:6 @67-72 = 0022 \"DONE\"\n"
            "fix-up @18 = 34 by label 6:1-6:6 @67-72\n"
            "statement 6:1-6:6 @67-72 record 34+0\n"
            "stretch after-end 7:1-8:1 @74-82\n");
}

TEST(Observer, PlacesTheCauseOfADiagnostic) {
  // Columns count from 1 and offsets from 0: the second line of the first case starts at offset 8,
  // so FOO in column 11 lies at 18-21. Where the input ends too soon the range is empty, as in
  // 11-11 for the text that does not close.
  const struct {
    const char* name;
    std::string script;
    std::string log;  // the diagnostic's line
  } cases[] = {
      {"the word at fault", "RETURN\r\nSETVAR(A, FOO)\r\n",
       "diagnostic \"Error in constant\" 2:11-2:14 @18-21\n"},
      {"the character found where another was due", "WAIT(1 x\r\n",
       "diagnostic \"')' expected\" 1:8-1:9 @7-8\n"},
      {"a text that does not close: the end of its line", "PRINT \"open\r\n",
       "diagnostic \"'\"' expected\" 1:12-1:12 @11-11\n"},
      {"the script ending where an operand was due", "GOTO\r\n\r\n",
       "diagnostic \"Unexpected end of file\" 3:1-3:1 @8-8\n"},
      {"a whole memory reference", "A := MEM[ 1X ]\r\n",
       "diagnostic \"Error in constant\" 1:6-1:15 @5-14\n"},
      {"a number written only after its ')'", "WAIT(1E20)\r\n",
       "diagnostic \"Error in constant\" 1:6-1:10 @5-9\n"},
      {"the lowest waiting jump, the others related", "GOTO ONE\r\nGOTO TWO\r\n",
       "diagnostic \"Label ONE not found\" 1:6-1:9 @5-8 also 2:6-2:9 @15-18\n"},
      {"the innermost open IF, the others related", "IF GEARUP()\r\nIF GEARDOWN ( )\r\n",
       "diagnostic \"If without endif\" 2:1-2:16 @13-28 also 1:1-1:12 @0-11\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = Observe(c.script);
    const std::size_t at = log.find("diagnostic ");
    // Stops here because substr would throw on npos.
    ASSERT_NE(at, std::string::npos) << log;
    // Compares everything from the diagnostic to the end of the log, so an event told after it
    // would fail the case as well.
    EXPECT_EQ(log.substr(at), c.log);
  }
}

// The number a token was read as, where the word stored differs from it:
// reals, frequencies, and the n of MEM[n] before its low 16 bits are taken.
TEST(Observer, GivesTheNumberAsRead) {
  class Numbers final : public source::Observer {
   public:
    void OnToken(const source::Token& token) override {
      // Other kinds are skipped, which is why the second operand of SETVAR is absent from the
      // expected list below.
      if (token.kind == TokenKind::kNumber || token.kind == TokenKind::kFrequency ||
          token.kind == TokenKind::kMemoryReference)
        numbers.push_back(token.number);
    }
    std::vector<double> numbers;
  };
  const struct {
    const char* script;
    // The low 16 bits of 70000 would be 4464 and those of -2 would be 65534, so these cases tell
    // the number read from the word stored. The blank inside $1 2 does not end the number, which
    // reads as 0x12.
    std::vector<double> numbers;
  } cases[] = {
      {"WAIT(40000.5)\r\n", {40000.5}},
      {"IF COM(121.996) ENDIF\r\n", {121.996}},
      {"A := MEM[70000] + MEM[ -2 ]\r\n", {70000, -2}},
      {"SETVAR(MEM[$1 2], 1)\r\n", {0x12}},
      {"B := A\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Numbers observer;
    driver::RunInProcess(c.script, {.observer = &observer});
    // The doubles are compared exactly, so 121.996 must be read as the same double that the C++
    // literal gives.
    EXPECT_EQ(observer.numbers, c.numbers);
  }
}

// An observer that asks for less is told of what it asks for alone, and of
// that as before: some kinds of token without stretches and fix-ups, or
// everything but the statements.
TEST(Observer, IsToldOfWhatItAsksFor) {
  // The text holds no LF on purpose of the line splitting below: a token logged over two lines
  // would be filtered as two events.
  const std::string script = "PRINT \"a\"\r\nGOTO DONE ; x\r\nWAIT(2.5)\r\nDONE: A := B + 1\r\n";
  RecordingObserver everything;
  driver::RunInProcess(script, {.observer = &everything});
  // Without this check a script that causes no such event would let the filters below pass with
  // nothing to leave out.
  for (const char* event : {"stretch ", "statement ", "fix-up "})
    ASSERT_NE(everything.log.find(event), std::string::npos) << event;
  const struct {
    const char* name;
    source::Told told;
    // Says which lines of the full log should remain under these settings; it must be kept in step
    // with told.
    bool (*toldOf)(std::string_view line);
  } cases[] = {
      {"numbers and texts, no stretches or fix-ups",
       {.tokens = {TokenKind::kNumber, TokenKind::kText}, .stretches = false, .fixUps = false},
       [](std::string_view line) {
         if (line.starts_with("token "))
           return line.starts_with("token number ") || line.starts_with("token text ");
         // Statements and diagnostics pass, since the settings of this case do not turn them off.
         return !line.starts_with("stretch ") && !line.starts_with("fix-up ");
       }},
      {"no statements",
       {.statements = false},
       [](std::string_view line) { return !line.starts_with("statement "); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected;
    for (std::size_t at = 0; at < everything.log.size();) {
      // Relies on each event ending in a newline: if find gave npos, adding 1 would wrap to 0 and
      // the loop would start over without end.
      const std::size_t next = everything.log.find('\n', at) + 1;
      const std::string_view line = std::string_view(everything.log).substr(at, next - at);
      if (c.toldOf(line)) expected += line;
      at = next;
    }
    RecordingObserver some(c.told);
    driver::RunInProcess(script, {.observer = &some});
    EXPECT_EQ(some.log, expected);
    // Equality alone would also hold if nothing had been filtered, so the two logs must differ.
    EXPECT_NE(some.log, everything.log);
  }
}

// Without places, every place is told as its offset alone, and nothing else
// changes: the events, their order, offsets and values, a diagnostic's
// related places among them.
TEST(Observer, WithoutPlacesTellsTheOffsets) {
  // The first script has forward references that are later resolved; the second leaves two IFs
  // open and jumps to an undefined label, so it ends in a diagnostic.
  for (const char* script : {"PRINT \"a\nb\"\r\nGOTO DONE ; x\r\nWAIT(2.5)\r\nDONE: A := B + 1\r\n",
                             "IF GEARUP()\r\nIF GEARDOWN ( )\r\nGOTO ONE\r\n"}) {
    SCOPED_TRACE(script);
    RecordingObserver placed;
    driver::RunInProcess(script, {.observer = &placed});
    RecordingObserver offsets({.places = false});
    driver::RunInProcess(script, {.observer = &offsets});
    // Rewrites the line and column part of every place, related ones included, so 3:1-3:3 @20-22
    // becomes 0:0-0:0 @20-22. The output offset of a fix-up has no such part before its @ and
    // stays as it is.
    EXPECT_EQ(offsets.log,
              std::regex_replace(placed.log, std::regex(R"(\d+:\d+-\d+:\d+ @)"), "0:0-0:0 @"));
    EXPECT_NE(offsets.log, placed.log);
  }
}

TEST(Observer, ChangesNothingOfTheRun) {
  // Both modes are needed: integrated mode leaves the console empty and standalone mode leaves the
  // result record empty, so either alone would compare one of them without content.
  for (const driver::Mode mode : {driver::Mode::kStandalone, driver::Mode::kIntegrated}) {
    // The second script never closes its IF, so a failing run is compared as well as a successful
    // one.
    for (const char* script : {"PRINT \"x\"\r\nGOTO L\r\nL: A := B\r\n", "IF KEY(\"q\") X\r\n"}) {
      RecordingObserver observer;
      const auto watched = driver::RunInProcess(script, {.mode = mode, .observer = &observer});
      const auto plain = driver::RunInProcess(script, {.mode = mode});
      EXPECT_EQ(watched.exitStatus, plain.exitStatus);
      EXPECT_EQ(watched.console, plain.console);
      EXPECT_EQ(watched.adventure, plain.adventure);
      EXPECT_EQ(watched.resultRecord, plain.resultRecord);
    }
  }
}

}  // namespace
}  // namespace veldor
