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
using testing::WordAt;

// What standalone mode prints after a successful run.
std::string Summary(std::size_t bytes, std::size_t labels) {
  return "Total length (bytes) : " + std::to_string(bytes) + "\nNumber of labels : " +
         std::to_string(labels) + "\nCompilation Successful\n";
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
         << "they part at byte " << at << " (sizes " << actual.size() << " and "
         << expected.size() << "): "
         << ::testing::PrintToString(std::string(actual.substr(from, 48))) << " instead of "
         << ::testing::PrintToString(std::string(expected.substr(from, 48)));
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
  ExpectRuns({{"comment", JoinLines(commentLines), 0, Echo(commentLines) + Summary(4, 0),
               "00 00 04 00"}});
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
      {"a NUL is a label name", "GOTO \0\r\n\0:\r\nEOF"s, 0,
       "GOTO \0\n\0:\nEOF\n"s + Summary(8, 1), "02 00 04 00 00 00 08 00"},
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
      {"only one LF belongs to the CR", "RESET\r\n\nEOF", 1,
       "RESET\n\nEOF\nUnknown statement\n", "0F 00 04 00 13 00"},
      {"LF before CR is part of the line", "RESET\n\rEOF", 1, "RESET\n\nUnknown statement\n",
       "13 00"},
  });
}

// A script with LF line ends only is one line, cut to 255 characters: 51
// copies of "EOF " and LF. Its first word compiles; the second is "\nEOF".
TEST(HostileInput, ScriptWithOnlyLineFeedsIsOneLine) {
  std::string script;
  for (int i = 0; i < 100; ++i) script += "EOF \n";
  const std::string line = script.substr(0, 255);
  ExpectRuns({
      {"statements", script, 1, line + "\nUnknown statement\n", "00 00 04 00 13 00"},
      {"a comment swallows the later lines", ";remark\nEOF\nEOF\n", 0,
       ";remark\nEOF\nEOF\n\n" + Summary(0, 0), ""},
  });
  ExpectSpans({{"statements", script, "Unknown statement", 0, 257}});
}

TEST(HostileInput, CtrlZEndsTheScript) {
  ExpectRuns({
      {"in the middle of a line", "EOF RESET\x1A RETURN\r\nMENU", 0,
       "EOF RESET\n" + Summary(8, 0), "00 00 04 00 0F 00 08 00"},
      {"at the start of a line", "EOF\r\n\x1AMENU\r\n", 0, "EOF\n" + Summary(4, 0),
       "00 00 04 00"},
      {"as the first byte", "\x1A" "ENDIF", 0, Summary(0, 0), ""},
      {"inside a text", "PRINT \"ab\x1A" "cd\"", 1, "PRINT \"ab\n'\"' expected\n", "04 00"},
      {"where an operand is due", "SETVAR(A,\x1A" "5)", 1,
       "SETVAR(A,\nUnexpected end of file\n", "0A 00 08 00"},
      // The part of a long line beyond 255 characters is dropped up to its
      // CR, but a Ctrl-Z in it still ends the script.
      {"in the dropped part of a long line",
       "RESET" + std::string(295, ' ') + "\x1A\r\nMENU", 0,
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
      {"before a statement", empty + "EOF", 0, std::string(1'000'000, '\n') + "EOF\n" +
                                                   Summary(4, 0),
       "00 00 04 00"},
      {"inside a statement", "SETVAR(" + empty + "A,5)", 0,
       "SETVAR(\n" + std::string(999'999, '\n') + "A,5)\n" + Summary(8, 0),
       "0A 00 08 00 10 04 05 00"},
  });
  // 2000000 bytes of line ends: the offsets wrap at 65536.
  ExpectSpans({
      {"before a statement", empty + "ENDIF", "Endif without if", 33920, 33927},
      {"inside a statement", "SETVAR(" + empty + "A,5) ENDIF", "Endif without if", 33927,
       33939},
  });
}

// ---------------------------------------------------------------------------
// The limits of the data model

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

TEST(HostileInput, LabelTableHolds4000Labels) {
  const std::vector<std::string> full = Concat({{"GOTO L4000"}, Numbered("L", 1, 4000, ":")});

  const std::vector<std::string> fits = Concat({full, {"EOF"}});
  const InProcessResult fitted = Compile(JoinLines(fits));
  EXPECT_EQ(fitted.exitStatus, 0);
  EXPECT_TRUE(SameText(fitted.console, Echo(fits) + Summary(8, 4000)));
  EXPECT_EQ(HexOf(fitted.adventure), "02 00 04 00 00 00 08 00");

  // The duplicate check comes before the limit.
  ExpectRuns({
      {"one more", JoinLines(Concat({full, {"L4001:"}})), 1,
       Echo(Concat({full, {"L4001:"}})) + "Too many labels\n", "02 00 04 00"},
      {"a duplicate at the limit", JoinLines(Concat({full, {"l17:"}})), 1,
       Echo(Concat({full, {"l17:"}})) + "Duplicate label\n", "02 00 04 00"},
  });
}

// 2000 GOTOs wait for labels defined after them; each record is 4 bytes, so
// every JumpTarget is patched to 8000.
TEST(HostileInput, ForwardRefTableHolds2000WaitingReferences) {
  const std::vector<std::string> waiting = Numbered("GOTO R", 1, 2000);
  std::vector<std::uint8_t> waitingBytes;
  for (int i = 0; i < 2000; ++i) {
    const std::vector<std::uint8_t> record = Hex("02 00 02 00");
    waitingBytes.insert(waitingBytes.end(), record.begin(), record.end());
  }

  const std::vector<std::string> fits = Concat({waiting, Numbered("R", 1, 2000, ":"), {"EOF"}});
  const InProcessResult fitted = Compile(JoinLines(fits));
  EXPECT_EQ(fitted.exitStatus, 0);
  EXPECT_TRUE(SameText(fitted.console, Echo(fits) + Summary(8004, 2000)));
  std::vector<std::uint8_t> expected;
  for (int i = 0; i < 2000; ++i) {
    const std::vector<std::uint8_t> record = Hex("02 00 40 1F");
    expected.insert(expected.end(), record.begin(), record.end());
  }
  const std::vector<std::uint8_t> eof = Hex("00 00 44 1F");
  expected.insert(expected.end(), eof.begin(), eof.end());
  EXPECT_TRUE(SameBytes(fitted.adventure, expected));

  // The 2001st reference fails before its placeholder is written, also when
  // it names a label that is already waited for. A reference to a label
  // already defined needs no slot.
  struct Overflow {
    const char* name;
    std::vector<std::string> lines;
    std::string tail;  // written after the 2000 GOTOs
  };
  const std::vector<Overflow> overflows = {
      {"GOSUB to a new label", Concat({waiting, {"GOSUB R2001"}}), "08 00 46 1F"},
      {"GOTO to a waited-for label", Concat({waiting, {"GOTO R1"}}), "02 00"},
      {"after a backward jump", Concat({{"HOME:"}, waiting, {"GOTO HOME", "ONSTALL X"}}),
       "02 00 00 00 11 00 4A 1F"},
  };
  for (const Overflow& overflow : overflows) {
    SCOPED_TRACE(overflow.name);
    const InProcessResult result = Compile(JoinLines(overflow.lines));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(SameText(result.console, Echo(overflow.lines) + "Too many forward references\n"));
    std::vector<std::uint8_t> bytes = waitingBytes;
    const std::vector<std::uint8_t> tail = Hex(overflow.tail);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    EXPECT_TRUE(SameBytes(result.adventure, bytes));
  }
}

// A slot freed by a definition is taken again while the others still wait.
TEST(HostileInput, FreedForwardRefSlotIsReusedAtTheLimit) {
  const std::vector<std::string> lines = Concat(
      {Numbered("GOTO R", 1, 2000), {"R1:", "GOTO R2001"}, Numbered("R", 2, 2001, ":")});
  const InProcessResult result = Compile(JoinLines(lines));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(SameText(result.console, Echo(lines) + Summary(8004, 2001)));
  ASSERT_EQ(result.adventure.size(), 8004u);
  EXPECT_EQ(WordAt(result.adventure, 2), 8000);          // GOTO R1: R1 is defined at 8000
  EXPECT_EQ(WordAt(result.adventure, 7998), 8004);       // GOTO R2000
  EXPECT_EQ(WordAt(result.adventure, 8002), 8004);       // GOTO R2001, in the reused slot
}

// 500 IfRecords of 8 bytes; the ENDIFs write nothing, so every JumpTarget is
// patched to 4000.
TEST(HostileInput, IfStackHolds500OpenBlocks) {
  const std::vector<std::string> opens(500, "IF GEARUP()");
  const std::vector<std::string> closes(500, "ENDIF");

  const std::vector<std::string> fits = Concat({opens, {"ENDIF", "IF GEARUP()"}, closes});
  const InProcessResult fitted = Compile(JoinLines(fits));
  EXPECT_EQ(fitted.exitStatus, 0);
  EXPECT_TRUE(SameText(fitted.console, Echo(fits) + Summary(4008, 0)));
  ASSERT_EQ(fitted.adventure.size(), 4008u);
  for (std::size_t k = 0; k < 501; ++k) {
    SCOPED_TRACE(k);
    const std::size_t at = 8 * k;
    EXPECT_EQ(WordAt(fitted.adventure, at), 1);
    EXPECT_EQ(WordAt(fitted.adventure, at + 2), at + 8);
    // The 500th block closes at 3992, before the 501st IF; all others at the end.
    EXPECT_EQ(WordAt(fitted.adventure, at + 4), k == 499 ? 4000 : 4008);
    EXPECT_EQ(WordAt(fitted.adventure, at + 6), 15);
  }

  // The 501st open block fails after its Opcode and NextLink are written.
  const std::vector<std::string> tooDeep = Concat({opens, {"IF GEARUP()"}});
  const InProcessResult failed = Compile(JoinLines(tooDeep));
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_TRUE(SameText(failed.console, Echo(tooDeep) + "Too many nested ifs\n"));
  // The 500 blocks are still open: each JumpTarget holds its NextLink.
  std::vector<std::uint8_t> expected;
  for (std::uint16_t k = 0; k < 500; ++k) {
    const auto nextLink = static_cast<std::uint16_t>(8 * k + 8);
    for (const std::uint16_t word : {std::uint16_t{1}, nextLink, nextLink, std::uint16_t{15}}) {
      expected.push_back(static_cast<std::uint8_t>(word & 0xFF));
      expected.push_back(static_cast<std::uint8_t>(word >> 8));
    }
  }
  const std::vector<std::uint8_t> tail = Hex("01 00 A8 0F");
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_TRUE(SameBytes(failed.adventure, expected));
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

// The AdventureFile may reach 65535 bytes: a label defined there gets the
// offset 65535 (FF FF), and the patch that writes it does not grow the file.
TEST(HostileInput, AdventureFileReachesExactly65535Bytes) {
  const std::vector<std::string> lines = Concat({{"GOTO END"}, Filler(65531), {"END:"}});
  const InProcessResult result = Compile(JoinLines(lines));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(SameText(result.console, Echo(lines) + Summary(65535, 1)));
  ASSERT_EQ(result.adventure.size(), 65535u);
  EXPECT_EQ(HexOf({result.adventure.begin(), result.adventure.begin() + 4}), "02 00 FF FF");
  EXPECT_EQ(HexOf({result.adventure.end() - 4, result.adventure.end()}), "00 00 FF FF");

  const InProcessResult integrated = CompileIntegrated(JoinLines(lines));
  EXPECT_EQ(integrated.exitStatus, 0);
  EXPECT_EQ(integrated.console, "");
  ExpectSuccessRecord(integrated.resultRecord);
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = Filler(c.before);
    const InProcessResult filled = Compile(JoinLines(before));
    ASSERT_EQ(filled.exitStatus, 0);
    ASSERT_EQ(filled.adventure.size(), c.before);

    const std::vector<std::string> lines = Concat({before, {c.statement}});
    const std::string script = JoinLines(lines);
    const InProcessResult result = Compile(script);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(SameText(result.console, Echo(lines) + "Adventure file too large\n"));
    std::vector<std::uint8_t> expected = filled.adventure;
    const std::vector<std::uint8_t> written = Hex(c.written);
    expected.insert(expected.end(), written.begin(), written.end());
    EXPECT_TRUE(SameBytes(result.adventure, expected));

    // The script is longer than 65536 bytes, so the span wraps.
    const auto lineEnd = static_cast<std::uint16_t>(script.size() + 2);
    const auto lineStart = static_cast<std::uint16_t>(script.size() - c.statement.size());
    const InProcessResult integrated = CompileIntegrated(script);
    EXPECT_EQ(integrated.exitStatus, 1);
    ExpectErrorRecord(integrated.resultRecord, "Adventure file too large", lineStart, lineEnd);
    EXPECT_TRUE(SameBytes(integrated.adventure, expected));
  }
}

// A failure to store the AdventureFile turns a success into a diagnostic: no
// summary, no success ResultRecord.
TEST(HostileInput, AdventureFileThatCannotBeStoredIsNoSuccess) {
  const InProcessResult standalone = driver::RunInProcess("EOF", {.adventureStores = false});
  EXPECT_EQ(standalone.exitStatus, 1);
  EXPECT_TRUE(SameText(standalone.console, "EOF\nError while writing output file\n"));

  const InProcessResult integrated = driver::RunInProcess(
      "EOF", {.mode = driver::Mode::kIntegrated, .adventureStores = false});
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
      "IF", "ELSE", "ENDIF", "GOTO", "GOSUB", "ONCRASH", "L1", "L2", "L1:", "L2:", ":",
      "PRINT", "PRINTVAR", "VIEW", "SETVAR", "MOVEVAR", "WAIT", "SETPOSITION", "EOF", "MENU",
      "GEARUP", "KEY", "COM", "XPNDR", "VARTEST", "ALTITUDE", "A", "b", "MEM[", "]", "MEM[12]",
      ":=", "=", "+", "^", "\"", "\"x\"", "(", ")", ",", ";", "5", "-1", "$FF", "1.5", "1E39",
      "121.75", ".", "\t", "\r", "\n", "\r\n", "\x1A", "\0"s, "\xFF", "\x80"};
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
