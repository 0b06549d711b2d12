// libFuzzer target: runs every input as a script and aborts when a run breaks
// what any run must deliver. The invariants are the ones the byte-soup test
// checks too, described in run_invariants.h.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "run_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const std::string broken = veldor::testing::BrokenRunInvariant(script);
  if (!broken.empty()) {
    std::fprintf(stderr, "\n*** invariant violated: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
