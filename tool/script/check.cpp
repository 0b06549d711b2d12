/*
 * Turns a script into its findings, each trap warning kept, raised to an error or dropped by its
 * level. CheckScript compiles with a TrapFinder listening beside the compilation, CheckCompilation
 * searches one made earlier, and both end in Settled. There the levels are applied before the
 * compiler's error joins the list, so no setting can silence it.
 */
#include "tool/script/check.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tool/script/nearest_name.h"
#include "tool/script/traps.h"

namespace veldor::tool {

void WarningSettings::AllErrors() {
  all_ = Level::kError;
  // Levels given by name before this call are forgotten; those applied after it still override the
  // common level.
  levels_.clear();
}

std::optional<std::string> WarningSettings::Apply(std::string_view word) {
  if (!word.starts_with("-W")) return "not a warning option: " + std::string(word);
  std::string_view name = word.substr(2);
  // A bare name keeps this level, and so does no-error=. That prefix is tested before no-, which
  // would otherwise read -Wno-error=NAME as turning off a warning called "error=NAME".
  Level level = Level::kWarning;
  if (name.starts_with("no-error=")) {
    name.remove_prefix(9);
  } else if (name.starts_with("error=")) {
    name.remove_prefix(6);
    level = Level::kError;
  } else if (name.starts_with("no-")) {
    name.remove_prefix(3);
    level = Level::kOff;
  }
  std::vector<std::string_view> names(WarningNames().begin(), WarningNames().end());
  names.push_back(kLfOnlyWarning);
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    std::string reason = "unknown warning '" + std::string(name) + "'";
    if (const auto meant = NearestName(name, names))
      reason += "; did you mean '" + std::string(*meant) + "'?";
    return reason;
  }
  // The last word for a name wins: -Werror=NAME followed by -Wno-NAME leaves it off.
  levels_.insert_or_assign(std::string(name), level);
  return std::nullopt;
}

WarningSettings::Level WarningSettings::LevelOf(std::string_view warning) const {
  const auto found = levels_.find(warning);
  return found != levels_.end() ? found->second : all_;
}

namespace {

// The warnings as the settings make them, and the compiler's error among them.
std::vector<Finding> Settled(std::vector<Finding> findings, std::string_view script,
                             const Compilation& compilation, const WarningSettings& settings) {
  std::erase_if(findings, [&](const Finding& finding) {
    return settings.LevelOf(finding.warning) == WarningSettings::Level::kOff;
  });
  for (Finding& finding : findings)
    if (settings.LevelOf(finding.warning) == WarningSettings::Level::kError)
      finding.severity = Severity::kError;
  // At one place, the warnings (a cause, such as a byte-order mark) come first.
  if (auto error = ErrorOf(script, compilation)) {
    // Relies on findings being in order of offset. With warnings at 3, 12 and 30, an error at 12
    // goes in just before the one at 30.
    const auto at = std::find_if(findings.begin(), findings.end(), [&](const Finding& warning) {
      return warning.range.begin.offset > error->range.begin.offset;
    });
    findings.insert(at, std::move(*error));
  }
  return findings;
}

}  // namespace

std::vector<Finding> CheckScript(std::string_view script, const WarningSettings& settings) {
  // The traps are found as the script compiles, from the offsets of what the
  // compiler reads: the compilation itself keeps only how it ended.
  TrapFinder traps(script);
  // Nothing is kept here, yet `traps` is still told what it asks for.
  const Compilation compilation = Compile(
      script,
      {.tokens = {}, .stretches = false, .statements = false, .fixUps = false, .places = false},
      &traps);
  return Settled(traps.Finish(compilation), script, compilation, settings);
}

std::vector<Finding> CheckCompilation(std::string_view script, const Compilation& compilation,
                                      const WarningSettings& settings) {
  return Settled(FindTraps(script, compilation), script, compilation, settings);
}

}  // namespace veldor::tool
