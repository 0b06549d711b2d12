// `veldor-tool dump`: an AdventureFile record by record, in the manner of a
// disassembler.
#pragma once

#include <iosfwd>

#include "tool/adventure/reader.h"

namespace veldor::tool {

// One line per record decoded: its offset, its first bytes and the
// statement it compiles from, every JumpTarget with the offset it lands on
// and what is there; a record of more than eight bytes goes on over the
// following lines, eight bytes each, with the offset of each.
//
//   0004  07 00 0A 00 6A 03        ONCRASH L036A -> 036A <PRINT>
void WriteDump(const AdventureReading& reading, std::ostream& out);

}  // namespace veldor::tool
