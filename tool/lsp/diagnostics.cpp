/*
 * Gathers what the editor reports about a document. DiagnosticsOf takes the findings of the script
 * check and adds a note when the text holds bytes outside ASCII. LfOnlyFileWarning stands apart:
 * it looks at the settings and the first line but does not test the line ends, so its caller
 * decides whether it applies.
 */
#include <algorithm>

#include "tool/lsp/features.h"
#include "tool/lsp/positions.h"
#include "tool/script/check.h"

namespace veldor::tool::lsp {

namespace {

constexpr std::string_view kOwnBytes =
    "This script holds characters outside ASCII: veldor compiles the file's own bytes, "
    "which may differ from the text shown here";

// The range of the first byte outside ASCII, to the end of its character.
SourceRange FirstNonAscii(const Analysis& analysis) {
  // The text must hold such a byte, as the search for the character's end starts one past it;
  // DiagnosticsOf checks this first. In UTF-8, "é" is C3 A9: the search starts at A9, skips it as
  // a continuation byte, and the range covers both.
  const std::string_view text = analysis.text;
  const auto outside = [](char ch) { return static_cast<unsigned char>(ch) > 127; };
  const auto first = std::find_if(text.begin(), text.end(), outside);
  const auto last = std::find_if(first + 1, text.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  });
  source::EditorLines lines;
  lines.Feed(text);
  return {lines.PlaceOf(static_cast<std::uint64_t>(first - text.begin())),
          lines.PlaceOf(static_cast<std::uint64_t>(last - text.begin()))};
}

constexpr std::string_view kLfOnlyFile =
    "the saved file has LF line ends, which veldor refuses: save it with CR LF line ends, "
    "or convert it with veldor-tool fmt --crlf -i";

}  // namespace

std::optional<Finding> LfOnlyFileWarning(const Analysis& analysis,
                                         const WarningSettings& settings) {
  const WarningSettings::Level level = settings.LevelOf(kLfOnlyWarning);
  if (level == WarningSettings::Level::kOff) return std::nullopt;
  const std::string_view text = analysis.text;
  // When no line end is found, npos is the larger value and the text's size is taken.
  const std::uint64_t lineEnd = std::min(text.find_first_of("\r\n"), text.size());
  // Columns count from 1: a first line of 5 characters ends at offset 5, column 6.
  Place end{lineEnd, 1, lineEnd + 1};
  return Finding{level == WarningSettings::Level::kError ? Severity::kError : Severity::kWarning,
                 std::string(kLfOnlyFile),
                 {Place{}, end},
                 {},
                 kLfOnlyWarning};
}

std::vector<Finding> DiagnosticsOf(const Analysis& analysis, const WarningSettings& settings) {
  std::vector<Finding> findings = CheckCompilation(analysis.text, analysis.compilation, settings);
  if (HasNonAscii(analysis.text))
    findings.push_back({Severity::kNote, std::string(kOwnBytes), FirstNonAscii(analysis), {}, {}});
  return findings;
}

}  // namespace veldor::tool::lsp
