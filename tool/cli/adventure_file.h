// An AdventureFile named on veldor-tool's command line: read whole, and
// refused in the one format that dump and decompile share.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "tool/adventure/reader.h"

namespace veldor::tool {

// The file's bytes; nothing, with the reason written to `err`, when it
// cannot be read or holds more than an AdventureFile can.
std::optional<std::string> ReadAdventureFile(const std::string& path, std::ostream& err);

// "lesson.adv: offset 0x00A4: unknown Opcode 12"
void ReportRefusal(std::string_view path, const Refusal& refusal, std::ostream& err);

}  // namespace veldor::tool
