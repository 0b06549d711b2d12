#include "driver/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace veldor::driver {

namespace {

// Writes until all bytes are written or a write fails; returns how many were.
std::size_t WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  return done;
}

// Cuts off what an earlier, longer content left after `length`. A file no
// longer than that is left alone: cutting a file to its own length still
// makes some file systems walk its blocks.
bool CutTo(int descriptor, off_t length) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return false;
  return status.st_size <= length || ::ftruncate(descriptor, length) == 0;
}

}  // namespace

OutputFile OutputFile::Create(const std::string& name) {
  const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return {};
  struct stat status {};
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  return OutputFile(descriptor, regular);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), regular_(other.regular_) {}

OutputFile::~OutputFile() {
  if (IsOpen()) Store({});
}

bool OutputFile::Store(std::span<const std::uint8_t> bytes) {
  const int descriptor = std::exchange(descriptor_, -1);
  // What a failed write left is kept, as it would be in a truncated file.
  const std::size_t written = WriteAll(descriptor, bytes);
  const bool cut = !regular_ || CutTo(descriptor, static_cast<off_t>(written));
  return ::close(descriptor) == 0 && cut && written == bytes.size();
}

}  // namespace veldor::driver
