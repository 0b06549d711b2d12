// Runs the real veldor-tool in a fresh folder of its own, for the tests of
// its exit statuses, what goes to standard output and to standard error, and
// the files it writes: the one this build made, or veldor-tool.exe of the
// Windows build that VELDOR_WINDOWS_BUILD names, started under Wine by that
// build's launcher.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace veldor::tool::testing {

struct Outcome {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// The exit status and both streams, checked at once.
inline void ExpectOutcome(const Outcome& outcome, int exitStatus, std::string_view out,
                          std::string_view err) {
  EXPECT_EQ(outcome.exitStatus, exitStatus);
  EXPECT_EQ(outcome.out, out);
  EXPECT_EQ(outcome.err, err);
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string Quote(std::string_view text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// The shell words that start the program under test.
inline std::string ToolCommand() {
  if (const char* windows = std::getenv("VELDOR_WINDOWS_BUILD"))
    return Quote(std::string(windows) + "/wine-run") + ' ' +
           Quote(std::string(windows) + "/veldor-tool.exe");
  return Quote(VELDOR_TOOL_BINARY);
}

// Scripts that the command tests share: one that compiles without a word, one
// with a warning, one with an error on its second line.
inline constexpr std::string_view kClean = "START: GOTO START\r\n";
inline constexpr std::string_view kWarned = "START: RETURN\r\n";
inline constexpr std::string_view kBroken = "RETURN\r\nWAIT(1 x\r\n";

class ToolRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "veldor-tool-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    std::filesystem::create_directory(work_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  void Write(const std::string& name, std::string_view bytes) {
    std::ofstream(work_ / name, std::ios::binary) << bytes;
  }

  // Runs veldor-tool in the working folder, with `input` on its standard
  // input (none: the empty input); its outputs are kept outside it.
  Outcome Run(const std::vector<std::string>& arguments, std::string_view input = {}) {
    std::ofstream(root_ / "in", std::ios::binary) << input;
    std::string command = "cd " + Quote(work_.string()) + " && " + ToolCommand();
    for (const std::string& argument : arguments) command += ' ' + Quote(argument);
    command += " < " + Quote((root_ / "in").string());
    command += " > " + Quote((root_ / "out").string()) + " 2> " + Quote((root_ / "err").string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(root_ / "out"),
            ReadFile(root_ / "err")};
  }

  // Expects a usage error: status 2, nothing on standard output, the
  // command's usage on standard error.
  void ExpectUsageError(const std::vector<std::string>& arguments) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("usage: veldor-tool " + arguments[0] + ' '), std::string::npos)
        << outcome.err;
  }

  // Expects `help COMMAND` to give the command's usage, and the usage of
  // the tool to list it.
  void ExpectHelp(const std::string& command) {
    const Outcome help = Run({"help", command});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.out.rfind("usage: veldor-tool " + command + ' ', 0), 0u) << help.out;
    EXPECT_NE(Run({"--help"}).out.find("  " + command + ' '), std::string::npos);
  }

  std::filesystem::path root_;
  std::filesystem::path work_;
};

}  // namespace veldor::tool::testing
