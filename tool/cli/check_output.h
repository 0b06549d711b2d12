// What `check` prints: its findings as lines that editors and CI read, or as
// JSON for programs.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "tool/cli/finding_text.h"
#include "tool/script/findings.h"

namespace veldor::tool {

// A finding and the script it was found in: its name and its bytes.
struct FileFinding {
  std::string_view file;
  std::string_view script;
  Finding finding;
};

// One line per finding ("lesson.txt:12:7: error: ')' expected") and one per
// note, in the style given.
void PrintFindingsText(const std::vector<FileFinding>& entries, FindingStyle style,
                       std::ostream& out);

// An array of one object per finding: file, severity, message, the warning's
// name, the range and the related places, each a range and its message.
void PrintFindingsJson(const std::vector<FileFinding>& entries, std::ostream& out);

}  // namespace veldor::tool
