#include "tool/format/statement_lines.h"

#include <algorithm>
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

bool BlankBetween(const Joint& joint, Spacing spacing) {
  return joint.blankNeeded || (spacing == Spacing::kCanonical && joint.blankCanonical);
}

std::size_t Width(const Pieces& pieces, Span span, Spacing spacing) {
  std::size_t width = pieces.texts[span.first].size();
  for (std::size_t i = span.first + 1; i <= span.last; ++i)
    width += BlankBetween(pieces.joints[i - 1], spacing) + pieces.texts[i].size();
  return width;
}

std::string Join(const Pieces& pieces, Span span, Spacing spacing, std::size_t indent) {
  std::string line(indent, ' ');
  line += pieces.texts[span.first];
  for (std::size_t i = span.first + 1; i <= span.last; ++i) {
    if (BlankBetween(pieces.joints[i - 1], spacing)) line += ' ';
    line += pieces.texts[i];
  }
  return line;
}

// One line of the pieces, giving way as far as it must: first the
// indentation, then the blanks that are not needed.
std::optional<std::string> FitLine(const Pieces& pieces, Span span, std::size_t indent) {
  const std::pair<std::size_t, Spacing> ways[] = {
      {indent, Spacing::kCanonical}, {0, Spacing::kCanonical}, {0, Spacing::kMinimal}};
  for (const auto& [blanks, spacing] : ways)
    if (blanks + Width(pieces, span, spacing) <= kMaxLineLength)
      return Join(pieces, span, spacing, blanks);
  return std::nullopt;
}

bool FixesLineEnds(const Pieces& pieces) {
  return std::any_of(pieces.joints.begin(), pieces.joints.end(),
                     [](const Joint& joint) { return joint.lineEnds.has_value(); });
}

// The line ends stay where they are: each run of pieces between them is a
// line, and the empty lines between stay too.
std::optional<std::vector<std::string>> LayOutFixed(const Pieces& pieces, std::size_t indent) {
  std::vector<std::string> lines;
  std::size_t first = 0;
  for (std::size_t i = 0; i < pieces.texts.size(); ++i) {
    const std::size_t ends =
        i + 1 < pieces.texts.size() ? pieces.joints[i].lineEnds.value_or(0) : 1;
    if (ends == 0) continue;
    const auto line =
        FitLine(pieces, {first, i}, lines.empty() ? indent : indent + kContinuationIndent);
    if (!line) return std::nullopt;
    lines.push_back(*line);
    lines.resize(lines.size() + ends - 1);
    first = i + 1;
  }
  return lines;
}

// One line if the pieces fit on it; else as many pieces on each line as fit
// there, breaking only where a piece may begin a line.
std::optional<std::vector<std::string>> LayOutFree(const Pieces& pieces, std::size_t indent) {
  const std::size_t count = pieces.texts.size();
  if (auto line = FitLine(pieces, {0, count - 1}, indent))
    return std::vector<std::string>{std::move(*line)};

  std::vector<Span> spans;
  Span current{0, 0};
  auto lineIndent = [&] { return spans.empty() ? indent : indent + kContinuationIndent; };
  std::size_t next = 0;
  while (next < count) {
    // The next piece and those that must stay on its line.
    std::size_t last = next;
    while (last + 1 < count && pieces.joints[last].sameLine) ++last;
    if (next == 0) {
      current = {0, last};
    } else if (lineIndent() + Width(pieces, {current.first, last}, Spacing::kCanonical) <=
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
    auto line = FitLine(pieces, span, lines.empty() ? indent : indent + kContinuationIndent);
    if (!line) return std::nullopt;
    lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace

std::optional<std::vector<std::string>> LayOut(const Pieces& pieces, std::size_t indent) {
  if (pieces.texts.empty()) return std::vector<std::string>{};
  return FixesLineEnds(pieces) ? LayOutFixed(pieces, indent) : LayOutFree(pieces, indent);
}

}  // namespace veldor::tool::format
