// A finding as a person reads it at a terminal: the plain line that editors
// and CI read, then the script's line with a caret under the range, in
// colour; each related place as a note in the same form.
//
//   lesson.txt:1:12: error: unknown variable 'XYZ'
//       1 | MOVEVAR(A, XYZ)
//         |            ^~~
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tool/cli/run.h"
#include "tool/script/findings.h"

namespace veldor::tool {

// --color=auto|always|never.
enum class ColorChoice : std::uint8_t { kAuto, kAlways, kNever };

std::optional<ColorChoice> ColorChoiceNamed(std::string_view name);

struct FindingStyle {
  bool sourceLines = false;  // the line and its caret under each place
  bool colour = false;       // escape sequences of the terminal
};

// What a stream gets: `always` both, `never` neither, `auto` both on a
// terminal, without colour where the user asked for none (NO_COLOR).
FindingStyle StyleFor(ColorChoice choice, bool terminal, bool noColor);

// The style of the errors that a command without --color prints on standard
// error: `auto` for that stream.
FindingStyle ErrorStyle(const Console& console);

// The finding and its notes, each line ended by a line feed. With no source
// lines and no colour this is `FormatFindingWithNotes`.
std::string RenderFinding(std::string_view file, std::string_view script, const Finding& finding,
                          FindingStyle style);

}  // namespace veldor::tool
