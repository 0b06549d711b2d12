#include "tool/script/findings.h"

namespace veldor::tool {

namespace {

// What the other places of an error's cause are, for the line of text an
// editor shows beside each.
std::string_view RelatedMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::kIfWithoutEndif: return "another IF block still open";
    case ErrorCode::kLabelNotFound: return "another jump to a label not defined";
    default: return "related";
  }
}

constexpr std::string_view kCrLfFix =
    "veldor-tool fmt --crlf -i SCRIPT converts the script to CR LF line ends";

}  // namespace

std::optional<Finding> ErrorOf(const Compilation& compilation) {
  if (!compilation.diagnostic) return std::nullopt;
  const SeenDiagnostic& seen = *compilation.diagnostic;
  Finding error{Severity::kError, seen.diagnostic.message, seen.range, {}, {}};
  for (const SourceRange& range : seen.related)
    error.related.push_back({range, std::string(RelatedMessage(seen.diagnostic.code))});
  return error;
}

std::optional<Finding> FixOf(ErrorCode code, const SourceRange& place) {
  if (code != ErrorCode::kLineEndsLfOnly) return std::nullopt;
  return Finding{Severity::kNote, std::string(kCrLfFix), place, {}, {}};
}

std::optional<Finding> FixOf(const Compilation& compilation) {
  if (!compilation.diagnostic) return std::nullopt;
  return FixOf(compilation.diagnostic->diagnostic.code, compilation.diagnostic->range);
}

bool ReadToTheEnd(const Compilation& compilation) {
  if (compilation.succeeded) return true;
  if (!compilation.diagnostic) return false;
  const ErrorCode code = compilation.diagnostic->diagnostic.code;
  return code == ErrorCode::kLabelNotFound || code == ErrorCode::kIfWithoutEndif;
}

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
  }
  return "error";
}

std::string FormatFinding(std::string_view file, const Finding& finding) {
  const Place& place = finding.range.begin;
  return std::string(file) + ':' + std::to_string(place.line) + ':' + std::to_string(place.column) +
         ": " + std::string(SeverityName(finding.severity)) + ": " + finding.message;
}

}  // namespace veldor::tool
