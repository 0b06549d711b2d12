// Hostile scripts: arbitrary bytes, odd line ends, huge lines and scripts, and
// every table of the compiler filled to its limit and one past it.
//
// Whatever the bytes, a run ends with the success report or exactly one
// diagnostic, with exit status 0 or 1, and the AdventureFile holds exactly the
// bytes written before the diagnostic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "run_invariants.h"
#include "test_support.h"

namespace veldor {
namespace {

using namespace std::string_literals;
using driver::InProcessResult;
using testing::Compile;
using testing::CompileIntegrated;
using testing::Echo;
using testing::ExpectErrorRecord;
using testing::ExpectSuccessRecord;
using testing::Hex;
using testing::HexOf;
using testing::kSuccess;

// What standalone mode prints after a successful run.
std::string Summary(std::size_t bytes, std::size_t labels) {
  return "Total length (bytes) : " + std::to_string(bytes) +
         "\nNumber of labels : " + std::to_string(labels) + "\nCompilation Successful\n";
}

// The lines joined by CR LF; the last line has no line end (unlike
// testing::Script, which ends every line).
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string script;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) script += "\r\n";
    script += lines[i];
  }
  return script;
}

// Compares texts and byte strings that may run to megabytes: a difference is
// shown by where they part, not by the whole of both (a line diff of a million
// echoed lines would never finish).
::testing::AssertionResult SameText(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::size_t common = std::min(actual.size(), expected.size());
  std::size_t at = 0;
  while (at < common && actual[at] == expected[at]) ++at;
  const std::size_t from = at < 16 ? 0 : at - 16;
  return ::testing::AssertionFailure()
         << "they part at byte " << at << " (sizes " << actual.size() << " and " << expected.size()
         << "): " << ::testing::PrintToString(std::string(actual.substr(from, 48)))
         << " instead of " << ::testing::PrintToString(std::string(expected.substr(from, 48)));
}

::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected) {
  return SameText(HexOf(actual), HexOf(expected));
}

// A standalone run and what it must give: exit status, everything on
// standard output, and the AdventureFile.
struct RunCase {
  const char* name;
  std::string script;
  int exitStatus;
  std::string console;
  std::string adventure;  // as hex
};

void ExpectRuns(const std::vector<RunCase>& cases) {
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const InProcessResult result = Compile(c.script);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_TRUE(SameText(result.console, c.console));
    EXPECT_TRUE(SameBytes(result.adventure, Hex(c.adventure)));
  }
}

// An integrated run that ends with a diagnostic on a known line.
struct SpanCase {
  const char* name;
  std::string script;
  std::string message;
  std::uint16_t lineStart;
  std::uint16_t lineEnd;
};

void ExpectSpans(const std::vector<SpanCase>& cases) {
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const InProcessResult result = CompileIntegrated(c.script);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.console, "");
    ExpectErrorRecord(result.resultRecord, c.message, c.lineStart, c.lineEnd);
  }
}

// ---------------------------------------------------------------------------
// Arbitrary bytes

// The byte values from `from` up or down to `to`, both included.
std::string ByteRange(int from, int to) {
  std::string bytes;
  const int step = from <= to ? 1 : -1;
  for (int value = from; value != to + step; value += step)
    bytes.push_back(static_cast<char>(value));
  return bytes;
}

// The 256 byte values as a file. Ascending: the first line is bytes 0 to 12
// (the LF among them is an ordinary character), the CR at 13 ends it, and the
// Ctrl-Z at 26 ends the script after the second line; the first word is bytes 0
// to 8, cut by the TAB. Descending: the Ctrl-Z at 26 ends the first line and
// the script; the first word runs from 255 down to 60, cut by the ';'.
TEST(HostileInput, BinaryFileEndsWithOneDiagnostic) {
  const std::string ascending = ByteRange(0, 255);
  const std::string descending = ByteRange(255, 0);
  ExpectRuns({
      {"ascending", ascending, 1, ByteRange(0, 12) + "\nUnknown statement\n", "13 00"},
      {"descending", descending, 1, ByteRange(255, 27) + "\nUnknown statement\n", "13 00"},
  });
  ExpectSpans({
      {"ascending", ascending, "Unknown statement", 0, 15},
      {"descending", descending, "Unknown statement", 0, 231},
  });
}

// Every byte but CR, Ctrl-Z and the double quote is 253 bytes: exactly the
// longest text a line can carry. Every byte but CR and Ctrl-Z fills a comment
// line of 255 characters. Nothing is changed on the way: not the NUL, not the
// LF, not the bytes above 127, not the letters.
TEST(HostileInput, EveryByteValuePassesThroughTextsAndComments) {
  std::string text;
  std::string remark;
  for (int value = 0; value < 256; ++value) {
    if (value == 13 || value == 26) continue;
    remark.push_back(static_cast<char>(value));
    if (value != '"') text.push_back(static_cast<char>(value));
  }
  ASSERT_EQ(text.size(), 253u);

  const std::vector<std::string> printLines = {"PRINT", '"' + text + '"'};
  const InProcessResult printed = Compile(JoinLines(printLines));
  EXPECT_EQ(printed.exitStatus, 0);
  EXPECT_TRUE(SameText(printed.console, Echo(printLines) + Summary(258, 0)));
  std::vector<std::uint8_t> expected = Hex("04 00 02 01");  // NextLink 258
  expected.insert(expected.end(), text.begin(), text.end());
  expected.push_back(0);
  EXPECT_TRUE(SameBytes(printed.adventure, expected));

  const std::vector<std::string> commentLines = {';' + remark, "EOF"};
  ASSERT_EQ(commentLines[0].size(), 255u);
  ExpectRuns(
      {{"comment", JoinLines(commentLines), 0, Echo(commentLines) + Summary(4, 0), "00 00 04 00"}});
}

TEST(HostileInput, NulBytesAreOrdinaryCharacters) {
  ExpectRuns({
      {"a NUL word is a statement word", "RESET \0\0 EOF"s, 1,
       "RESET \0\0 EOF\nUnknown statement\n"s, "0F 00 04 00 13 00"},
      {"a NUL inside a keyword spoils it", "EOF\0"s, 1, "EOF\0\nUnknown statement\n"s, "13 00"},
      {"a lone NUL on a line is passed over", "\0\r\nEOF"s, 0, "\0\nEOF\n"s + Summary(4, 0),
       "00 00 04 00"},
      {"a NUL in a text is written", "PRINT \"a\0b\""s, 0, "PRINT \"a\0b\"\n"s + Summary(8, 0),
       "04 00 08 00 61 00 62 00"},
      {"a NUL is a label name", "GOTO \0\r\n\0:\r\nEOF"s, 0, "GOTO \0\n\0:\nEOF\n"s + Summary(8, 1),
       "02 00 04 00 00 00 08 00"},
      // Names are not cut at a NUL: these are two labels, not one defined twice.
      {"names differ after a NUL", "\0A:\r\n\0B:\r\nGOTO \0B"s, 0,
       "\0A:\n\0B:\nGOTO \0B\n"s + Summary(4, 2), "02 00 00 00"},
  });
}

// Bytes above 127 are never upper-cased, and none of them is a blank or a
// delimiter.
TEST(HostileInput, BytesAbove127AreWrittenUnchanged) {
  ExpectRuns({
      {"text", "print \"\xC4\xD6\xDC\xE4\xF6\xFC\xE9\x80\xA0\xFF\"", 0,
       "print \"\xC4\xD6\xDC\xE4\xF6\xFC\xE9\x80\xA0\xFF\"\n" + Summary(15, 0),
       "04 00 0F 00 C4 D6 DC E4 F6 FC E9 80 A0 FF 00"},
      {"a high byte is no blank", "PRINT\xA0\"x\"", 1, "PRINT\xA0\"x\"\nUnknown statement\n",
       "13 00"},
      {"labels differing in a high byte differ", "\xE4:\r\nGOTO \xC4", 1,
       "\xE4:\nGOTO \xC4\nLabel \xC4 not found\n", "02 00 02 00"},
  });
}

// ---------------------------------------------------------------------------
// Line ends

TEST(HostileInput, OnlyCarriageReturnEndsALine) {
  ExpectRuns({
      {"CR alone", "RESET\rEOF", 0, "RESET\nEOF\n" + Summary(8, 0), "0F 00 04 00 00 00 08 00"},
      {"CR CR gives an empty line", "RESET\r\rEOF\r", 0, "RESET\n\nEOF\n" + Summary(8, 0),
       "0F 00 04 00 00 00 08 00"},
      {"CR LF with a final CR LF", "RESET\r\n\r\nEOF\r\n", 0, "RESET\n\nEOF\n" + Summary(8, 0),
       "0F 00 04 00 00 00 08 00"},
      {"only one LF belongs to the CR", "RESET\r\n\nEOF", 1, "RESET\n\nEOF\nUnknown statement\n",
       "0F 00 04 00 13 00"},
      {"LF before CR is part of the line", "RESET\n\rEOF", 1, "RESET\n\nUnknown statement\n",
       "13 00"},
  });
}

// A script with LF line ends only would be one line, cut to 255 characters,
// that compiles to nothing or fails on a line its author never wrote: it is
// refused before that line is echoed, and the report points at no line. A
// lone LF in a script of CR LF lines is a character of its line: 51 copies
// of "EOF " and LF, then CR LF, are one line whose second word is "\nEOF".
TEST(HostileInput, ScriptWithOnlyLineFeedsIsRefused) {
  std::string script;
  for (int i = 0; i < 100; ++i) script += "EOF \n";
  const std::string line = script.substr(0, 255);
  const std::string refusal = "Line ends are LF only: save the script with CR LF line ends";
  ExpectRuns({
      {"statements", script, 1, refusal + "\n", ""},
      {"a remark first", ";remark\nEOF\nEOF\n", 1, refusal + "\n", ""},
      {"statements, then one CR", script + "\r\n", 1, line + "\nUnknown statement\n",
       "00 00 04 00 13 00"},
  });
  ExpectSpans({
      {"statements", script, refusal, 0, 0},
      {"statements, then one CR", script + "\r\n", "Unknown statement", 0, 257},
  });
}

TEST(HostileInput, CtrlZEndsTheScript) {
  ExpectRuns({
      {"in the middle of a line", "EOF RESET\x1A RETURN\r\nMENU", 0, "EOF RESET\n" + Summary(8, 0),
       "00 00 04 00 0F 00 08 00"},
      {"at the start of a line", "EOF\r\n\x1AMENU\r\n", 0, "EOF\n" + Summary(4, 0), "00 00 04 00"},
      {"as the first byte",
       "\x1A"
       "ENDIF",
       0, Summary(0, 0), ""},
      {"inside a text",
       "PRINT \"ab\x1A"
       "cd\"",
       1, "PRINT \"ab\n'\"' expected\n", "04 00"},
      {"where an operand is due",
       "SETVAR(A,\x1A"
       "5)",
       1, "SETVAR(A,\nUnexpected end of file\n", "0A 00 08 00"},
      // The part of a long line beyond 255 characters is dropped up to its
      // CR, but a Ctrl-Z in it still ends the script.
      {"in the dropped part of a long line", "RESET" + std::string(295, ' ') + "\x1A\r\nMENU", 0,
       "RESET" + std::string(250, ' ') + "\n" + Summary(4, 0), "0F 00 04 00"},
  });
}

// LineStart and LineEnd count every line as its length + 2, whatever its line
// end really was, and the current line at the end of the run is the last one
// read, an empty one included.
TEST(HostileInput, LineSpanCountsEveryLineEndAsTwoBytes) {
  ExpectSpans({
      {"CR alone", "RESET\rENDIF", "Endif without if", 7, 14},
      {"script without a final line end", "IF GEARUP()", "If without endif", 0, 13},
      {"empty last line", "IF GEARUP()\r\n\r\n", "If without endif", 13, 15},
  });
}

// ---------------------------------------------------------------------------
// Huge lines and scripts

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// Only the first 255 characters of a line count: a word that reaches the
// 255th character ends there, as if the line ended.
TEST(HostileInput, MegabyteLineCountsOnlyItsFirst255Characters) {
  const std::string head = "RESET" + std::string(245, ' ') + "RESET";
  ASSERT_EQ(head.size(), 255u);
  const std::string longLine = head + std::string(kMegabyte - head.size(), 'X');
  ExpectRuns({{"statement line", longLine + "\r\nEOF", 0, head + "\nEOF\n" + Summary(12, 0),
               "0F 00 04 00 0F 00 08 00 00 00 0C 00"}});

  const std::string wordLine(kMegabyte, 'X');
  ExpectSpans({
      {"the error on the long line", wordLine, "Unknown statement", 0, 257},
      {"the error on the line after it", longLine + "\r\nENDIF", "Endif without if", 257, 264},
  });
}

// The longest label names: 254 characters in a definition (its colon fills
// the line), 255 in a reference. The message naming a missing label is cut to
// 255 characters, the ResultRecord holds its first 99.
TEST(HostileInput, LongestLabelNames) {
  const std::string defined(254, 'N');
  ExpectRuns({{"defined and named", JoinLines({defined + ':', "GOTO", defined}), 0,
               Echo({defined + ':', "GOTO", defined}) + Summary(4, 1), "02 00 00 00"}});

  const std::string missing(255, 'M');
  const std::string message = ("Label " + missing + " not found").substr(0, 255);
  const std::string script = JoinLines({"GOTO", missing});
  ExpectRuns({{"missing", script, 1, Echo({"GOTO", missing}) + message + '\n', "02 00 02 00"}});
  ExpectSpans({{"missing", script, message, 6, 263}});
}

TEST(HostileInput, MillionEmptyLines) {
  std::string empty;
  for (int i = 0; i < 1'000'000; ++i) empty += "\r\n";

  ExpectRuns({
      {"before a statement", empty + "EOF", 0,
       std::string(1'000'000, '\n') + "EOF\n" + Summary(4, 0), "00 00 04 00"},
      {"inside a statement", "SETVAR(" + empty + "A,5)", 0,
       "SETVAR(\n" + std::string(999'999, '\n') + "A,5)\n" + Summary(8, 0),
       "0A 00 08 00 10 04 05 00"},
  });
  // 2000000 bytes of line ends: the offsets wrap at 65536.
  ExpectSpans({
      {"before a statement", empty + "ENDIF", "Endif without if", 33920, 33927},
      {"inside a statement", "SETVAR(" + empty + "A,5) ENDIF", "Endif without if", 33927, 33939},
  });
}

// ---------------------------------------------------------------------------
// The limits of the data model
//
// Each table, and the AdventureFile, filled to its limit and one past it: the
// one place where the limits are tested. Every script runs in both modes, and
// a run that fails finds its error on the script's last line.

std::vector<std::string> Numbered(const std::string& prefix, int first, int last,
                                  const std::string& suffix = "") {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) lines.push_back(prefix + std::to_string(i) + suffix);
  return lines;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// The byte strings one after another.
std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// `count` copies of `bytes`.
std::vector<std::uint8_t> Copies(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  std::vector<std::uint8_t> copies;
  for (std::size_t k = 0; k < count; ++k) copies.insert(copies.end(), bytes.begin(), bytes.end());
  return copies;
}

// Little-endian words.
std::vector<std::uint8_t> Words(std::initializer_list<std::size_t> words) {
  std::vector<std::uint8_t> bytes;
  for (const std::size_t word : words) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8 & 0xFF));
  }
  return bytes;
}

// Compiles the lines in both modes and checks the reports: standalone mode
// echoes the lines, then prints the summary (with `labels`) or the message
// `outcome`; integrated mode prints nothing, leaves the same AdventureFile,
// and the ResultRecord of the outcome, for an error with the last line's
// span. Gives the standalone run, for its AdventureFile.
InProcessResult ExpectReports(const std::vector<std::string>& lines, std::string_view outcome,
                              std::size_t labels = 0) {
  const std::string script = JoinLines(lines);
  const bool succeeds = outcome == kSuccess;
  InProcessResult standalone = Compile(script);
  EXPECT_EQ(standalone.exitStatus, succeeds ? 0 : 1);
  EXPECT_TRUE(SameText(standalone.console,
                       Echo(lines) + (succeeds ? Summary(standalone.adventure.size(), labels)
                                               : std::string(outcome) + "\n")));
  EXPECT_TRUE(standalone.resultRecord.empty());

  const InProcessResult integrated = CompileIntegrated(script);
  EXPECT_EQ(integrated.exitStatus, standalone.exitStatus);
  EXPECT_EQ(integrated.console, "");
  EXPECT_TRUE(SameBytes(integrated.adventure, standalone.adventure));
  if (succeeds) {
    ExpectSuccessRecord(integrated.resultRecord);
  } else {
    // The last line has no line end, but counts 2 bytes for one.
    const auto lineEnd = static_cast<std::uint16_t>(script.size() + 2);
    const auto lineStart = static_cast<std::uint16_t>(lineEnd - lines.back().size() - 2);
    ExpectErrorRecord(integrated.resultRecord, outcome, lineStart, lineEnd);
  }
  return standalone;
}

// A script at a limit and the whole AdventureFile it leaves.
struct LimitCase {
  const char* name;
  std::vector<std::string> lines;
  std::string_view outcome;  // the message, or kSuccess
  std::size_t labels;        // in the summary of a success
  std::vector<std::uint8_t> adventure;
};

void ExpectAtLimit(const std::vector<LimitCase>& cases) {
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const InProcessResult result = ExpectReports(c.lines, c.outcome, c.labels);
    EXPECT_TRUE(SameBytes(result.adventure, c.adventure));
  }
}

// The duplicate check comes before the limit; a jump that waits for the label
// that finds no room stays unpatched.
TEST(HostileInput, LabelTableHolds4000Labels) {
  const std::vector<std::string> labels = Numbered("L", 1, 4000, ":");
  const std::vector<std::string> forward = Concat({{"GOTO L4000"}, labels});
  ExpectAtLimit({
      {"jumped to forward", Concat({forward, {"EOF"}}), kSuccess, 4000,
       Hex("02 00 04 00 00 00 08 00")},
      {"jumped to backward", Concat({labels, {"GOTO L4000"}}), kSuccess, 4000, Hex("02 00 00 00")},
      {"one more", Concat({forward, {"L4001:"}}), "Too many labels", 0, Hex("02 00 04 00")},
      {"one more, waited for", Concat({{"GOTO L4001"}, labels, {"L4001:"}}), "Too many labels", 0,
       Hex("02 00 02 00")},
      {"a duplicate at the limit", Concat({forward, {"l17:"}}), "Duplicate label", 0,
       Hex("02 00 04 00")},
  });
}

// 2000 GOTOs of 4 bytes wait for labels defined after them. A reference to a
// label already defined needs no slot, and a slot freed by a definition is
// taken again while the others still wait. The 2001st waiting reference fails
// before its placeholder is written, also when it names a label that is
// already waited for.
TEST(HostileInput, ForwardRefTableHolds2000WaitingReferences) {
  const std::vector<std::string> waiting = Numbered("GOTO R", 1, 2000);
  const std::vector<std::string> defined = Numbered("R", 1, 2000, ":");
  const std::vector<std::uint8_t> waitingBytes = Copies(Hex("02 00 02 00"), 2000);
  const std::vector<std::uint8_t> patchedTo8000 = Hex("02 00 40 1F");
  const std::vector<std::uint8_t> patchedTo8004 = Hex("02 00 44 1F");
  ExpectAtLimit({
      {"2000 waiting, then defined", Concat({waiting, defined, {"EOF"}}), kSuccess, 2000,
       Joined({Copies(patchedTo8000, 2000), Hex("00 00 44 1F")})},
      {"and a jump back", Concat({{"BACK:"}, waiting, {"GOTO BACK"}, defined}), kSuccess, 2001,
       Joined({Copies(patchedTo8004, 2000), Hex("02 00 00 00")})},
      {"the first slot freed and taken again",
       Concat({waiting, {"R1:", "GOTO R2001"}, Numbered("R", 2, 2001, ":")}), kSuccess, 2001,
       Joined({patchedTo8000, Copies(patchedTo8004, 2000)})},
      {"a slot in the middle freed and taken again",
       Concat({waiting,
               {"R1000:", "GOTO NEW"},
               Numbered("R", 1, 999, ":"),
               {"NEW:"},
               Numbered("R", 1001, 2000, ":")}),
       kSuccess, 2001,
       Joined({Copies(patchedTo8004, 999), patchedTo8000, Copies(patchedTo8004, 1001)})},
      {"GOTO to a new label", Concat({waiting, {"GOTO R2001"}}), "Too many forward references", 0,
       Joined({waitingBytes, Hex("02 00")})},
      {"GOSUB to a new label: its NextLink is written", Concat({waiting, {"GOSUB R2001"}}),
       "Too many forward references", 0, Joined({waitingBytes, Hex("08 00 46 1F")})},
      {"GOTO to a waited-for label", Concat({waiting, {"GOTO R1"}}), "Too many forward references",
       0, Joined({waitingBytes, Hex("02 00")})},
      {"after a backward jump", Concat({{"HOME:"}, waiting, {"GOTO HOME", "ONSTALL X"}}),
       "Too many forward references", 0, Joined({waitingBytes, Hex("02 00 00 00 11 00 4A 1F")})},
  });
}

// 500 IfRecords of 8 bytes open at once; the ENDIFs write nothing. The depth
// counts, not the number of IFs. The 501st open block fails after its Opcode
// and NextLink are written, and the 500 still open keep their NextLink as
// their JumpTarget.
TEST(HostileInput, IfStackHolds500OpenBlocks) {
  const std::vector<std::string> opens(500, "IF GEARUP()");
  const std::vector<std::string> closes(500, "ENDIF");
  // The IfRecord at 8 k: Opcode 1, NextLink, JumpTarget, ConditionIndex.
  auto ifRecord = [](std::size_t k, std::size_t jumpTarget, std::size_t condition) {
    return Words({1, 8 * k + 8, jumpTarget, condition});
  };
  std::vector<std::uint8_t> closedAtTheEnd;
  std::vector<std::uint8_t> oneClosedEarly;
  std::vector<std::uint8_t> stillOpen;
  auto append = [](std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& record) {
    bytes.insert(bytes.end(), record.begin(), record.end());
  };
  for (std::size_t k = 0; k < 500; ++k) {
    append(closedAtTheEnd, ifRecord(k, 4000, 15));
    // The 500th block closes at 4000, before the 501st IF; all others at the end.
    append(oneClosedEarly, ifRecord(k, k == 499 ? 4000 : 4008, 15));
    append(stillOpen, ifRecord(k, 8 * k + 8, 15));
  }
  ExpectAtLimit({
      {"500 open at once", Concat({opens, closes}), kSuccess, 0, closedAtTheEnd},
      {"501 IFs, never more than 500 open", Concat({opens, {"ENDIF IF GEARDOWN()"}, closes}),
       kSuccess, 0, Joined({oneClosedEarly, ifRecord(500, 4008, 16)})},
      {"the 501st open block", Concat({opens, {"IF GEARUP()"}}), "Too many nested ifs", 0,
       Joined({stillOpen, Hex("01 00 A8 0F")})},
  });
}

// Lines that compile to exactly `size` bytes: EOF records, and one PRINT
// record whose text makes up the rest.
std::vector<std::string> Filler(std::size_t size) {
  std::vector<std::string> lines;
  std::size_t left = size;
  if (size % 4 != 0) {
    const std::size_t textLength = (size + 3) % 4;  // a PRINT record is its text + 5
    lines.push_back("PRINT \"" + std::string(textLength, 't') + '"');
    left -= textLength + 5;
  }
  lines.insert(lines.end(), left / 4, "EOF");
  return lines;
}

// The AdventureFile may reach 65535 bytes: a record may end there, a label
// defined there gets the offset 65535 (FF FF), and neither that patch nor the
// one that ends an assignment grows the file.
TEST(HostileInput, AdventureFileReachesExactly65535Bytes) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::size_t labels;
    std::string head;  // the first record
    std::string tail;  // the last record
  };
  const Case cases[] = {
      {"a label defined at the end", Concat({{"GOTO END"}, Filler(65531), {"END:"}}), 1,
       "02 00 FF FF", "00 00 FF FF"},
      {"a text record ends there", Concat({Filler(65528), {"PRINT \"ab\""}}), 0, "00 00 04 00",
       "04 00 FF FF 61 62 00"},
      {"an assignment ends there", Concat({Filler(65521), {"A := B"}}), 0, "04 00 05 00 00",
       "13 00 FF FF 10 04 12 04 00 00 13 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InProcessResult result = ExpectReports(c.lines, kSuccess, c.labels);
    const std::vector<std::uint8_t> head = Hex(c.head);
    const std::vector<std::uint8_t> tail = Hex(c.tail);
    ASSERT_EQ(result.adventure.size(), 65535u);
    EXPECT_EQ(HexOf({result.adventure.begin(),
                     result.adventure.begin() + static_cast<std::ptrdiff_t>(head.size())}),
              c.head);
    EXPECT_EQ(HexOf({result.adventure.end() - static_cast<std::ptrdiff_t>(tail.size()),
                     result.adventure.end()}),
              c.tail);
  }
}

// A write that would take the file past 65535 bytes is not made: a word, a
// FixedPoint, or a text with its zero byte is refused whole, and what was
// written before it stays.
TEST(HostileInput, WriteBeyond65535BytesIsRefused) {
  struct Case {
    const char* name;
    std::size_t before;  // bytes written by the lines before the statement
    std::string statement;
    std::string written;  // what the statement writes before its refused write
  };
  const std::vector<Case> cases = {
      {"no room for an Opcode", 65535, "EOF", ""},
      {"an Opcode, not its NextLink", 65533, "EOF", "00 00"},
      {"a text refused with its zero byte", 65529, "PRINT \"ab\"", "04 00 00 00"},
      {"a FixedPoint refused whole", 65528, "WAIT(1.5)", "06 00 00 00"},
      {"an odd size left", 65534, "PRINT \"\"", ""},
      {"the assignment's Opcode only", 65533, "A := B", "13 00"},
      // Its NextLink still holds the placeholder: the offset of the field.
      {"the assignment without its last word", 65522, "A := B",
       "13 00 F4 FF 10 04 12 04 00 00 13 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = Filler(c.before);
    const InProcessResult filled = Compile(JoinLines(before));
    ASSERT_EQ(filled.exitStatus, 0);
    ASSERT_EQ(filled.adventure.size(), c.before);

    const InProcessResult result =
        ExpectReports(Concat({before, {c.statement}}), "Adventure file too large");
    EXPECT_TRUE(SameBytes(result.adventure, Joined({filled.adventure, Hex(c.written)})));
  }
}

// A failure to store the AdventureFile turns a success into a diagnostic: no
// summary, no success ResultRecord.
TEST(HostileInput, AdventureFileThatCannotBeStoredIsNoSuccess) {
  const InProcessResult standalone = driver::RunInProcess("EOF", {.adventureStores = false});
  EXPECT_EQ(standalone.exitStatus, 1);
  EXPECT_TRUE(SameText(standalone.console, "EOF\nError while writing output file\n"));

  const InProcessResult integrated =
      driver::RunInProcess("EOF", {.mode = driver::Mode::kIntegrated, .adventureStores = false});
  EXPECT_EQ(integrated.exitStatus, 1);
  EXPECT_EQ(integrated.console, "");
  ExpectErrorRecord(integrated.resultRecord, "Error while writing output file", 0, 5);
}

// ---------------------------------------------------------------------------
// Byte soup

// A valid script that uses every statement kind, for the mutations below.
const std::string& SoupBase() {
  static const std::string base = JoinLines({
      "START: SETVAR(A, 5) ADDVAR(b, -1) ; set up",
      "IF ALTITUDE(1000, 2000.5) PRINT \"Climb\" ELSE WAIT(2.5) ENDIF",
      "IF KEY(\"a\") GOSUB SUB ENDIF IF VARMASK(MEM[4600], 7) MOVEVAR(A, B) ENDIF",
      "IF COM(121.75) PRINTVAR(A, \"x;y\") ENDIF IF XPNDR(1200) VIEW(1.5, \"ab\") ENDIF",
      "X := X + Y * MEM[12]",
      "SETPOSITION(1, -2.25, 3) ONCRASH START ONSTALL SUB",
      "SUB: RETURN",
      "EOF",
  });
  return base;
}

// Pieces of the language and stray bytes glued together, mostly separated
// so that statements get past their first word.
std::string GluedScript(std::mt19937& random) {
  static const std::vector<std::string> kPieces = {
      "IF",      "ELSE",        "ENDIF", "GOTO",  "GOSUB",    "ONCRASH", "L1",      "L2",
      "L1:",     "L2:",         ":",     "PRINT", "PRINTVAR", "VIEW",    "SETVAR",  "MOVEVAR",
      "WAIT",    "SETPOSITION", "EOF",   "MENU",  "GEARUP",   "KEY",     "COM",     "XPNDR",
      "VARTEST", "ALTITUDE",    "A",     "b",     "MEM[",     "]",       "MEM[12]", ":=",
      "=",       "+",           "^",     "\"",    "\"x\"",    "(",       ")",       ",",
      ";",       "5",           "-1",    "$FF",   "1.5",      "1E39",    "121.75",  ".",
      "\t",      "\r",          "\n",    "\r\n",  "\x1A",     "\0"s,     "\xFF",    "\x80"};
  auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::string script;
  for (std::size_t i = 0, pieces = 1 + below(80); i < pieces; ++i) {
    if (below(10) == 0)
      script.push_back(static_cast<char>(below(256)));
    else
      script += kPieces[below(kPieces.size())];
    if (const std::size_t separator = below(10); separator < 5)
      script += ' ';
    else if (separator == 5)
      script += "\r\n";
  }
  return script;
}

// The valid script with a few bytes replaced, deleted, inserted or repeated.
std::string MutatedScript(std::mt19937& random) {
  static constexpr std::string_view kTelling("\0\r\n\x1A\"(),;: \t]\xFF", 14);
  auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  auto anyByte = [&] {
    return below(2) == 0 ? kTelling[below(kTelling.size())] : static_cast<char>(below(256));
  };
  std::string script = SoupBase();
  for (std::size_t i = 0, mutations = 1 + below(4); i < mutations; ++i) {
    const std::size_t at = below(script.size());
    switch (below(4)) {
      case 0: script[at] = anyByte(); break;
      case 1: script.erase(at, 1); break;
      case 2: script.insert(at, 1, anyByte()); break;
      default: script.insert(at, script.substr(at, below(40))); break;
    }
  }
  return script;
}

// Every run keeps the run invariants that the fuzz target checks: it ends in
// one of the two ways, the same in both modes, with the same AdventureFile.
TEST(HostileInput, ByteSoupEndsWithSuccessOrOneDiagnostic) {
  const InProcessResult base = Compile(SoupBase());
  ASSERT_EQ(base.exitStatus, 0) << base.console;

  std::mt19937 random(20240611);
  for (int round = 0; round < 6000; ++round) {
    const std::string script = round % 2 == 0 ? GluedScript(random) : MutatedScript(random);
    SCOPED_TRACE(HexOf(std::vector<std::uint8_t>(script.begin(), script.end())));
    ASSERT_EQ(testing::BrokenRunInvariant(script), "");
  }
}

}  // namespace
}  // namespace veldor
