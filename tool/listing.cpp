#include "tool/listing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "tool/findings.h"
#include "tool/script_lines.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kBytesPerRow = 8;
constexpr std::size_t kTextColumn = 40;  // 0-based: the text starts in column 41
constexpr char kContinued = '-';
constexpr char kDelete = '\x7F';

// The last line the listing shows: the whole script, or up to the fault.
std::uint64_t LastListedLine(const Compilation& compilation, std::uint64_t lineCount) {
  if (ReadToTheEnd(compilation) || !compilation.diagnostic) return lineCount;
  const SourceRange& fault = compilation.diagnostic->range;
  // A fault that ends at a line start (or is empty) lies on the line it begins on.
  if (fault.end.offset > fault.begin.offset && fault.end.column > 1) return fault.end.line;
  return fault.begin.line;
}

std::string Shown(std::string_view text) {
  std::string shown;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if ((byte < 0x20 && ch != '\t') || ch == kDelete) {
      shown += '^';
      shown += static_cast<char>(byte ^ 0x40);
    } else {
      shown += ch;
    }
  }
  return shown;
}

// One row: the line number, then the offset and up to eight bytes when there
// are any, then the text (the first row of a line only).
std::string Row(std::uint64_t line, std::optional<std::uint16_t> offset,
                std::span<const std::uint8_t> bytes, bool continued, std::string_view text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%6llu ", static_cast<unsigned long long>(line));
  std::string row = prefix;
  if (offset) {
    std::snprintf(prefix, sizeof prefix, "%04X ", *offset);
    row += prefix;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(prefix, sizeof prefix, i == 0 ? "%02X" : " %02X", bytes[i]);
    row += prefix;
  }
  if (continued) row += kContinued;
  if (!text.empty()) {
    row.resize(std::max(row.size() + 1, kTextColumn), ' ');
    row += Shown(text);
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row + '\n';
}

// The rows of one line: its statements' records, eight bytes a row.
std::string LineRows(const ScriptLine& line, std::string_view text,
                     std::span<const source::CompiledStatement> statements,
                     const std::vector<std::uint8_t>& adventure) {
  if (statements.empty()) return Row(line.number, std::nullopt, {}, false, text);
  // The records of consecutive statements lie back to back.
  const std::size_t begin = std::min<std::size_t>(statements.front().recordOffset, adventure.size());
  const std::size_t end = std::min<std::size_t>(
      statements.back().recordOffset + std::size_t{statements.back().recordLength}, adventure.size());
  const std::span<const std::uint8_t> bytes(adventure.data() + begin, std::max(begin, end) - begin);
  std::string rows;
  std::size_t at = 0;
  do {
    const std::size_t count = std::min(kBytesPerRow, bytes.size() - at);
    rows += Row(line.number, static_cast<std::uint16_t>(begin + at), bytes.subspan(at, count),
                at + count < bytes.size(), at == 0 ? text : std::string_view());
    at += count;
  } while (at < bytes.size());
  return rows;
}

}  // namespace

std::string Listing(std::string_view file, std::string_view script, const Compilation& compilation) {
  const std::vector<ScriptLine> lines = ScriptLines(script);
  const std::uint64_t lastLine = LastListedLine(compilation, lines.size());
  const std::span<const source::CompiledStatement> statements = compilation.statements;
  std::string listing;
  std::size_t next = 0;  // the first statement not yet listed
  for (const ScriptLine& line : lines) {
    if (line.number > lastLine) break;
    std::size_t end = next;
    while (end < statements.size() && statements[end].range.begin.line <= line.number) ++end;
    listing += LineRows(line, script.substr(line.begin, line.end - line.begin),
                        statements.subspan(next, end - next), compilation.adventure);
    next = end;
  }
  if (const auto error = ErrorOf(compilation)) listing += FormatFinding(file, *error) + '\n';
  return listing;
}

}  // namespace veldor::tool
