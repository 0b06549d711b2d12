// list, check and graph over scripts of any bytes: the fuzz corpus, the
// example, and byte soup. None may crash, and what each shows must agree
// with the compilation: the listing's bytes are the AdventureFile, check has
// one error exactly when the compilation failed, every place lies in the
// script, and every record is in one block of the graph.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "source/editor_lines.h"
#include "tool/flow/from_script.h"
#include "tool/flow/graph.h"
#include "tool/script/check.h"
#include "tool/script/compilation.h"
#include "tool/script/listing.h"
#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

using namespace std::string_literals;

// The bytes that the listing's rows show, in order.
std::vector<std::uint8_t> ListedBytes(const std::string& listing) {
  // Columns 12 to 34 hold at most eight bytes as two hex digits with a blank between: 8 * 2 + 7 =
  // 23 columns, so the field ends before column 35.
  constexpr std::size_t kBytesBegin = 12;
  constexpr std::size_t kBytesEnd = 35;
  std::vector<std::uint8_t> bytes;
  std::size_t begin = 0;
  // A row counts only when a line feed ends it; text after the last one is not looked at.
  for (std::size_t end; (end = listing.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string row = listing.substr(begin, end - begin);
    // The size test has to come first: it keeps row[0] valid for an empty row, and substr would
    // throw if the row ended before kBytesBegin.
    if (row.size() < kBytesBegin || row[0] != ' ') continue;  // the diagnostic
    const std::string field = row.substr(kBytesBegin, kBytesEnd - kBytesBegin);
    // Steps from pair to pair: in "09 00 04 00" the pairs start at 0, 3, 6 and 9. A blank where a
    // pair should start is padding and ends the row's bytes.
    for (std::size_t at = 0; at + 1 < field.size() && field[at] != ' '; at += 3)
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(field.substr(at, 2), nullptr, 16)));
  }
  return bytes;
}

// An offset equal to the script's size is allowed, so a range may end, or stand empty, at the end
// of the script. The ASSERTs leave only this helper; the caller goes on to its next check.
void ExpectInScript(const SourceRange& range, std::string_view script,
                    const source::EditorLines& lines) {
  ASSERT_LE(range.begin.offset, range.end.offset);
  ASSERT_LE(range.end.offset, script.size());
  // The whole place is compared, not just the offset, so it must equal what EditorLines works out
  // for that offset on its own.
  ASSERT_EQ(range.begin, lines.PlaceOf(range.begin.offset));
  ASSERT_EQ(range.end, lines.PlaceOf(range.end.offset));
}

// Returns void because the ASSERT macros need that. A failed one ends the checks for this script
// only, and the calling test goes on with the next.
void ExpectAgreement(const std::string& script) {
  const Compilation compilation = Compile(script);
  source::EditorLines lines;
  lines.Feed(script);

  const std::string listing = Listing("s.txt", script, compilation);
  if (compilation.succeeded) {
    ASSERT_EQ(ListedBytes(listing), compilation.adventure);
  } else {
    // A failed compilation has no bytes to compare, so the listing need only contain a diagnostic
    // under the name given to Listing above.
    ASSERT_NE(listing.rfind("s.txt:"), std::string::npos);
  }

  std::size_t errors = 0;
  // Findings must come in the order of their begin offsets. Two at the same offset are fine, and
  // starting from 0 lets the first one pass.
  std::uint64_t lastOffset = 0;
  for (const Finding& finding : CheckScript(script)) {
    errors += finding.severity == Severity::kError ? 1 : 0;
    ExpectInScript(finding.range, script, lines);
    for (const RelatedPlace& related : finding.related)
      ExpectInScript(related.range, script, lines);
    ASSERT_GE(finding.range.begin.offset, lastOffset);
    lastOffset = finding.range.begin.offset;
  }
  // Findings of other severities may accompany either outcome; only errors are counted.
  ASSERT_EQ(errors, compilation.succeeded ? 0u : 1u);

  if (!compilation.succeeded) return;
  const FlowInput flow = FlowOfScript(script, compilation);
  const FlowGraph graph = BuildFlowGraph(flow.records, flow.labels, flow.end);
  // A record left out of the blocks, or shown in two of them, would move this sum away from the
  // number of records.
  std::size_t shown = 0;
  for (const FlowNode& node : graph.nodes) shown += node.lines.size();
  ASSERT_EQ(shown, flow.records.size());
  for (const FlowEdge& edge : graph.edges) {
    // Edges name their ends by index into graph.nodes, not by script offset, so the number of
    // nodes is the bound.
    ASSERT_LT(edge.from, graph.nodes.size());
    ASSERT_LT(edge.to, graph.nodes.size());
  }
  ASSERT_FALSE(WriteDot(graph, "s.txt").empty());
}

TEST(HostileLook, AgreesOnTheCorpusAndTheExample) {
  std::vector<std::filesystem::path> scripts{VELDOR_EXAMPLES_DIR "/lesson.txt"};
  for (const auto& entry : std::filesystem::directory_iterator(VELDOR_FUZZ_CORPUS_DIR))
    scripts.push_back(entry.path());
  // Guards against a corpus folder that is nearly empty, where the loop would pass having tried
  // next to nothing. The example is one of the paths, so at least ten must come from the corpus.
  ASSERT_GT(scripts.size(), 10u);
  for (const auto& path : scripts) {
    SCOPED_TRACE(path.filename().string());
    ExpectAgreement(testing::ReadFile(path));
  }
}

// Pieces of the language and stray bytes glued together.
std::string Soup(std::mt19937& random) {
  // The NUL piece needs its s suffix: from a plain literal the string would stop at the NUL and be
  // empty.
  static const std::vector<std::string> kPieces = {
      "IF",      "ELSE",  "ENDIF", "GOTO",   "GOSUB", "ONCRASH",  "ONSTALL", "L1",
      "L2",      "L1:",   "L2:",   ":",      "PRINT", "PRINTVAR", "VIEW",    "SETVAR",
      "MOVEVAR", "WAIT",  "EOF",   "RETURN", "RESET", "GEARUP()", "KEY",     "COM",
      "XPNDR",   "ADF",   "DME",   "A",      "b",     "MEM[",     "]",       "MEM[70000]",
      ":=",      "+",     "\"",    "\"x\"",  "(",     ")",        ",",       ";",
      "5",       "70000", "-1",    "$FF",    "1.5",   "40000",    "121.996", "250",
      "12345",   "\t",    "\r",    "\n",     "\r\n",  "\x1A",     "\0"s,     "\xEF\xBB\xBF",
      "\xFF"};
  // Gives 0 to n - 1, both included. n must not be 0, or n - 1 wraps round to the largest size_t.
  auto below = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::string script;
  for (std::size_t i = 0, pieces = 1 + below(60); i < pieces; ++i) {
    // One piece in twelve is a single byte of any value, the rest come from the table.
    script += below(12) == 0 ? std::string(1, static_cast<char>(below(256)))
                             : kPieces[below(kPieces.size())];
    // Of the eight values, 0 to 3 add a blank, 4 adds a line end and 5 to 7 add nothing, so that
    // neighbours can fuse: "L1" and "5" become "L15".
    if (const std::size_t separator = below(8); separator < 4)
      script += ' ';
    else if (separator == 4)
      script += "\r\n";
  }
  return script;
}

TEST(HostileLook, AgreesOnByteSoup) {
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  std::mt19937 random(20250101);
  for (int round = 0; round < 3000; ++round) {
    const std::string script = Soup(random);
    // PrintToString escapes unprintable bytes, so a failure shows the script in readable form.
    SCOPED_TRACE(::testing::PrintToString(script));
    ExpectAgreement(script);
  }
}

}  // namespace
}  // namespace veldor::tool
