#include "tool/script/findings.h"

namespace veldor::tool {

std::optional<Finding> ErrorOf(const Compilation& compilation) {
  if (!compilation.diagnostic) return std::nullopt;
  const SeenDiagnostic& seen = *compilation.diagnostic;
  return Finding{Severity::kError, seen.diagnostic.message, seen.range, seen.related, {}};
}

bool ReadToTheEnd(const Compilation& compilation) {
  if (compilation.succeeded) return true;
  if (!compilation.diagnostic) return false;
  const ErrorCode code = compilation.diagnostic->diagnostic.code;
  return code == ErrorCode::kLabelNotFound || code == ErrorCode::kIfWithoutEndif;
}

std::string FormatFinding(std::string_view file, const Finding& finding) {
  const Place& place = finding.range.begin;
  return std::string(file) + ':' + std::to_string(place.line) + ':' + std::to_string(place.column) +
         (finding.severity == Severity::kError ? ": error: " : ": warning: ") + finding.message;
}

}  // namespace veldor::tool
