// veldor-tool fmt on real files: printing, rewriting in place (atomically,
// and never a script that is refused), checking, and its exit statuses.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tool/cli/run.h"

namespace veldor {
namespace {

namespace fs = std::filesystem;

// The layout the tests expect: one statement to a line, in capitals, after eight blanks, ended by
// CR LF. Formatting kNotLaidOut must give exactly these bytes.
constexpr std::string_view kLaidOut = "        RETURN\r\n        RESET\r\n";
constexpr std::string_view kNotLaidOut = "return reset\r\n";
// The first line compiles and the second does not: FOO follows the ten characters "SETVAR(A, ",
// hence the place 2:11 in the expected errors.
constexpr std::string_view kFailing = "RETURN\r\nSETVAR(A, FOO)\r\n";

// What one run of the tool leaves behind: its exit status and the full text of both streams.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool inside this process, with string streams in place of standard output and error.
// The views point into `arguments`, which is taken by value and so outlives the call. The default
// console stands for output that is not a terminal.
ToolRun Tool(std::vector<std::string> arguments, const tool::Console& console = {}) {
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  std::ostringstream out, err;
  const int status = tool::RunTool(views, out, err, console);
  return {status, out.str(), err.str()};
}

// Gives each test a folder of its own, named after the process and the test, so that tests running
// side by side do not touch each other's files.
class FmtCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("veldor-fmt-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process numbers are used again, so a folder left by an earlier run that was cut short may
    // still be there.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // A test may have taken away the write permission, and without it the files in the folder
    // could not be removed.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  std::string Write(const std::string& name, std::string_view bytes) {
    const fs::path path = folder_ / name;
    // Binary mode keeps CR LF as it is given. The unnamed stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // A directory is walked in no particular order; sorting lets a test compare the whole list,
    // which also reveals a temporary file left behind.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST_F(FmtCommand, PrintsEachScriptInItsLayout) {
  const std::string first = Write("first.txt", kNotLaidOut);
  const std::string second = Write("second.txt", "menu\r\n");
  const ToolRun run = Tool({"fmt", first, second});
  EXPECT_EQ(run.status, 0);
  // The outputs follow one another in the order of the arguments, with nothing in between.
  EXPECT_EQ(run.out, std::string(kLaidOut) + "        MENU\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Read(first), kNotLaidOut);
}

// On a terminal, an error on standard error shows its line and a caret under
// its place, as check's do: in fmt, graph and list -o alike.
TEST_F(FmtCommand, ErrorsOnATerminalShowTheirLine) {
  const std::string failing = Write("failing.txt", kFailing);
  const std::string caret =
      ":2:11: error: Error in constant\n"
      "   2 | SETVAR(A, FOO)\n"
      "     |           ^~~\n";
  // Only standard error is a terminal here, so the source lines must depend on that stream and not
  // on standard output. With noColor set, the expected text needs no escape sequences.
  const tool::Console terminal{.outIsTerminal = false, .errIsTerminal = true, .noColor = true};
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"fmt", failing}, {"graph", failing}, {"list", failing, "-o", Write("x.lst", "")}}) {
    SCOPED_TRACE(arguments[0]);
    const ToolRun run = Tool(arguments, terminal);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(failing + caret), std::string::npos) << run.err;
    EXPECT_EQ(Tool(arguments).err.find("   2 | "), std::string::npos) << "not on a terminal";
  }
}

TEST_F(FmtCommand, RefusesAScriptThatDoesNotCompileWithItsDiagnostic) {
  const std::string failing = Write("failing.txt", kFailing);
  const std::string good = Write("good.txt", kNotLaidOut);
  const ToolRun run = Tool({"fmt", failing, good});
  // One refused script makes the status 1 but does not stop the run: the script after it is still
  // printed.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kLaidOut);
  EXPECT_EQ(run.err, failing + ":2:11: error: Error in constant\n");
}

TEST_F(FmtCommand, RewritesInPlaceByReplacingTheFileWhole) {
  const std::string script = Write("lesson.txt", kNotLaidOut);
  const std::string laidOut = Write("laid_out.txt", kLaidOut);
  // A second name for the old file: rewriting in place replaces the file
  // rather than writing into it, so the old one is never half-written.
  const std::string oldName = (folder_ / "old_name.txt").string();
  // Both names now lead to the same inode. A rewrite into the file would change what oldName
  // reads; a replacement leaves it with the old bytes.
  fs::create_hard_link(script, oldName);
  struct stat before {};
  stat(laidOut.c_str(), &before);

  const ToolRun run = Tool({"fmt", "-i", script, laidOut});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Read(script), kLaidOut);
  EXPECT_EQ(Read(oldName), kNotLaidOut);
  struct stat after {};
  stat(laidOut.c_str(), &after);
  // A replaced file would get another inode, so an equal number shows that the file was left in
  // place, which equal contents alone would not.
  EXPECT_EQ(after.st_ino, before.st_ino) << "a script laid out already was written again";
  EXPECT_EQ(Files(), (std::vector<std::string>{"laid_out.txt", "lesson.txt", "old_name.txt"}));
}

TEST_F(FmtCommand, RewritesTheScriptASymbolicLinkNames) {
  const std::string script = Write("lesson.txt", kNotLaidOut);
  const std::string link = (folder_ / "link.txt").string();
  // The target is relative and is resolved from the link's own folder. Replacing the link itself
  // would turn it into a plain file and leave lesson.txt as it was, hence the two checks below.
  fs::create_symlink("lesson.txt", link);
  const ToolRun run = Tool({"fmt", "-i", link});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(script), kLaidOut);
}

TEST_F(FmtCommand, LeavesAScriptThatIsRefusedUntouched) {
  const std::string failing = Write("failing.txt", kFailing);
  const ToolRun run = Tool({"fmt", "-i", failing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, failing + ":2:11: error: Error in constant\n");
  EXPECT_EQ(Read(failing), kFailing);
  // A refused script must leave no temporary file beside it either.
  EXPECT_EQ(Files(), std::vector<std::string>{"failing.txt"});
}

// A limit of 0 bytes on the files this process writes, for as long as it
// lives; SIGXFSZ is ignored, so a write past it fails with EFBIG instead.
class NoFileGrowth {
 public:
  NoFileGrowth() {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Only the soft limit drops to 0. The hard limit stays, because a process without privileges
    // may raise its soft limit again only as far as the hard one.
    const rlimit none{0, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
  }
  // Writing must work again for the rest of the process, so the object should live no longer than
  // the run it is meant for.
  ~NoFileGrowth() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(FmtCommand, ReportsARewriteThatCannotBeWritten) {
  const std::string script = Write("lesson.txt", kNotLaidOut);
  ToolRun run;
  std::string reason;
  if (geteuid() == 0) {
    // Root writes into a read-only folder, but not past a file-size limit.
    NoFileGrowth limit;
    run = Tool({"fmt", "-i", script});
    reason = "File too large";
  } else {
    // Without write permission on the folder no new file can be made in it, while the script
    // itself can still be read, so the run gets as far as the rewrite before it fails.
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    run = Tool({"fmt", "-i", script});
    reason = "Permission denied";
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "veldor-tool fmt: " + script + ": " + reason + "\n");
  // The failed rewrite must leave the old script whole.
  EXPECT_EQ(Read(script), kNotLaidOut);
  EXPECT_EQ(fs::directory_iterator(folder_)->path(), fs::path(script));  // no temporary left
}

TEST_F(FmtCommand, ChecksWithoutWriting) {
  const std::string laidOut = Write("laid_out.txt", kLaidOut);
  const std::string notLaidOut = Write("not_laid_out.txt", kNotLaidOut);
  const std::string failing = Write("failing.txt", kFailing);

  const ToolRun clean = Tool({"fmt", "--check", laidOut});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out + clean.err, "");

  const ToolRun dirty = Tool({"fmt", "--check", laidOut, notLaidOut, failing});
  EXPECT_EQ(dirty.status, 1);
  EXPECT_EQ(dirty.out, "");
  // A script in another layout and one that does not compile are both reported, in the order of
  // the arguments, and either gives status 1. A script in the right layout is passed over in
  // silence.
  EXPECT_EQ(dirty.err, notLaidOut + ": not in the canonical layout\n" + failing +
                           ":2:11: error: Error in constant\n");
  EXPECT_EQ(Read(notLaidOut), kNotLaidOut);
}

TEST_F(FmtCommand, ReportsAScriptThatCannotBeRead) {
  const std::string missing = (folder_ / "missing.txt").string();
  const ToolRun run = Tool({"fmt", missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // The reason is the system's own text for a file that does not exist.
  EXPECT_EQ(run.err, "veldor-tool fmt: " + missing + ": No such file or directory\n");
}

// Wrong usage gives status 2, apart from the 1 for a script that fails, and each reason is
// followed by the usage line.
TEST(FmtUsage, NeedsAScriptAndOneAction) {
  const struct {
    std::vector<std::string> arguments;
    std::string reason;
  } cases[] = {
      {{"fmt"}, "veldor-tool: fmt: no script given\n"},
      {{"fmt", "-i", "--check", "a.txt"}, "veldor-tool: fmt: -i and --check exclude each other\n"},
      {{"fmt", "--diff", "a.txt"}, "veldor-tool: fmt: unknown option --diff\n"},
      // A check changes nothing, and a conversion is a change.
      {{"fmt", "--crlf", "--check", "a.txt"},
       "veldor-tool: fmt: --crlf and --check exclude each other\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.reason + "usage: veldor-tool fmt [--crlf] [-i | --check] SCRIPT...\n");
  }
}

}  // namespace
}  // namespace veldor
