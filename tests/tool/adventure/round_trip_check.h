// The round trip that the tests and the fuzz targets share: an AdventureFile
// read back, decompiled, and compiled again gives the very same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/in_process.h"
#include "tool/adventure/decompile.h"
#include "tool/adventure/reader.h"

namespace veldor::testing {

// The first line of a script that passes 255 characters or does not end in
// CR LF, as its number (from 1); 0 when every line keeps to both.
inline std::size_t FirstBadLine(std::string_view script) {
  std::size_t number = 1;
  while (!script.empty()) {
    const std::size_t end = script.find("\r\n");
    if (end == std::string_view::npos || end > 255 ||
        script.substr(0, end).find('\r') != std::string_view::npos)
      return number;
    script.remove_prefix(end + 2);
    ++number;
  }
  return 0;
}

// Whether a file may be refused: one that veldor wrote may not.
enum class Origin { kWrittenByVeldor, kAnyBytes };

// What goes wrong on the way back from an AdventureFile, or "" when the
// reader refuses bytes of unknown origin or the decompiled script compiles
// to the same bytes.
inline std::string RoundTripFault(const std::vector<std::uint8_t>& adventure,
                                  Origin origin = Origin::kWrittenByVeldor) {
  const tool::AdventureReading reading = tool::ReadAdventure(adventure);
  if (reading.refusal && origin == Origin::kAnyBytes) return "";
  if (reading.refusal) {
    char offset[8];
    std::snprintf(offset, sizeof offset, "0x%04X", reading.refusal->offset);
    return std::string("refused at offset ") + offset + ": " + reading.refusal->reason;
  }
  const std::string script = tool::DecompiledScript(reading);
  if (const std::size_t line = FirstBadLine(script))
    return "line " + std::to_string(line) +
           " of the decompiled script is too long or not ended by CR LF";
  const driver::InProcessResult again =
      driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
  if (again.exitStatus != 0)
    return "the decompiled script does not compile:\n" + script + "\n" +
           driver::RunInProcess(script).console;
  if (again.adventure != adventure)
    return "the decompiled script compiles to other bytes:\n" + script;
  return "";
}

}  // namespace veldor::testing
