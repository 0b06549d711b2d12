// veldor-tool check [--werror] [-W...] [--format=text|json] [--color=WHEN] SCRIPT...
#include <deque>
#include <ostream>

#include "tool/cli/check_output.h"
#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/finding_text.h"
#include "tool/cli/run.h"
#include "tool/cli/script_file.h"
#include "tool/script/check.h"

namespace veldor::tool {

namespace {

WarningSettings SettingsOf(const Arguments& parsed) {
  WarningSettings settings;
  if (parsed.Has("--werror")) settings.AllErrors();
  for (const std::string_view word : parsed.Values("-W"))
    if (const auto refused = settings.Apply(word)) throw UsageError{*refused};
  return settings;
}

}  // namespace

int RunCheck(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
             const Console& console) {
  const Arguments parsed = ParseArguments(arguments, {"--werror"}, {"--format", "--color"}, {"-W"});
  const std::string_view format = parsed.Value("--format").value_or("text");
  if (format != "text" && format != "json") throw UsageError{"unknown format " + std::string(format)};
  const auto colour = ColorChoiceNamed(parsed.Value("--color").value_or("auto"));
  if (!colour) throw UsageError{"--color is auto, always or never"};
  if (parsed.operands.empty()) throw UsageError{"expects at least one SCRIPT"};
  ExpectStandardInputOnce(parsed.operands);
  const WarningSettings settings = SettingsOf(parsed);

  bool failed = false;
  std::deque<std::string> scripts;  // the findings' notes show their lines
  std::vector<FileFinding> entries;
  for (const std::string_view path : parsed.operands) {
    auto script = ReadScript(path, err);
    if (!script) {
      failed = true;
      continue;
    }
    const std::string& kept = scripts.emplace_back(std::move(*script));
    for (Finding& finding : CheckScript(kept, settings)) {
      failed = failed || finding.severity == Severity::kError;
      entries.push_back({ScriptName(path), kept, std::move(finding)});
    }
  }
  if (format == "json")
    PrintFindingsJson(entries, out);
  else
    PrintFindingsText(entries, StyleFor(*colour, console.outIsTerminal, console.noColor), out);
  return failed ? kExitRefused : kExitDone;
}

}  // namespace veldor::tool
