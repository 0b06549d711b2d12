// The wall time of a command beside its yardstick, as medians of runs taken in
// turn, so that both see the same machine: the same caches, the same load.
//
//   veldor_pair_timer RUNS [--pipe] -- COMMAND... -- YARDSTICK...
//
// Each runs once to warm up, then RUNS times, alternating; every second round
// the yardstick goes first, so neither always runs right after the other.
// Standard input is /dev/null. Standard output goes to /dev/null, or with
// --pipe into a pipe that this program drains, as the next command of a
// shell pipeline would. A run that exits other than 0 stops the measurement.
// Prints the two medians in milliseconds, then the median of the rounds' own
// ratios: the two runs of a round are taken back to back, so a round's ratio
// holds where the machine's speed drifts over the whole measurement (a
// virtual machine's neighbours come and go), which the ratio of the two
// medians does not.
//
// The timer and both commands keep to the one CPU the timer starts on: a
// pipe's writer and its drain on two CPUs are timed by how soon the
// scheduler wakes an idle one, which varies several times over from run to
// run, and a process moved between CPUs starts again with cold caches.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

// POSIX leaves it to the program to declare; glibc declares it as well.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace veldor::bench {

namespace {

using Command = std::span<char* const>;

// Drains the pipe until the writer closes it.
void Drain(int reader) {
  static std::array<char, 1 << 17> sink;
  while (true) {
    const ssize_t count = read(reader, sink.data(), sink.size());
    if (count == 0 || (count < 0 && errno != EINTR)) return;
  }
}

// One run in milliseconds; negative when it could not start or failed.
double TimeRun(Command command, bool pipe) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::array<int, 2> ends{-1, -1};
  if (pipe) {
    if (::pipe(ends.data()) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, command[0], &actions, nullptr, command.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (pipe) {
    close(ends[1]);
    if (spawned == 0) Drain(ends[0]);
    close(ends[0]);
  }
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed.count() : -1;
}

// Keeps this process, and the commands it starts, to the CPU it runs on.
void StayOnThisCpu() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;  // left to the scheduler
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t middle = times.size() / 2;
  return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s RUNS [--pipe] -- COMMAND... -- YARDSTICK...\n", program);
  return 2;
}

int Main(int argc, char** argv) {
  // argv holds RUNS [--pipe] -- COMMAND... -- YARDSTICK..., and a null after
  // the last argument; the second "--" becomes the null that ends COMMAND.
  const auto isSeparator = [](const char* word) { return std::string_view(word) == "--"; };
  char** const end = argv + argc;
  char** const first = std::find_if(std::min(argv + 2, end), end, isSeparator);
  char** const second = std::find_if(std::min(first + 1, end), end, isSeparator);
  const bool pipe = first == argv + 3 && std::string_view(argv[2]) == "--pipe";
  const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  if (runs < 1 || (first != argv + 2 && !pipe) || second == end || first + 1 == second ||
      second + 1 == end)
    return Usage(argv[0]);
  *second = nullptr;
  const std::array<Command, 2> commands = {Command(first + 1, second + 1),
                                           Command(second + 1, end + 1)};

  StayOnThisCpu();
  std::array<std::vector<double>, 2> times;
  for (int round = -1; round < runs; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = round % 2 == 0 ? turn : 1 - turn;
      const double time = TimeRun(commands[which], pipe);
      if (time < 0) {
        std::fprintf(stderr, "%s: %s did not run to exit status 0\n", argv[0], commands[which][0]);
        return 1;
      }
      if (round >= 0) times[which].push_back(time);  // round -1 warms up
    }
  }
  std::vector<double> ratios;
  for (std::size_t round = 0; round < times[0].size(); ++round)
    ratios.push_back(times[0][round] / times[1][round]);
  std::printf("%.3f %.3f %.4f\n", Median(times[0]), Median(times[1]), Median(ratios));
  return 0;
}

}  // namespace

}  // namespace veldor::bench

int main(int argc, char** argv) { return veldor::bench::Main(argc, argv); }
