// Helpers shared by the tests: byte strings written as hex, scripts built from
// lines, in-process runs and the checks made on their outcome.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "driver/diagnostics.h"
#include "driver/in_process.h"

namespace veldor::testing {

// "0A 00 08 00" -> {0x0A, 0x00, 0x08, 0x00}. Blanks separate groups of
// digits, and each group holds whole bytes. Anything else is a typing error
// in the test data and throws, naming the text and where it goes wrong, so
// that no test compares against bytes it never meant.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
  auto refuse = [text](std::size_t at, std::string_view why) {
    throw std::invalid_argument("Hex(\"" + std::string(text) + "\"): " + std::string(why) +
                                " at character " + std::to_string(at + 1));
  };
  std::vector<std::uint8_t> bytes;
  int high = -1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char ch = text[at];
    int value = -1;
    if (ch >= '0' && ch <= '9')
      value = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      value = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f')
      value = ch - 'a' + 10;
    if (ch == ' ') {
      if (high >= 0) refuse(at, "a group of digits ends inside a byte");
    } else if (value < 0) {
      refuse(at, "neither a hex digit nor a blank");
    } else if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0) refuse(text.size(), "the last group of digits ends inside a byte");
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

// When set, shown every script that Compile and CompileIntegrated run: a tool
// built on the compiler checks its promise on every script the tests compile
// by running them with a watcher of its own (see tests/tool/).
inline void (*scriptWatcher)(std::string_view script) = nullptr;

// Compiles a script in standalone mode.
inline driver::InProcessResult Compile(std::string_view script) {
  if (scriptWatcher != nullptr) scriptWatcher(script);
  return driver::RunInProcess(script);
}

// Compiles a script in integrated mode.
inline driver::InProcessResult CompileIntegrated(std::string_view script) {
  if (scriptWatcher != nullptr) scriptWatcher(script);
  return driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
}

// The last line that a standalone run printed: its diagnostic or "Compilation Successful".
inline std::string LastLine(const std::string& console) {
  std::string_view text = console;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t start = text.rfind('\n');
  return std::string(start == std::string_view::npos ? text : text.substr(start + 1));
}

// The last line that a standalone run prints when it succeeds.
inline constexpr std::string_view kSuccess = "Compilation Successful";

// The lines one after another, each one followed by `ending`.
template <typename LineRange>
std::string EachEndedBy(const LineRange& lines, std::string_view ending) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += ending;
  }
  return text;
}

// Script lines joined with CR LF, the last one ended too.
template <typename LineRange>
std::string Script(const LineRange& lines) {
  return EachEndedBy(lines, "\r\n");
}

// Script lines joined with CR LF, the last one ended too.
inline std::string Script(std::initializer_list<std::string_view> lines) {
  return EachEndedBy(lines, "\r\n");
}

// What standalone mode echoes for these lines: each one followed by LF.
template <typename LineRange>
std::string Echo(const LineRange& lines) {
  return EachEndedBy(lines, "\n");
}

// What standalone mode echoes for these lines: each one followed by LF.
inline std::string Echo(std::initializer_list<std::string_view> lines) {
  return EachEndedBy(lines, "\n");
}

// `count` lines made by `line(k)` for k = 1 .. count.
template <typename MakeLine>
std::vector<std::string> Lines(int count, MakeLine line) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back(line(k));
  return lines;
}

// `count` copies of `line`, each ended by CR LF.
inline std::string Repeat(std::string_view line, int count) {
  std::string script;
  for (int k = 0; k < count; ++k) {
    script += line;
    script += "\r\n";
  }
  return script;
}

// The little-endian word at `offset`; throws if it lies past the end.
inline std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

// The bytes from offset `from` to the end; none if `from` lies past the end.
inline std::vector<std::uint8_t> Tail(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  if (from > bytes.size()) return {};
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()};
}

// Compiles `script` standalone and checks the last console line (the
// diagnostic, or kSuccess), the exit status it implies, and the whole
// AdventureFile left behind, given as hex.
inline void ExpectRun(std::string_view script, std::string_view lastLine, std::string_view hex) {
  const auto result = Compile(script);
  EXPECT_EQ(LastLine(result.console), lastLine);
  EXPECT_EQ(result.exitStatus, lastLine == kSuccess ? 0 : 1);
  EXPECT_EQ(HexOf(result.adventure), HexOf(Hex(hex)));
}

// Checks the error form of a ResultRecord: 104 bytes, the message's full
// length (at most 255), its first 99 characters, then LineStart and LineEnd.
// The bytes after the message carry no meaning and are not compared.
inline void ExpectErrorRecord(const std::vector<std::uint8_t>& record, std::string_view message,
                              std::uint16_t lineStart, std::uint16_t lineEnd) {
  ASSERT_EQ(record.size(), 104u);
  EXPECT_EQ(record[0], std::min<std::size_t>(message.size(), 255));
  const std::size_t shown = std::min<std::size_t>(message.size(), 99);
  const auto text = record.begin() + 1;
  EXPECT_EQ(std::string(text, text + static_cast<std::ptrdiff_t>(shown)), message.substr(0, shown));
  EXPECT_EQ(WordAt(record, 100), lineStart);
  EXPECT_EQ(WordAt(record, 102), lineEnd);
}

// Checks the success form of a ResultRecord: 105 bytes, the length 22 and
// kSuccess, and zero words at 101 and 103.
inline void ExpectSuccessRecord(const std::vector<std::uint8_t>& record) {
  ASSERT_EQ(record.size(), 105u);
  EXPECT_EQ(record[0], 22);
  EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 23), kSuccess);
  EXPECT_EQ(WordAt(record, 101), 0);
  EXPECT_EQ(WordAt(record, 103), 0);
}

// The diagnostic with which `step` ends the run, if it does.
template <typename Step>
std::optional<Diagnostic> FailureOf(Step step) {
  try {
    step();
  } catch (const detail::RunAborted& aborted) {
    return aborted.diagnostic;
  }
  return std::nullopt;
}

}  // namespace veldor::testing
