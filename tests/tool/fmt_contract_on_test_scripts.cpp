// The compiler's own tests once more, with fmt's promise checked on every
// script they compile (through the watcher of test_support.h): each script
// that compiles lays out to the same bytes and label count, and laying the
// layout out again changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "format_contract.h"
#include "test_support.h"

namespace {

// The script as C would write it, cut short: enough to find the test's case.
std::string Shown(std::string_view script) {
  std::string shown;
  for (const char ch : script.substr(0, 160)) {
    if (ch == '\r') shown += "\\r";
    else if (ch == '\n') shown += "\\n";
    else if (static_cast<unsigned char>(ch) < 32 || ch == 127) shown += "\\x" + std::to_string(ch);
    else shown += ch;
  }
  return script.size() > 160 ? shown + "..." : shown;
}

void CheckFormatContract(std::string_view script) {
  const std::string breach = veldor::testing::FormatContractBreach(script);
  if (!breach.empty()) ADD_FAILURE() << "fmt: " << breach << ", for \"" << Shown(script) << "\"";
}

const bool kWatching = (veldor::testing::scriptWatcher = CheckFormatContract, true);

}  // namespace
