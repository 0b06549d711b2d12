// The run's files and console on Windows. Names arrive in UTF-16 and travel
// through the compiler in UTF-8; every file is opened through the wide API by
// its full path in the extended-length form, so that a name in any language
// and of any length opens. Files are read and written as bytes (the C
// runtime's text mode is never involved), and console text ends its lines
// with CR LF, written by the program itself.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "driver/host_files.h"
#include "driver/windows_paths.h"

namespace veldor::driver {

namespace {

HANDLE Native(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }
FileHandle Handle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

bool StartsWith(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
}

// Writes until all bytes are written or a write fails; returns how many were.
std::size_t WriteAll(HANDLE handle, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes + done, piece, &written, nullptr) || written == 0) break;
    done += written;
  }
  return done;
}

std::optional<FileIdentity> IdentityOfOpen(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::wstring ExtendedLengthPath(std::wstring_view full) {
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return std::wstring(full);
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + std::wstring(full.substr(2));
  const bool drive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\' &&
                     ((full[0] >= L'A' && full[0] <= L'Z') || (full[0] >= L'a' && full[0] <= L'z'));
  return drive ? L"\\\\?\\" + std::wstring(full) : std::wstring(full);
}

std::wstring HostPath(const std::string& name) {
  const std::wstring wide = Utf16(name);
  if (wide.empty() || StartsWith(wide, L"\\\\?\\")) return wide;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return wide;
    if (length < full.size()) {
      full.resize(length);
      return ExtendedLengthPath(full);
    }
    full.resize(length);  // the size it needs, with its terminating null
  }
}

std::wstring Utf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(),
                      static_cast<int>(narrow.size()), nullptr, nullptr);
  return narrow;
}

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  // No access asked for: this only looks at the file, whatever locks it.
  // Backup semantics open a folder too, which then shows as none.
  const HANDLE handle = CreateFileW(HostPath(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityOfOpen(handle);
  CloseHandle(handle);
  return identity;
}

// A folder does not open: CreateFileW opens one only with backup semantics.
ScriptFile::ScriptFile(const std::string& name)
    : handle_(Handle(CreateFileW(HostPath(name).c_str(), GENERIC_READ, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr))) {}

ScriptFile::~ScriptFile() {
  if (IsOpen()) CloseHandle(Native(handle_));
}

std::optional<FileIdentity> ScriptFile::Identity() const { return IdentityOfOpen(Native(handle_)); }

std::size_t ScriptFile::Read(char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size && !ended_) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD count = 0;
    if (ReadFile(Native(handle_), buffer + done, piece, &count, nullptr)) {
      done += count;
      ended_ = count == 0;
    } else {
      // A pipe whose writer has closed it has ended, not failed.
      failed_ = GetLastError() != ERROR_BROKEN_PIPE;
      ended_ = true;
    }
  }
  return done;
}

OutputFile OutputFile::Create(const std::string& name) {
  const HANDLE handle = CreateFileW(HostPath(name).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  return OutputFile(Handle(handle), GetFileType(handle) == FILE_TYPE_DISK);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoFile)), regular_(other.regular_) {}

OutputFile::~OutputFile() {
  if (IsOpen()) Store({});
}

std::optional<FileIdentity> OutputFile::Identity() const { return IdentityOfOpen(Native(handle_)); }

bool OutputFile::Store(std::span<const std::uint8_t> bytes) {
  const HANDLE handle = Native(std::exchange(handle_, kNoFile));
  // What a failed write left is kept, as it would be in a truncated file.
  const std::size_t written = WriteAll(handle, bytes.data(), bytes.size());
  bool cut = true;
  if (regular_) {
    // Cut off what an earlier, longer content left; the file pointer stands
    // just after the bytes written. A file no longer is left alone.
    LARGE_INTEGER size{};
    cut = GetFileSizeEx(handle, &size) &&
          (static_cast<std::uint64_t>(size.QuadPart) <= written || SetEndOfFile(handle));
    // A file that nothing was written to is still marked modified, as
    // truncating it marked it even when it was empty.
    if (written == 0) {
      FILETIME now{};
      GetSystemTimeAsFileTime(&now);
      SetFileTime(handle, nullptr, nullptr, &now);
    }
  }
  return CloseHandle(handle) && cut && written == bytes.size();
}

std::string_view ConsoleLineEnd() { return "\r\n"; }

bool WriteStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return bytes.empty();
  return WriteAll(output, bytes.data(), bytes.size()) == bytes.size();
}

// The C runtime's own parse of the wide command line, by the rules with
// which every Windows program reads its arguments (quotes and backslashes).
struct StartupInfo {
  int newMode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment,
                              int expandWildcards, StartupInfo* info);

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** arguments = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo info{0};
  if (__wgetmainargs(&count, &arguments, &environment, 0, &info) != 0) return {};
  std::vector<std::string> result;
  for (int at = 1; at < count; ++at) result.push_back(Utf8(arguments[at]));
  return result;
}

}  // namespace veldor::driver
