// Files and standard streams as the tool uses them on the host: files read
// whole, with a clear message when that fails, outputs that are either
// written completely or not at all, and streams that carry bytes unchanged.
// Each host has its own source for these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldor::tool {

// The bytes of a file, or nothing with `error` saying why ("lesson.adv: No
// such file or directory"). At most `limit` bytes are read; a longer file is
// refused, so arbitrary input cannot exhaust memory.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                         std::string& error);

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so a failure never leaves a half-written output; false with
// `error` saying why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Creates `path` with `bytes`, and only when no file of that name exists;
// false with `error` saying why ("lesson.TXT: exists; it is left as it is").
bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether both paths lead to one existing file.
bool SameFile(const std::string& one, const std::string& other);

// The file a path names, links followed, so that rewriting a symbolic link
// rewrites the script it points to and leaves the link a link; the path
// itself when it leads nowhere.
std::string FileNamedBy(const std::string& path);

// Readies the standard streams before the tool uses them: they carry bytes
// as they are (Content-Length counts bytes; a script keeps its CR LF), and
// names printed in UTF-8 show as such.
void PrepareStandardStreams();

enum class StandardStream : std::uint8_t { kOutput, kError };

// Whether the stream goes to a terminal, which a finding's source line and
// colour are for.
bool IsTerminal(StandardStream stream);

// A reader that goes away closes its pipe: the writer then sees a failed
// write, rather than being ended by a signal.
void SurviveClosedPipes();

}  // namespace veldor::tool
