// Reading a script for the commands that compile one.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tool/cli/files.h"

namespace veldor::tool {

// The largest script the tool reads. The compiler streams scripts of any
// size, but the tool holds a script and all that its compilation saw in
// memory (some fifty bytes for every remark, say); an AdventureFile of at
// most 65535 bytes comes from far less.
inline constexpr std::size_t kScriptLimit = 4 << 20;

// The script's bytes, or nothing when it cannot be read, with the reason
// said on `err` ("veldor-tool: lesson.txt: No such file or directory").
inline std::optional<std::string> ReadScript(std::string_view path, std::ostream& err) {
  std::string error;
  auto script = ReadWholeFile(std::string(path), kScriptLimit, error);
  if (!script) err << "veldor-tool: " << error << '\n';
  return script;
}

}  // namespace veldor::tool
