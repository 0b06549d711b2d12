/*
 * Rewrites marked parts of a text by splitting it into lines that keep their line ends, copying
 * those outside the parts unchanged and putting new text in place of the others.
 */
#include "regions.h"

#include <vector>

namespace veldor::gen {

namespace {

constexpr std::string_view kBegin = "BEGIN GENERATED ";
constexpr std::string_view kEnd = "END GENERATED ";

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // The last line may lack an LF; it is then the whole rest, so joining the lines gives back the
    // text exactly.
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// The name after `marker` on the line, up to the first blank or the end of
// a comment; nothing when the line holds no marker.
std::optional<std::string> MarkerName(std::string_view line, std::string_view marker) {
  const std::size_t at = line.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + marker.size());
  const std::size_t end = rest.find_first_of(" \t\r\n");
  return std::string(rest.substr(0, end));
}

}  // namespace

RegionResult FillRegions(std::string_view text, const RegionContents& contents) {
  RegionResult result;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    result.text += lines[i];
    const std::optional<std::string> name = MarkerName(lines[i], kBegin);
    if (!name) continue;
    const auto content = contents.find(*name);
    if (content == contents.end()) {
      // The text stops at this BEGIN line, so a caller must look at error before using it.
      result.error = "no content for the region " + *name;
      return result;
    }
    std::size_t end = i + 1;
    while (end < lines.size() && MarkerName(lines[end], kEnd) != name) ++end;
    if (end == lines.size()) {
      result.error = "the region " + *name + " has no END GENERATED line";
      return result;
    }
    result.text += content->second;
    result.text += lines[end];
    i = end;
  }
  return result;
}

std::optional<std::string> ReplaceLine(std::string_view text, std::string_view prefix,
                                       std::string_view line) {
  std::string out;
  bool replaced = false;
  for (std::string_view current : SplitLines(text)) {
    if (!replaced && current.starts_with(prefix)) {
      // The old line goes together with its line end, so a CRLF there becomes an LF.
      out += line;
      out += '\n';
      replaced = true;
    } else {
      out += current;
    }
  }
  if (!replaced) return std::nullopt;
  return out;
}

}  // namespace veldor::gen
