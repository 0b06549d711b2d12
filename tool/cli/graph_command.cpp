// veldor-tool graph SCRIPT | veldor-tool graph --adv FILE.ADV
#include <ostream>

#include "tool/cli/adventure_file.h"
#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/finding_text.h"
#include "tool/cli/run.h"
#include "tool/cli/script_file.h"
#include "tool/flow/from_adventure.h"
#include "tool/flow/from_script.h"
#include "tool/flow/graph.h"
#include "tool/script/compilation.h"
#include "tool/script/findings.h"

namespace veldor::tool {

namespace {

// The graph of the script, or its error on `err` in `style`.
int GraphScript(std::string_view name, std::string_view script, std::ostream& out,
                std::ostream& err, FindingStyle style) {
  // The same compilation serves both the error check and the flow, so the script is compiled once.
  const Compilation compilation = Compile(script);
  // A refused script leaves `out` untouched: the error goes to `err` and no partial graph is
  // printed.
  if (const auto failure = ErrorOf(script, compilation)) {
    err << RenderFinding(name, script, *failure, style);
    return kExitRefused;
  }
  const FlowInput flow = FlowOfScript(script, compilation);
  out << WriteDot(BuildFlowGraph(flow.records, flow.labels, flow.end), name);
  return kExitDone;
}

}  // namespace

// The empty style has both flags false, so RenderFinding falls back to FormatFindingWithNotes: no
// source lines, no escape sequences.
int GraphScriptBytes(std::string_view name, std::string_view script, std::ostream& out,
                     std::ostream& err) {
  return GraphScript(name, script, out, err, {});
}

int RunGraph(const Arguments& parsed, std::ostream& out, std::ostream& err,
             const Console& console) {
  // Both forms take exactly one operand, since --adv is only tested for presence: in `graph --adv
  // X.ADV` the operand is X.ADV. RunTool catches the UsageError and puts "graph: " before its
  // reason.
  if (parsed.operands.size() != 1) throw UsageError{"expects one SCRIPT, or --adv and one FILE"};
  const std::string_view path = parsed.operands[0];
  if (parsed.Has("--adv")) {
    const std::string file(path);
    const auto bytes = ReadAdventureFile(file, err);
    if (!bytes) return kExitRefused;
    const AdventureReading reading = ReadAdventure(*bytes);
    if (reading.refusal) {
      ReportRefusal(file, *reading.refusal, err);
      return kExitRefused;
    }
    const FlowInput flow = FlowOfAdventure(reading);
    out << WriteDot(BuildFlowGraph(flow.records, flow.labels, flow.end), path);
    return kExitDone;
  }
  const auto script = ReadScript(path, err);
  if (!script) return kExitRefused;
  // The style follows the error stream, so with `out` redirected to a file, errors can still be
  // coloured on a terminal.
  return GraphScript(ScriptName(path), *script, out, err, ErrorStyle(console));
}

}  // namespace veldor::tool
