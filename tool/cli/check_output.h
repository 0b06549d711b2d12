// What `check` prints: its findings as lines that editors and CI read, or as
// JSON for programs.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "tool/script/findings.h"

namespace veldor::tool {

// A finding and the script it was found in.
struct FileFinding {
  std::string_view file;
  Finding finding;
};

// One line per finding ("lesson.txt:12:7: error: ')' expected").
void PrintFindingsText(const std::vector<FileFinding>& entries, std::ostream& out);

// An array of one object per finding: file, severity, message, the warning's
// name, the range and the related ranges.
void PrintFindingsJson(const std::vector<FileFinding>& entries, std::ostream& out);

}  // namespace veldor::tool
