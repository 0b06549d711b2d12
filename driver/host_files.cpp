#include "driver/host_files.h"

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

ScriptFile::ScriptFile(const std::string& name)
    : descriptor_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat status {};
  if (IsOpen() && ::fstat(descriptor_, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

ScriptFile::~ScriptFile() {
  if (IsOpen()) ::close(descriptor_);
}

std::size_t ScriptFile::Read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size && !ended_) {
    const ssize_t count = ::read(descriptor_, buffer + done, size - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count == 0) {
      ended_ = true;
    } else if (errno != EINTR) {
      failed_ = ended_ = true;
    }
  }
  return done;
}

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
  // A file that nothing was written to is still marked modified, as
  // truncating it marked it even when it was empty: a build that compares
  // times sees the run.
  if (regular_ && written == 0) {
    const struct timespec kModifiedNow[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    ::futimens(descriptor, kModifiedNow);
  }
  return ::close(descriptor) == 0 && cut && written == bytes.size();
}

}  // namespace veldor::driver
