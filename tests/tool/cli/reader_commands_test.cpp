// `dump` and `decompile` as commands: their files, streams and exit
// statuses, in-process through the command line and, where the process
// itself matters, as the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "tool/cli/run.h"
#include "tool/file_contents.h"
#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

namespace fs = std::filesystem;
using testing::Quote;
using ::veldor::testing::FileContents;

constexpr std::string_view kScript = "IF GEARUP()\r\nPRINT \"up\"\r\nENDIF\r\nEOF\r\n";
constexpr std::string_view kDecompiled =
    "        IF GEARUP()\r\n          PRINT \"up\"\r\n        ENDIF\r\n        EOF\r\n";
// RETURN, then a record with the empty Opcode 12.
const std::string kRefused("\x09\x00\x04\x00\x0C\x00\x08\x00", 8);

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Gives each test a fresh folder with two inputs: lesson.adv, which compiles from kScript, and
// refused.adv, whose second record cannot be read.
class ReaderCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
    // buffer, and folder_ can be set only afterwards.
    std::string pattern = (fs::temp_directory_path() / "veldor-reader-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The input comes from the compiler itself, so these tests read what it really writes. If it
    // fails, the ASSERT keeps the test body from running.
    const auto compiled = driver::RunInProcess(kScript);
    ASSERT_EQ(compiled.exitStatus, 0);
    Write("lesson.adv", std::string(compiled.adventure.begin(), compiled.adventure.end()));
    Write("refused.adv", kRefused);
  }

  void TearDown() override {
    // With the error_code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The expected messages are built with this too, because the tool repeats a file's name as it
  // was given.
  std::string At(std::string_view name) const { return (folder_ / name).string(); }

  // Binary mode and an explicit length keep CR LF and NUL bytes as they are; the AdventureFiles
  // are full of NULs.
  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(At(name), std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // veldor-tool in-process, with these arguments.
  static Outcome Run(std::vector<std::string> arguments) {
    // The views point into arguments, which is held by value and so outlives the call to RunTool.
    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out, err;
    const int status = RunTool(views, out, err);
    return {status, out.str(), err.str()};
  }

  // The real program.
  Outcome RunProgram(const std::vector<std::string>& arguments) const {
    // The command goes through the shell, hence the quoting. Both streams are caught in files in
    // the test's folder, and each run overwrites those of the run before.
    std::string command = testing::ToolCommand();
    for (const std::string& argument : arguments) command += ' ' + Quote(argument);
    command += " >" + Quote(At("stdout")) + " 2>" + Quote(At("stderr"));
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which WEXITSTATUS means something only if the
    // process exited by itself. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    EXPECT_TRUE(WIFEXITED(status));
    return {WEXITSTATUS(status), FileContents(At("stdout")), FileContents(At("stderr"))};
  }

  fs::path folder_;
};

TEST_F(ReaderCommands, DumpPrintsTheRecords) {
  const Outcome outcome = Run({"dump", At("lesson.adv")});
  EXPECT_EQ(outcome.status, kExitDone);
  // Words are stored low byte first, and the second word of each record here is the offset of the
  // next: 08 00 leads to 0008, 0F 00 to 000F. The last word of the IF record is where it goes when
  // the condition is false, here the EOF at 000F.
  EXPECT_EQ(outcome.out,
            "0000  01 00 08 00 0F 00 0F 00  IF GEARUP() -> 000F <EOF>\n"
            "0008  04 00 0F 00 75 70 00     PRINT \"up\"\n"
            "000F  00 00 13 00              EOF\n");
  EXPECT_EQ(outcome.err, "");
}

TEST_F(ReaderCommands, DecompileWritesTheScript) {
  const Outcome toStandardOutput = Run({"decompile", At("lesson.adv")});
  EXPECT_EQ(toStandardOutput.status, kExitDone);
  EXPECT_EQ(toStandardOutput.out, kDecompiled);

  // With -o the script goes to the file alone, and standard output stays empty.
  const Outcome toFile = Run({"decompile", At("lesson.adv"), "-o", At("back.txt")});
  EXPECT_EQ(toFile.status, kExitDone);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(FileContents(At("back.txt")), kDecompiled);
}

// The same file is named in four ways: directly, through "./", by a symbolic link and by a hard
// link. Comparing the names as text would catch only the first, and resolving links would still
// miss the hard one.
TEST_F(ReaderCommands, DecompileNeverWritesOverItsAdventureFile) {
  const std::string adventure = FileContents(At("lesson.adv"));
  fs::create_symlink(At("lesson.adv"), At("link.txt"));
  fs::create_hard_link(At("lesson.adv"), At("hard.txt"));
  for (const std::string& output :
       {At("lesson.adv"), At("./lesson.adv"), At("link.txt"), At("hard.txt")}) {
    SCOPED_TRACE(output);
    const Outcome outcome = Run({"decompile", At("lesson.adv"), "-o", output});
    EXPECT_EQ(outcome.status, kExitRefused);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "veldor-tool: " + output + ": the script would overwrite the AdventureFile\n");
    // The bytes are compared as well as the message, because opening the output before the check
    // would already have emptied the file.
    EXPECT_EQ(FileContents(At("lesson.adv")), adventure);
  }
}

TEST_F(ReaderCommands, ARefusedFileNamesTheOffsetAndTheReason) {
  // The RETURN record takes offsets 0 to 3, so the next one starts at 0x0004, and its first word,
  // 0C 00, is 12.
  const std::string message = At("refused.adv") + ": offset 0x0004: unknown Opcode 12\n";
  const Outcome dump = Run({"dump", At("refused.adv")});
  EXPECT_EQ(dump.status, kExitRefused);
  // dump prints the records before the fault and still exits as refused, so its output is not
  // empty here.
  EXPECT_EQ(dump.out, "0000  09 00 04 00              RETURN\n");
  EXPECT_EQ(dump.err, message);

  // decompile writes nothing, and leaves an output that was there alone.
  Write("kept.txt", "kept");
  const Outcome decompile = Run({"decompile", At("refused.adv"), "-o", At("kept.txt")});
  EXPECT_EQ(decompile.status, kExitRefused);
  EXPECT_EQ(decompile.out, "");
  EXPECT_EQ(decompile.err, message);
  EXPECT_EQ(FileContents(At("kept.txt")), "kept");
}

TEST_F(ReaderCommands, FilesThatCannotBeReadOrWritten) {
  // One byte more than the largest size accepted. The expected message is about the size, not
  // about a record in it.
  Write("large.adv", std::string(65536, '\0'));
  fs::create_directory(At("folder.adv"));
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  // The last two cases differ in the parent of the output: in one it does not exist, in the other
  // it is a file, and the system's message tells which.
  const std::vector<Case> cases = {
      {{"dump", At("missing.adv")}, At("missing.adv") + ": No such file or directory\n"},
      {{"decompile", At("folder.adv")}, At("folder.adv") + ": Is a directory\n"},
      {{"dump", At("large.adv")}, At("large.adv") + ": larger than 65535 bytes\n"},
      {{"decompile", At("lesson.adv"), "-o", At("none/back.txt")},
       At("none/back.txt") + ": No such file or directory\n"},
      {{"decompile", At("lesson.adv"), "-o", At("lesson.adv/back.txt")},
       At("lesson.adv/back.txt") + ": Not a directory\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, kExitRefused) << c.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
  }
  // The failed -o must not have created the missing parent folder.
  EXPECT_FALSE(fs::exists(At("none")));
}

TEST_F(ReaderCommands, GraphOfAnAdventureFile) {
  // The script stands on one line: statements need no line end between them. TOP and SUB do not
  // survive into the AdventureFile, so the graph below names its labels by offset, L0000 and
  // L001D.
  const auto compiled = driver::RunInProcess(
      "TOP: IF GEARUP() PRINT \"up\" ELSE GOSUB SUB ENDIF GOTO TOP SUB: RETURN");
  ASSERT_EQ(compiled.exitStatus, 0);
  Write("flow.adv", std::string(compiled.adventure.begin(), compiled.adventure.end()));
  const Outcome graph = Run({"graph", "--adv", At("flow.adv")});
  EXPECT_EQ(graph.status, kExitDone);
  EXPECT_EQ(graph.err, "");
  // Node names are offsets in decimal while the labels show them in hex: n19 is 0013, n25 is 0019
  // and n29 is 001D. Targets of GOTO and GOSUB show a label, other blocks their offset. The GOSUB
  // block has two edges, a dashed one to the subroutine and a plain one to the record after it;
  // the RETURN block has none.
  EXPECT_EQ(graph.out, "digraph \"" + At("flow.adv") +
                           "\" {\n"
                           "  node [shape=box, fontname=\"monospace\"];\n"
                           "  n0 [label=\"L0000:\\lIF GEARUP()\\l\"];\n"
                           "  n8 [label=\"offset 0008\\lPRINT \\\"up\\\"\\lELSE\\l\"];\n"
                           "  n19 [label=\"offset 0013\\lGOSUB L001D\\l\"];\n"
                           "  n25 [label=\"offset 0019\\lGOTO L0000\\l\"];\n"
                           "  n29 [label=\"L001D:\\lRETURN\\l\"];\n"
                           "  n0 -> n19 [label=\"false\"];\n"
                           "  n0 -> n8 [label=\"true\"];\n"
                           "  n8 -> n25;\n"
                           "  n19 -> n29 [label=\"gosub\", style=dashed];\n"
                           "  n19 -> n25;\n"
                           "  n25 -> n0 [label=\"goto\", style=bold];\n"
                           "}\n");

  // Unlike dump, graph prints nothing for the records before the fault, since the output is empty
  // here.
  const Outcome refused = Run({"graph", "--adv", At("refused.adv")});
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, At("refused.adv") + ": offset 0x0004: unknown Opcode 12\n");
}

// The test creates none of the files named here, so the usage status also shows that the arguments
// are judged before a file is opened.
TEST_F(ReaderCommands, UsageErrors) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"dump"},
                                             {"dump", "a.adv", "b.adv"},
                                             {"dump", "-o", "x", "a.adv"},
                                             {"decompile"},
                                             {"decompile", "a.adv", "-o"},
                                             {"decompile", "a.adv", "--werror"}}) {
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, kExitUsage) << arguments.size();
    EXPECT_EQ(outcome.out, "");
    // The error must show the usage line of the command that was given, not just the general one.
    EXPECT_NE(outcome.err.find("usage: veldor-tool " + arguments[0]), std::string::npos)
        << outcome.err;
  }
}

TEST_F(ReaderCommands, HelpDescribesBothCommands) {
  const Outcome dump = Run({"help", "dump"});
  EXPECT_EQ(dump.status, kExitDone);
  EXPECT_TRUE(dump.out.starts_with("usage: veldor-tool dump FILE.ADV\n")) << dump.out;
  const Outcome decompile = Run({"help", "decompile"});
  EXPECT_TRUE(decompile.out.starts_with("usage: veldor-tool decompile FILE.ADV [-o SCRIPT]\n"));
  const Outcome usage = Run({"--help"});
  // The two blanks before the name look for the command's indented row in the list, not for the
  // word in running text.
  EXPECT_NE(usage.out.find("  dump"), std::string::npos);
  EXPECT_NE(usage.out.find("  decompile"), std::string::npos);
}

// Repeats a refusal, a success and a usage error through the real process, to check that the
// status and both streams arrive outside as RunTool gives them in-process.
TEST_F(ReaderCommands, TheProgramExitsAsItReports) {
  const Outcome refused = RunProgram({"dump", At("refused.adv")});
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_EQ(refused.out, "0000  09 00 04 00              RETURN\n");
  EXPECT_EQ(refused.err, At("refused.adv") + ": offset 0x0004: unknown Opcode 12\n");

  const Outcome decompiled = RunProgram({"decompile", At("lesson.adv"), "-o", At("back.txt")});
  EXPECT_EQ(decompiled.status, kExitDone);
  EXPECT_EQ(decompiled.err, "");
  EXPECT_EQ(FileContents(At("back.txt")), kDecompiled);

  EXPECT_EQ(RunProgram({"decompile"}).status, kExitUsage);
}

}  // namespace
}  // namespace veldor::tool
