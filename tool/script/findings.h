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

// A note tells of no fault: it goes with the finding before it and says what
// to do about it, or, from the editor server, says where the text an editor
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

// The note that goes with a diagnostic of this code, at its place, naming the
// fix, for a code that has one: a script of LF-only lines, which
// `veldor-tool fmt --crlf -i` converts.
std::optional<Finding> FixOf(ErrorCode code, const SourceRange& place);

// The same for the diagnostic that ended the compilation, if any.
std::optional<Finding> FixOf(const Compilation& compilation);

// True when the compiler read the whole script: it succeeded, or failed only
// in the checks made after the last line.
bool ReadToTheEnd(const Compilation& compilation);

// "error", "warning" or "note".
std::string_view SeverityName(Severity severity);

// "FILE:LINE:COLUMN: error: MESSAGE" (or "warning:", "note:").
std::string FormatFinding(std::string_view file, const Finding& finding);

}  // namespace veldor::tool
