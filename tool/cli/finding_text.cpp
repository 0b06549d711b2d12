#include "tool/cli/finding_text.h"

#include <algorithm>

namespace veldor::tool {

namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kRed = "\x1b[1;31m";
constexpr std::string_view kMagenta = "\x1b[1;35m";
constexpr std::string_view kCyan = "\x1b[1;36m";
constexpr std::string_view kGreen = "\x1b[1;32m";
constexpr std::string_view kReset = "\x1b[0m";

std::string Painted(std::string_view text, std::string_view colour, bool on) {
  if (!on) return std::string(text);
  return std::string(colour) + std::string(text) + std::string(kReset);
}

// "FILE:LINE:COLUMN: KIND: MESSAGE [-WNAME]", its parts in colour.
std::string Headline(std::string_view file, const Place& place, std::string_view kind,
                     std::string_view kindColour, std::string_view message, std::string_view tag,
                     bool colour) {
  const std::string where = std::string(file) + ':' + std::to_string(place.line) + ':' +
                            std::to_string(place.column) + ':';
  return Painted(where, kBold, colour) + ' ' +
         Painted(std::string(kind) + ':', kindColour, colour) + ' ' +
         Painted(message, kBold, colour) +
         (tag.empty() ? "" : " " + Painted(tag, kindColour, colour)) + '\n';
}

// The script's line at `range`, then the caret line under it. Columns count
// bytes, as places do: a byte above 127 is one column. A TAB is copied into
// the caret line so that both lines line up however wide the terminal shows
// it; any other byte that a terminal would act on is shown as '?'.
std::string SourceLines(std::string_view script, const SourceRange& range, bool colour) {
  const std::uint64_t offset = std::min<std::uint64_t>(range.begin.offset, script.size());
  const std::uint64_t start = offset - std::min<std::uint64_t>(range.begin.column - 1, offset);
  std::uint64_t end = start;
  while (end < script.size() && script[end] != '\r' && script[end] != '\n') ++end;
  std::string line;
  std::string carets;
  for (std::uint64_t at = start; at < end; ++at) {
    const auto byte = static_cast<unsigned char>(script[at]);
    line += byte == '\t' || (byte >= 0x20 && byte != 0x7F) ? static_cast<char>(byte) : '?';
    if (at < offset) carets += byte == '\t' ? '\t' : ' ';
  }
  // To the range's end on this line; at least the one caret, also at the end
  // of a line or of the script.
  const std::uint64_t last =
      range.end.line == range.begin.line ? std::min(range.end.offset, end) : end;
  std::string marks = "^";
  if (last > offset + 1) marks.append(last - offset - 1, '~');
  const std::string number = std::to_string(range.begin.line);
  const std::string gutter(std::max<std::size_t>(number.size(), 4), ' ');
  return std::string(gutter.size() - number.size(), ' ') + number + " | " + line + '\n' + gutter +
         " | " + carets + Painted(marks, kGreen, colour) + '\n';
}

}  // namespace

std::optional<ColorChoice> ColorChoiceNamed(std::string_view name) {
  if (name == "auto") return ColorChoice::kAuto;
  if (name == "always") return ColorChoice::kAlways;
  if (name == "never") return ColorChoice::kNever;
  return std::nullopt;
}

FindingStyle StyleFor(ColorChoice choice, bool terminal, bool noColor) {
  switch (choice) {
    case ColorChoice::kAlways: return {true, true};
    case ColorChoice::kNever: return {false, false};
    case ColorChoice::kAuto: return {terminal, terminal && !noColor};
  }
  return {};
}

FindingStyle ErrorStyle(const Console& console) {
  return StyleFor(ColorChoice::kAuto, console.errIsTerminal, console.noColor);
}

std::string RenderFinding(std::string_view file, std::string_view script, const Finding& finding,
                          FindingStyle style) {
  if (!style.sourceLines && !style.colour) return FormatFindingWithNotes(file, finding);
  const std::string_view colour = finding.severity == Severity::kError     ? kRed
                                  : finding.severity == Severity::kWarning ? kMagenta
                                                                           : kCyan;
  std::string text = Headline(file, finding.range.begin, SeverityName(finding.severity), colour,
                              finding.message, WarningTag(finding), style.colour);
  if (style.sourceLines) text += SourceLines(script, finding.range, style.colour);
  for (const RelatedPlace& related : finding.related) {
    text += Headline(file, related.range.begin, "note", kCyan, related.message, {}, style.colour);
    // A note about the place itself needs no second copy of its line.
    if (style.sourceLines && related.range != finding.range)
      text += SourceLines(script, related.range, style.colour);
  }
  return text;
}

}  // namespace veldor::tool
