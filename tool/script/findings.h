// What `check` reports about a script, and `list` after an error: the
// compiler's diagnostic and the warnings for the traps of the language, each
// at its place, in the form editors and CI read
// ("lesson.txt:12:7: error: ')' expected").
//
// The compiler's messages stay as `veldor` prints them, for the front-ends
// that read them; a finding names the word at fault as well, the name the
// author most likely meant, and the other places that share the cause
// ("lesson.txt:3:9: error: unknown variable 'NAV1_VORAD'; did you mean
// 'NAV1_VORRAD'?").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/source_span.h"
#include "tool/script/compilation.h"

namespace veldor::tool {

// A note tells of no fault: from the editor server, it says where the text
// an editor shows may not be the bytes that veldor compiles.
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

// The diagnostic that ended the compilation, at the place of its cause, told
// with the words of the script it names. Its places are found here where the
// compilation kept only offsets.
std::optional<Finding> ErrorOf(std::string_view script, const Compilation& compilation);

// The note that goes with a diagnostic of this code, at its place, naming the
// fix, for a code that has one: a script of LF-only lines, which
// `veldor-tool fmt --crlf -i` converts. `ErrorOf` gives it among the
// related places.
std::optional<RelatedPlace> FixOf(ErrorCode code, const SourceRange& place);

// True when the compiler read the whole script: it succeeded, or failed only
// in the checks made after the last line.
bool ReadToTheEnd(const Compilation& compilation);

// A warning's name as the text output shows it: "[-Wunused-label]", or
// "[-Werror=unused-label]" where it was made an error; empty for the
// compiler's error.
std::string WarningTag(const Finding& finding);

// "error", "warning" or "note".
std::string_view SeverityName(Severity severity);

// "FILE:LINE:COLUMN: error: MESSAGE" (or "warning:"), then the warning's tag.
std::string FormatFinding(std::string_view file, const Finding& finding);

// "FILE:LINE:COLUMN: note: MESSAGE", for a related place.
std::string FormatNote(std::string_view file, const RelatedPlace& related);

// The finding and its notes, one line each, each ended by a line feed.
std::string FormatFindingWithNotes(std::string_view file, const Finding& finding);

}  // namespace veldor::tool
