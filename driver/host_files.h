// The run's files on the host: the script read through its descriptor, and
// the outputs (the AdventureFile, RES.TMP) rewritten in place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "source/script_input.h"

namespace veldor::driver {

// The script, opened for reading; not a folder, which opens on some hosts
// but is no script. A failure to open shows as !IsOpen().
class ScriptFile final : public source::ScriptInput {
 public:
  explicit ScriptFile(const std::string& name);
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  ~ScriptFile() override;

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }

  // Fills the buffer unless the script ends or a read fails first; after the
  // end or a failure no further read is tried.
  std::size_t Read(char* buffer, std::size_t size) override;
  bool Failed() const override { return failed_; }

 private:
  int descriptor_ = -1;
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

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }

  // Writes the bytes whole, cuts the file to them and closes it; false when
  // any of that failed (a full disk shows here, at the latest when closing).
  bool Store(std::span<const std::uint8_t> bytes);

 private:
  OutputFile(int descriptor, bool regular) : descriptor_(descriptor), regular_(regular) {}

  int descriptor_ = -1;
  bool regular_ = false;  // only a regular file has a length to cut
};

}  // namespace veldor::driver
