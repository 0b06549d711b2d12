// The compiler's own tests once more, keeping every script they compile (the
// watcher of test_support.h) as a file in the folder that VELDOR_SCRIPT_DUMP
// names, one file per distinct script, for the comparison of two builds of
// the real program (differential.sh).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "test_support.h"

namespace {

// FNV-1a: a name for the script's file that two runs of the tests agree on.
std::uint64_t NameOf(std::string_view script) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char ch : script) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211u;
  return hash;
}

void Keep(std::string_view script) {
  const char* folder = std::getenv("VELDOR_SCRIPT_DUMP");
  if (folder == nullptr) return;
  char name[32];
  std::snprintf(name, sizeof name, "/%016llx.txt", static_cast<unsigned long long>(NameOf(script)));
  std::ofstream(std::string(folder) + name, std::ios::binary)
      .write(script.data(), static_cast<std::streamsize>(script.size()));
}

const bool kWatching = (veldor::testing::scriptWatcher = Keep, true);

}  // namespace
