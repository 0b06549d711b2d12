// veldor-tool dump FILE.ADV
#include <ostream>

#include "tool/adventure/dump.h"
#include "tool/cli/adventure_file.h"
#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/run.h"

namespace veldor::tool {

int DumpAdventureBytes(std::string_view name, std::string_view adventure, std::ostream& out,
                       std::ostream& err) {
  const AdventureReading reading = ReadAdventure(adventure);
  WriteDump(reading, out);
  if (!reading.refusal) return kExitDone;
  out.flush();
  ReportRefusal(name, *reading.refusal, err);
  return kExitRefused;
}

int RunDump(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console&) {
  if (parsed.operands.size() != 1) throw UsageError{"one AdventureFile expected"};
  const std::string path(parsed.operands[0]);
  const std::optional<std::string> bytes = ReadAdventureFile(path, err);
  if (!bytes) return kExitRefused;
  return DumpAdventureBytes(path, *bytes, out, err);
}

}  // namespace veldor::tool
