// Files as the tool reads and writes them: whole, with a clear message when
// that fails, and outputs that are either written completely or not at all.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veldor::tool {

// The bytes of a file, or nothing with `error` saying why ("lesson.adv: No
// such file or directory"). At most `limit` bytes are read; a longer file is
// refused, so arbitrary input cannot exhaust memory.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                         std::string& error);

// The name standard input goes by in messages and findings.
inline constexpr std::string_view kStandardInputName = "<stdin>";

// The bytes of standard input, to its end, as `ReadWholeFile` reads a file.
std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error);

// True when both paths name the same file (by device and inode, whatever
// links or spellings lead to it).
bool SameFile(std::string_view a, std::string_view b);

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so a failure never leaves a half-written output; false with
// `error` saying why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Creates `path` with `bytes`, and only when no file of that name exists;
// false with `error` saying why ("lesson.TXT: exists; it is left as it is").
bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace veldor::tool
