// The compiler's own tests once more, with fmt's promise checked on every
// script they compile (through the watcher of test_support.h): each script
// that compiles lays out to the same bytes and label count, and laying the
// layout out again changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_support.h"
#include "tool/format/format_contract.h"
#include "tool/script_excerpt.h"

namespace {

void CheckFormatContract(std::string_view script) {
  const std::string breach = veldor::testing::FormatContractBreach(script);
  if (!breach.empty())
    ADD_FAILURE() << "fmt: " << breach << ", for \"" << veldor::testing::ScriptExcerpt(script)
                  << "\"";
}

const bool kWatching = (veldor::testing::scriptWatcher = CheckFormatContract, true);

}  // namespace
