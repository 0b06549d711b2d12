// Reading a script for the commands that compile one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tool/cli/commands.h"
#include "tool/cli/files.h"

namespace veldor::tool {

// The largest script the tool reads. The compiler streams scripts of any
// size, but the tool holds a script and all that its compilation saw in
// memory (some fifty bytes for every remark, say); an AdventureFile of at
// most 65535 bytes comes from far less.
inline constexpr std::size_t kScriptLimit = 4 << 20;

// The operand that stands for standard input, and the name it goes by.
inline constexpr std::string_view kStandardInput = "-";
inline constexpr std::string_view kStandardInputName = "<stdin>";

// The bytes of standard input, to its end, at most `limit` of them; nothing
// with `error` saying why when it cannot be read or holds more. The streams
// carry bytes as they are (`PrepareStandardStreams`).
std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error);

// The name a script operand goes by in findings.
inline std::string_view ScriptName(std::string_view path) {
  return path == kStandardInput ? kStandardInputName : path;
}

// Standard input ends once read: it may stand for one script operand only.
inline void ExpectStandardInputOnce(const std::vector<std::string_view>& operands) {
  if (std::count(operands.begin(), operands.end(), kStandardInput) > 1)
    throw UsageError{"standard input (-) may be given only once"};
}

// The bytes of a script, or of standard input for "-", reading at most
// `limit`; nothing when they cannot be read, with the reason in `error`.
inline std::optional<std::string> ReadScriptBytes(std::string_view path, std::size_t limit,
                                                  std::string& error) {
  if (path == kStandardInput) return ReadStandardInput(limit, error);
  return ReadWholeFile(std::string(path), limit, error);
}

// The script's bytes, or nothing when it cannot be read, with the reason
// said on `err` ("veldor-tool: lesson.txt: No such file or directory").
inline std::optional<std::string> ReadScript(std::string_view path, std::ostream& err) {
  std::string error;
  auto script = ReadScriptBytes(path, kScriptLimit, error);
  if (!script) err << "veldor-tool: " << error << '\n';
  return script;
}

}  // namespace veldor::tool
