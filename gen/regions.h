// Generated regions of hand-written files.
//
// A region is the lines between a line holding "BEGIN GENERATED <name>" and
// the next line holding "END GENERATED <name>", in whatever comment syntax
// the file uses. The marker lines stay as they are; the lines between them
// are the generator's.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace veldor::gen {

// Region name -> its content (whole lines, each ended by LF).
using RegionContents = std::map<std::string, std::string, std::less<>>;

// The text with every region's lines replaced by its content, or the
// reason it cannot be: a region without its end or without content.
struct RegionResult {
  std::string text;
  std::optional<std::string> error;
};
RegionResult FillRegions(std::string_view text, const RegionContents& contents);

// The text with its first line that starts with `prefix` replaced by
// `line`; nothing when no line starts so.
std::optional<std::string> ReplaceLine(std::string_view text, std::string_view prefix,
                                       std::string_view line);

}  // namespace veldor::gen
