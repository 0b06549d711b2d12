// The run's files and console on the host: the script read through its
// handle, the outputs (the AdventureFile, RES.TMP) rewritten in place, the
// identity by which two names are known to lead to one file, standard
// output, and the arguments. Each host has its own source for these.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/script_input.h"

namespace veldor::driver {

// A regular file as the host knows it, by whatever name it is reached
// (another spelling, a hard or symbolic link): its device and inode, or its
// volume serial number and file index. Devices, pipes and consoles have
// none, so they collide with nothing.
struct FileIdentity {
  std::uint64_t volume;
  std::uint64_t file;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that `name` leads to, if it is a regular file.
std::optional<FileIdentity> IdentityOf(const std::string& name);

// The host's handle of an open file; -1 on every host when there is none.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// The script, opened for reading; not a folder, which opens on some hosts
// but is no script. A failure to open shows as !IsOpen().
class ScriptFile final : public source::ScriptInput {
 public:
  explicit ScriptFile(const std::string& name);
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  ~ScriptFile() override;

  bool IsOpen() const { return handle_ != kNoFile; }
  std::optional<FileIdentity> Identity() const;

  // Fills the buffer unless the script ends or a read fails first; after the
  // end or a failure no further read is tried.
  std::size_t Read(char* buffer, std::size_t size) override;
  bool Failed() const override { return failed_; }

 private:
  FileHandle handle_ = kNoFile;
  bool ended_ = false;
  bool failed_ = false;
};

// A created output file, rewritten in place: creating it leaves what an
// earlier run wrote, and storing writes the new bytes over them and cuts the
// file to their length. Truncating a file that holds data at creation makes
// the file system release its blocks (and some flush the new ones at close),
// which costs a run more than compiling the largest script. The file ends as
// a truncating creation would leave it: with what was stored, or empty when
// nothing was, and marked modified.
class OutputFile {
 public:
  // Creates or opens the file for writing; a failure shows as !IsOpen().
  static OutputFile Create(const std::string& name);

  OutputFile() = default;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();

  bool IsOpen() const { return handle_ != kNoFile; }
  std::optional<FileIdentity> Identity() const;

  // Writes the bytes whole, cuts the file to them and closes it; false when
  // any of that failed (a full disk shows here, at the latest when closing).
  bool Store(std::span<const std::uint8_t> bytes);

 private:
  OutputFile(FileHandle handle, bool regular) : handle_(handle), regular_(regular) {}

  FileHandle handle_ = kNoFile;
  bool regular_ = false;  // only a regular file has a length to cut
};

// How a line of console text ends on the host: a line feed, or CR LF.
std::string_view ConsoleLineEnd();

// Writes the bytes to standard output as they are, whole; false on a failure.
bool WriteStandardOutput(std::string_view bytes);

// The arguments that follow the program's name, in UTF-8, as the host
// handed them to the program.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace veldor::driver
