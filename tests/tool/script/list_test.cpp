// The listing: each line beside the offset and final bytes of what its
// statements compiled to, in fixed columns; after an error, the lines up to
// the fault and the diagnostic as check prints it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tool/script/compilation.h"
#include "tool/script/listing.h"
#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

namespace fs = std::filesystem;
using testing::ExpectOutcome;
using testing::kBroken;
using testing::kClean;
using testing::Outcome;
using testing::ReadFile;

// The listing of a compilation that kept everything, with its places; the
// list command's, whose compilation keeps only how it ended and whose
// statements a lister beside it keeps, must be the same.
std::string ListingOf(std::string_view script) {
  std::string listing = Listing("s.txt", script, Compile(script));
  // Compile gets the lister by pointer and Statements() is read after it returns, so the lister
  // has to outlive the compilation.
  StatementLister lister(script.size());
  // With statements and places switched off, the lean result cannot supply the rows itself; they
  // have to come from the lister.
  const Compilation lean = Compile(
      script,
      {.tokens = {}, .stretches = false, .statements = false, .fixUps = false, .places = false},
      &lister);
  // Comparing inside the helper puts every row of both tables below through the two routes. A
  // mismatch is reported without stopping, and the full compilation's listing is still what the
  // caller checks.
  EXPECT_EQ(Listing("s.txt", script, lean, lister.Statements()), listing);
  return listing;
}

// Checked by eye against the records once, then kept.
TEST(Listing, OfTheExampleMatchesItsGolden) {
  // The script must not come back empty: an empty script lists as nothing, which would match an
  // equally empty golden.
  const std::string script = ReadFile(VELDOR_EXAMPLES_DIR "/lesson.txt");
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(Listing("lesson.txt", script, Compile(script)),
            ReadFile(VELDOR_TOOL_GOLDEN_DIR "/lesson.lst"));
}

// In the WAIT, PRINT and RETURN rows the third and fourth bytes give the offset just past the
// record, low byte first: the RETURN at 0008 holds 0C 00 and is four bytes long. GOTO L holds 00
// 00 there, the offset of its label.
TEST(Listing, ShowsEachLineBesideItsRecords) {
  const struct {
    const char* name;
    std::string script;
    // The line number fills six columns, the offset four hex digits, and up to eight bytes follow;
    // the script's text starts in column 41. A dash after the eighth byte says that more follow.
    // Rows without text end after their last byte or number, with no trailing blanks.
    std::string listing;
  } cases[] = {
      {"a statement over two lines on its first, the next one on the last",
       "WAIT(\r\n1) RETURN\r\n",
       "     1 0000 06 00 08 00 00 00 01 00     WAIT(\n"
       "     2 0008 09 00 0C 00                 1) RETURN\n"},
      {"more than eight bytes go on in rows of their own, each with its offset",
       "PRINT \"abcdefghij\"\r\n",
       "     1 0000 04 00 0F 00 61 62 63 64-    PRINT \"abcdefghij\"\n"
       "     1 0008 65 66 67 68 69 6A 00\n"},
      {"a line that compiles to nothing but a label shows where it stands", "L:\r\nGOTO L\r\n",
       "     1 0000                             L:\n"
       "     2 0000 02 00 00 00                 GOTO L\n"},
      {"control characters as ^ and a letter, a TAB as it is",
       "PRINT \"a\x01"
       "b\"\r\n\tRETURN\r\n\x1A"
       "after\x7F\r\n",
       "     1 0000 04 00 08 00 61 01 62 00     PRINT \"a^Ab\"\n"
       "     2 0008 09 00 0C 00                 \tRETURN\n"
       "     3                                  ^Zafter^?\n"},
      {"...anywhere in a long text, and bytes above 127 as they are",
       "; a remark longer than a few words\x01, a\ttab, \x1F\x7F and \xE9 as it is\r\n",
       "     1                                  ; a remark longer than a few words^A, a\ttab, ^_^? "
       "and "
       "\xE9 as it is\n"},
      {"lines as an editor counts them: a lone LF and a lone CR each end one",
       "PRINT \"x\ny\" RETURN\rRETURN",
       "     1 0000 04 00 08 00 78 0A 79 00     PRINT \"x\n"
       "     2 0008 09 00 0C 00                 y\" RETURN\n"
       "     3 000C 09 00 10 00                 RETURN\n"},
      {"an empty line and a remark have a number only", "\r\n; note\r\n",
       "     1\n"
       "     2                                  ; note\n"},
      {"an empty script lists nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListingOf(c.script), c.listing);
  }
}

TEST(Listing, StopsAtTheFaultAndGivesTheDiagnostic) {
  const struct {
    const char* name;
    std::string script;
    std::string listing;
  } cases[] = {
      {"a fault stops the listing at its line", "RETURN\r\nWAIT(1 x\r\nRETURN\r\n",
       "     1 0000 09 00 04 00                 RETURN\n"
       "     2                                  WAIT(1 x\n"
       "s.txt:2:8: error: ')' expected\n"},
      {"an error found at the end lists every line, placed at its cause",
       "GOTO FINISH\r\nRETURN\r\n",
       "     1 0000 02 00 02 00                 GOTO FINISH\n"
       "     2 0004 09 00 08 00                 RETURN\n"
       "s.txt:1:6: error: label 'FINISH' not found\n"},
      {"the end of the script, past the last line", "GOTO\r\n\r\n",
       "     1                                  GOTO\n"
       "     2\n"
       "s.txt:3:1: error: Unexpected end of file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ListingOf(c.script), c.listing);
  }
}

// The real program.
class ListCommand : public testing::ToolRun {};

TEST_F(ListCommand, PrintsOrWritesTheListing) {
  Write("lesson.txt", ReadFile(VELDOR_EXAMPLES_DIR "/lesson.txt"));
  const std::string golden = ReadFile(VELDOR_TOOL_GOLDEN_DIR "/lesson.lst");
  const Outcome printed = Run({"list", "lesson.txt"});
  ExpectOutcome(printed, 0, golden, "");

  // With -o the whole listing goes to the file and standard output stays empty.
  const Outcome written = Run({"list", "lesson.txt", "-o", "lesson.lst"});
  ExpectOutcome(written, 0, "", "");
  EXPECT_EQ(ReadFile(work_ / "lesson.lst"), golden);
  // Listing compiles the script, yet it must leave neither of these files behind in the working
  // folder.
  EXPECT_FALSE(fs::exists(work_ / "lesson.adv"));
  EXPECT_FALSE(fs::exists(work_ / "RES.TMP"));
}

TEST_F(ListCommand, OfABrokenScriptEndsInItsDiagnostic) {
  Write("broken.txt", kBroken);
  const std::string listing =
      "     1 0000 09 00 04 00                 RETURN\n"
      "     2                                  WAIT(1 x\n"
      "broken.txt:2:8: error: ')' expected\n";
  const Outcome printed = Run({"list", "broken.txt"});
  // The listing already ends in the diagnostic, so standard error stays empty and the error is not
  // shown twice; only the exit status of 1 marks the failure.
  ExpectOutcome(printed, 1, listing, "");
  // Into a file, the listing is whole and the error is said as well.
  const Outcome written = Run({"list", "-o", "broken.lst", "broken.txt"});
  // Here -o and its file stand before the script, while the other runs put them after it; both
  // orders are accepted.
  ExpectOutcome(written, 1, "", "broken.txt:2:8: error: ')' expected\n");
  EXPECT_EQ(ReadFile(work_ / "broken.lst"), listing);
}

TEST_F(ListCommand, RefusesOutputsItCannotWrite) {
  Write("clean.txt", kClean);
  const Outcome missing = Run({"list", "clean.txt", "-o", "no/such/folder.lst"});
  // The message names the output path as it was given, not the script, which could be read.
  ExpectOutcome(missing, 1, "", "veldor-tool: no/such/folder.lst: No such file or directory\n");
  // The script itself, under another name, is never overwritten.
  const Outcome itself = Run({"list", "clean.txt", "-o", "./clean.txt"});
  EXPECT_EQ(itself.exitStatus, 1);
  // "./clean.txt" and "clean.txt" differ as text, so comparing the two arguments as strings would
  // not catch this.
  EXPECT_EQ(itself.err, "veldor-tool: ./clean.txt: the listing would overwrite the script\n");
  // The refusal has to come before the output is opened for writing, since truncating it would
  // already have lost the script.
  EXPECT_EQ(ReadFile(work_ / "clean.txt"), kClean);
  EXPECT_EQ(Run({"list", "missing.txt"}).err,
            "veldor-tool: missing.txt: No such file or directory\n");
}

// The three refused forms are no script at all, two scripts, even if both are the same file, and
// an -o with no file after it.
TEST_F(ListCommand, UsageErrorsExitWith2) {
  Write("clean.txt", kClean);
  ExpectUsageError({"list"});
  ExpectUsageError({"list", "clean.txt", "clean.txt"});
  ExpectUsageError({"list", "clean.txt", "-o"});
  ExpectHelp("list");
}

}  // namespace
}  // namespace veldor::tool
