// The peak memory of a command: the kernel's high-water mark of its resident
// set, read from /proc while the command stops on its way out.
//
//   veldor_peak_memory OUTFILE COMMAND...
//
// Writes the peak in KiB to OUTFILE and exits as the command did. GNU time
// reports the figure that wait4 gives, which the kernel takes from per-CPU
// counts of resident pages that reach the total only 32 pages or more at a
// time: its peaks move in steps of 128 KiB. The high-water mark in
// /proc/PID/status adds the per-CPU counts up, to the page.
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

namespace veldor::bench {

namespace {

// The VmHWM line of /proc/PID/status, in KiB; -1 when there is none.
long HighWaterKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Runs the command traced, only so as to stop it at its exit; gives its exit
// status, and its peak in `peakKib`. Where it cannot be traced, the peak is
// the one that wait4 gives.
int RunTraced(char** command, long& peakKib) {
  const pid_t child = fork();
  if (child < 0) return 127;
  if (child == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) == child) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (peakKib < 0) peakKib = usage.ru_maxrss;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int signal = WSTOPSIG(status);
    if (signal == SIGTRAP && status >> 16 == 0) {  // the stop at the exec
      ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
      signal = 0;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peakKib = HighWaterKib(child);
      signal = 0;
    }
    ptrace(PTRACE_CONT, child, nullptr, signal);
  }
  return 127;
}

}  // namespace

}  // namespace veldor::bench

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTFILE COMMAND...\n", argv[0]);
    return 2;
  }
  long peakKib = -1;
  const int status = veldor::bench::RunTraced(argv + 2, peakKib);
  if (std::FILE* out = std::fopen(argv[1], "w")) {
    std::fprintf(out, "%ld\n", peakKib);
    std::fclose(out);
  }
  return status;
}
