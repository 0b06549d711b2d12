// The compiler's own tests once more, with decompile's layout checked on
// every script they compile (through the watcher of test_support.h): the
// script decompiled from each AdventureFile is laid out already, as
// `fmt --check` would find it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "driver/in_process.h"
#include "test_support.h"
#include "tool/adventure/decompile.h"
#include "tool/adventure/reader.h"
#include "tool/format/canonical_layout.h"
#include "tool/script_excerpt.h"

namespace {

void CheckDecompiledLayout(std::string_view script) {
  const auto compiled =
      veldor::driver::RunInProcess(script, {.mode = veldor::driver::Mode::kIntegrated});
  if (compiled.exitStatus != 0) return;
  const veldor::tool::AdventureReading reading = veldor::tool::ReadAdventure(compiled.adventure);
  if (reading.refusal) return;  // the round trip tests report it
  const std::string decompiled = veldor::tool::DecompiledScript(reading);
  const veldor::tool::FormatResult laid = veldor::tool::Format(decompiled);
  if (laid.refusal || laid.text != decompiled)
    ADD_FAILURE() << "decompile does not write the layout of fmt, for \""
                  << veldor::testing::ScriptExcerpt(script) << "\":\n"
                  << decompiled << "\nfmt:\n"
                  << laid.text;
}

const bool kWatching = (veldor::testing::scriptWatcher = CheckDecompiledLayout, true);

}  // namespace
