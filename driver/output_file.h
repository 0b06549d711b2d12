// An output of the run (the AdventureFile, RES.TMP) as a file on the host.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace veldor::driver {

// A created output file, rewritten in place: creating it leaves what an
// earlier run wrote, and storing writes the new bytes over them and cuts the
// file to their length. Truncating a file that holds data at creation makes
// the file system release its blocks (and some flush the new ones at close),
// which costs a run more than compiling the largest script. The file ends as
// a truncating creation would leave it: with what was stored, or empty when
// nothing was.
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
