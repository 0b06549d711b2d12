#include "tool/format/statement_lines.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "source/line_reader.h"

namespace veldor::tool::format {

namespace {

using source::kMaxLineLength;

enum class Spacing : std::uint8_t { kCanonical, kMinimal };

// Pieces first to last, side by side on one line.
struct Span {
  std::size_t first;
  std::size_t last;
};

// What begins one line of a statement: the labels, if any, and the blanks
// before the statement, of which at least `fewest` stay.
struct LineLead {
  std::string_view labels;
  std::size_t blanks;
  std::size_t fewest;

  std::size_t Width() const { return labels.size() + blanks; }
};

LineLead FirstLineLead(const Lead& lead) {
  if (lead.labels.empty()) return {{}, lead.column, 0};
  return {lead.labels, lead.column > lead.labels.size() ? lead.column - lead.labels.size() : 1, 1};
}

LineLead ContinuationLead(const Lead& lead) {
  return {{}, FirstLineLead(lead).Width() + lead.continuationIndent, 0};
}

bool BlankBetween(const Joint& joint, Spacing spacing) {
  return joint.blankNeeded || (spacing == Spacing::kCanonical && joint.blankCanonical);
}

std::size_t Width(const Pieces& pieces, Span span, Spacing spacing) {
  std::size_t width = pieces.texts[span.first].size();
  for (std::size_t i = span.first + 1; i <= span.last; ++i)
    width += BlankBetween(pieces.joints[i - 1], spacing) + pieces.texts[i].size();
  return width;
}

std::string Join(const Pieces& pieces, Span span, Spacing spacing, std::string_view labels,
                 std::size_t blanks) {
  std::string line(labels);
  line.append(blanks, ' ');
  line += pieces.texts[span.first];
  for (std::size_t i = span.first + 1; i <= span.last; ++i) {
    if (BlankBetween(pieces.joints[i - 1], spacing)) line += ' ';
    line += pieces.texts[i];
  }
  return line;
}

// The pieces on one line with the canonical blanks, the lead's blanks giving
// way as far as they must.
std::optional<std::string> FitCanonically(const Pieces& pieces, Span span, const LineLead& lead) {
  const std::size_t width = lead.labels.size() + Width(pieces, span, Spacing::kCanonical);
  if (width + lead.fewest > kMaxLineLength) return std::nullopt;
  return Join(pieces, span, Spacing::kCanonical, lead.labels,
              std::min(lead.blanks, kMaxLineLength - width));
}

// The same, and where even that fails, with only the blanks that are needed.
std::optional<std::string> FitLine(const Pieces& pieces, Span span, const LineLead& lead) {
  if (auto line = FitCanonically(pieces, span, lead)) return line;
  if (lead.labels.size() + lead.fewest + Width(pieces, span, Spacing::kMinimal) > kMaxLineLength)
    return std::nullopt;
  return Join(pieces, span, Spacing::kMinimal, lead.labels, lead.fewest);
}

bool FixesLineEnds(const Pieces& pieces) {
  return std::any_of(pieces.joints.begin(), pieces.joints.end(),
                     [](const Joint& joint) { return joint.lineEnds.has_value(); });
}

// The line ends stay where they are: each run of pieces between them is a
// line, and the empty lines between stay too.
std::optional<std::vector<std::string>> LayOutFixed(const Pieces& pieces, const Lead& lead) {
  std::vector<std::string> lines;
  std::size_t first = 0;
  for (std::size_t i = 0; i < pieces.texts.size(); ++i) {
    const std::size_t ends =
        i + 1 < pieces.texts.size() ? pieces.joints[i].lineEnds.value_or(0) : 1;
    if (ends == 0) continue;
    const auto line =
        FitLine(pieces, {first, i}, lines.empty() ? FirstLineLead(lead) : ContinuationLead(lead));
    if (!line) return std::nullopt;
    lines.push_back(*line);
    lines.resize(lines.size() + ends - 1);
    first = i + 1;
  }
  return lines;
}

// One line if the pieces fit on it; else as many pieces on each line as fit
// there, once its lead has given way, breaking only where a piece may begin
// a line.
std::optional<std::vector<std::string>> LayOutFree(const Pieces& pieces, const Lead& lead) {
  const std::size_t count = pieces.texts.size();
  if (auto line = FitCanonically(pieces, {0, count - 1}, FirstLineLead(lead)))
    return std::vector<std::string>{std::move(*line)};

  std::vector<Span> spans;
  Span current{0, 0};
  auto lineLead = [&] { return spans.empty() ? FirstLineLead(lead) : ContinuationLead(lead); };
  std::size_t next = 0;
  while (next < count) {
    // The next piece and those that must stay on its line.
    std::size_t last = next;
    while (last + 1 < count && pieces.joints[last].sameLine) ++last;
    const LineLead leading = lineLead();
    if (next == 0) {
      current = {0, last};
    } else if (leading.labels.size() + leading.fewest +
                   Width(pieces, {current.first, last}, Spacing::kCanonical) <=
               kMaxLineLength) {
      current.last = last;
    } else {
      spans.push_back(current);
      current = {next, last};
    }
    next = last + 1;
  }
  spans.push_back(current);

  std::vector<std::string> lines;
  for (const Span& span : spans) {
    auto line = FitLine(pieces, span, lines.empty() ? FirstLineLead(lead) : ContinuationLead(lead));
    if (!line) return std::nullopt;
    lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace

std::optional<std::vector<std::string>> LayOut(const Pieces& pieces, const Lead& lead) {
  if (pieces.texts.empty()) return std::vector<std::string>{};
  return FixesLineEnds(pieces) ? LayOutFixed(pieces, lead) : LayOutFree(pieces, lead);
}

std::optional<std::string> LayOutOnOneLine(const Pieces& pieces, const Lead& lead) {
  if (pieces.texts.empty()) return std::nullopt;
  return FitCanonically(pieces, {0, pieces.texts.size() - 1}, FirstLineLead(lead));
}

}  // namespace veldor::tool::format
