// graph: runs of statements as nodes, edges for going on, jumps, calls,
// handlers and both branches of every IF; the DOT text renders in Graphviz.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tool/flow/from_script.h"
#include "tool/flow/graph.h"
#include "tool/script/compilation.h"
#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

// Checks the flow graph at three levels: its nodes and edges, the DOT text written from it, and
// the program's graph command. GraphOf compiles a script and builds the graph from its records,
// labels and end; Described or WriteDot then turns that into text to compare. Render passes DOT
// text to Graphviz itself, to show that it is accepted and not merely as expected. KindName
// supplies the edge names that Described prints.
const char* KindName(EdgeKind kind) {
  switch (kind) {
    case EdgeKind::kNext: return "next";
    case EdgeKind::kTrue: return "true";
    case EdgeKind::kFalse: return "false";
    case EdgeKind::kGoto: return "goto";
    case EdgeKind::kElse: return "else";
    case EdgeKind::kGoSub: return "gosub";
    case EdgeKind::kOnCrash: return "on crash";
    case EdgeKind::kOnStall: return "on stall";
  }
  return "?";
}

// A failed compilation is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value; the graph is then still built.
FlowGraph GraphOf(std::string_view script) {
  const Compilation compilation = Compile(script);
  EXPECT_TRUE(compilation.succeeded);
  const FlowInput flow = FlowOfScript(script, compilation);
  return BuildFlowGraph(flow.records, flow.labels, flow.end);
}

// Each node as "name: line | line", then each edge as "from -kind-> to".
std::string Described(const FlowGraph& graph) {
  std::string text;
  for (const FlowNode& node : graph.nodes) {
    text += node.name + ":";
    for (const std::string& line : node.lines) text += " | " + line;
    text += '\n';
  }
  // Edges hold indices into graph.nodes. Both lists are printed in their own order, so the
  // expected texts pin that order too.
  for (const FlowEdge& edge : graph.edges)
    text += graph.nodes[edge.from].name + " -" + KindName(edge.kind) + "-> " +
            graph.nodes[edge.to].name + '\n';
  return text;
}

TEST(Graph, HasABlockForEachRunAndAnEdgeForEachWayOn) {
  const std::string script =
      "ONCRASH CRASHED\r\n"
      "TOP: IF GEARUP()\r\n"
      "  PRINT \"up\"\r\n"
      "ELSE\r\n"
      "  GOSUB SUB\r\n"
      "  SETVAR(A, 1)\r\n"
      "ENDIF\r\n"
      "ONSTALL SUB GOTO TOP\r\n"
      "SUB: RETURN\r\n"
      "CRASHED: RESET\r\n";
  EXPECT_EQ(Described(GraphOf(script)),
            "line 1: | ONCRASH CRASHED\n"
            "TOP:: | IF GEARUP()\n"
            "line 3: | PRINT \"up\" | ELSE\n"
            "line 5: | GOSUB SUB | SETVAR(A, 1)\n"
            "line 8: | ONSTALL SUB | GOTO TOP\n"
            "SUB:: | RETURN\n"
            "CRASHED:: | RESET\n"
            "line 1 -on crash-> CRASHED:\n"
            "line 1 -next-> TOP:\n"
            "TOP: -false-> line 5\n"
            "TOP: -true-> line 3\n"
            "line 3 -else-> line 8\n"
            "line 5 -gosub-> SUB:\n"
            "line 5 -next-> line 8\n"
            "line 8 -on stall-> SUB:\n"
            "line 8 -goto-> TOP:\n");
}

TEST(Graph, TheEndOfTheFileIsANodeWhenTheFlowReachesIt) {
  EXPECT_EQ(Described(GraphOf("IF GEARUP() GOTO DONE ENDIF\r\nDONE:\r\n")),
            "line 1: | IF GEARUP()\n"
            "line 1: | GOTO DONE\n"
            "DONE::\n"
            "line 1 -false-> DONE:\n"
            "line 1 -true-> line 1\n"
            "line 1 -goto-> DONE:\n");
  // Nothing flows out of RETURN, so EOF is a node without an edge to it.
  EXPECT_EQ(Described(GraphOf("RETURN\r\nEOF\r\n")), "line 1: | RETURN\nline 2: | EOF\n");
  EXPECT_EQ(Described(GraphOf("")), "");
}

TEST(Graph, WritesDotWithTextsEscaped) {
  // The UTF-8 pair C3 A9 stays, while the bytes FF and 01 each become "?". Quotes and backslashes
  // get a backslash, and \l ends each label line left-aligned.
  const std::string script = "A\\B: PRINT \"back\\slash \xC3\xA9 \xFF\x01\" GOTO A\\B\r\n";
  EXPECT_EQ(WriteDot(GraphOf(script), "say \"hi\".txt"),
            "digraph \"say \\\"hi\\\".txt\" {\n"
            "  node [shape=box, fontname=\"monospace\"];\n"
            "  n0 [label=\"A\\\\B:\\lPRINT \\\"back\\\\slash \xC3\xA9 ??\\\"\\lGOTO A\\\\B\\l\"];\n"
            "  n0 -> n0 [label=\"goto\", style=bold];\n"
            "}\n");
}

bool HaveDot() { return std::system("command -v dot > /dev/null 2>&1") == 0; }

// Runs `dot -Tsvg` on the text; its exit status.
int Render(const std::string& dot) {
  std::string path = (std::filesystem::temp_directory_path() / "veldor-graph-XXXXXX").string();
  // mkstemp writes the unique name over the X characters in place, so path has to be modifiable.
  const int descriptor = mkstemp(path.data());
  if (descriptor < 0) return -1;
  close(descriptor);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before dot reads it.
  std::ofstream(path, std::ios::binary) << dot;
  const int status = std::system(("dot -Tsvg '" + path + "' -o /dev/null").c_str());
  std::filesystem::remove(path);
  // system returns a wait status, not an exit status; -1 stands for a dot that did not exit
  // normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Graph, RendersInGraphviz) {
  if (!HaveDot()) GTEST_SKIP() << "Graphviz's dot is not installed";
  const std::string lesson = testing::ReadFile(VELDOR_EXAMPLES_DIR "/lesson.txt");
  // An empty script renders too, as a case below shows, so an example that was not read would
  // otherwise pass unnoticed.
  ASSERT_FALSE(lesson.empty());
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"the example", lesson},
      {"names and texts of any bytes",
       "A\\B{<|>}: PRINT \"\\\\\xFF\xC3\x01{<|>}\" GOTO A\\B{<|>}\r\n"},
      {"an empty script", ""},
      {"the end reached", "GOTO END\r\nEND:\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Render(WriteDot(GraphOf(c.script), c.name)), 0);
  }
}

using testing::ExpectOutcome;
using testing::kBroken;
using testing::kClean;
using testing::Outcome;

// The real program.
class GraphCommand : public testing::ToolRun {};

TEST_F(GraphCommand, PrintsDotOrTheError) {
  Write("clean.txt", kClean);
  Write("broken.txt", kBroken);
  const Outcome graph = Run({"graph", "clean.txt"});
  EXPECT_EQ(graph.exitStatus, 0);
  EXPECT_EQ(graph.out,
            "digraph \"clean.txt\" {\n"
            "  node [shape=box, fontname=\"monospace\"];\n"
            "  n0 [label=\"START:\\lGOTO START\\l\"];\n"
            "  n0 -> n0 [label=\"goto\", style=bold];\n"
            "}\n");
  EXPECT_EQ(graph.err, "");
  const Outcome broken = Run({"graph", "broken.txt"});
  // The error goes to standard error alone, so standard output holds no partial graph.
  ExpectOutcome(broken, 1, "", "broken.txt:2:8: error: ')' expected\n");
}

TEST_F(GraphCommand, UsageErrorsExitWith2) {
  ExpectUsageError({"graph"});
  ExpectUsageError({"graph", "--adv"});
  ExpectUsageError({"graph", "a.txt", "b.txt"});
  ExpectHelp("graph");
}

}  // namespace
}  // namespace veldor::tool
