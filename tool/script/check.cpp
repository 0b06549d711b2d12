// veldor-tool check [--werror] [--format=text|json] SCRIPT...
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

#include "tool/check.h"
#include "tool/cli.h"
#include "tool/command_mains.h"
#include "tool/commands.h"
#include "tool/compilation.h"
#include "tool/findings.h"
#include "tool/script_file.h"
#include "tool/traps.h"

namespace veldor::tool {

namespace {

using Json = nlohmann::ordered_json;

struct FileFinding {
  std::string_view file;
  Finding finding;
};

Json PlaceJson(const Place& place) {
  return {{"offset", place.offset}, {"line", place.line}, {"column", place.column}};
}

Json RangeJson(const SourceRange& range) {
  return {{"begin", PlaceJson(range.begin)}, {"end", PlaceJson(range.end)}};
}

// One object per finding: file, severity, message, the warning's name, the
// range and the related ranges.
Json FindingJson(const FileFinding& entry) {
  const Finding& finding = entry.finding;
  Json json = {{"file", entry.file},
               {"severity", finding.severity == Severity::kError ? "error" : "warning"},
               {"message", finding.message}};
  if (!finding.warning.empty()) json["warning"] = finding.warning;
  json.update(RangeJson(finding.range));
  json["related"] = Json::array();
  for (const SourceRange& related : finding.related) json["related"].push_back(RangeJson(related));
  return json;
}

void PrintJson(const std::vector<FileFinding>& entries, std::ostream& out) {
  Json array = Json::array();
  for (const FileFinding& entry : entries) array.push_back(FindingJson(entry));
  // Names and texts are the script's bytes, which need not be UTF-8.
  out << array.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace

std::vector<Finding> CheckScript(std::string_view script, bool warningsAreErrors) {
  // The traps look at some of the tokens and the stretches passed over.
  return CheckCompilation(
      script, Compile(script, {.tokens = kTrapTokens, .statements = false, .fixUps = false}),
      warningsAreErrors);
}

std::vector<Finding> CheckCompilation(std::string_view script, const Compilation& compilation,
                                      bool warningsAreErrors) {
  std::vector<Finding> findings = FindTraps(script, compilation);
  if (warningsAreErrors)
    for (Finding& finding : findings) finding.severity = Severity::kError;
  // At one place, the warnings (a cause, such as a byte-order mark) come first.
  if (auto error = ErrorOf(compilation)) {
    const auto at = std::find_if(findings.begin(), findings.end(), [&](const Finding& warning) {
      return warning.range.begin.offset > error->range.begin.offset;
    });
    findings.insert(at, std::move(*error));
  }
  return findings;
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
    for (Finding& finding : CheckScript(*script, parsed.Has("--werror"))) {
      failed = failed || finding.severity == Severity::kError;
      entries.push_back({path, std::move(finding)});
    }
  }
  if (format == "json")
    PrintJson(entries, out);
  else
    for (const FileFinding& entry : entries) out << FormatFinding(entry.file, entry.finding) << '\n';
  return failed ? kExitRefused : kExitDone;
}

}  // namespace veldor::tool
