// veldor-tool decompile FILE.ADV [-o SCRIPT]
#include <optional>
#include <ostream>

#include "tool/adventure/decompile.h"
#include "tool/cli/adventure_file.h"
#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/files.h"
#include "tool/cli/run.h"
#include "tool/cli/stream_sink.h"

namespace veldor::tool {

namespace {

// The AdventureFile read; nothing, with the refusal reported, when no script
// compiles to it.
std::optional<AdventureReading> ReadDecompilable(std::string_view name, std::string_view adventure,
                                                 std::ostream& err) {
  AdventureReading reading = ReadAdventure(adventure);
  if (!reading.refusal) return reading;
  ReportRefusal(name, *reading.refusal, err);
  return std::nullopt;
}

}  // namespace

int DecompileAdventureBytes(std::string_view name, std::string_view adventure, std::ostream& out,
                            std::ostream& err) {
  const std::optional<AdventureReading> reading = ReadDecompilable(name, adventure, err);
  if (!reading) return kExitRefused;
  StreamSink script(out);
  WriteDecompiledScript(*reading, script);
  return kExitDone;
}

int RunDecompile(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console&) {
  if (parsed.operands.size() != 1) throw UsageError{"one AdventureFile expected"};
  const std::string path(parsed.operands[0]);
  const std::optional<std::string> bytes = ReadAdventureFile(path, err);
  if (!bytes) return kExitRefused;
  const std::optional<std::string_view> output = parsed.Value("-o");
  if (!output) return DecompileAdventureBytes(path, *bytes, out, err);
  if (SameFile(std::string(*output), path)) {
    err << "veldor-tool: " << *output << ": the script would overwrite the AdventureFile\n";
    return kExitRefused;
  }
  const std::optional<AdventureReading> reading = ReadDecompilable(path, *bytes, err);
  if (!reading) return kExitRefused;
  std::string error;
  if (!WriteFileAtomically(std::string(*output), DecompiledScript(*reading), error)) {
    err << error << '\n';
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace veldor::tool
