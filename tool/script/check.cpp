#include "tool/script/check.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tool/script/traps.h"

namespace veldor::tool {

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
    std::optional<Finding> fix = FixOf(compilation);
    const auto after = findings.insert(at, std::move(*error)) + 1;
    if (fix) findings.insert(after, std::move(*fix));
  }
  return findings;
}

}  // namespace veldor::tool
