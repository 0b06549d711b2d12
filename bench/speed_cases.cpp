// Writes the scripts of the speed benchmark (bench/speed.sh) into a folder:
//
//   remarks.txt          100 MB of remarks in words of a random vocabulary,
//                        and blank lines, CR LF, ending in EOF: what the line
//                        reader alone costs
//   largest.txt          the largest script there can be, a seeded random mix
//                        that compiles to exactly 65535 bytes
//   largest.histogram.md what the mix holds, and its seed
//   empty.txt            no bytes at all: what starting the program costs
//
// and the earlier benchmark's scripts, kept to compare with its results:
//
//   remarks-cycle.txt    100 MB of six lines in a cycle
//   largest-lesson.txt   lesson blocks of every statement kind up to half the
//                        AdventureFile, then PRINTs of long texts
//
//   veldor_speed_cases DIR
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "codegen/adventure_writer.h"
#include "driver/in_process.h"
#include "generated_script.h"
#include "script_mix.h"
#include "source/line_reader.h"

namespace veldor::bench {

namespace {

constexpr std::uint64_t kRemarkBytes = 100'000'000;
constexpr std::string_view kLineEnd = "\r\n";

// The longest text: with its two double quotes it fills a line.
constexpr std::size_t kMaxPrintText = source::kMaxLineLength - 2;
constexpr std::string_view kPrintWords = "Hold the centre line, 70 knots, flaps full. ";

bool WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// A remark script of lines from `nextLine`, written a block at a time, and
// then `last` when it is not empty.
template <typename NextLine>
bool WriteRemarks(const std::string& path, NextLine nextLine, std::string_view last) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::string block;
  std::uint64_t written = 0;
  bool ok = true;
  while (ok && written < kRemarkBytes) {
    block += nextLine();
    block += kLineEnd;
    if (block.size() >= (1 << 20) || written + block.size() >= kRemarkBytes) {
      if (written + block.size() >= kRemarkBytes && !last.empty())
        block += std::string(last) + std::string(kLineEnd);
      ok = std::fwrite(block.data(), 1, block.size(), file) == block.size();
      written += block.size();
      block.clear();
    }
  }
  return std::fclose(file) == 0 && ok;
}

// The earlier remark script: the filler lines in their cycle.
bool WriteCycleRemarks(const std::string& path) {
  std::uint64_t line = 0;
  return WriteRemarks(
      path, [&line] { return std::string(FillerLine(line++)); }, "");
}

bool WriteRandomRemarks(const std::string& path) {
  RemarkLines lines(kRemarkSeed);
  return WriteRemarks(
      path, [&lines] { return lines.Next(); }, "EOF");
}

// The histogram as Markdown, for the results.
std::string HistogramText(const MixHistogram& histogram) {
  const auto list = [](const std::map<std::string, std::uint64_t>& counts) {
    std::string text;
    for (const auto& [key, count] : counts)
      text += (text.empty() ? "" : ", ") + ("`" + key + "` ") + std::to_string(count);
    return text;
  };
  std::uint64_t statements = 0;
  for (const auto& [word, count] : histogram.statements) statements += count;
  return "The largest script is a random mix of seed " + std::to_string(kMixSeed) +
         " (`bench/script_mix.cpp`). It holds " + std::to_string(statements) +
         " statements, by statement word (`:`\n"
         "a label definition, `:=` an assignment): " +
         list(histogram.statements) + ".\n\nBy condition: " + list(histogram.conditions) +
         ".\n\nBy operand form: " + list(histogram.operands) + ".\n";
}

bool CompilesToWholeFile(const std::string& script, std::string_view name) {
  const driver::InProcessResult check =
      driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
  if (check.exitStatus == 0 && check.adventure.size() == codegen::kMaxAdventureSize) return true;
  std::fprintf(stderr, "%.*s compiles to %zu bytes, exit status %d\n",
               static_cast<int>(name.size()), name.data(), check.adventure.size(),
               check.exitStatus);
  return false;
}

std::size_t CompiledSize(const std::string& script) {
  return driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated}).adventure.size();
}

std::string Block(std::uint64_t block) {
  std::string lines;
  for (std::uint64_t line = 0; line < kBlockStatements; ++line) {
    lines += BlockLine(line, block);
    lines += kLineEnd;
  }
  return lines;
}

// A PRINT of a text of that length; a text too long to share a line with
// its keyword stands on the next line.
std::string PrintLines(std::size_t textLength) {
  std::string text;
  while (text.size() < textLength) text += kPrintWords;
  text.resize(textLength);
  const std::string quoted = "\"" + text + "\"" + std::string(kLineEnd);
  const std::string keyword = "PRINT";
  return keyword +
         (keyword.size() + 1 + quoted.size() - kLineEnd.size() > source::kMaxLineLength
              ? std::string(kLineEnd)
              : std::string(" ")) +
         quoted;
}

// Blocks up to half the file, then PRINTs that fill it to its last byte.
std::string LargestScript() {
  // What a PRINT takes beyond its text's characters.
  const std::size_t printOverhead = CompiledSize(PrintLines(0));
  std::string script;
  std::size_t size = 0;
  for (std::uint64_t number = 0; size < codegen::kMaxAdventureSize / 2; ++number) {
    const std::string block = Block(number);
    script += block;
    size += CompiledSize(block);
  }
  std::size_t room = codegen::kMaxAdventureSize - size;
  while (room > kMaxPrintText + printOverhead) {
    // Leaves room for at least one more PRINT, perhaps of an empty text.
    const std::size_t length = std::min(kMaxPrintText, room - 2 * printOverhead);
    script += PrintLines(length);
    room -= length + printOverhead;
  }
  return script + PrintLines(room - printOverhead);
}

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  MixHistogram histogram;
  const std::string largest = MixedScript(kMixSeed, codegen::kMaxAdventureSize, histogram);
  const std::string lesson = LargestScript();
  if (!CompilesToWholeFile(largest, "the largest script") ||
      !CompilesToWholeFile(lesson, "the largest lesson script"))
    return 1;
  if (!WriteRandomRemarks(folder + "remarks.txt") || !WriteFile(folder + "largest.txt", largest) ||
      !WriteFile(folder + "largest.histogram.md", HistogramText(histogram)) ||
      !WriteFile(folder + "empty.txt", "") || !WriteCycleRemarks(folder + "remarks-cycle.txt") ||
      !WriteFile(folder + "largest-lesson.txt", lesson)) {
    std::fprintf(stderr, "cannot write the scripts into %s\n", argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace veldor::bench

int main(int argc, char** argv) { return veldor::bench::Main(argc, argv); }
