// Files and standard streams on Windows. Names travel in UTF-8 and open
// through the wide API by their full paths in the extended-length form, as
// the compiler opens them; files and streams carry bytes, never the C
// runtime's text.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "driver/windows_paths.h"
#include "tool/cli/files.h"

namespace veldor::tool {

namespace {

using driver::HostPath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The C library's error for each Windows error that opening, reading or
// writing a file gives, so that a failure reads as it does on other hosts
// ("lesson.adv: No such file or directory"); any other is EIO.
struct ErrorRow {
  DWORD windows;
  int c;
};
constexpr ErrorRow kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},      {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},     {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES}, {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_WRITE_PROTECT, EACCES},     {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},  {ERROR_DIRECTORY, ENOTDIR},
};

std::string Failure(const std::string& path, DWORD error) {
  int code = EIO;
  for (const ErrorRow& row : kErrors)
    if (row.windows == error) code = row.c;
  return path + ": " + std::strerror(code);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  bool Close() {
    if (!IsOpen()) return true;
    const bool closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part of a full path: up to its last backslash.
std::wstring FolderOf(const std::wstring& full) {
  const std::size_t separator = full.find_last_of(L'\\');
  return separator == std::wstring::npos ? std::wstring() : full.substr(0, separator);
}

// Creates a file of a fresh name beside `target` for writing; its name in
// `temporary`.
Handle CreateTemporaryBeside(const std::wstring& target, std::wstring& temporary) {
  const std::wstring folder = FolderOf(target);
  const std::wstring name = target.substr(folder.size() + 1);
  const DWORD process = GetCurrentProcessId();
  for (DWORD attempt = 0; attempt < 100; ++attempt) {
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L".%lx-%lx", static_cast<unsigned long>(process),
                  static_cast<unsigned long>(GetTickCount() + attempt));
    temporary = folder + L"\\." + name + suffix;
    Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.IsOpen() || GetLastError() != ERROR_FILE_EXISTS) return Handle(file.Release());
  }
  return Handle(INVALID_HANDLE_VALUE);
}

// Writes `bytes` to the open `file` and closes it; false with `error`
// saying why, the file then for the caller to delete.
bool WriteAndClose(Handle& file, const std::string& path, std::string_view bytes,
                   std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(file.Get(), bytes.data() + done, piece, &written, nullptr) || written == 0)
      break;
    done += written;
  }
  const DWORD writeError = GetLastError();
  const bool closed = file.Close();
  if (done != bytes.size() || !closed) {
    error = Failure(path, done != bytes.size() ? writeError : GetLastError());
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                         std::string& error) {
  const std::wstring host = HostPath(path);
  if (IsFolder(host)) {
    error = path + ": " + std::strerror(EISDIR);
    return std::nullopt;
  }
  Handle file(CreateFileW(host.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.IsOpen()) {
    error = Failure(path, GetLastError());
    return std::nullopt;
  }
  // A file on disk is read in one go into a string of its size; anything
  // else (a pipe, a device) block by block until it ends.
  LARGE_INTEGER size{};
  const bool sized = GetFileType(file.Get()) == FILE_TYPE_DISK &&
                     GetFileSizeEx(file.Get(), &size) &&
                     static_cast<std::uint64_t>(size.QuadPart) <= limit;
  std::size_t block = sized ? static_cast<std::size_t>(size.QuadPart) + 1 : std::size_t{1} << 16;
  std::string bytes;
  while (true) {
    const std::size_t had = bytes.size();
    if (had + block > limit + 1) block = limit + 1 - had;
    bytes.resize(had + block);
    DWORD count = 0;
    const bool read =
        ReadFile(file.Get(), bytes.data() + had, static_cast<DWORD>(block), &count, nullptr);
    bytes.resize(had + count);
    if (bytes.size() > limit) {
      error = path + ": larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    if (!read && GetLastError() != ERROR_BROKEN_PIPE) {
      error = path + ": " + std::strerror(EIO);
      return std::nullopt;
    }
    if (!read || count == 0) break;
  }
  return bytes;
}

// MoveFileExW replaces the file in one step, and only once the new bytes are
// all written; until then, and after any failure, the old file stands.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  const std::wstring target = HostPath(path);
  std::wstring temporary;
  Handle file = CreateTemporaryBeside(target, temporary);
  if (!file.IsOpen()) {
    error = Failure(path, GetLastError());
    return false;
  }
  if (!WriteAndClose(file, path, bytes, error)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  // The new file keeps the attributes of the one it replaces (read-only,
  // hidden), as a POSIX host keeps its permissions; Windows itself refuses
  // to replace a read-only file.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(temporary.c_str(), attributes & kKeptAttributes);
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = Failure(path, GetLastError());
    SetFileAttributesW(temporary.c_str(),
                       FILE_ATTRIBUTE_NORMAL);  // a read-only file is not deleted
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& error) {
  // CREATE_NEW: the file is created here or not at all, so a file that
  // appears meanwhile is not replaced either.
  const std::wstring host = HostPath(path);
  Handle file(CreateFileW(host.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) {
    const DWORD failure = GetLastError();
    error = failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS
                ? path + ": exists; it is left as it is"
                : Failure(path, failure);
    return false;
  }
  if (!WriteAndClose(file, path, bytes, error)) {
    DeleteFileW(host.c_str());
    return false;
  }
  return true;
}

bool SameFile(const std::string& one, const std::string& other) {
  BY_HANDLE_FILE_INFORMATION info[2]{};
  const std::string* paths[2] = {&one, &other};
  for (int at = 0; at < 2; ++at) {
    Handle file(CreateFileW(HostPath(*paths[at]).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &info[at])) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::string FileNamedBy(const std::string& path) {
  Handle file(CreateFileW(HostPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.IsOpen()) return path;
  std::wstring final(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        file.Get(), final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return path;
    if (length < final.size()) {
      final.resize(length);
      return driver::Utf8(final);
    }
    final.resize(length);
  }
}

void PrepareStandardStreams() {
  // Binary mode: text mode would turn each line feed written into CR LF,
  // take CR LF read as a line feed (Content-Length counts bytes), and end
  // what it reads at the first Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The names of scripts in any language, printed in UTF-8, show as such
  // on a console.
  SetConsoleOutputCP(CP_UTF8);
}

// A write to a pipe that its reader closed fails on Windows; there is no
// signal to survive.
void SurviveClosedPipes() {}

// A console may not read the escape sequences of colour: findings go to it
// as to a pipe, unless --color=always asks for them.
bool IsTerminal(StandardStream) { return false; }

}  // namespace veldor::tool
