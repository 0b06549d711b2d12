// The driver's reports, run in-process: every diagnostic in both modes, the
// two forms of the ResultRecord, the span of the line a report points at, the
// standalone console, and the runs whose AdventureFile could not be created
// or stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "known_messages.h"
#include "test_support.h"

namespace veldor {
namespace {

using driver::InProcessResult;
using driver::Mode;
using driver::RunInProcess;
using testing::Compile;
using testing::CompileIntegrated;
using testing::Echo;
using testing::ExpectErrorRecord;
using testing::ExpectSuccessRecord;
using testing::Hex;
using testing::HexOf;
using testing::Lines;
using testing::Script;

// Comment lines of exactly `bytes` script bytes, CR LF included.
std::string Filler(std::size_t bytes) {
  // bytes must not be 1, because a line needs at least its CR LF; 0 gives an empty script.
  std::string script;
  // Lines of 200 bytes, and a last one with the rest. Filler(201) would leave 1 byte after a line
  // of 200, so it takes 199 and then a blank line of 2.
  while (bytes > 0) {
    // No line is 1 byte long: never leave 1 byte for the last one.
    const std::size_t take = bytes <= 200 ? bytes : bytes - 200 == 1 ? 199 : 200;
    // A line of 2 bytes is blank; a longer one is ";", dashes and CR LF, so 200 bytes hold 197
    // dashes. Lines stay below 255 characters because the compiler counts no more than that for a
    // line, and the offsets would no longer match the script's size.
    script += take == 2 ? "\r\n" : ";" + std::string(take - 3, '-') + "\r\n";
    bytes -= take;
  }
  return script;
}

// --- Every message, in both modes ---------------------------------------------

struct MessageCase {
  std::string_view why;
  std::vector<std::string> lines;  // the error is found on the last one
  std::string message;
};

// Shared by three tests: one compiles the cases in both modes, one checks that their messages are
// known, and one that no message lacks a case. A new script message therefore needs an entry here,
// unless it belongs to a limit.
std::vector<MessageCase> MessageCases() {
  // Near neighbours differ by what the compiler recognises: "X Y" misses its ':' because X is a
  // variable, while XX is unknown and gives "Unknown statement". In "WAIT( ; soon" the operand is
  // looked for up to the end of the script.
  return {
      {"open IF block at the end", {"IF GEARUP()"}, "If without endif"},
      {"no keyword, label or variable", {"XX Y"}, "Unknown statement"},
      {"operand missing", {"GOTO"}, "Unexpected end of file"},
      {"operand missing before a remark", {"WAIT( ; soon"}, "Unexpected end of file"},
      {"not a variable", {"SETVAR(NOSUCH, 1)"}, "Unknown variable"},
      {"not a number", {"WAIT(x)"}, "Error in constant"},
      {"no operator after an operand", {"A := B C"}, "Unknown operator"},
      {"not a condition", {"IF NOSUCH()"}, "Unknown condition"},
      {"key without a scan code", {"IF KEY(\"!\")"}, "This key cannot be used"},
      {"ENDIF alone", {"ENDIF"}, "Endif without if"},
      {"label defined twice", {"A1: RESET A1:"}, "Duplicate label"},
      {"label never defined, upper-cased", {"GOTO nowhere"}, "Label NOWHERE not found"},
      {"ELSE alone", {"ELSE"}, "Else without if"},
      {"second ELSE", {"IF GEARUP() ELSE ELSE"}, "Too many else statements"},
      {"word starting with a comma", {"GOTO ,X"}, "Syntax error"},
      {"'(' missing", {"WAIT 3"}, "'(' expected"},
      {"')' missing", {"WAIT(3 4)"}, "')' expected"},
      {"',' missing", {"SETVAR(FLAPS 1)"}, "',' expected"},
      {"':' missing after a variable", {"X Y"}, "':' expected"},
      {"'=' missing", {"A :- B"}, "'=' expected"},
      {"']' missing", {"A := MEM[12 34 B"}, "']' expected"},
      {"opening quote missing", {"PRINT hello"}, "'\"' expected"},
      {"closing quote missing", {"PRINT \"hello"}, "'\"' expected"},
      // The limits of the tables and of the file are tested with the limits
      // themselves (hostile_input_test.cpp), in both modes as well.
  };
}

TEST(Diagnostics, EveryMessageInBothModes) {
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.why);
    const std::string script = Script(c.lines);
    // The error is on the last line, so that line ends where the script ends, its CR LF included.
    // For "ENDIF" the script has 7 bytes and the span is 0 to 7.
    const auto lineEnd = static_cast<std::uint16_t>(script.size());
    const auto lineStart = static_cast<std::uint16_t>(lineEnd - c.lines.back().size() - 2);

    const InProcessResult standalone = Compile(script);
    EXPECT_EQ(standalone.exitStatus, 1);
    EXPECT_EQ(standalone.console, Echo(c.lines) + c.message + "\n");
    EXPECT_TRUE(standalone.resultRecord.empty());

    const InProcessResult integrated = CompileIntegrated(script);
    EXPECT_EQ(integrated.exitStatus, 1);
    EXPECT_EQ(integrated.console, "");
    ExpectErrorRecord(integrated.resultRecord, c.message, lineStart, lineEnd);
    // The mode changes the report, never the records left behind.
    EXPECT_EQ(HexOf(integrated.adventure), HexOf(standalone.adventure));
  }
}

// The tests' list of messages is the compiler's: each listed code carries the
// listed text, every code with a fixed message is listed, and each message
// the cases above provoke is one that a script's compile can end with.
TEST(Diagnostics, TheListOfKnownMessagesIsTheCompilers) {
  std::vector<testing::KnownMessage> listed(std::begin(testing::kScriptMessages),
                                            std::end(testing::kScriptMessages));
  listed.insert(listed.end(), std::begin(testing::kFileMessages), std::end(testing::kFileMessages));
  for (const testing::KnownMessage& known : listed) {
    SCOPED_TRACE(known.text);
    EXPECT_EQ(MessageFor(known.code), known.text);
  }
  // Goes through every non-negative 16-bit code. The counter is an int because a 16-bit one could
  // not pass 32767 to end the loop.
  for (int value = 0; value <= std::numeric_limits<std::int16_t>::max(); ++value) {
    const auto code = static_cast<ErrorCode>(value);
    const std::string message = MessageFor(code);
    if (message.empty()) continue;  // no code, or "Label ... not found" made from its name
    // The reverse of the loop above: it finds a message that the compiler has and the list lacks.
    EXPECT_TRUE(
        std::any_of(listed.begin(), listed.end(),
                    [code](const testing::KnownMessage& known) { return known.code == code; }))
        << value << " \"" << message << "\" is not listed";
  }
  for (const MessageCase& c : MessageCases()) {
    SCOPED_TRACE(c.why);
    EXPECT_TRUE(testing::IsScriptMessage(c.message));
  }
}

// The cases above provoke every message of a script's compile but those of
// the limits, each "'c' expected" and a "Label ... not found".
TEST(Diagnostics, EveryMessageHasItsCase) {
  // Only the texts are collected; nothing is compiled here. That the cases really end in them is
  // checked by EveryMessageInBothModes.
  std::vector<std::string> provoked;
  for (const MessageCase& c : MessageCases()) provoked.push_back(c.message);
  auto isProvoked = [&provoked](std::string_view message) {
    return std::find(provoked.begin(), provoked.end(), message) != provoked.end();
  };
  // Codes of the limits are excused, as their cases are in another test; each other text must
  // match a case exactly.
  for (const testing::KnownMessage& known : testing::kScriptMessages)
    EXPECT_TRUE(IsOutOfRoom(known.code) || isProvoked(known.text)) << known.text;
  for (char ch : testing::kExpectedCharacters)
    EXPECT_TRUE(isProvoked(MessageFor(ExpectedCharacter(ch)))) << ch;
  // This message contains the label's name and has no fixed text, so it is found by its form.
  EXPECT_TRUE(std::any_of(provoked.begin(), provoked.end(), testing::IsLabelNotFound));
}

// --- The ResultRecord, byte by byte ---------------------------------------------

TEST(ResultRecord, ErrorFormLayout) {
  // The first RESET takes bytes 0 to 7, so the ENDIF line spans 7 to 14, which are the 07 00 0E 00
  // at the end of the record.
  const InProcessResult result = CompileIntegrated("RESET\r\nENDIF\r\nRESET\r\n");
  EXPECT_EQ(result.exitStatus, 1);
  const std::vector<std::uint8_t>& record = result.resultRecord;
  // 1 length byte, 99 bytes of text and two 16-bit offsets make 104.
  ASSERT_EQ(record.size(), 104u);
  // Only the length byte and the 16 characters are compared; what fills the field up to byte 100
  // is left open.
  EXPECT_EQ(
      HexOf({record.begin(), record.begin() + 17}),
      HexOf(Hex("10 45 6E 64 69 66 20 77 69 74 68 6F 75 74 20 69 66")));  // 16, "Endif without if"
  EXPECT_EQ(HexOf({record.begin() + 100, record.end()}), HexOf(Hex("07 00 0E 00")));
  // Nothing after the error is compiled.
  EXPECT_EQ(HexOf(result.adventure), HexOf(Hex("0F 00 04 00")));
}

TEST(ResultRecord, SuccessFormLayout) {
  for (std::string_view script : {"", "RESET\r\nL1: GOTO L1\r\n"}) {
    SCOPED_TRACE(script);
    const InProcessResult result = CompileIntegrated(script);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.console, "");
    const std::vector<std::uint8_t>& record = result.resultRecord;
    // One byte longer than the error form: the four zero bytes start at 101 instead of 100, so the
    // two forms differ in length as well as in text.
    ASSERT_EQ(record.size(), 105u);
    // 0x16 is 22, the length of "Compilation Successful".
    EXPECT_EQ(HexOf({record.begin(), record.begin() + 23}),
              HexOf(Hex("16 43 6F 6D 70 69 6C 61 74 69 6F 6E 20 53 75 63 63 65 73 73 66 75 6C")));
    EXPECT_EQ(HexOf({record.begin() + 101, record.end()}), HexOf(Hex("00 00 00 00")));
  }
}

// A "Label ... not found" is the only message that can pass 99 characters: the
// length byte keeps its full length (cut to 255), the record its first 99.
TEST(ResultRecord, LongLabelMessage) {
  const std::string name100(100, 'N');
  // As long as a whole line may be. With "GOTO " before it the name would be cut, so its case puts
  // it on the next line.
  const std::string name255(255, 'M');
  struct Case {
    std::string_view why;
    std::string script;
    std::string message;
    std::uint8_t lengthByte;
  };
  // "Label " and " not found" add 6 + 10 = 16 characters, so a name of 83 gives 99 and one of 100
  // gives 116. With 255 the whole would be 271; cut to 255 it keeps 249 letters of the name and
  // loses " not found".
  const Case cases[] = {
      {"83 characters: the message is exactly 99", "GOTO " + std::string(83, 'k') + "\r\n",
       "Label " + std::string(83, 'K') + " not found", 99},
      {"84 characters: one past the text field", "GOTO " + std::string(84, 'K') + "\r\n",
       "Label " + std::string(84, 'K') + " not found", 100},
      {"100 characters", "GOTO " + name100 + "\r\n", "Label " + name100 + " not found", 116},
      {"255 characters on the line after GOTO: cut to 255", "GOTO\r\n" + name255 + "\r\n",
       "Label " + name255.substr(0, 249), 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const InProcessResult integrated = CompileIntegrated(c.script);
    EXPECT_EQ(integrated.exitStatus, 1);
    ASSERT_EQ(integrated.resultRecord.size(), 104u);
    EXPECT_EQ(integrated.resultRecord[0], c.lengthByte);
    // The text field is bytes 1 to 99. Every message here fills it; for a shorter one the min
    // would leave out the bytes behind the text.
    EXPECT_EQ(
        std::string(integrated.resultRecord.begin() + 1, integrated.resultRecord.begin() + 100)
            .substr(0, std::min<std::size_t>(c.message.size(), 99)),
        c.message.substr(0, 99));

    const InProcessResult standalone = Compile(c.script);
    EXPECT_EQ(testing::LastLine(standalone.console), c.message);
  }
}

// --- Where a report points ----------------------------------------------------

struct SpanCase {
  std::string_view why;
  std::string script;
  std::string message;
  // Offset of the line's first byte; lineEnd is the offset after its CR LF. Both keep 16 bits, so
  // lineEnd can be the smaller.
  std::uint16_t lineStart;
  std::uint16_t lineEnd;
};

TEST(ResultRecord, LineSpanOfTheReportedLine) {
  // Offsets add up the lines before, each with 2 bytes for its line end: 10 + 2 and 20 + 2 give
  // 34, and ENDIF ends at 41. A line counts at most 255 + 2 = 257 bytes however long it is. Past
  // 65535 the value wraps: 76500 - 65536 = 10964, and 65532 + 7 = 65539 becomes 3.
  const SpanCase cases[] = {
      {"third line after lines of 10 and 20 characters",
       "; 34567890\r\n; 345678901234567890\r\nENDIF\r\n", "Endif without if", 34, 41},
      {"first line", "ENDIF\r\nRESET\r\n", "Endif without if", 0, 7},
      {"statement over three lines: the last one", "SETVAR(FLAPS,\r\n\r\n  x)\r\nRESET\r\n",
       "Error in constant", 17, 23},
      {"operand looked for up to the end of the script", "RESET\r\nSETVAR(FLAPS,\r\n\r\n; note\r\n",
       "Unexpected end of file", 24, 32},
      {"undefined label: the last line", "GOTO NOWHERE\r\nRESET\r\n; the end\r\n",
       "Label NOWHERE not found", 21, 32},
      {"open IF: the last line, even if empty", "IF GEARUP()\r\nRESET\r\n\r\n", "If without endif",
       20, 22},
      {"last line without a line end counts 2 more", "GOTO X\r\nRESET", "Label X not found", 8, 15},
      {"undefined label and open IF: the label first", "GOTO X\r\nIF GEARUP()\r\n",
       "Label X not found", 8, 21},
      {"a line of 300 characters counts 257 bytes", ";" + std::string(299, 'x') + "\r\nENDIF\r\n",
       "Endif without if", 257, 264},
      {"error in a line of 300 characters", "WAIT(" + std::string(295, '7') + ")\r\n",
       "Error in constant", 0, 257},
      {"offsets past 65535: low 16 bits", Filler(76500) + "ENDIF\r\n", "Endif without if", 10964,
       10971},
      {"line across 65536: the end wraps below the start", Filler(65532) + "ENDIF\r\n",
       "Endif without if", 65532, 3},
      {"line starting at 131072", Filler(131072) + "ENDIF\r\n", "Endif without if", 0, 7},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.why);
    const InProcessResult result = CompileIntegrated(c.script);
    EXPECT_EQ(result.exitStatus, 1);
    ExpectErrorRecord(result.resultRecord, c.message, c.lineStart, c.lineEnd);
  }
}

// --- The standalone console -----------------------------------------------------

TEST(StandaloneConsole, EchoThenSummaryOrMessage) {
  // Twelve labels give two-digit counts, and twelve RESET records of 4 bytes make the 48.
  const std::vector<std::string> labels =
      Lines(12, [](int k) { return "L" + std::to_string(k) + ": RESET"; });
  struct Case {
    std::string_view why;
    std::string script;
    std::string console;
    int exitStatus;
  };
  // The echo drops the CR LF and ends each line with a plain line feed, but keeps blanks and tabs.
  // The summary appears only on success. An error found while compiling ends the echo at its line,
  // whereas an undefined label is reported after the last line, since it may still be defined
  // until then.
  const Case cases[] = {
      {"empty script", "",
       "Total length (bytes) : 0\nNumber of labels : 0\nCompilation Successful\n", 0},
      {"every line echoed as read, remarks and blank lines too",
       "; first solo\r\n\r\n\tSTART: RESET  \r\n  GOTO START\r\n",
       "; first solo\n\n\tSTART: RESET  \n  GOTO START\n"
       "Total length (bytes) : 8\nNumber of labels : 1\nCompilation Successful\n",
       0},
      {"numbers without leading blanks or zeros", Script(labels),
       Echo(labels) + "Total length (bytes) : 48\nNumber of labels : 12\nCompilation Successful\n",
       0},
      {"a long line is echoed as its first 255 characters", ";" + std::string(299, 'x') + "\r\n",
       ";" + std::string(254, 'x') +
           "\nTotal length (bytes) : 0\nNumber of labels : 0\nCompilation Successful\n",
       0},
      {"the echo stops at the line of the error", "RESET\r\nENDIF\r\nRESET\r\n",
       "RESET\nENDIF\nEndif without if\n", 1},
      {"an operand on a later line: every line echoed", "WAIT(\r\n\r\n  3 4)\r\nRESET\r\n",
       "WAIT(\n\n  3 4)\n')' expected\n", 1},
      {"end-of-run check after the last echo", "GOTO far\r\n; done\r\n",
       "GOTO far\n; done\nLabel FAR not found\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const InProcessResult result = Compile(c.script);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.console, c.console);
    EXPECT_TRUE(result.resultRecord.empty());
  }
}

TEST(IntegratedMode, PrintsNothing) {
  struct Case {
    std::string_view script;
    bool succeeds;
  };
  // The failures come once while a line is compiled and once at the end of the run, and neither
  // may reach the console.
  const Case cases[] = {{"", true},
                        {"RESET\r\n; note\r\n", true},
                        {"RESET\r\nENDIF\r\n", false},
                        {"GOTO far\r\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const InProcessResult result = CompileIntegrated(c.script);
    EXPECT_EQ(result.console, "");
    EXPECT_EQ(result.exitStatus, c.succeeds ? 0 : 1);
    if (c.succeeds)
      ExpectSuccessRecord(result.resultRecord);
    else
      EXPECT_EQ(result.resultRecord.size(), 104u);
  }
}

// --- The AdventureFile could not be stored, or not created -------------------------

TEST(WriteFailure, IsReportedInsteadOfSuccess) {
  const std::string script = "RESET\r\nL1: GOTO L1\r\n";
  const InProcessResult standalone =
      RunInProcess(script, {.mode = Mode::kStandalone, .adventureStores = false});
  EXPECT_EQ(standalone.exitStatus, 1);
  // The whole script is echoed first and the message then takes the place of the summary, so the
  // fault is reported after the last line.
  EXPECT_EQ(standalone.console, "RESET\nL1: GOTO L1\nError while writing output file\n");

  const InProcessResult integrated =
      RunInProcess(script, {.mode = Mode::kIntegrated, .adventureStores = false});
  EXPECT_EQ(integrated.exitStatus, 1);
  EXPECT_EQ(integrated.console, "");
  // The span is that of the last line: 7 bytes for RESET, then 11 characters and CR LF, gives 7 to
  // 20.
  ExpectErrorRecord(integrated.resultRecord, "Error while writing output file", 7, 20);
}

TEST(WriteFailure, EarlierDiagnosticStands) {
  struct Case {
    std::string script;
    std::string message;
  };
  // One error found at a statement and two found at the end of the run. In each the first message
  // must stay, although storing fails as well.
  const Case cases[] = {
      {"RESET\r\nENDIF\r\n", "Endif without if"},
      {"GOTO far\r\n", "Label FAR not found"},
      {"IF GEARUP()\r\n", "If without endif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const InProcessResult result =
        RunInProcess(c.script, {.mode = Mode::kStandalone, .adventureStores = false});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(testing::LastLine(result.console), c.message);
  }
}

// The AdventureFile could not be created: the first read fails with the
// output's fault, before any line is echoed, with SourceByteCount at 2 and an
// empty current line, whatever the script holds: an empty script never
// succeeds, and an LF-only one is never read.
TEST(AdventureNotCreated, FirstReadFails) {
  for (std::string_view script : {"", "RESET\r\n", "ENDIF\r\nRESET\r\n", "RESET\nENDIF\n"}) {
    SCOPED_TRACE(script);
    const InProcessResult standalone =
        RunInProcess(script, {.mode = Mode::kStandalone, .adventureCreated = false});
    EXPECT_EQ(standalone.exitStatus, 1);
    // No echo precedes the message, even for a script with an error of its own such as ENDIF.
    EXPECT_EQ(standalone.console, "Cannot create output file\n");
    EXPECT_TRUE(standalone.adventure.empty());

    const InProcessResult integrated =
        RunInProcess(script, {.mode = Mode::kIntegrated, .adventureCreated = false});
    EXPECT_EQ(integrated.exitStatus, 1);
    EXPECT_EQ(integrated.console, "");
    // An empty line still counts its 2 bytes for the line end, so the span runs from 2 - 0 - 2 = 0
    // to 2.
    ExpectErrorRecord(integrated.resultRecord, "Cannot create output file", 0, 2);
    EXPECT_TRUE(integrated.adventure.empty());
  }
}

}  // namespace
}  // namespace veldor
