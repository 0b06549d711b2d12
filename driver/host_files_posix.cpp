// The run's files and console on a POSIX host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "driver/host_files.h"

namespace veldor::driver {

namespace {

int Descriptor(FileHandle handle) { return static_cast<int>(handle); }

// Writes until all bytes are written or a write fails; returns how many were.
std::size_t WriteAll(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(descriptor, bytes + done, size - done);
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

std::optional<FileIdentity> IdentityOf(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<FileIdentity> IdentityOfOpen(FileHandle handle) {
  struct stat status {};
  if (::fstat(Descriptor(handle), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

ScriptFile::ScriptFile(const std::string& name)
    : handle_(::open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
  struct stat status {};
  if (IsOpen() && ::fstat(Descriptor(handle_), &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(Descriptor(handle_));
    handle_ = kNoFile;
  }
}

ScriptFile::~ScriptFile() {
  if (IsOpen()) ::close(Descriptor(handle_));
}

std::optional<FileIdentity> ScriptFile::Identity() const { return IdentityOfOpen(handle_); }

std::size_t ScriptFile::Read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size && !ended_) {
    const ssize_t count = ::read(Descriptor(handle_), buffer + done, size - done);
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
    : handle_(std::exchange(other.handle_, kNoFile)), regular_(other.regular_) {}

OutputFile::~OutputFile() {
  if (IsOpen()) Store({});
}

std::optional<FileIdentity> OutputFile::Identity() const { return IdentityOfOpen(handle_); }

bool OutputFile::Store(std::span<const std::uint8_t> bytes) {
  const int descriptor = Descriptor(std::exchange(handle_, kNoFile));
  // What a failed write left is kept, as it would be in a truncated file.
  const std::size_t written = WriteAll(descriptor, bytes.data(), bytes.size());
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

std::string_view ConsoleLineEnd() { return "\n"; }

bool WriteStandardOutput(std::string_view bytes) {
  return WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()) == bytes.size();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

}  // namespace veldor::driver
