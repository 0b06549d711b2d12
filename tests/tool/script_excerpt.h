// A script as a test failure shows it: control characters escaped, cut
// short, enough to find the test's case.
#pragma once

#include <string>
#include <string_view>

namespace veldor::testing {

inline std::string ScriptExcerpt(std::string_view script) {
  std::string shown;
  for (const char ch : script.substr(0, 160)) {
    if (ch == '\r')
      shown += "\\r";
    else if (ch == '\n')
      shown += "\\n";
    else if (static_cast<unsigned char>(ch) < 32 || ch == 127)
      shown += "\\x" + std::to_string(ch);
    else
      shown += ch;
  }
  return script.size() > 160 ? shown + "..." : shown;
}

}  // namespace veldor::testing
