#include "tool/lsp/saved_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace veldor::tool::lsp {

namespace {

constexpr std::string_view kFileScheme = "file://";
// Far beyond any script's size: a file no CR ends sooner is no script.
constexpr std::uint64_t kReadLimit = std::uint64_t{64} << 20;

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The local path of a `file:` URI ("file:///home/a%20b.txt" -> "/home/a b.txt",
// "file:///C:/Lessons/%C3%9Cbung.txt" -> "C:/Lessons/Übung.txt"), or nothing
// for another scheme, another host, or a malformed escape. The escapes spell
// the name in UTF-8, which the path is made from whatever the host's own
// encoding of names; a path that begins with a drive letter drops the slash
// before it, as a Windows client writes one.
std::optional<std::filesystem::path> PathOf(std::string_view uri) {
  if (!uri.starts_with(kFileScheme)) return std::nullopt;
  uri.remove_prefix(kFileScheme.size());
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::u8string path;
  for (std::size_t at = slash; at < uri.size(); ++at) {
    if (uri[at] != '%') {
      path += static_cast<char8_t>(uri[at]);
      continue;
    }
    const int high = at + 2 < uri.size() ? HexDigit(uri[at + 1]) : -1;
    const int low = high >= 0 ? HexDigit(uri[at + 2]) : -1;
    if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char8_t>(high * 16 + low);
    at += 2;
  }
  if (path.size() >= 3 && IsLetter(static_cast<char>(path[1])) && path[2] == ':') path.erase(0, 1);
  return std::filesystem::path(path);
}

}  // namespace

bool SavedFileHasLfOnlyLineEnds(std::string_view uri) {
  const std::optional<std::filesystem::path> path = PathOf(uri);
  std::error_code error;
  // Only a regular file: a pipe or a device would hold the server up.
  if (!path || !std::filesystem::is_regular_file(*path, error)) return false;
  std::ifstream file(*path, std::ios::binary);
  std::array<char, 1 << 16> block;
  bool lineFeed = false;
  for (std::uint64_t read = 0; file && read < kReadLimit; read += block.size()) {
    file.read(block.data(), block.size());
    const auto end = block.begin() + file.gcount();
    const auto stop =
        std::find_if(block.begin(), end, [](char ch) { return ch == '\r' || ch == '\x1A'; });
    lineFeed = lineFeed || std::find(block.begin(), stop, '\n') != stop;
    if (stop != end) return *stop == '\x1A' && lineFeed;
  }
  return file.eof() && lineFeed;
}

}  // namespace veldor::tool::lsp
