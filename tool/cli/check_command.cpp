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

// --werror, then each -W word in the order given.
WarningSettings SettingsOf(const Arguments& parsed) {
  // --werror goes first wherever it stood on the command line, so that a later -Wno-error=NAME can
  // take one warning back out of it.
  WarningSettings settings;
  if (parsed.Has("--werror")) settings.AllErrors();
  // The parser cut "-W" off each word, so it is put back here: "no-long-line" becomes
  // "-Wno-long-line" again.
  for (const std::string_view word : parsed.Values("-W"))
    if (const auto refused = settings.Apply("-W" + std::string(word))) throw UsageError{*refused};
  return settings;
}

// Adds the findings in one script; true when one of them is an error.
bool AddFindings(std::string_view name, std::string_view script, const WarningSettings& settings,
                 std::vector<FileFinding>& entries) {
  bool failed = false;
  for (Finding& finding : CheckScript(script, settings)) {
    // The severity is read before the finding is moved into its entry.
    failed = failed || finding.severity == Severity::kError;
    entries.push_back({name, script, std::move(finding)});
  }
  return failed;
}

void PrintFindings(const std::vector<FileFinding>& entries, FindingsFormat format,
                   FindingStyle style, std::ostream& out) {
  if (format == FindingsFormat::kJson)
    PrintFindingsJson(entries, out);
  else
    PrintFindingsText(entries, style, out);
}

}  // namespace

int CheckScriptBytes(std::string_view name, std::string_view script, bool warningsAreErrors,
                     FindingsFormat format, std::ostream& out) {
  WarningSettings settings;
  if (warningsAreErrors) settings.AllErrors();
  // The entries refer to the caller's name and script, so they are printed before this function
  // returns.
  std::vector<FileFinding> entries;
  const bool failed = AddFindings(name, script, settings, entries);
  PrintFindings(entries, format, {}, out);
  return failed ? kExitRefused : kExitDone;
}

int RunCheck(const Arguments& parsed, std::ostream& out, std::ostream& err,
             const Console& console) {
  const std::string_view format = parsed.Value("--format").value_or("text");
  // The option table allows only the choice's words.
  const ColorChoice colour =
      ColorChoiceNamed(parsed.Value("--color").value_or("auto")).value_or(ColorChoice::kAuto);
  if (parsed.operands.empty()) throw UsageError{"expects at least one SCRIPT"};
  // Wrong usage is thrown here and in the next line, before a script is read or anything is
  // printed.
  ExpectStandardInputOnce(parsed.operands);
  const WarningSettings settings = SettingsOf(parsed);

  bool failed = false;
  // A deque leaves its strings where they are as it grows; in a vector, growth could move them and
  // leave the entries' views dangling.
  std::deque<std::string> scripts;  // the findings' notes show their lines
  std::vector<FileFinding> entries;
  for (const std::string_view path : parsed.operands) {
    auto script = ReadScript(path, err);
    if (!script) {
      // A script that cannot be read fails the run, but the others are still checked.
      failed = true;
      continue;
    }
    // AddFindings stands left of the ||, so it runs even after a failure; the other way round,
    // every script after the first bad one would be skipped.
    failed = AddFindings(ScriptName(path), scripts.emplace_back(std::move(*script)), settings,
                         entries) ||
             failed;
  }
  // Printed once after the last script, so that the JSON form is a single array.
  PrintFindings(entries, format == "json" ? FindingsFormat::kJson : FindingsFormat::kText,
                StyleFor(colour, console.outIsTerminal, console.noColor), out);
  return failed ? kExitRefused : kExitDone;
}

}  // namespace veldor::tool
