// Compile time and peak memory for scripts of growing size.
//
// The scripts are made up while they are read (bench/generated_script.h), so
// the only memory a run takes is the compiler's. Each case runs in a process of
// its own (this program started again with --case): the peak resident size
// that getrusage reports only ever grows, so a case measured after a bigger
// one would show the bigger one's peak. The runs are standalone, with the
// echo of every line going to a sink that only counts it.
//
//   veldor_bench                      the whole table
//   veldor_bench --case SHAPE COUNT   one case; SHAPE is lesson, long-lines or spanning
//   veldor_bench --row SHAPE COUNT    the same without the header (how the table runs it)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "driver/run.h"
#include "generated_script.h"

// POSIX leaves it to the program to declare; glibc declares it as well.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace veldor::bench {

namespace {

// Standard output as a count of bytes.
class CountingSink final : public TextSink {
 public:
  CountingSink() : TextSink(buffer_, sizeof buffer_) {}
  ~CountingSink() { Flush(); }

  std::uint64_t Count() {
    Flush();
    return count_;
  }

 private:
  bool Deliver(std::string_view bytes) override {
    count_ += bytes.size();
    return true;
  }

  std::uint64_t count_ = 0;
  char buffer_[1 << 16];
};

class BenchOutput final : public driver::RunOutput {
 public:
  TextSink& Console() override { return console_; }
  bool StoreAdventure(std::span<const std::uint8_t> bytes) override {
    adventureSize_ = bytes.size();
    return true;
  }
  void StoreResult(std::span<const std::uint8_t>) override {}

  std::uint64_t ConsoleBytes() { return console_.Count(); }
  std::size_t AdventureSize() const { return adventureSize_; }

 private:
  CountingSink console_;
  std::size_t adventureSize_ = 0;
};

// The peak resident size of this process so far, in KiB (Linux reports
// ru_maxrss in KiB).
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void PrintHeader() {
  std::printf("%-10s %10s %10s %9s %4s %9s %8s %10s %10s %9s\n", "shape", "count", "script MB",
              "adv bytes", "exit", "time ms", "MB/s", "rss0 KiB", "peak KiB", "+KiB");
}

int RunCase(Shape shape, std::uint64_t count) {
  const long before = PeakKiB();
  GeneratedScript script(shape, count);
  BenchOutput output;
  const auto start = std::chrono::steady_clock::now();
  const int exitStatus = driver::Run(script, driver::Mode::kStandalone, output);
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  const long peak = PeakKiB();

  const double megabytes = static_cast<double>(script.BytesRead()) / (1 << 20);
  std::printf("%-10s %10llu %10.2f %9zu %4d %9.1f %8.1f %10ld %10ld %9ld\n",
              std::string(ShapeName(shape)).c_str(), static_cast<unsigned long long>(count),
              megabytes, output.AdventureSize(), exitStatus, elapsed.count(),
              megabytes / (elapsed.count() / 1000.0), before, peak, peak - before);
  return exitStatus;
}

// Runs one case in a fresh process, which prints its row; its exit status, or -1.
int RunCaseInChild(const char* self, Shape shape, std::uint64_t count) {
  std::string program(self);
  std::string option("--row");
  std::string shapeName(ShapeName(shape));
  std::string countText = std::to_string(count);
  char* argv[] = {program.data(), option.data(), shapeName.data(), countText.data(), nullptr};
#ifdef __linux__
  const char* path = "/proc/self/exe";
#else
  const char* path = self;
#endif
  std::fflush(stdout);
  pid_t pid = 0;
  if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Case {
  Shape shape;
  std::uint64_t count;
};

constexpr Case kCases[] = {
    {Shape::kLesson, 1'000},       {Shape::kLesson, 10'000},       {Shape::kLesson, 100'000},
    {Shape::kLesson, 1'000'000},   {Shape::kLesson, 10'000'000},   {Shape::kSpanning, 1'000},
    {Shape::kSpanning, 1'000'000}, {Shape::kSpanning, 10'000'000}, {Shape::kLongLines, 1},
    {Shape::kLongLines, 10},       {Shape::kLongLines, 100},
};

int Main(int argc, char** argv) {
  const std::string_view mode = argc == 4 ? argv[1] : "";
  if (mode == "--case" || mode == "--row") {
    Shape shape{};
    char* end = nullptr;
    const unsigned long long count = std::strtoull(argv[3], &end, 10);
    if (!ParseShape(argv[2], shape) || end == argv[3] || *end != '\0') {
      std::fprintf(stderr, "unknown case: %s %s\n", argv[2], argv[3]);
      return 2;
    }
    if (mode == "--case") PrintHeader();
    return RunCase(shape, count);
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--case lesson|long-lines|spanning COUNT]\n", argv[0]);
    return 2;
  }

  // lesson: COUNT lines of statements and remarks; spanning: one statement
  // over COUNT lines; long-lines: COUNT lines of 1 MiB. Every case must
  // compile (exit 0).
  PrintHeader();
  int failures = 0;
  for (const Case& c : kCases)
    if (RunCaseInChild(argv[0], c.shape, c.count) != 0) ++failures;
  return failures == 0 ? 0 : 1;
}

}  // namespace

}  // namespace veldor::bench

int main(int argc, char** argv) { return veldor::bench::Main(argc, argv); }
