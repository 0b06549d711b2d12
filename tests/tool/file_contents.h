// A file's bytes, for tests that read their inputs and outputs whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace veldor::testing {

inline std::string FileContents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace veldor::testing
