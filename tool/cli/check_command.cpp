// veldor-tool check [--werror] [--format=text|json] SCRIPT...
#include <ostream>

#include "tool/cli/check_output.h"
#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/run.h"
#include "tool/cli/script_file.h"
#include "tool/script/check.h"

namespace veldor::tool {

int RunCheck(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
  const Arguments parsed = ParseArguments(arguments, {"--werror"}, {"--format"});
  const std::string_view format = parsed.Value("--format").value_or("text");
  if (format != "text" && format != "json") throw UsageError{"unknown format " + std::string(format)};
  if (parsed.operands.empty()) throw UsageError{"expects at least one SCRIPT"};

  bool failed = false;
  std::vector<FileFinding> entries;
  for (const std::string_view path : parsed.operands) {
    const auto script = ReadScript(path, err);
    if (!script) {
      failed = true;
      continue;
    }
    for (Finding& finding : CheckScript(*script, parsed.Has("--werror"))) {
      failed = failed || finding.severity == Severity::kError;
      entries.push_back({path, std::move(finding)});
    }
  }
  if (format == "json")
    PrintFindingsJson(entries, out);
  else
    PrintFindingsText(entries, out);
  return failed ? kExitRefused : kExitDone;
}

}  // namespace veldor::tool
