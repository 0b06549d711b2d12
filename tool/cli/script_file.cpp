/*
 * Reads all of standard input into one string, a block at a time, and gives up as soon as it holds
 * more than the caller's limit.
 */
#include "tool/cli/script_file.h"

#include <cstdio>

namespace veldor::tool {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 16;

}  // namespace

std::optional<std::string> ReadStandardInput(std::size_t limit, std::string& error) {
  std::string bytes;
  while (true) {
    const std::size_t had = bytes.size();
    // Asking for one byte past the limit tells a full input from an oversized one: with a limit of
    // 10, an 11th byte is the proof.
    const std::size_t block = std::min(kBlock, limit + 1 - had);
    bytes.resize(had + block);
    const std::size_t count = std::fread(bytes.data() + had, 1, block, stdin);
    bytes.resize(had + count);
    if (bytes.size() > limit) {
      error = std::string(kStandardInputName) + ": larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    if (count < block) break;
  }
  // A short read means either the end or a failure, and only the stream's error flag tells them
  // apart.
  if (std::ferror(stdin)) {
    error = std::string(kStandardInputName) + ": cannot be read";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace veldor::tool
