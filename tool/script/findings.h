// What `check` reports about a script, and `list` after an error: the
// compiler's diagnostic and the warnings for the traps of the language, each
// at its place, in the form editors and CI read
// ("lesson.txt:12:7: error: ')' expected").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/source_span.h"
#include "tool/script/compilation.h"

namespace veldor::tool {

// A note tells of no fault: the editor server gives one where the text it
// shows may not be the bytes that veldor compiles.
enum class Severity : std::uint8_t { kError, kWarning, kNote };

// Another place that shares a finding's cause, and what it is there.
struct RelatedPlace {
  SourceRange range;
  std::string message;
};

struct Finding {
  Severity severity;
  std::string message;
  SourceRange range;
  std::vector<RelatedPlace> related;
  std::string_view warning;  // the trap's name; empty for the compiler's error and a note
};

// The diagnostic that ended the compilation, at the place of its cause.
std::optional<Finding> ErrorOf(const Compilation& compilation);

// True when the compiler read the whole script: it succeeded, or failed only
// in the checks made after the last line.
bool ReadToTheEnd(const Compilation& compilation);

// "error", "warning" or "note".
std::string_view SeverityName(Severity severity);

// "FILE:LINE:COLUMN: error: MESSAGE" (or "warning:", "note:").
std::string FormatFinding(std::string_view file, const Finding& finding);

}  // namespace veldor::tool
