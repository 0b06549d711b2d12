// The compiler's own tests once more, with the round trip checked on every
// script they compile (through the watcher of test_support.h): each
// AdventureFile that a script compiles to is read back, decompiled, and
// compiled again to the very same bytes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_support.h"
#include "tool/adventure/round_trip_check.h"
#include "tool/script_excerpt.h"

namespace {

void CheckRoundTrip(std::string_view script) {
  const auto compiled =
      veldor::driver::RunInProcess(script, {.mode = veldor::driver::Mode::kIntegrated});
  if (compiled.exitStatus != 0) return;
  const std::string fault = veldor::testing::RoundTripFault(compiled.adventure);
  if (!fault.empty())
    ADD_FAILURE() << "round trip: " << fault << ", for \"" << veldor::testing::ScriptExcerpt(script)
                  << "\"";
}

const bool kWatching = (veldor::testing::scriptWatcher = CheckRoundTrip, true);

}  // namespace
