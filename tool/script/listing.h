// The listing of a script: every line with its number, and beside it the
// offset and the final bytes of the records that the statements starting on
// it produced, in fixed columns after the manner of an assembler listing:
//
//     LINE OFFS BYTES (eight a row; '-' when the next row goes on)  TEXT
//
// A run of more than eight bytes goes on in rows of its own, each with its
// offset. A statement spread over several lines is listed on its first. In
// the text, a control character other than TAB is shown as ^ and a letter
// (^Z for Ctrl-Z, ^? for DEL); other bytes are shown as they are. The text
// starts in column 41, so TABs in it line up as in the script.
//
// After an error the listing stops at the line of the fault (for an error
// found at the end of the script, after the last line) and the diagnostic
// follows as `check` prints it.
#pragma once

#include <string>
#include <string_view>

#include "common/text_sink.h"
#include "tool/script/compilation.h"

namespace veldor::tool {

// Writes the listing as it goes, without holding it whole.
void WriteListing(std::string_view file, std::string_view script, const Compilation& compilation,
                  TextSink& listing);

// The listing as a text.
std::string Listing(std::string_view file, std::string_view script, const Compilation& compilation);

}  // namespace veldor::tool
