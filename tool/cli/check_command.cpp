// veldor-tool check [--werror] [--format=text|json] SCRIPT...
#include <ostream>

#include "tool/cli/check_output.h"
#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/run.h"
#include "tool/cli/script_file.h"
#include "tool/script/check.h"

namespace veldor::tool {

namespace {

// Adds the findings in one script; true when one of them is an error.
bool AddFindings(std::string_view path, std::string_view script, bool warningsAreErrors,
                 std::vector<FileFinding>& entries) {
  bool failed = false;
  for (Finding& finding : CheckScript(script, warningsAreErrors)) {
    failed = failed || finding.severity == Severity::kError;
    entries.push_back({path, std::move(finding)});
  }
  return failed;
}

void PrintFindings(const std::vector<FileFinding>& entries, FindingsFormat format,
                   std::ostream& out) {
  if (format == FindingsFormat::kJson)
    PrintFindingsJson(entries, out);
  else
    PrintFindingsText(entries, out);
}

}  // namespace

int CheckScriptBytes(std::string_view name, std::string_view script, bool warningsAreErrors,
                     FindingsFormat format, std::ostream& out) {
  std::vector<FileFinding> entries;
  const bool failed = AddFindings(name, script, warningsAreErrors, entries);
  PrintFindings(entries, format, out);
  return failed ? kExitRefused : kExitDone;
}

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
    failed = AddFindings(path, *script, parsed.Has("--werror"), entries) || failed;
  }
  PrintFindings(entries, format == "json" ? FindingsFormat::kJson : FindingsFormat::kText, out);
  return failed ? kExitRefused : kExitDone;
}

}  // namespace veldor::tool
