// The compiler's tests once more, keeping every distinct script they compile
// as a file of its own (1.txt, 2.txt, ... in the order first compiled) in the
// folder VELDOR_KEEP_SCRIPTS names: the scripts that the WebAssembly build is
// held against the native one with.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "test_support.h"

namespace {

void KeepScript(std::string_view script) {
  static const char* const folder = std::getenv("VELDOR_KEEP_SCRIPTS");
  static std::set<std::string, std::less<>> kept;
  if (folder == nullptr || kept.contains(script)) return;
  kept.emplace(script);
  std::ofstream file(std::string(folder) + "/" + std::to_string(kept.size()) + ".txt",
                     std::ios::binary);
  file.write(script.data(), static_cast<std::streamsize>(script.size()));
  if (!file) ADD_FAILURE() << "cannot keep a script in " << folder;
}

const bool kWatching = (veldor::testing::scriptWatcher = KeepScript, true);

}  // namespace
