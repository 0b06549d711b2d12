// libFuzzer target for the promise of `veldor-tool fmt`: every input that
// compiles lays out to a script that compiles to the same bytes with the same
// label count, with no new line over 255 characters, and laying that out
// again changes nothing; an input that does not compile is refused with its
// own diagnostic (tests/tool/format_contract.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tool/format/format_contract.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const std::string breach = veldor::testing::FormatContractBreach(script);
  if (!breach.empty()) {
    std::fprintf(stderr, "\n*** fmt contract broken: %s\n", breach.c_str());
    std::abort();
  }
  return 0;
}
