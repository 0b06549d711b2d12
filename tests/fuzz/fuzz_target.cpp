// libFuzzer target: compiles every input as a script, in standalone and in
// integrated mode, and aborts when a run breaks what any run must deliver:
//
// - the exit status is 0 or 1, the same in both modes, and both modes leave
//   the same AdventureFile, never more than 65535 bytes;
// - standalone mode prints the echo of exactly the lines read, then either
//   the three summary lines (the length equal to the file's size) or one
//   known diagnostic; integrated mode prints nothing and leaves the 105-byte
//   success record or the 104-byte error record, whose message and line span
//   agree with the standalone run;
// - a successful file walks cleanly record by record (adventure_walker.h),
//   and one more statement line after the script adds just its own record.
//
// The expected echo and line offsets come from a line splitter of its own
// below, not from the compiler's line reader. A few inputs, picked by a hash
// so that every input always takes the same path, are also run with an
// AdventureFile that cannot be stored or created, and repeated until the
// script is longer than the AdventureFile may grow.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/in_process.h"
#include "adventure_walker.h"

namespace {

using veldor::driver::InProcessOptions;
using veldor::driver::InProcessResult;
using veldor::driver::Mode;
using veldor::driver::RunInProcess;

constexpr std::size_t kLineLimit = 255;
constexpr char kCtrlZ = 26;
constexpr std::string_view kSuccess = "Compilation Successful";
constexpr std::string_view kWriteFailed = "Error while writing output file";
constexpr std::string_view kReadFailed = "Error while reading input file";
constexpr std::size_t kErrorRecord = 104;
constexpr std::size_t kSuccessRecord = 105;
constexpr std::size_t kShownMessage = 99;
constexpr unsigned long kMaxLabels = 4000;

[[noreturn]] void Violated(const std::string& what) {
  std::fprintf(stderr, "\n*** invariant violated: %s\n", what.c_str());
  std::abort();
}

void Require(bool holds, const std::string& what) {
  if (!holds) Violated(what);
}

// The lines of a script: a line ends at CR (an LF right after it belongs to
// the line end), holds at most 255 characters, and Ctrl-Z ends the script.
// For each line, the echo that standalone mode prints after reading it and
// the count of script bytes read by then (length + 2 per line).
struct Lines {
  std::vector<std::string_view> text;
  std::string echo;
  std::vector<std::size_t> echoEnd{0};      // echoEnd[k]: echo of the first k lines
  std::vector<std::uint32_t> byteCount{0};  // byteCount[k]: after the first k lines
};

Lines SplitLines(std::string_view script) {
  Lines lines;
  std::size_t at = 0;
  while (at < script.size() && script[at] != kCtrlZ) {
    const std::size_t start = at;
    while (at < script.size() && script[at] != '\r' && script[at] != kCtrlZ) ++at;
    const std::string_view line = script.substr(start, std::min(at - start, kLineLimit));
    if (at < script.size() && script[at] == '\r') {
      ++at;
      if (at < script.size() && script[at] == '\n') ++at;
    }
    lines.text.push_back(line);
    lines.echo.append(line).push_back('\n');
    lines.echoEnd.push_back(lines.echo.size());
    lines.byteCount.push_back(lines.byteCount.back() + static_cast<std::uint32_t>(line.size()) + 2);
  }
  return lines;
}

std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

bool IsDecimal(std::string_view text) {
  if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return false;
  for (char ch : text)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// Every message a diagnostic of a stored AdventureFile can carry.
bool IsDiagnostic(std::string_view message) {
  static constexpr std::string_view kFixed[] = {
      "If without endif", "Unknown statement", "Unexpected end of file", "Unknown variable",
      "Error in constant", "Unknown operator", "Unknown condition", "This key cannot be used",
      "Endif without if", "Duplicate label", "Else without if", "Too many else statements",
      "Syntax error", "Adventure file too large", "Too many labels",
      "Too many forward references", "Too many nested ifs"};
  for (std::string_view fixed : kFixed)
    if (message == fixed) return true;
  if (message.size() == 12 && message.substr(0, 1) == "'" && message.substr(2) == "' expected")
    return std::string_view("()\",:=]").find(message[1]) != std::string_view::npos;

  // "Label " + name + " not found", cut to 255 characters, which may cut into
  // the " not found". The name is an upper-cased word: no blank, quote,
  // parenthesis, comma, ';', line end or a to z.
  constexpr std::string_view kPrefix = "Label ";
  constexpr std::string_view kSuffix = " not found";
  if (!message.starts_with(kPrefix) || message.size() > 255) return false;
  const std::string_view rest = message.substr(kPrefix.size());
  const std::string_view name = rest.substr(0, rest.find(' '));
  const std::string_view tail = rest.substr(name.size());
  if (message.size() < 255 ? tail != kSuffix : !kSuffix.starts_with(tail)) return false;
  if (name.empty()) return false;
  for (char ch : name)
    if (std::string_view("\t\"(),;\r").find(ch) != std::string_view::npos || ch == kCtrlZ ||
        (ch >= 'a' && ch <= 'z'))
      return false;
  return true;
}

std::string_view LastLineOf(std::string_view console) {
  if (!console.empty() && console.back() == '\n') console.remove_suffix(1);
  const std::size_t start = console.rfind('\n');
  return start == std::string_view::npos ? console : console.substr(start + 1);
}

std::string SummaryOf(std::size_t length, std::string_view labels) {
  return "Total length (bytes) : " + std::to_string(length) + "\nNumber of labels : " +
         std::string(labels) + "\n" + std::string(kSuccess) + "\n";
}

// Checks a standalone run and the integrated run of the same script against
// the script's lines and against each other.
void CheckRuns(const Lines& lines, const InProcessResult& standalone,
                      const InProcessResult& integrated) {
  Require(standalone.exitStatus == 0 || standalone.exitStatus == 1, "exit status not 0 or 1");
  Require(integrated.exitStatus == standalone.exitStatus, "modes disagree on the exit status");
  Require(integrated.console.empty(), "integrated mode printed something");
  Require(standalone.resultRecord.empty(), "standalone mode wrote a ResultRecord");
  Require(standalone.adventure == integrated.adventure, "modes disagree on the AdventureFile");
  Require(standalone.adventure.size() <= veldor::fuzz::kMaxAdventureBytes,
          "AdventureFile over 65535 bytes");
  const std::vector<std::uint8_t>& record = integrated.resultRecord;
  const std::string& console = standalone.console;

  if (standalone.exitStatus == 0) {
    Require(record.size() == kSuccessRecord, "success ResultRecord is not 105 bytes");
    Require(record[0] == kSuccess.size() &&
                std::string_view(reinterpret_cast<const char*>(&record[1]), kSuccess.size()) ==
                    kSuccess,
            "success ResultRecord does not hold its message");
    Require(WordAt(record, 101) == 0 && WordAt(record, 103) == 0,
            "success ResultRecord words are not 0");

    Require(console.starts_with(lines.echo), "echo is not the script's lines");
    const std::string_view summary = std::string_view(console).substr(lines.echo.size());
    constexpr std::string_view kLabels = "\nNumber of labels : ";
    const std::size_t labelsAt = summary.find(kLabels);
    Require(labelsAt != std::string_view::npos, "no label count in the summary");
    const std::size_t countAt = labelsAt + kLabels.size();
    const std::size_t countEnd = summary.find('\n', countAt);
    Require(countEnd != std::string_view::npos, "summary cut short");
    const std::string_view labels = summary.substr(countAt, countEnd - countAt);
    Require(IsDecimal(labels) && std::stoul(std::string(labels)) <= kMaxLabels,
            "label count is no number up to 4000");
    Require(summary == SummaryOf(standalone.adventure.size(), labels),
            "summary differs from the file's length or its form");

    const veldor::fuzz::Walk walk = veldor::fuzz::WalkAdventure(standalone.adventure);
    Require(walk.problem.empty(), "AdventureFile walk: " + walk.problem);
    return;
  }

  Require(record.size() == kErrorRecord, "error ResultRecord is not 104 bytes");
  const std::size_t length = record[0];
  Require(length >= 1 && console.size() >= length + 1 && console.back() == '\n',
          "console does not end with a diagnostic of the ResultRecord's length");
  const std::size_t echoed = console.size() - length - 1;
  const std::string message = console.substr(echoed, length);
  Require(IsDiagnostic(message), "unknown diagnostic \"" + message + "\"");
  Require(std::string_view(reinterpret_cast<const char*>(&record[1]),
                           std::min(length, kShownMessage)) ==
              std::string_view(message).substr(0, kShownMessage),
          "modes disagree on the message");

  // The echo stops after the line on which the error was found.
  std::size_t read = 1;
  while (read < lines.echoEnd.size() && lines.echoEnd[read] < echoed) ++read;
  Require(read < lines.echoEnd.size() && lines.echoEnd[read] == echoed &&
              std::string_view(console).substr(0, echoed) ==
                  std::string_view(lines.echo).substr(0, echoed),
          "echo before the diagnostic is not the lines read");
  const std::uint32_t end = lines.byteCount[read];
  const std::uint32_t start = end - static_cast<std::uint32_t>(lines.text[read - 1].size()) - 2;
  Require(WordAt(record, 100) == (start & 0xFFFF) && WordAt(record, 102) == (end & 0xFFFF),
          "ResultRecord line span is not the last line read");
}

std::uint32_t Hash(std::string_view data) {
  std::uint32_t hash = 2166136261u;
  for (char ch : data) hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
  return hash;
}

// A run whose AdventureFile cannot be stored reports the write failure where
// the normal run succeeded, and otherwise exactly what the normal run did.
void CheckStoreFailure(std::string_view script, const Lines& lines, const InProcessResult& normal) {
  const InProcessResult failed = RunInProcess(script, {.adventureStores = false});
  Require(failed.exitStatus == 1, "unstored AdventureFile still succeeded");
  Require(failed.adventure == normal.adventure, "unstored run compiled another file");
  if (normal.exitStatus == 0)
    Require(failed.console == lines.echo + std::string(kWriteFailed) + "\n",
            "unstored AdventureFile not reported after the echo");
  else
    Require(failed.console == normal.console, "unstored run reported another error");
}

// An AdventureFile that cannot be created ends the run before any line.
void CheckCreateFailure(std::string_view script) {
  const InProcessResult standalone = RunInProcess(script, {.adventureCreated = false});
  Require(standalone.exitStatus == 1 && standalone.console == std::string(kReadFailed) + "\n",
          "uncreated AdventureFile not reported as a read failure");
  const InProcessResult integrated =
      RunInProcess(script, {.mode = Mode::kIntegrated, .adventureCreated = false});
  Require(integrated.exitStatus == 1 && integrated.resultRecord.size() == kErrorRecord &&
              integrated.resultRecord[0] == kReadFailed.size() &&
              WordAt(integrated.resultRecord, 100) == 0 &&
              WordAt(integrated.resultRecord, 102) == 2,
          "uncreated AdventureFile: wrong ResultRecord");
}

// A successful script whose last line is ended and that holds no Ctrl-Z
// takes one more line with a statement after it: the file grows by that
// statement's record and by nothing else.
void CheckAppendedStatement(std::string_view script, const InProcessResult& normal) {
  if (normal.exitStatus != 0 || script.empty() || script.find(kCtrlZ) != std::string_view::npos)
    return;
  if (script.back() != '\r' && !script.ends_with("\r\n")) return;
  const InProcessResult longer = RunInProcess(std::string(script) + "RETURN\r\n");
  std::vector<std::uint8_t> expected = normal.adventure;
  const std::size_t size = expected.size();
  if (size + 4 > veldor::fuzz::kMaxAdventureBytes) {
    if (size + 2 <= veldor::fuzz::kMaxAdventureBytes) expected.insert(expected.end(), {9, 0});
    Require(longer.exitStatus == 1 && LastLineOf(longer.console) == "Adventure file too large",
            "a record past 65535 bytes was not refused");
  } else {
    const auto link = static_cast<std::uint16_t>(size + 4);
    expected.insert(expected.end(), {9, 0, static_cast<std::uint8_t>(link & 0xFF),
                                     static_cast<std::uint8_t>(link >> 8)});
    Require(longer.exitStatus == 0, "a statement appended to a good script failed");
  }
  Require(longer.adventure == expected, "an appended statement changed the records before it");
}

void CheckScript(std::string_view script) {
  const Lines lines = SplitLines(script);
  const InProcessResult standalone = RunInProcess(script);
  const InProcessResult integrated = RunInProcess(script, {.mode = Mode::kIntegrated});
  CheckRuns(lines, standalone, integrated);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const Lines lines = SplitLines(script);
  const InProcessResult standalone = RunInProcess(script);
  const InProcessResult integrated = RunInProcess(script, {.mode = Mode::kIntegrated});
  CheckRuns(lines, standalone, integrated);

  CheckAppendedStatement(script, standalone);

  const std::uint32_t hash = Hash(script);
  if (hash % 16 == 0) {
    CheckStoreFailure(script, lines, standalone);
    CheckCreateFailure(script);
  }
  // Most statements compile to about as many bytes as their text or more, so
  // a script repeated to over 70000 bytes meets the file-size limit unless
  // it fails first or is mostly remarks.
  if (hash % 512 == 1 && size > 0 && size <= 4096) {
    std::string repeated;
    while (repeated.size() <= 70000) repeated.append(script);
    CheckScript(repeated);
  }
  return 0;
}
