// libFuzzer target for the round trip: every input that veldor compiles as
// a script comes back from its AdventureFile. The reader takes the file, the
// decompiled script keeps to CR LF line ends and 255-character lines, and
// veldor compiles it to the very same bytes; anything else aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "driver/in_process.h"
#include "tool/adventure/round_trip_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const veldor::driver::InProcessResult compiled =
      veldor::driver::RunInProcess(script, {.mode = veldor::driver::Mode::kIntegrated});
  if (compiled.exitStatus != 0) return 0;
  const std::string fault = veldor::testing::RoundTripFault(compiled.adventure);
  if (!fault.empty()) {
    std::fprintf(stderr, "\n*** round trip broken: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
