// `veldor-tool decompile`: the script of an AdventureFile, which veldor
// compiles to exactly the same bytes.
#pragma once

#include <string>

#include "common/text_sink.h"
#include "tool/adventure/reader.h"

namespace veldor::tool {

// Writes the script, with CR LF line ends and no line over 255 characters:
// one statement per line, blocks indented, a label named after the offset it
// stands for on a line of its own where it lands. A refused reading has no
// script: nothing is written for it.
void WriteDecompiledScript(const AdventureReading& reading, TextSink& script);

// The script as a text.
std::string DecompiledScript(const AdventureReading& reading);

}  // namespace veldor::tool
