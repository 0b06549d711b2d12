// What every run must deliver, whatever the script: checked on arbitrary
// inputs by the fuzz target and by the byte-soup test alike. Plain C++: a
// check gives the first invariant that a script breaks as a description, so
// that libFuzzer can abort on it and GoogleTest can report it.
//
// For every script, compiled in standalone and in integrated mode:
//
// - the exit status is 0 or 1, the same in both modes, and both modes leave
//   the same AdventureFile, never more than 65535 bytes;
// - standalone mode prints the echo of exactly the lines read, then either
//   the three summary lines (the length equal to the file's size) or one
//   message with which a script's compile can end; integrated mode prints
//   nothing and leaves the 105-byte success record or the 104-byte error
//   record, whose message and line span agree with the standalone run;
// - a successful file walks cleanly record by record (fuzz/adventure_walker.h),
//   and one more statement line after the script adds just its own record.
//
// The expected echo and line offsets come from a line splitter of its own
// below, not from the compiler's line reader. A few scripts, picked by a hash
// so that every script always takes the same path, are also run with an
// AdventureFile that cannot be stored or created, and repeated until the
// script is longer than the AdventureFile may grow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/in_process.h"
#include "fuzz/adventure_walker.h"
#include "known_messages.h"

namespace veldor::testing::invariants {

using driver::InProcessResult;
using driver::Mode;
using driver::RunInProcess;

inline constexpr std::size_t kLineLimit = 255;
inline constexpr char kCtrlZ = 26;
inline constexpr std::string_view kSuccessMessage = "Compilation Successful";
inline constexpr std::string_view kWriteFailed = "Error while writing output file";
inline constexpr std::string_view kCannotCreate = "Cannot create output file";
inline constexpr std::string_view kLfOnly =
    "Line ends are LF only: save the script with CR LF line ends";
inline constexpr std::size_t kErrorRecord = 104;
inline constexpr std::size_t kSuccessRecord = 105;
inline constexpr std::size_t kShownMessage = 99;
inline constexpr unsigned long kMaxLabels = 4000;

// The lines of a script: a line ends at CR (an LF right after it belongs to
// the line end), holds at most 255 characters, and Ctrl-Z ends the script.
// For each line, the echo that standalone mode prints after reading it and
// the count of script bytes read by then (length + 2 per line). A script
// whose first line meets no CR but holds an LF has LF-only line ends: it
// has no lines, and is refused.
struct Lines {
  std::vector<std::string_view> text;
  std::string echo;
  std::vector<std::size_t> echoEnd{0};      // echoEnd[k]: echo of the first k lines
  std::vector<std::uint32_t> byteCount{0};  // byteCount[k]: after the first k lines
  bool lfOnly = false;
};

inline Lines SplitLines(std::string_view script) {
  Lines lines;
  std::size_t at = 0;
  while (at < script.size() && script[at] != kCtrlZ) {
    const std::size_t start = at;
    while (at < script.size() && script[at] != '\r' && script[at] != kCtrlZ) ++at;
    const std::string_view line = script.substr(start, std::min(at - start, kLineLimit));
    if (at < script.size() && script[at] == '\r') {
      ++at;
      if (at < script.size() && script[at] == '\n') ++at;
    } else if (start == 0 && script.substr(0, at).find('\n') != std::string_view::npos) {
      lines.lfOnly = true;
      return lines;
    }
    lines.text.push_back(line);
    lines.echo.append(line).push_back('\n');
    lines.echoEnd.push_back(lines.echo.size());
    lines.byteCount.push_back(lines.byteCount.back() + static_cast<std::uint32_t>(line.size()) + 2);
  }
  return lines;
}

inline std::uint16_t WordOf(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline bool IsDecimal(std::string_view text) {
  if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

inline std::string_view LastLineOf(std::string_view console) {
  if (!console.empty() && console.back() == '\n') console.remove_suffix(1);
  const std::size_t start = console.rfind('\n');
  return start == std::string_view::npos ? console : console.substr(start + 1);
}

inline std::string SummaryOf(std::size_t length, std::string_view labels) {
  return "Total length (bytes) : " + std::to_string(length) +
         "\nNumber of labels : " + std::string(labels) + "\n" + std::string(kSuccessMessage) + "\n";
}

// A successful run: the success record, the echo, the summary, and a file
// that walks cleanly.
inline std::string SuccessViolation(const Lines& lines, const InProcessResult& standalone,
                                    const std::vector<std::uint8_t>& record) {
  if (record.size() != kSuccessRecord) return "success ResultRecord is not 105 bytes";
  if (record[0] != kSuccessMessage.size() ||
      std::string_view(reinterpret_cast<const char*>(&record[1]), kSuccessMessage.size()) !=
          kSuccessMessage)
    return "success ResultRecord does not hold its message";
  if (WordOf(record, 101) != 0 || WordOf(record, 103) != 0)
    return "success ResultRecord words are not 0";

  const std::string& console = standalone.console;
  if (!console.starts_with(lines.echo)) return "echo is not the script's lines";
  const std::string_view summary = std::string_view(console).substr(lines.echo.size());
  constexpr std::string_view kLabels = "\nNumber of labels : ";
  const std::size_t labelsAt = summary.find(kLabels);
  if (labelsAt == std::string_view::npos) return "no label count in the summary";
  const std::size_t countAt = labelsAt + kLabels.size();
  const std::size_t countEnd = summary.find('\n', countAt);
  if (countEnd == std::string_view::npos) return "summary cut short";
  const std::string_view labels = summary.substr(countAt, countEnd - countAt);
  if (!IsDecimal(labels) || std::stoul(std::string(labels)) > kMaxLabels)
    return "label count is no number up to 4000";
  if (summary != SummaryOf(standalone.adventure.size(), labels))
    return "summary differs from the file's length or its form";

  const fuzz::Walk walk = fuzz::WalkAdventure(standalone.adventure);
  if (!walk.problem.empty()) return "AdventureFile walk: " + walk.problem;
  return "";
}

// A failed run: the error record, and the echo of the lines read up to the
// error followed by its message.
inline std::string FailureViolation(const Lines& lines, const InProcessResult& standalone,
                                    const std::vector<std::uint8_t>& record) {
  if (record.size() != kErrorRecord) return "error ResultRecord is not 104 bytes";
  const std::string& console = standalone.console;
  const std::size_t length = record[0];
  if (length < 1 || console.size() < length + 1 || console.back() != '\n')
    return "console does not end with a diagnostic of the ResultRecord's length";
  const std::size_t echoed = console.size() - length - 1;
  const std::string message = console.substr(echoed, length);
  if (!IsScriptMessage(message)) return "unknown diagnostic \"" + message + "\"";
  if (std::string_view(reinterpret_cast<const char*>(&record[1]),
                       std::min(length, kShownMessage)) !=
      std::string_view(message).substr(0, kShownMessage))
    return "modes disagree on the message";

  // The echo stops after the line on which the error was found.
  std::size_t read = 1;
  while (read < lines.echoEnd.size() && lines.echoEnd[read] < echoed) ++read;
  if (read >= lines.echoEnd.size() || lines.echoEnd[read] != echoed ||
      std::string_view(console).substr(0, echoed) != std::string_view(lines.echo).substr(0, echoed))
    return "echo before the diagnostic is not the lines read";
  const std::uint32_t end = lines.byteCount[read];
  const std::uint32_t start = end - static_cast<std::uint32_t>(lines.text[read - 1].size()) - 2;
  if (WordOf(record, 100) != (start & 0xFFFF) || WordOf(record, 102) != (end & 0xFFFF))
    return "ResultRecord line span is not the last line read";
  return "";
}

// A run refused for its LF-only line ends: the message alone, before any
// echo, an empty file, and a ResultRecord that points at no line.
inline std::string LfOnlyViolation(const InProcessResult& standalone,
                                   const std::vector<std::uint8_t>& record) {
  if (standalone.exitStatus != 1) return "LF-only script not refused";
  if (standalone.console != std::string(kLfOnly) + "\n")
    return "LF-only script not refused alone, before any echo";
  if (!standalone.adventure.empty()) return "LF-only script compiled records";
  if (record.size() != kErrorRecord || record[0] != kLfOnly.size() || WordOf(record, 100) != 0 ||
      WordOf(record, 102) != 0)
    return "LF-only script: wrong ResultRecord";
  return "";
}

// A standalone run and the integrated run of the same script, checked against
// the script's lines and against each other.
inline std::string RunsViolation(const Lines& lines, const InProcessResult& standalone,
                                 const InProcessResult& integrated) {
  if (standalone.exitStatus != 0 && standalone.exitStatus != 1) return "exit status not 0 or 1";
  if (integrated.exitStatus != standalone.exitStatus) return "modes disagree on the exit status";
  if (!integrated.console.empty()) return "integrated mode printed something";
  if (!standalone.resultRecord.empty()) return "standalone mode wrote a ResultRecord";
  if (standalone.adventure != integrated.adventure) return "modes disagree on the AdventureFile";
  if (standalone.adventure.size() > fuzz::kMaxAdventureBytes)
    return "AdventureFile over 65535 bytes";
  if (lines.lfOnly) return LfOnlyViolation(standalone, integrated.resultRecord);
  return standalone.exitStatus == 0 ? SuccessViolation(lines, standalone, integrated.resultRecord)
                                    : FailureViolation(lines, standalone, integrated.resultRecord);
}

// A run whose AdventureFile cannot be stored reports the write failure where
// the normal run succeeded, and otherwise exactly what the normal run did.
inline std::string StoreFailureViolation(std::string_view script, const Lines& lines,
                                         const InProcessResult& normal) {
  const InProcessResult failed = RunInProcess(script, {.adventureStores = false});
  if (failed.exitStatus != 1) return "unstored AdventureFile still succeeded";
  if (failed.adventure != normal.adventure) return "unstored run compiled another file";
  if (normal.exitStatus == 0) {
    if (failed.console != lines.echo + std::string(kWriteFailed) + "\n")
      return "unstored AdventureFile not reported after the echo";
  } else if (failed.console != normal.console) {
    return "unstored run reported another error";
  }
  return "";
}

// An AdventureFile that cannot be created ends the run at its first read,
// before any line, whatever the script holds.
inline std::string CreateFailureViolation(std::string_view script) {
  const InProcessResult standalone = RunInProcess(script, {.adventureCreated = false});
  if (standalone.exitStatus != 1 || standalone.console != std::string(kCannotCreate) + "\n")
    return "uncreated AdventureFile not reported at the first read";
  const InProcessResult integrated =
      RunInProcess(script, {.mode = Mode::kIntegrated, .adventureCreated = false});
  if (integrated.exitStatus != 1 || integrated.resultRecord.size() != kErrorRecord ||
      integrated.resultRecord[0] != kCannotCreate.size() ||
      WordOf(integrated.resultRecord, 100) != 0 || WordOf(integrated.resultRecord, 102) != 2)
    return "uncreated AdventureFile: wrong ResultRecord";
  return "";
}

// A successful script whose last line is ended and that holds no Ctrl-Z
// takes one more line with a statement after it: the file grows by that
// statement's record and by nothing else.
inline std::string AppendedStatementViolation(std::string_view script,
                                              const InProcessResult& normal) {
  if (normal.exitStatus != 0 || script.empty() || script.find(kCtrlZ) != std::string_view::npos)
    return "";
  if (script.back() != '\r' && !script.ends_with("\r\n")) return "";
  const InProcessResult longer = RunInProcess(std::string(script) + "RETURN\r\n");
  std::vector<std::uint8_t> expected = normal.adventure;
  const std::size_t size = expected.size();
  if (size + 4 > fuzz::kMaxAdventureBytes) {
    if (size + 2 <= fuzz::kMaxAdventureBytes) expected.insert(expected.end(), {9, 0});
    if (longer.exitStatus != 1 || LastLineOf(longer.console) != "Adventure file too large")
      return "a record past 65535 bytes was not refused";
  } else {
    const auto link = static_cast<std::uint16_t>(size + 4);
    expected.insert(expected.end(), {9, 0, static_cast<std::uint8_t>(link & 0xFF),
                                     static_cast<std::uint8_t>(link >> 8)});
    if (longer.exitStatus != 0) return "a statement appended to a good script failed";
  }
  if (longer.adventure != expected) return "an appended statement changed the records before it";
  return "";
}

inline std::uint32_t Hash(std::string_view data) {
  std::uint32_t hash = 2166136261u;
  for (char ch : data) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
  return hash;
}

// The script in both modes, without the checks that rerun it.
inline std::string BothModesViolation(std::string_view script) {
  const InProcessResult standalone = RunInProcess(script);
  const InProcessResult integrated = RunInProcess(script, {.mode = Mode::kIntegrated});
  return RunsViolation(SplitLines(script), standalone, integrated);
}

}  // namespace veldor::testing::invariants

namespace veldor::testing {

// The first invariant that a run of `script` breaks, described, or "" when
// every run keeps them all.
inline std::string BrokenRunInvariant(std::string_view script) {
  using namespace invariants;
  const Lines lines = SplitLines(script);
  const InProcessResult standalone = RunInProcess(script);
  const InProcessResult integrated = RunInProcess(script, {.mode = Mode::kIntegrated});
  if (std::string broken = RunsViolation(lines, standalone, integrated); !broken.empty())
    return broken;
  if (std::string broken = AppendedStatementViolation(script, standalone); !broken.empty())
    return broken;

  const std::uint32_t hash = Hash(script);
  if (hash % 16 == 0) {
    if (std::string broken = StoreFailureViolation(script, lines, standalone); !broken.empty())
      return broken;
    if (std::string broken = CreateFailureViolation(script); !broken.empty()) return broken;
  }
  // Most statements compile to about as many bytes as their text or more, so
  // a script repeated to over 70000 bytes meets the file-size limit unless
  // it fails first or is mostly remarks.
  if (hash % 512 == 1 && !script.empty() && script.size() <= 4096) {
    std::string repeated;
    while (repeated.size() <= 70000) repeated.append(script);
    if (std::string broken = BothModesViolation(repeated); !broken.empty())
      return "repeated to " + std::to_string(repeated.size()) + " bytes: " + broken;
  }
  return "";
}

}  // namespace veldor::testing
