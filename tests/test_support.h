// Helpers shared by the tests: byte strings written as hex, and in-process runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/in_process.h"

namespace veldor::testing {

// "0A 00 08 00" -> {0x0A, 0x00, 0x08, 0x00}; blanks are ignored.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  int high = -1;
  for (char ch : text) {
    int value = -1;
    if (ch >= '0' && ch <= '9') value = ch - '0';
    else if (ch >= 'A' && ch <= 'F') value = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f') value = ch - 'a' + 10;
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + value));
      high = -1;
    }
  }
  return bytes;
}

// The bytes as "0A 00 08 00", for readable failure messages.
inline std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// Compiles a script in standalone mode.
inline driver::InProcessResult Compile(std::string_view script) {
  return driver::RunInProcess(script);
}

// Compiles a script in integrated mode.
inline driver::InProcessResult CompileIntegrated(std::string_view script) {
  return driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
}

// The last line that a standalone run printed: its diagnostic or "Compilation Successful".
inline std::string LastLine(const std::string& console) {
  std::string_view text = console;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

}  // namespace veldor::testing
