// Files and standard streams on a POSIX host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "tool/cli/files.h"

namespace veldor::tool {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Failure(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

// The permissions the output gets: those of the file it replaces, or what a
// newly created file would get.
mode_t OutputMode(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes `bytes` through the open `descriptor` and closes it; false with
// `error` saying why, the file then for the caller to remove.
bool WriteAndClose(int descriptor, const std::string& path, std::string_view bytes,
                   std::string& error) {
  File file(fdopen(descriptor, "wb"));
  if (!file) {
    error = Failure(path, errno);
    close(descriptor);
    return false;
  }
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  const int writeError = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) {
    error = Failure(path, written ? errno : writeError);
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                         std::string& error) {
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) {
    error = Failure(path, EISDIR);
    return std::nullopt;
  }
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = Failure(path, errno);
    return std::nullopt;
  }
  // A regular file is read in one go into a string of its size; anything
  // else (a pipe, a file that grows) block by block until it ends.
  std::string bytes;
  struct stat info {};
  const bool sized = fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) &&
                     static_cast<std::uint64_t>(info.st_size) <= limit;
  std::size_t block = sized ? static_cast<std::size_t>(info.st_size) + 1 : std::size_t{1} << 16;
  while (true) {
    const std::size_t had = bytes.size();
    if (had + block > limit + 1) block = limit + 1 - had;
    bytes.resize(had + block);
    const std::size_t count = std::fread(bytes.data() + had, 1, block, file.get());
    bytes.resize(had + count);
    if (bytes.size() > limit) {
      error = path + ": larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    if (count < block) break;
  }
  if (std::ferror(file.get())) {
    error = Failure(path, EIO);
    return std::nullopt;
  }
  return bytes;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    error = Failure(path, errno);
    return false;
  }
  fchmod(descriptor, OutputMode(path));
  if (!WriteAndClose(descriptor, path, bytes, error)) {
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = Failure(path, errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& error) {
  // O_EXCL: the file is created here or not at all, so a file that appears
  // meanwhile is not replaced either.
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (descriptor < 0) {
    error = errno == EEXIST ? path + ": exists; it is left as it is" : Failure(path, errno);
    return false;
  }
  if (!WriteAndClose(descriptor, path, bytes, error)) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

bool SameFile(const std::string& one, const std::string& other) {
  std::error_code status;
  return std::filesystem::equivalent(one, other, status);
}

std::string FileNamedBy(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  return error ? path : file.string();
}

// Standard streams carry bytes as they are on this host already.
void PrepareStandardStreams() {}

void SurviveClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace veldor::tool
