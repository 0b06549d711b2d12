// The line reader and the token scanner: lines, words, comments, single
// characters, quoted texts and constants, read straight from a script held in
// memory, and the same rules seen end to end through whole runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/diagnostics.h"
#include "source/scanner.h"
#include "source/script_input.h"
#include "test_support.h"

namespace veldor {
namespace {

using testing::CompileIntegrated;
using testing::FailureOf;
using testing::Hex;
using testing::HexOf;

// A scanner over a script in memory, with the lines it echoes.
class ScannerTest : public ::testing::Test {
 protected:
  void Open(std::string script) {
    script_ = std::move(script);
    scanner_.reset();
    echo_.emplace();
    input_.emplace(script_);
    scanner_.emplace(*input_, &*echo_);
  }
  // Opens the script and reads its first line.
  void OpenAndRead(std::string script) {
    Open(std::move(script));
    ASSERT_TRUE(scanner().ReadLine());
  }

  source::Scanner& scanner() { return *scanner_; }
  std::string Echo() { return echo_->Text(); }

 private:
  std::string script_;
  std::optional<StringSink> echo_;
  std::optional<source::MemoryScript> input_;
  std::optional<source::Scanner> scanner_;
};

void ExpectFailure(const std::optional<Diagnostic>& failure, ErrorCode code,
                   const std::string& message) {
  ASSERT_TRUE(failure.has_value()) << "expected: " << message;
  EXPECT_EQ(static_cast<int>(failure->code), static_cast<int>(code));
  EXPECT_EQ(failure->message, message);
}

// --- The line reader ---------------------------------------------------------

struct LineCase {
  const char* name;
  std::string script;
  std::vector<std::string> lines;
};

// Each line, its echo and its span: the span counts every line as its length
// (at most 255) + 2, whatever its real line end was.
TEST_F(ScannerTest, SplitsTheScriptIntoLines) {
  const std::string a255(255, 'a');
  const LineCase cases[] = {
      {"CR", "A\rB", {"A", "B"}},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"empty lines", "\r\n\r\nX", {"", "", "X"}},
      {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
      {"only one LF belongs to the CR", "A\r\n\nB", {"A", "\nB"}},
      {"LF before CR", "A\n\rB", {"A\n", "B"}},
      {"lone LFs in a line ended by CR", "A\nB\nC\r\nD", {"A\nB\nC", "D"}},
      {"last line without CR", "one\r\nlast line", {"one", "last line"}},
      {"empty script", "", {}},
      {"bytes kept as they are", "a\tb\x01\xFF\x7F", {"a\tb\x01\xFF\x7F"}},
      {"Ctrl-Z mid-line",
       "AB\x1A"
       "CD\r\nEF",
       {"AB"}},
      {"Ctrl-Z at the start",
       "\x1A"
       "AB\r\n",
       {}},
      {"Ctrl-Z at a line start",
       "A\r\n\x1A"
       "B\r\n",
       {"A"}},
      {"Ctrl-Z after the CR", "A\r\x1A\nB", {"A"}},
      {"Ctrl-Z at the end", "A\r\n\x1A", {"A"}},
      {"255 characters", a255 + "\r\nB", {a255, "B"}},
      {"300 characters", std::string(300, 'b') + "\r\nC", {std::string(255, 'b'), "C"}},
      {"256 characters, no CR", std::string(256, 'c'), {std::string(255, 'c')}},
      {"CR beyond 255", std::string(270, 'e') + "\rF", {std::string(255, 'e'), "F"}},
      {"Ctrl-Z beyond 255",
       std::string(280, 'd') + "\x1A"
                               "zz",
       {std::string(255, 'd')}},
      {"a lone LF in a line cut at 255",
       std::string(200, 'f') + "\n" + std::string(99, 'g') + "\r",
       {std::string(200, 'f') + "\n" + std::string(54, 'g')}},
      {"a later line of LF-only lines", "A\r\nB\nC", {"A", "B\nC"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.script);
    std::string echo;
    std::uint32_t end = 0;
    for (const std::string& line : c.lines) {
      ASSERT_TRUE(scanner().ReadLine());
      EXPECT_EQ(scanner().LineBuffer(), line);
      EXPECT_EQ(scanner().LineCursor(), 1u);
      const std::uint32_t start = end;
      end += static_cast<std::uint32_t>(line.size()) + 2;
      EXPECT_EQ(scanner().CurrentLineSpan().start, start);
      EXPECT_EQ(scanner().CurrentLineSpan().end, end);
      echo += line + "\n";
    }
    // The end of the script leaves the last line in place, as often as asked.
    EXPECT_FALSE(scanner().ReadLine());
    EXPECT_FALSE(scanner().ReadLine());
    EXPECT_EQ(scanner().LineBuffer(), c.lines.empty() ? "" : c.lines.back());
    EXPECT_EQ(Echo(), echo);
  }
}

// A script whose first line runs to the end of the script or a Ctrl-Z
// without meeting a CR, and holds an LF, kept or dropped, was saved with LF
// line ends: its first read refuses it, before the line is echoed or
// counted. A CR anywhere before the first Ctrl-Z, or no LF at all, leaves the
// script to the line rules.
TEST_F(ScannerTest, RefusesAScriptOfLfOnlyLines) {
  const std::string x300(300, 'x');
  const struct {
    const char* name;
    std::string script;
  } refused[] = {
      {"LF-only lines", "RESET\nRETURN\n"},
      {"one LF", "\n"},
      {"LF-only lines ended by a Ctrl-Z", "A\nB\x1A"},
      {"a CR only after the Ctrl-Z", "A\nB\x1A\r\n"},
      {"an LF only past the 255th character", x300 + "\nB"},
      {"an LF in the first of many blocks", "A\n" + std::string(200000, 'y')},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Open(c.script);
    ExpectFailure(FailureOf([&] { scanner().ReadLine(); }), ErrorCode::kLineEndsLfOnly,
                  "Line ends are LF only: save the script with CR LF line ends");
    EXPECT_EQ(Echo(), "");
    EXPECT_EQ(scanner().CurrentLineSpan().end, 0u);  // nothing counted
  }
}

// --- NextToken ---------------------------------------------------------------

TEST_F(ScannerTest, NextTokenSkipsEmptyAndBlankLines) {
  OpenAndRead("\r\n  \t\r\n\r\n\t  WORD rest\r\n \r\n");
  std::string_view word;
  ASSERT_TRUE(scanner().NextToken(word));
  EXPECT_EQ(word, "WORD");
  EXPECT_EQ(scanner().LineBuffer(), "\t  WORD rest");
  EXPECT_EQ(scanner().LineCursor(), 8u);
  ASSERT_TRUE(scanner().NextToken(word));
  EXPECT_EQ(word, "rest");
  EXPECT_EQ(scanner().LineCursor(), 13u);
  // Only a blank line is left: the script ends, with no word.
  EXPECT_FALSE(scanner().NextToken(word));
  EXPECT_EQ(word, "");
  EXPECT_EQ(scanner().LineBuffer(), " ");
  EXPECT_EQ(scanner().LineCursor(), 1u);
}

// Eight characters at a time, and the rest one by one: a byte is a blank
// only as TAB or space itself, not as one of the bytes above 127 that share
// its low seven bits.
TEST(LeadingBlanks, CountsTabsAndSpacesOnly) {
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"", 0},
      {";", 0},
      {" ", 1},
      {"\t\t; trim", 2},
      {"        ", 8},
      {"        x", 8},
      {"         ", 9},
      {"\t \t \t \t \t \t \t \t ;", 16},
      {std::string_view("   \0 ", 5), 3},
      {"\x89\t", 0},
      {" \xA0       ", 1},
      {"       \xA0", 7},
  };
  for (const auto& [text, count] : cases) {
    SCOPED_TRACE(testing::HexOf(std::vector<std::uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(source::LeadingBlanks(text), count);
  }
}

struct SkipCase {
  const char* line;
  bool found;
  std::size_t cursor;
};

// SkipBlanks never moves the cursor past the last character of the line.
TEST_F(ScannerTest, SkipBlanksStopsAtTheLastCharacter) {
  const SkipCase cases[] = {
      {"", false, 1}, {"a", true, 1}, {"  \ta", true, 4}, {"   ", false, 3}, {" \t", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    OpenAndRead(std::string(c.line) + "\r\n");
    EXPECT_EQ(scanner().SkipBlanks(), c.found);
    EXPECT_EQ(scanner().LineCursor(), c.cursor);
  }
  // A cursor already past the end stays where it is.
  OpenAndRead("ab");
  char ch = 0;
  while (scanner().NextChar(ch)) {
  }
  EXPECT_EQ(scanner().LineCursor(), 4u);
  EXPECT_FALSE(scanner().SkipBlanks());
  EXPECT_EQ(scanner().LineCursor(), 4u);
}

struct WordCase {
  const char* name;
  std::string line;
  std::string word;
  std::size_t cursor;  // where the word leaves the cursor
};

TEST_F(ScannerTest, AWordEndsAtATokenDelimiter) {
  const WordCase cases[] = {
      {"whole line", "ABC", "ABC", 4},
      {"blank", "  ab cd", "ab", 5},
      {"TAB", "ab\tcd", "ab", 3},
      {"double quote", "A\"x", "A", 2},
      {"open parenthesis", "A(x", "A", 2},
      {"close parenthesis", "A)x", "A", 2},
      {"comma", "A,x", "A", 2},
      {"semicolon", "A;x", "A", 2},
      {"no delimiters", "A:=B[1]+C", "A:=B[1]+C", 10},
      {"a lone LF is a character", "A\nB C\r\n", "A\nB", 4},
      {"bytes above 127", "x\xE4y z", "x\xE4y", 4},
      {"up to the last of 255", std::string(250, ' ') + "ABCDE", "ABCDE", 256},
      {"255 characters", std::string(255, 'W'), std::string(255, 'W'), 256},
      {"cut from 300", std::string(300, 'V'), std::string(255, 'V'), 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenAndRead(c.line);
    std::string_view word;
    ASSERT_TRUE(scanner().NextToken(word));
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(scanner().LineCursor(), c.cursor);
  }
}

// The end of a word is looked for several characters at a time: every
// length up to past two such steps ends where it should, at each delimiter
// and at the end of the line.
TEST_F(ScannerTest, AWordOfAnyLengthEndsAtItsDelimiter) {
  for (std::size_t length = 1; length <= 10; ++length) {
    const std::string wordText = std::string(length - 1, 'W') + "Z";
    for (const std::string_view after : {" x", "\tx", "\"x", "(x", ")x", ",x", ";x", ""}) {
      SCOPED_TRACE(std::to_string(length) + " then '" + std::string(after) + "'");
      OpenAndRead(" " + wordText + std::string(after));
      std::string_view word;
      ASSERT_TRUE(scanner().NextToken(word));
      EXPECT_EQ(word, wordText);
      EXPECT_EQ(scanner().LineCursor(), length + 2);
    }
  }
}

TEST_F(ScannerTest, NextTokenGivesNoWordAtAComment) {
  OpenAndRead("   ; remark\r\nNEXT");
  std::string_view word = "old";
  EXPECT_FALSE(scanner().NextToken(word));
  EXPECT_EQ(word, "");
  EXPECT_EQ(scanner().LineCursor(), 4u);
  EXPECT_EQ(scanner().LineBuffer(), "   ; remark");  // the next line is not read

  // A ';' right after a word ends the word and then begins the comment.
  OpenAndRead("ABC;def");
  ASSERT_TRUE(scanner().NextToken(word));
  EXPECT_EQ(word, "ABC");
  EXPECT_FALSE(scanner().NextToken(word));
  EXPECT_EQ(scanner().LineCursor(), 4u);
}

TEST_F(ScannerTest, AWordCannotStartWithAQuoteOrPunctuation) {
  for (const std::string start : {"\"", "(", ")", ","}) {
    SCOPED_TRACE(start);
    for (const std::string& script : {"  " + start + "x", "\r\n \r\n" + start}) {
      OpenAndRead(script);
      std::string_view word;
      ExpectFailure(FailureOf([&] { scanner().NextToken(word); }), ErrorCode::kSyntaxError,
                    "Syntax error");
    }
  }
}

// --- ExpectChar --------------------------------------------------------------

TEST_F(ScannerTest, ExpectCharReadsFurtherLines) {
  OpenAndRead("SETVAR\r\n\r\n \t\r\n(A");
  std::string_view word;
  ASSERT_TRUE(scanner().NextToken(word));
  scanner().ExpectChar('(');
  EXPECT_EQ(scanner().LineBuffer(), "(A");
  EXPECT_EQ(scanner().LineCursor(), 2u);

  // The character may touch the word before it; ';' is an ordinary character.
  OpenAndRead("A(B) ;");
  ASSERT_TRUE(scanner().NextToken(word));
  scanner().ExpectChar('(');
  ASSERT_TRUE(scanner().NextToken(word));
  EXPECT_EQ(word, "B");
  scanner().ExpectChar(')');
  scanner().ExpectChar(';');
  EXPECT_EQ(scanner().LineCursor(), 7u);
}

TEST_F(ScannerTest, ExpectCharDoesNotSkipACommentLine) {
  OpenAndRead("\r\n; c\r\n(");
  ExpectFailure(FailureOf([&] { scanner().ExpectChar('('); }), ExpectedCharacter('('),
                "'(' expected");
  EXPECT_EQ(scanner().LineBuffer(), "; c");
  EXPECT_EQ(scanner().LineCursor(), 1u);
}

TEST_F(ScannerTest, ExpectCharNamesTheMissingCharacter) {
  for (const char ch : {'(', ')', ',', '"', ':', '=', ']'}) {
    SCOPED_TRACE(std::string(1, ch));
    OpenAndRead("  x)");
    ExpectFailure(FailureOf([&] { scanner().ExpectChar(ch); }), ExpectedCharacter(ch),
                  std::string("'") + ch + "' expected");
    EXPECT_EQ(scanner().LineCursor(), 3u);  // still on the x
  }
}

TEST_F(ScannerTest, ExpectCharAtTheEndOfTheScript) {
  OpenAndRead("   \r\n\r\n\t");
  ExpectFailure(FailureOf([&] { scanner().ExpectChar(')'); }), ErrorCode::kUnexpectedEnd,
                "Unexpected end of file");
}

// --- NextChar ----------------------------------------------------------------

TEST_F(ScannerTest, NextCharStaysOnTheLine) {
  OpenAndRead("  a ;\"\t\r\nc");
  char ch = 0;
  ASSERT_TRUE(scanner().NextChar(ch));
  EXPECT_EQ(ch, 'a');
  EXPECT_EQ(scanner().LineCursor(), 4u);
  // ';' and '"' are ordinary characters here.
  ASSERT_TRUE(scanner().NextChar(ch));
  EXPECT_EQ(ch, ';');
  ASSERT_TRUE(scanner().NextChar(ch));
  EXPECT_EQ(ch, '"');
  EXPECT_EQ(scanner().LineCursor(), 7u);
  // Only a TAB is left: the line is used up and the next one is not read.
  EXPECT_FALSE(scanner().NextChar(ch));
  EXPECT_EQ(scanner().LineCursor(), 9u);
  EXPECT_EQ(scanner().LineBuffer(), "  a ;\"\t");
}

TEST_F(ScannerTest, NextCharAtTheEndOfA255CharacterLine) {
  OpenAndRead(std::string(254, ' ') + "x");
  scanner().SkipRestOfLine();
  EXPECT_EQ(scanner().LineCursor(), 255u);
  char ch = 0;
  ASSERT_TRUE(scanner().NextChar(ch));
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(scanner().LineCursor(), 256u);
  // A failed NextChar leaves the cursor one further.
  EXPECT_FALSE(scanner().NextChar(ch));
  EXPECT_EQ(scanner().LineCursor(), 257u);

  // Stepping back reads the same character again.
  OpenAndRead("ab");
  ASSERT_TRUE(scanner().NextChar(ch));
  scanner().StepBack();
  ASSERT_TRUE(scanner().NextChar(ch));
  EXPECT_EQ(ch, 'a');
}

TEST_F(ScannerTest, NextCharOnAnEmptyLine) {
  OpenAndRead("\r\nabc");
  char ch = 0;
  EXPECT_FALSE(scanner().NextChar(ch));
  EXPECT_EQ(scanner().LineBuffer(), "");
}

// --- ReadQuotedText ----------------------------------------------------------

struct QuotedCase {
  const char* line;
  bool closed;
  const char* text;  // when closed
  std::size_t cursor;
};

TEST_F(ScannerTest, ReadQuotedTextRunsToTheNextQuoteOnTheLine) {
  const QuotedCase cases[] = {
      {"abc", false, "", 4},
      {"", false, "", 1},
      {"\"rest", true, "", 2},
      {"Hi; there (x,y)\"after", true, "Hi; there (x,y)", 17},
      {"  two\t \"", true, "  two\t ", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    OpenAndRead(std::string(c.line) + "\r\nmore\"");
    std::string_view text;
    EXPECT_EQ(scanner().ReadQuotedText(text), c.closed);
    if (c.closed) {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(scanner().LineCursor(), c.cursor);
    EXPECT_EQ(scanner().LineBuffer(), c.line);  // never the next line
  }
}

TEST_F(ScannerTest, QuotedTextAfterItsOpeningQuote) {
  OpenAndRead("PRINT  \"Hello\" X");
  std::string_view word;
  ASSERT_TRUE(scanner().NextToken(word));
  scanner().ExpectChar('"');
  std::string_view text;
  ASSERT_TRUE(scanner().ReadQuotedText(text));
  EXPECT_EQ(text, "Hello");
  EXPECT_EQ(scanner().LineCursor(), 15u);
}

// --- ReadInteger and ReadReal ------------------------------------------------

TEST_F(ScannerTest, ConstantsEndAtADelimiterAndMayStandOnALaterLine) {
  OpenAndRead("10,20");
  std::int16_t integer = 0;
  ASSERT_TRUE(scanner().ReadInteger(integer));
  EXPECT_EQ(integer, 10);
  EXPECT_EQ(scanner().LineCursor(), 3u);  // the ',' is left for the caller

  OpenAndRead("\r\n \r\n  $7fff)");
  ASSERT_TRUE(scanner().ReadInteger(integer));
  EXPECT_EQ(integer, 32767);
  EXPECT_EQ(scanner().LineCursor(), 8u);

  OpenAndRead("\t-1.5E1)");
  double real = 0;
  ASSERT_TRUE(scanner().ReadReal(real));
  EXPECT_DOUBLE_EQ(real, -15.0);
  EXPECT_EQ(scanner().LineCursor(), 8u);
}

TEST_F(ScannerTest, NoConstantWhereThereIsNoWord) {
  for (const char* script : {"; only a remark", "  \r\n\r\n"}) {
    SCOPED_TRACE(script);
    OpenAndRead(script);
    std::int16_t integer = 99;
    EXPECT_FALSE(scanner().ReadInteger(integer));
    EXPECT_EQ(integer, 99);
    OpenAndRead(script);
    double real = 9.5;
    EXPECT_FALSE(scanner().ReadReal(real));
    EXPECT_EQ(real, 9.5);
  }
}

TEST_F(ScannerTest, AWordThatIsNoConstant) {
  for (const char* word : {"12x", "1.5", "2147483648", "A"}) {
    SCOPED_TRACE(word);
    OpenAndRead(word);
    std::int16_t integer = 0;
    ExpectFailure(FailureOf([&] { scanner().ReadInteger(integer); }), ErrorCode::kBadConstant,
                  "Error in constant");
  }
  for (const char* word : {"1E39", "1.2.3", "$10", "A"}) {
    SCOPED_TRACE(word);
    OpenAndRead(word);
    double real = 0;
    ExpectFailure(FailureOf([&] { scanner().ReadReal(real); }), ErrorCode::kBadConstant,
                  "Error in constant");
  }
}

// --- Whole runs --------------------------------------------------------------

struct RunCase {
  const char* name;
  std::string script;
  std::string console;  // standalone: the echo, then the report
  const char* adventure;
};

TEST(ScriptLines, EchoedAndCompiledAsTheReaderCutsThem) {
  const std::string blanks250(250, ' ');
  const RunCase cases[] = {
      {"every line echoed, blank and comment lines too", "RESET\r\n\r\n  ; note\r\nRETURN",
       "RESET\n\n  ; note\nRETURN\n"
       "Total length (bytes) : 8\nNumber of labels : 0\nCompilation Successful\n",
       "0F 00 04 00 09 00 08 00"},
      // What lies beyond the 255th character is neither echoed nor compiled.
      {"300 characters", blanks250 + "RESET ENDIF ENDIF ENDIF ENDIF ENDIF ENDIF ENDIF ENDIF",
       blanks250 + "RESET\n"
                   "Total length (bytes) : 4\nNumber of labels : 0\nCompilation Successful\n",
       "0F 00 04 00"},
      {"Ctrl-Z mid-line", "RESET\x1A ENDIF\r\nENDIF",
       "RESET\nTotal length (bytes) : 4\nNumber of labels : 0\nCompilation Successful\n",
       "0F 00 04 00"},
      {"Ctrl-Z at a line start",
       "RESET\r\n\x1A"
       "ENDIF\r\n",
       "RESET\nTotal length (bytes) : 4\nNumber of labels : 0\nCompilation Successful\n",
       "0F 00 04 00"},
      // Without a CR between them, two statement words are one word.
      {"a lone LF", "RESET\nRETURN\r\n", "RESET\nRETURN\nUnknown statement\n", "13 00"},
      // A script of LF-only lines is refused before its one line is echoed.
      {"only LF", "RESET\nRETURN\n",
       "Line ends are LF only: save the script with CR LF line ends\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = testing::Compile(c.script);
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(HexOf(result.adventure), HexOf(Hex(c.adventure)));
  }
}

TEST(ScriptLines, IntegratedModeEchoesNothing) {
  const auto result = CompileIntegrated("RESET\r\n; note\r\nRETURN\r\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.console, "");
  EXPECT_EQ(HexOf(result.adventure), "0F 00 04 00 09 00 08 00");
  EXPECT_EQ(result.resultRecord.size(), driver::kSuccessRecordSize);
}

// The ResultRecord places a line by the bytes counted for the lines before it:
// a line of 300 characters counts as 255 + 2.
TEST(ScriptLines, ALongLineCountsAs257BytesInTheResultRecord) {
  const auto result = CompileIntegrated(";" + std::string(299, 'x') + "\r\nENDIF\r\nRESET");
  EXPECT_EQ(result.exitStatus, 1);
  ASSERT_EQ(result.resultRecord.size(), driver::kErrorRecordSize);
  EXPECT_EQ(result.resultRecord[0], 16);  // "Endif without if"
  EXPECT_EQ(HexOf(std::vector<std::uint8_t>(result.resultRecord.begin() + 100,
                                            result.resultRecord.end())),
            "01 01 08 01");  // LineStart 257, LineEnd 264
}

TEST(Smoke, EofRecord) {
  const auto result = driver::RunInProcess("EOF");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.adventure, (std::vector<std::uint8_t>{0, 0, 4, 0}));
}

}  // namespace
}  // namespace veldor
