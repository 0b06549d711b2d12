// The real program: its command line, the files it opens and creates, what it
// prints and its exit status. Every test runs VELDOR in a fresh folder of its
// own under the system's temporary folder; standard error is captured
// separately and must stay empty.
//
// These tests run as root, so they use only failures that hold for root: a
// missing folder, a path under a regular file, a folder where a file should
// be, and a full device.
//
// The program under test is the one this build made, or the veldor.exe of
// the Windows build that VELDOR_WINDOWS_BUILD names, started under Wine by
// that build's launcher. A Windows program ends its
// console lines with CR LF; the cases compare them as line feeds, and the
// Windows cases at the end compare the bytes exactly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr std::string_view kUsageLine = "USAGE:  VELDOR infile outfile\n";
constexpr std::string_view kCannotOpen = "Cannot open input file!\n";
constexpr std::string_view kKey = "KoTvz";
constexpr std::string_view kResultOverwritesScript = "RES.TMP would overwrite the script\n";
constexpr std::string_view kAdventureOverwritesScript = "AdventureFile would overwrite the script";
constexpr std::string_view kAdventureOverwritesResult = "AdventureFile would overwrite RES.TMP";
constexpr std::string_view kLfOnly = "Line ends are LF only: save the script with CR LF line ends";
constexpr std::string_view kCannotCreate = "Cannot create output file";
constexpr std::string_view kCannotCreateLine = "Cannot create output file\n";

std::string Summary(std::size_t bytes, std::size_t labels) {
  return "Total length (bytes) : " + std::to_string(bytes) +
         "\nNumber of labels : " + std::to_string(labels) + "\nCompilation Successful\n";
}

// The bytes as "0F 00 04 00", for readable failures.
std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::uint16_t WordAt(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                    static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

std::string Quote(std::string_view text) {
  std::string quoted = "'";
  for (char ch : text) quoted += ch == '\'' ? "'\\''"s : std::string(1, ch);
  return quoted + "'";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The error form of the ResultRecord; the bytes after the message carry no
// meaning and are not compared.
void ExpectErrorRecord(const std::string& record, std::string_view message, std::uint16_t lineStart,
                       std::uint16_t lineEnd) {
  ASSERT_EQ(record.size(), 104u);
  EXPECT_EQ(static_cast<unsigned char>(record[0]), message.size());
  EXPECT_EQ(record.substr(1, message.size()), message);
  EXPECT_EQ(WordAt(record, 100), lineStart);
  EXPECT_EQ(WordAt(record, 102), lineEnd);
}

void ExpectSuccessRecord(const std::string& record) {
  ASSERT_EQ(record.size(), 105u);
  EXPECT_EQ(record.substr(0, 23), "\x16"s + "Compilation Successful");
  EXPECT_EQ(HexOf(record.substr(101)), "00 00 00 00");
}

// A file that a case puts in the working folder before the run.
struct Made {
  enum class Kind { kFile, kFolder, kHardLink, kSymlink };
  Kind kind;
  std::string name;
  std::string content;  // a file's bytes, or the path that a link leads to
};

Made File(std::string name, std::string bytes) {
  return {Made::Kind::kFile, std::move(name), std::move(bytes)};
}
Made Folder(std::string name) { return {Made::Kind::kFolder, std::move(name), ""}; }
Made HardLink(std::string name, std::string to) {
  return {Made::Kind::kHardLink, std::move(name), std::move(to)};
}
Made Symlink(std::string name, std::string to) {
  return {Made::Kind::kSymlink, std::move(name), std::move(to)};
}

struct Outcome {
  int exitStatus = -1;
  std::string output;   // standard output, CR LF line ends read as line feeds
  std::string console;  // standard output, byte for byte
};

// The Windows build under test, if any.
const char* WindowsBuild() { return std::getenv("VELDOR_WINDOWS_BUILD"); }
bool TestsWindowsProgram() { return WindowsBuild() != nullptr; }

// The program under test, and what starts it (empty: it starts itself).
std::string ProgramUnderTest() {
  return TestsWindowsProgram() ? std::string(WindowsBuild()) + "/veldor.exe" : VELDOR_BINARY;
}
std::string Launcher() {
  return TestsWindowsProgram() ? std::string(WindowsBuild()) + "/wine-run" : "";
}

std::string CrLfAsLf(std::string_view text) {
  std::string lf;
  for (std::size_t at = 0; at < text.size(); ++at)
    if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) lf += text[at];
  return lf;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "veldor-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    fs::create_directory(work_);
  }

  void TearDown() override {
    std::error_code ignored;
    if (!drive_.empty()) fs::remove(drive_, ignored);
    fs::remove_all(root_, ignored);
  }

  // Under Wine: maps the drive letter to the working folder for this test,
  // so that a drive-relative name ("Y:LESSON") leads into it. Each test
  // that maps one takes a letter of its own, since tests run side by side.
  bool MapDrive(char letter) {
    if (!TestsWindowsProgram()) return false;
    // The launcher's prefix; Wine looks for the drive's link under its
    // lower-case letter.
    drive_ = fs::path(WindowsBuild()) / "wine-prefix" / "dosdevices" /
             (std::string(1, static_cast<char>(std::tolower(letter))) + ":");
    std::error_code ignored;
    fs::remove(drive_, ignored);
    fs::create_directory_symlink(work_, drive_);
    return true;
  }

  // The working folder as Windows names it under Wine: on drive Z, which
  // Wine maps to the root of the file system.
  std::string WindowsWork() const {
    std::string path = "Z:" + work_.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

  // Runs VELDOR in the working folder. The captured outputs live outside it,
  // so the folder holds only what VELDOR made.
  Outcome Run(const std::vector<std::string>& arguments) {
    std::string command = "cd " + Quote(work_.string()) + " && ";
    if (!Launcher().empty()) command += Quote(Launcher()) + " ";
    command += Quote(ProgramUnderTest());
    for (const std::string& argument : arguments) command += " " + Quote(argument);
    const fs::path out = root_ / "stdout";
    const fs::path err = root_ / "stderr";
    command += " </dev/null >" + Quote(out.string()) + " 2>" + Quote(err.string());
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(ReadFile(err), "") << command;
    const std::string console = ReadFile(out);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            TestsWindowsProgram() ? CrLfAsLf(console) : console, console};
  }

  fs::path At(std::string_view name) const { return work_ / name; }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(At(name), std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string Read(std::string_view name) const { return ReadFile(At(name)); }

  bool Exists(std::string_view name) const { return fs::exists(fs::symlink_status(At(name))); }

  // Every path under the working folder, relative to it, in sorted order. A
  // symbolic link is listed under its own name, not its target's.
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(work_))
      entries.push_back(entry.path().lexically_relative(work_).string());
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  void ClearWork() const {
    for (const auto& entry : fs::directory_iterator(work_)) fs::remove_all(entry.path());
  }

  // The bytes of every regular file under the working folder, links followed.
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> contents;
    for (const std::string& entry : Entries())
      if (fs::is_regular_file(At(entry))) contents[entry] = Read(entry);
    return contents;
  }

  // The working folder before a run: what is in it, and what its files hold.
  struct Snapshot {
    std::vector<std::string> entries;
    std::map<std::string, std::string> contents;
  };

  // Empties the working folder and makes these files in it.
  Snapshot Prepare(const std::vector<Made>& made) const {
    ClearWork();
    for (const Made& m : made) {
      switch (m.kind) {
        case Made::Kind::kFile: Write(m.name, m.content); break;
        case Made::Kind::kFolder: fs::create_directory(At(m.name)); break;
        case Made::Kind::kHardLink: fs::create_hard_link(At(m.content), At(m.name)); break;
        case Made::Kind::kSymlink: fs::create_symlink(m.content, At(m.name)); break;
      }
    }
    return {Entries(), Contents()};
  }

  // After a run the folder holds what it held before and `created`; each
  // regular file keeps its bytes unless `changed(name, bytes)` checks them and
  // gives true.
  template <typename Changed>
  void ExpectKept(const Snapshot& before, const std::vector<std::string>& created,
                  Changed changed) const {
    std::vector<std::string> entries = before.entries;
    for (const std::string& name : created)
      if (std::find(entries.begin(), entries.end(), name) == entries.end()) entries.push_back(name);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(Entries(), entries);
    for (const auto& [name, bytes] : Contents()) {
      SCOPED_TRACE(name);
      if (changed(name, bytes)) continue;
      const auto old = before.contents.find(name);
      if (old == before.contents.end())
        ADD_FAILURE() << "a file that was not there before the run";
      else
        EXPECT_EQ(HexOf(bytes), HexOf(old->second));
    }
  }

  fs::path root_;
  fs::path work_;
  fs::path drive_;  // the drive mapped by MapDrive, if any
};

// --- The command line -----------------------------------------------------------

TEST_F(Cli, WrongArgumentsGiveBannerAndUsage) {
  Write("LESSON.TXT", "RESET\r\n");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"LESSON"},
      {"LESSON", "OUT", "kotvz"},
      {"LESSON", "OUT", "KOTVZ"},
      {"LESSON", "OUT", "KoTvZ"},
      {"LESSON", "OUT", "KoTvz "},
      {"LESSON", "OUT", ""},
      {"LESSON", "OUT", "KoTvz", "KoTvz"},
      {"LESSON", "OUT", "x", "KoTvz"},
      {"LESSON", "OUT", "a", "b", "c"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitStatus, 1);
    const std::size_t firstEnd = outcome.output.find('\n');
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(outcome.output.substr(0, 11), "VELDOR v1.1");
    EXPECT_EQ(std::string_view(outcome.output).substr(firstEnd + 1), kUsageLine);
    // Nothing was opened or created: no AdventureFile, no RES.TMP.
    EXPECT_EQ(Entries(), std::vector<std::string>{"LESSON.TXT"});
  }
}

TEST_F(Cli, DefaultExtensions) {
  struct Case {
    std::string scriptArgument;
    std::string scriptFile;
    std::string adventureArgument;
    std::string adventureFile;
    std::string folder;  // made first, when not empty
  };
  std::vector<Case> cases = {
      {"LESSON", "LESSON.TXT", "OUT", "OUT.ADV", ""},
      {"LESSON.SCR", "LESSON.SCR", "OUT.BIN", "OUT.BIN", ""},
      {"lesson.txt", "lesson.txt", "out.adv", "out.adv", ""},
      {"dir.x/lesson", "dir.x/lesson.TXT", "dir.x/out", "dir.x/out.ADV", "dir.x"},
      {"dir.x/lesson.s", "dir.x/lesson.s", "dir.x/out.a", "dir.x/out.a", "dir.x"},
  };
  if (!TestsWindowsProgram()) {
    cases.insert(cases.end(),
                 {
                     {"LESSON.", "LESSON.", "OUT.", "OUT.", ""},
                     // On this host a backslash and a colon are ordinary characters of a
                     // file name, but they still end the component that is looked at.
                     {"A.B\\LESSON", "A.B\\LESSON.TXT", "A.B\\OUT", "A.B\\OUT.ADV", ""},
                     {"C:LESSON", "C:LESSON.TXT", "C:OUT", "C:OUT.ADV", ""},
                     {"A.B:LESSON", "A.B:LESSON.TXT", "A.B:OUT", "A.B:OUT.ADV", ""},
                     {"C:A.B", "C:A.B", "C:O.B", "C:O.B", ""},
                 });
  } else {
    // Windows reads the same names as it reads every name: a backslash
    // separates folders, "Y:" names a drive (mapped here to the working
    // folder), and a trailing dot is dropped.
    ASSERT_TRUE(MapDrive('Y'));
    cases.insert(cases.end(),
                 {
                     {"LESSON.", "LESSON", "OUT.", "OUT", ""},
                     {"A.B\\LESSON", "A.B/LESSON.TXT", "A.B\\OUT", "A.B/OUT.ADV", "A.B"},
                     {"Y:LESSON", "LESSON.TXT", "Y:OUT", "OUT.ADV", ""},
                     {"Y:A.B", "A.B", "Y:O.B", "O.B", ""},
                     {"dir.x\\lesson", "dir.x/lesson.TXT", "dir.x\\out", "dir.x/out.ADV", "dir.x"},
                 });
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scriptArgument + " " + c.adventureArgument);
    ClearWork();
    if (!c.folder.empty()) fs::create_directory(At(c.folder));
    Write(c.scriptFile, "RESET\r\n");

    const Outcome outcome = Run({c.scriptArgument, c.adventureArgument});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.output, "RESET\n" + Summary(4, 0));
    EXPECT_EQ(HexOf(Read(c.adventureFile)), "0F 00 04 00");
    std::vector<std::string> expected = {c.scriptFile, c.adventureFile};
    if (!c.folder.empty()) expected.push_back(c.folder);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
  }
}

// --- Files that cannot be opened or created --------------------------------------

TEST_F(Cli, ScriptThatCannotBeOpened) {
  struct Case {
    std::string_view why;
    bool scriptIsFolder;
    bool integrated;
  };
  const Case cases[] = {
      {"missing script", false, false},
      {"missing script, integrated", false, true},
      {"script is a folder", true, false},
      {"script is a folder, integrated", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearWork();
    if (c.scriptIsFolder) fs::create_directory(At("LESSON.TXT"));
    std::vector<std::string> arguments = {"LESSON", "OUT"};
    if (c.integrated) arguments.emplace_back(kKey);

    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.output, kCannotOpen);
    EXPECT_FALSE(Exists("OUT.ADV"));
    // Integrated mode creates RES.TMP all the same, and leaves it empty.
    EXPECT_EQ(Exists("RES.TMP"), c.integrated);
    if (c.integrated) {
      EXPECT_EQ(fs::file_size(At("RES.TMP")), 0u);
    }
  }
}

TEST_F(Cli, ResultFileThatCannotBeCreated) {
  Write("LESSON.TXT", "RESET\r\n");
  fs::create_directory(At("RES.TMP"));

  const Outcome integrated = Run({"LESSON", "OUT", std::string(kKey)});
  EXPECT_EQ(integrated.exitStatus, 1);
  EXPECT_EQ(integrated.output, kCannotOpen);
  EXPECT_FALSE(Exists("OUT.ADV"));
  EXPECT_TRUE(fs::is_directory(At("RES.TMP")));

  // Standalone mode has no use for RES.TMP.
  const Outcome standalone = Run({"LESSON", "OUT"});
  EXPECT_EQ(standalone.exitStatus, 0);
  EXPECT_EQ(standalone.output, "RESET\n" + Summary(4, 0));
}

// The run goes on, and its first read fails before any line is echoed, with
// the output's fault.
TEST_F(Cli, AdventureFileThatCannotBeCreated) {
  struct Case {
    std::string_view why;
    std::string adventureArgument;
  };
  const Case cases[] = {
      {"in a missing folder", "missing/OUT"},
      {"under a regular file", "LESSON.TXT/OUT"},
      {"a folder of that name", "FOLDER"},
  };
  Write("LESSON.TXT", "RESET\r\nENDIF\r\n");
  fs::create_directory(At("FOLDER.ADV"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Outcome standalone = Run({"LESSON", c.adventureArgument});
    EXPECT_EQ(standalone.exitStatus, 1);
    EXPECT_EQ(standalone.output, kCannotCreateLine);

    const Outcome integrated = Run({"LESSON", c.adventureArgument, std::string(kKey)});
    EXPECT_EQ(integrated.exitStatus, 1);
    EXPECT_EQ(integrated.output, "");
    ExpectErrorRecord(Read("RES.TMP"), kCannotCreate, 0, 2);
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"FOLDER.ADV", "LESSON.TXT", "RES.TMP"}));
}

TEST_F(Cli, AdventureFileOnAFullDevice) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  fs::create_symlink("/dev/full", At("x.ADV"));
  struct Case {
    std::string_view why;
    std::string script;
    bool integrated;
    int exitStatus;
    std::string output;
  };
  const Case cases[] = {
      {"records to write", "RESET\r\n", false, 1, "RESET\nError while writing output file\n"},
      {"records to write, integrated", "RESET\r\n", true, 1, ""},
      {"an earlier diagnostic stands", "RESET\r\nENDIF\r\n", false, 1,
       "RESET\nENDIF\nEndif without if\n"},
      {"nothing to write", "", false, 0, Summary(0, 0)},
      {"nothing to write, integrated", "", true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Write("LESSON.TXT", c.script);
    std::vector<std::string> arguments = {"LESSON", "x"};
    if (c.integrated) arguments.emplace_back(kKey);
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.output, c.output);
    if (c.integrated && c.exitStatus == 1) {
      ExpectErrorRecord(Read("RES.TMP"), "Error while writing output file", 0, 7);
    } else if (c.integrated) {
      ExpectSuccessRecord(Read("RES.TMP"));
    }
  }
}

// --- Outputs that would overwrite an input -------------------------------------------

// The script is an author's only copy, and RES.TMP is the front-end's only
// report: an output whose name leads to either, by whatever path, is refused
// before it is opened. Every file keeps its bytes, except RES.TMP when it
// receives the error ResultRecord, which points at no line.
TEST_F(Cli, OutputsThatWouldOverwriteAnInput) {
  const std::string script = "RESET\r\n";
  const std::string earlier = "an earlier result";
  const std::string key(kKey);
  struct Case {
    std::string_view why;
    std::vector<Made> made;
    std::vector<std::string> arguments;
    std::string output;       // all of standard output
    std::string_view record;  // the message of the error ResultRecord in RES.TMP; empty: none
  };
  const std::string overwritesScript = std::string(kAdventureOverwritesScript) + "\n";
  std::vector<Case> cases = {
      // The AdventureFile would overwrite the script, in either mode.
      {"same name", {File("x.txt", script)}, {"x.txt", "x.txt"}, overwritesScript, ""},
      {"same name, integrated",
       {File("x.txt", script)},
       {"x.txt", "x.txt", key},
       "",
       kAdventureOverwritesScript},
      {"same name, integrated, over an earlier RES.TMP",
       {File("x.txt", script), File("RES.TMP", earlier)},
       {"x.txt", "x.txt", key},
       "",
       kAdventureOverwritesScript},
      {"same name once the extensions are added",
       {File("x.TXT", script)},
       {"x", "x.TXT"},
       overwritesScript,
       ""},
      {"./x.txt", {File("x.txt", script)}, {"x.txt", "./x.txt"}, overwritesScript, ""},
      {"sub/../x.txt, integrated",
       {Folder("sub"), File("x.txt", script)},
       {"x.txt", "sub/../x.txt", key},
       "",
       kAdventureOverwritesScript},
      {"hard link",
       {File("x.txt", script), HardLink("y.adv", "x.txt")},
       {"x.txt", "y.adv"},
       overwritesScript,
       ""},
      {"hard link, integrated",
       {File("x.txt", script), HardLink("y.adv", "x.txt")},
       {"x.txt", "y.adv", key},
       "",
       kAdventureOverwritesScript},
      {"symbolic link to the script",
       {File("x.txt", script), Symlink("y.adv", "x.txt")},
       {"x.txt", "y.adv"},
       overwritesScript,
       ""},
      {"script reached through a symbolic link, integrated",
       {File("x.txt", script), Symlink("s.txt", "x.txt")},
       {"s.txt", "x.txt", key},
       "",
       kAdventureOverwritesScript},
      {"RES.TMP that cannot be created is reported first",
       {File("x.txt", script), Folder("RES.TMP")},
       {"x.txt", "x.txt", key},
       std::string(kCannotOpen),
       ""},

      // Integrated mode: the AdventureFile would overwrite RES.TMP.
      {"RES.TMP not there before the run",
       {File("x.txt", script)},
       {"x.txt", "RES.TMP", key},
       "",
       kAdventureOverwritesResult},
      {"RES.TMP from an earlier run",
       {File("x.txt", script), File("RES.TMP", earlier)},
       {"x.txt", "RES.TMP", key},
       "",
       kAdventureOverwritesResult},
      {"./RES.TMP",
       {File("x.txt", script)},
       {"x.txt", "./RES.TMP", key},
       "",
       kAdventureOverwritesResult},
      {"hard link to RES.TMP",
       {File("x.txt", script), File("RES.TMP", earlier), HardLink("y.adv", "RES.TMP")},
       {"x.txt", "y.adv", key},
       "",
       kAdventureOverwritesResult},
      {"symbolic link to a RES.TMP not there before the run",
       {File("x.txt", script), Symlink("y.adv", "RES.TMP")},
       {"x.txt", "y.adv", key},
       "",
       kAdventureOverwritesResult},

      // Integrated mode: creating RES.TMP would empty the script. Nothing is created.
      {"script named RES.TMP",
       {File("RES.TMP", script)},
       {"RES.TMP", "out", key},
       std::string(kResultOverwritesScript),
       ""},
      {"script named ./RES.TMP",
       {File("RES.TMP", script)},
       {"./RES.TMP", "out", key},
       std::string(kResultOverwritesScript),
       ""},
      {"RES.TMP a hard link to the script",
       {File("x.txt", script), HardLink("RES.TMP", "x.txt")},
       {"x.txt", "out", key},
       std::string(kResultOverwritesScript),
       ""},
      {"RES.TMP a symbolic link to the script",
       {File("x.txt", script), Symlink("RES.TMP", "x.txt")},
       {"x.txt", "out", key},
       std::string(kResultOverwritesScript),
       ""},

      // The first check that applies wins.
      {"all three at once",
       {File("RES.TMP", script)},
       {"RES.TMP", "RES.TMP", key},
       std::string(kResultOverwritesScript),
       ""},
      {"RES.TMP and the AdventureFile both the script",
       {File("x.txt", script), HardLink("RES.TMP", "x.txt")},
       {"x.txt", "x.txt", key},
       std::string(kResultOverwritesScript),
       ""},
  };
  if (TestsWindowsProgram()) {
    // Every other spelling that Windows takes for the same file.
    const std::string full = WindowsWork() + "\\x.txt";
    cases.insert(
        cases.end(),
        {
            {"another letter case",
             {File("x.txt", script)},
             {"x.txt", "X.TXT"},
             overwritesScript,
             ""},
            {"another letter case, the extension added",
             {File("x.txt", script)},
             {"x", "X.txt"},
             overwritesScript,
             ""},
            {".\\x.txt", {File("x.txt", script)}, {"x.txt", ".\\x.txt"}, overwritesScript, ""},
            {"sub\\..\\x.txt",
             {Folder("sub"), File("x.txt", script)},
             {"x.txt", "sub\\..\\x.txt"},
             overwritesScript,
             ""},
            {"a trailing dot", {File("x.txt", script)}, {"x.txt", "x.txt."}, overwritesScript, ""},
            {"the full path", {File("x.txt", script)}, {"x.txt", full}, overwritesScript, ""},
            {"the full path, extended-length form",
             {File("x.txt", script)},
             {"x.txt", "\\\\?\\" + full},
             overwritesScript,
             ""},
            {"the script by its full path, integrated",
             {File("x.txt", script)},
             {full, "x.txt", key},
             "",
             kAdventureOverwritesScript},
            {"res.tmp for RES.TMP",
             {File("x.txt", script)},
             {"x.txt", "res.tmp", key},
             "",
             kAdventureOverwritesResult},
            {"a script named res.tmp",
             {File("res.tmp", script)},
             {"res.tmp", "out", key},
             std::string(kResultOverwritesScript),
             ""},
        });
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Snapshot before = Prepare(c.made);

    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.output, c.output);
    // No AdventureFile appears; RES.TMP only where it holds the report.
    const bool reported = !c.record.empty();
    ExpectKept(before, reported ? std::vector<std::string>{"RES.TMP"} : std::vector<std::string>{},
               [&](const std::string& name, const std::string& bytes) {
                 if (!reported || !fs::equivalent(At(name), At("RES.TMP"))) return false;
                 ExpectErrorRecord(bytes, c.record, 0, 0);
                 return true;
               });
  }
}

// An output that leads to no input, or to a device (which collides with
// nothing), is written as it always was.
TEST_F(Cli, OutputsThatOverwriteNoInput) {
  const std::string script = "RESET\r\n";
  const std::string earlier = "an earlier result";
  const std::string key(kKey);
  const std::string compiled = "RESET\n" + Summary(4, 0);
  struct Case {
    std::string_view why;
    std::vector<Made> made;
    std::vector<std::string> arguments;
    std::string output;         // all of standard output
    std::string adventureName;  // the regular file that receives "0F 00 04 00", if any
    bool successRecord;         // RES.TMP holds the success ResultRecord
  };
  const Case cases[] = {
      {"no output there before the run",
       {File("x.txt", script)},
       {"x.txt", "y"},
       compiled,
       "y.ADV",
       false},
      {"no output there before the run, integrated",
       {File("x.txt", script)},
       {"x.txt", "y", key},
       "",
       "y.ADV",
       true},
      {"the same name in another folder",
       {File("x.txt", script), Folder("sub"), File("sub/x.txt", earlier)},
       {"x.txt", "sub/x.txt"},
       compiled,
       "sub/x.txt",
       false},
      {"standalone mode: a script named RES.TMP",
       {File("RES.TMP", script)},
       {"RES.TMP", "y"},
       compiled,
       "y.ADV",
       false},
      {"standalone mode: an AdventureFile named RES.TMP",
       {File("x.txt", script), File("RES.TMP", earlier)},
       {"x.txt", "RES.TMP"},
       compiled,
       "RES.TMP",
       false},
      {"script and AdventureFile one device",
       {Symlink("in.txt", "/dev/null"), Symlink("out.adv", "/dev/null")},
       {"in.txt", "out.adv"},
       Summary(0, 0),
       "",
       false},
      {"script, AdventureFile and RES.TMP one device, integrated",
       {Symlink("in.txt", "/dev/null"), Symlink("out.adv", "/dev/null"),
        Symlink("RES.TMP", "/dev/null")},
       {"in.txt", "out.adv", key},
       "",
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Snapshot before = Prepare(c.made);

    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.output, c.output);
    std::vector<std::string> created;
    if (!c.adventureName.empty()) created.push_back(c.adventureName);
    if (c.successRecord) created.emplace_back("RES.TMP");
    ExpectKept(before, created, [&](const std::string& name, const std::string& bytes) {
      if (name == c.adventureName) {
        EXPECT_EQ(HexOf(bytes), "0F 00 04 00");
        return true;
      }
      if (c.successRecord && name == "RES.TMP") {
        ExpectSuccessRecord(bytes);
        return true;
      }
      return false;
    });
  }
}

// --- Runs -------------------------------------------------------------------------

TEST_F(Cli, SuccessfulRun) {
  Write("LESSON.TXT", "; circuit\r\nSTART: RESET\r\n  PRINT \"hi\"\r\n  GOTO START\r\n");
  const std::string adventure = "0F 00 04 00 04 00 0B 00 68 69 00 02 00 00 00";

  const Outcome standalone = Run({"LESSON", "OUT"});
  EXPECT_EQ(standalone.exitStatus, 0);
  EXPECT_EQ(standalone.output,
            "; circuit\nSTART: RESET\n  PRINT \"hi\"\n  GOTO START\n" + Summary(15, 1));
  EXPECT_EQ(HexOf(Read("OUT.ADV")), adventure);
  EXPECT_FALSE(Exists("RES.TMP"));

  const Outcome integrated = Run({"LESSON", "OUT", std::string(kKey)});
  EXPECT_EQ(integrated.exitStatus, 0);
  EXPECT_EQ(integrated.output, "");
  EXPECT_EQ(HexOf(Read("OUT.ADV")), adventure);
  ExpectSuccessRecord(Read("RES.TMP"));
}

// A script that arrives through a pipe in pieces, as from another program,
// compiles as the same script from a file: a read that gives less than was
// asked for is not the end of the script.
TEST_F(Cli, ScriptThroughAPipeInPieces) {
  std::string script;
  for (int line = 0; line < 400; ++line)
    script += "L" + std::to_string(line) + ": PRINT \"" + std::string(line % 70, 'p') + "\"\r\n";
  Write("FILE.TXT", script);
  const Outcome fromFile = Run({"FILE", "FILE"});
  ASSERT_EQ(fromFile.exitStatus, 0);

  ASSERT_EQ(mkfifo(At("PIPE.TXT").c_str(), 0600), 0);
  std::thread writer([&] {
    const int pipe = open(At("PIPE.TXT").c_str(), O_WRONLY);
    ASSERT_GE(pipe, 0);
    for (std::size_t at = 0, piece = 1; at < script.size(); at += piece, piece = piece * 7 % 4001) {
      const std::size_t count = std::min(piece, script.size() - at);
      ASSERT_EQ(write(pipe, script.data() + at, count), static_cast<ssize_t>(count));
      if (piece % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(pipe);
  });
  const Outcome fromPipe = Run({"PIPE", "PIPE"});
  writer.join();
  EXPECT_EQ(fromPipe.exitStatus, 0);
  EXPECT_EQ(fromPipe.output, fromFile.output);
  EXPECT_EQ(HexOf(Read("PIPE.ADV")), HexOf(Read("FILE.ADV")));
}

// Line ends decide whether a script is read at all. A script whose first
// line runs to the end of the script or a Ctrl-Z without a CR, and holds an
// LF, was saved with LF line ends: it is refused before anything is echoed,
// with an empty AdventureFile and a report that points at no line, from a
// file or a pipe. A CR before the first Ctrl-Z, no LF, no line at all: the
// script is read by the line rules as it always was. An AdventureFile that
// cannot be created is reported first, whatever the script holds.
TEST_F(Cli, LineEndsOfTheScript) {
  const std::string print = "04 00 0B 00 68 69 00";  // PRINT "hi", after RESET
  struct Case {
    std::string_view why;
    std::string script;
    bool piped = false;
    std::string adventureArgument = "OUT";
    int exitStatus = 1;
    std::string output;         // standalone mode
    std::string adventure;      // OUT.ADV as hex, when it was created
    std::string_view message;   // RES.TMP: the error form's message; empty: success
    std::uint16_t lineEnd = 0;  // ... and its LineEnd; LineStart is 0 in every case
  };
  const std::string refused = std::string(kLfOnly) + "\n";
  const Case cases[] = {
      {"LF-only, a remark first", "; lesson\nRESET\nPRINT \"hi\"\n", false, "OUT", 1, refused, "",
       kLfOnly},
      {"LF-only, a statement first", "RESET\nPRINT \"hi\"\n", false, "OUT", 1, refused, "",
       kLfOnly},
      {"LF-only up to a Ctrl-Z", "RESET\nPRINT \"hi\"\n\x1A", false, "OUT", 1, refused, "",
       kLfOnly},
      {"a CR only after the Ctrl-Z", "RESET\n\x1A\r\n", false, "OUT", 1, refused, "", kLfOnly},
      {"one LF", "\n", false, "OUT", 1, refused, "", kLfOnly},
      {"an LF only past the 255th character", "RESET" + std::string(260, ' ') + "\nPRINT", false,
       "OUT", 1, refused, "", kLfOnly},
      {"LF-only through a pipe", "RESET\nPRINT \"hi\"\n", true, "OUT", 1, refused, "", kLfOnly},
      {"one line without a line end", "RESET", false, "OUT", 0, "RESET\n" + Summary(4, 0),
       "0F 00 04 00", ""},
      {"empty", "", false, "OUT", 0, Summary(0, 0), "", ""},
      {"a Ctrl-Z first", "\x1ARESET\nPRINT\n", false, "OUT", 0, Summary(0, 0), "", ""},
      {"CR LF, a lone LF inside a line", "RESET\r\n; a\nb\r\nPRINT \"hi\"\r\n", false, "OUT", 0,
       "RESET\n; a\nb\nPRINT \"hi\"\n" + Summary(11, 0), "0F 00 04 00 " + print, ""},
      {"CR alone", "RESET\rPRINT \"hi\"\r", false, "OUT", 0,
       "RESET\nPRINT \"hi\"\n" + Summary(11, 0), "0F 00 04 00 " + print, ""},
      {"a CR after LF-only lines", "RESET\nPRINT \"hi\"\r\n", false, "OUT", 1,
       "RESET\nPRINT \"hi\"\nUnknown statement\n", "13 00", "Unknown statement", 18},
      {"AdventureFile not created, LF-only", "RESET\nPRINT \"hi\"\n", false, "missing/OUT", 1,
       std::string(kCannotCreateLine), "", kCannotCreate, 2},
      {"AdventureFile not created, empty", "", false, "missing/OUT", 1,
       std::string(kCannotCreateLine), "", kCannotCreate, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (const bool integrated : {false, true}) {
      SCOPED_TRACE(integrated ? "integrated" : "standalone");
      ClearWork();
      std::vector<std::string> arguments = {"LESSON", c.adventureArgument};
      if (integrated) arguments.emplace_back(kKey);
      Outcome outcome;
      if (c.piped) {
        ASSERT_EQ(mkfifo(At("LESSON.TXT").c_str(), 0600), 0);
        std::thread writer([&] {
          const int pipe = open(At("LESSON.TXT").c_str(), O_WRONLY);
          ASSERT_GE(pipe, 0);
          ASSERT_EQ(write(pipe, c.script.data(), c.script.size()),
                    static_cast<ssize_t>(c.script.size()));
          close(pipe);
        });
        outcome = Run(arguments);
        writer.join();
      } else {
        Write("LESSON.TXT", c.script);
        outcome = Run(arguments);
      }
      EXPECT_EQ(outcome.exitStatus, c.exitStatus);
      EXPECT_EQ(outcome.output, integrated ? "" : c.output);
      const bool created = c.adventureArgument == "OUT";
      EXPECT_EQ(Exists("OUT.ADV"), created);
      if (created) {
        EXPECT_EQ(HexOf(Read("OUT.ADV")), c.adventure);
      }
      if (!integrated) {
        EXPECT_FALSE(Exists("RES.TMP"));
      } else if (c.message.empty()) {
        ExpectSuccessRecord(Read("RES.TMP"));
      } else {
        ExpectErrorRecord(Read("RES.TMP"), c.message, 0, c.lineEnd);
      }
    }
  }
}

// The AdventureFile keeps the records written before the error.
TEST_F(Cli, FailedRunLeavesThePartialAdventureFile) {
  Write("LESSON.TXT", "RESET\r\nPRINT \"hi\"\r\nENDIF\r\nRESET\r\n");
  const std::string partial = "0F 00 04 00 04 00 0B 00 68 69 00";

  const Outcome standalone = Run({"LESSON", "OUT"});
  EXPECT_EQ(standalone.exitStatus, 1);
  EXPECT_EQ(standalone.output, "RESET\nPRINT \"hi\"\nENDIF\nEndif without if\n");
  EXPECT_EQ(HexOf(Read("OUT.ADV")), partial);

  const Outcome integrated = Run({"LESSON", "OUT", std::string(kKey)});
  EXPECT_EQ(integrated.exitStatus, 1);
  EXPECT_EQ(integrated.output, "");
  EXPECT_EQ(HexOf(Read("OUT.ADV")), partial);
  ExpectErrorRecord(Read("RES.TMP"), "Endif without if", 19, 26);
}

// Standard output passes through a buffer of its own: an echo many times its
// size arrives whole and in order, and the diagnostic after it.
TEST_F(Cli, LongEchoArrivesWholeBeforeTheDiagnostic) {
  std::string script;
  std::string echo;
  for (int line = 0; line < 20000; ++line) {
    const std::string text = "; remark " + std::to_string(line) + std::string(line % 23, '-');
    script += text + "\r\n";
    echo += text + "\n";
  }
  Write("LONG.TXT", script + "ENDIF\r\n");

  const Outcome outcome = Run({"LONG", "OUT"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.output, echo + "ENDIF\nEndif without if\n");
}

// Outputs are rewritten in place: whatever an earlier run left, longer,
// as long or shorter, each ends with exactly what this run stored.
TEST_F(Cli, ExistingOutputFilesAreTruncated) {
  const std::string longer(1000, 'Z');
  const std::string oldResult(500, 'Z');
  struct Case {
    std::string_view why;
    bool scriptExists;
    std::string script;
    bool integrated;
    std::string oldAdventure;
    std::string adventure;  // what OUT.ADV holds afterwards, as hex
    std::size_t resultSize;
  };
  const Case cases[] = {
      {"success", true, "RESET\r\n", true, longer, "0F 00 04 00", 105},
      {"success over a file as long", true, "RESET\r\n", true, "ZZZZ", "0F 00 04 00", 105},
      {"success over a shorter file", true, "RESET\r\n", true, "ZZ", "0F 00 04 00", 105},
      {"empty script", true, "", true, longer, "", 105},
      {"error", true, "RESET\r\nENDIF\r\n", true, longer, "0F 00 04 00", 104},
      {"script missing: the AdventureFile is not touched", false, "", true, longer, HexOf(longer),
       0},
      {"standalone: RES.TMP is not touched", true, "RESET\r\n", false, longer, "0F 00 04 00",
       oldResult.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearWork();
    if (c.scriptExists) Write("LESSON.TXT", c.script);
    Write("OUT.ADV", c.oldAdventure);
    Write("RES.TMP", oldResult);
    std::vector<std::string> arguments = {"LESSON", "OUT"};
    if (c.integrated) arguments.emplace_back(kKey);
    Run(arguments);
    EXPECT_EQ(HexOf(Read("OUT.ADV")), c.adventure);
    EXPECT_EQ(fs::file_size(At("RES.TMP")), c.resultSize);
  }
}

// Every output a run makes is marked modified, also where its bytes stay
// as they were, as creating it anew would mark it: a build that compares
// file times must see the run.
TEST_F(Cli, OutputsAreMarkedModifiedByEveryRun) {
  struct Case {
    std::string_view why;
    bool scriptExists;
    bool integrated;
    std::string_view output;  // an empty file before the run, and after it
  };
  const Case cases[] = {
      {"an empty script over an empty AdventureFile", true, false, "OUT.ADV"},
      {"the same, integrated", true, true, "OUT.ADV"},
      {"script missing: RES.TMP emptied", false, true, "RES.TMP"},
  };
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearWork();
    if (c.scriptExists) Write("LESSON.TXT", "");
    Write(c.output, "");
    fs::last_write_time(At(c.output), longAgo);
    std::vector<std::string> arguments = {"LESSON", "OUT"};
    if (c.integrated) arguments.emplace_back(kKey);
    Run(arguments);
    EXPECT_EQ(Read(c.output), "");
    EXPECT_GT(fs::last_write_time(At(c.output)), longAgo + std::chrono::hours(24 * 364));
  }
}

// --- Windows ------------------------------------------------------------------------

// Names in any language, names longer than MAX_PATH, and the null device,
// as Windows takes them. "\\server\share" names go through the same calls
// as the full paths here, but no share can be reached under Wine.
TEST_F(Cli, WindowsNames) {
  if (!TestsWindowsProgram()) GTEST_SKIP() << "the Windows program is not under test";
  const std::string script = "RESET\r\n";
  const std::string compiled = "RESET\n" + Summary(4, 0);
  // Six folders of 50 characters: a path of more than 300 from the working folder.
  std::string deep;
  for (char letter = 'a'; letter < 'g'; ++letter) deep += std::string(50, letter) + "/";
  std::string deepWindows = deep;
  std::replace(deepWindows.begin(), deepWindows.end(), '/', '\\');
  struct Case {
    std::string_view why;
    std::vector<std::string> folders;  // made first, in this order
    std::vector<Made> made;
    std::vector<std::string> arguments;
    std::string output;
    std::map<std::string, std::string> created;  // the files made, and their bytes as hex
  };
  const std::string reset = "0F 00 04 00";
  std::vector<std::string> deepFolders;
  for (std::size_t end = deep.find('/'); end != std::string::npos; end = deep.find('/', end + 1))
    deepFolders.push_back(deep.substr(0, end));
  const Case cases[] = {
      {"German",
       {},
       {File("Übung.txt", script)},
       {"Übung", "Übung"},
       compiled,
       {{"Übung.ADV", reset}}},
      {"Greek", {}, {File("αβγ.txt", script)}, {"αβγ.txt", "αβγ"}, compiled, {{"αβγ.ADV", reset}}},
      {"Japanese",
       {},
       {File("日本.txt", script)},
       {"日本", "日本.adv"},
       compiled,
       {{"日本.adv", reset}}},
      {"in a folder of such a name",
       {"Ordner-Ü"},
       {File("Ordner-Ü/日本.txt", script)},
       {"Ordner-Ü\\日本", "Ordner-Ü\\αβγ"},
       compiled,
       {{"Ordner-Ü/αβγ.ADV", reset}}},
      {"longer than MAX_PATH",
       deepFolders,
       {File(deep + "LESSON.TXT", script)},
       {deepWindows + "LESSON", deepWindows + "OUT"},
       compiled,
       {{deep + "OUT.ADV", reset}}},
      {"longer than MAX_PATH, by its full path",
       deepFolders,
       {File(deep + "LESSON.TXT", script)},
       {WindowsWork() + "\\" + deepWindows + "LESSON", deepWindows + "OUT"},
       compiled,
       {{deep + "OUT.ADV", reset}}},
      // NUL and NUL.ADV are the null device: the script is empty, and what
      // is written there is gone.
      {"NUL as the script", {}, {}, {"NUL", "out"}, Summary(0, 0), {{"out.ADV", ""}}},
      {"NUL as the AdventureFile", {}, {File("x.txt", script)}, {"x.txt", "NUL"}, compiled, {}},
      {"NUL.ADV as the AdventureFile",
       {},
       {File("x.txt", script)},
       {"x.txt", "nul.adv"},
       compiled,
       {}},
      {"NUL both", {}, {}, {"NUL", "NUL"}, Summary(0, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearWork();
    for (const std::string& folder : c.folders) fs::create_directory(At(folder));
    for (const Made& m : c.made) Write(m.name, m.content);

    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.output, c.output);
    for (const auto& [name, bytes] : c.created) EXPECT_EQ(HexOf(Read(name)), bytes) << name;
    std::size_t files = 0;
    for (const std::string& entry : Entries()) files += fs::is_regular_file(At(entry));
    EXPECT_EQ(files, c.made.size() + c.created.size());
  }
}

// What a Windows program writes to the console, byte for byte: every line it
// ends itself ends in CR LF, and nothing else is changed, as text mode would
// change it. The files too are bytes: a line feed in a text stays one byte.
TEST_F(Cli, WindowsConsoleBytes) {
  if (!TestsWindowsProgram()) GTEST_SKIP() << "the Windows program is not under test";
  const std::string summary =
      "Total length (bytes) : 4\r\nNumber of labels : 0\r\nCompilation Successful\r\n";
  struct Case {
    std::string_view why;
    std::string script;  // LESSON.TXT, if not empty
    std::vector<std::string> arguments;
    std::string console;
    std::string adventure;  // OUT.ADV as hex, if there is one
  };
  const Case cases[] = {
      {"echo and summary", "RESET\r\n", {"LESSON", "OUT"}, "RESET\r\n" + summary, "0F 00 04 00"},
      {"a line feed inside a line",
       "; a\nb\r\nRESET\r\n",
       {"LESSON", "OUT"},
       "; a\nb\r\nRESET\r\n" + summary,
       "0F 00 04 00"},
      {"a line feed inside a text",
       "RESET\r\nPRINT \"a\nb\"\r\n",
       {"LESSON", "OUT"},
       "RESET\r\nPRINT \"a\nb\"\r\nTotal length (bytes) : 12\r\nNumber of labels : 0\r\n"
       "Compilation Successful\r\n",
       "0F 00 04 00 04 00 0C 00 61 0A 62 00"},
      {"a run of remarks, empty lines and blanks, echoed as it is passed over",
       "; one\r\n\r\n  ; two\r\n \t\r\n;three\r\nRESET\r\n",
       {"LESSON", "OUT"},
       "; one\r\n\r\n  ; two\r\n \t\r\n;three\r\nRESET\r\n" + summary,
       "0F 00 04 00"},
      {"a CR without LF",
       "RESET\rRESET\r\n",
       {"LESSON", "OUT"},
       "RESET\r\nRESET\r\nTotal length (bytes) : 8\r\nNumber of labels : 0\r\n"
       "Compilation Successful\r\n",
       "0F 00 04 00 0F 00 08 00"},
      {"Ctrl-Z ends the script, not the reading",
       "RESET\r\n\x1A"
       "ENDIF\r\n",
       {"LESSON", "OUT"},
       "RESET\r\n" + summary,
       "0F 00 04 00"},
      {"a diagnostic", "ENDIF\r\n", {"LESSON", "OUT"}, "ENDIF\r\nEndif without if\r\n", ""},
      {"usage", "", {}, "", ""},
      {"cannot open", "", {"MISSING", "OUT"}, "Cannot open input file!\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearWork();
    if (!c.script.empty()) Write("LESSON.TXT", c.script);
    const Outcome outcome = Run(c.arguments);
    if (c.arguments.empty()) {
      // The banner line's text after the version is the program's own.
      EXPECT_EQ(outcome.console.substr(0, 11), "VELDOR v1.1");
      EXPECT_TRUE(outcome.console.ends_with("\r\nUSAGE:  VELDOR infile outfile\r\n"))
          << HexOf(outcome.console);
      EXPECT_EQ(std::count(outcome.console.begin(), outcome.console.end(), '\n'), 2);
      continue;
    }
    EXPECT_EQ(HexOf(outcome.console), HexOf(c.console));
    if (!c.adventure.empty()) {
      EXPECT_EQ(HexOf(Read("OUT.ADV")), c.adventure);
    }
  }
}

// --- The bundled example ------------------------------------------------------------

TEST_F(Cli, BundledExampleCompiles) {
  const fs::path example = fs::path(VELDOR_EXAMPLES_DIR) / "lesson.txt";
  const std::string script = ReadFile(example);
  ASSERT_FALSE(script.empty());
  std::string echo;
  std::size_t labels = 0;
  for (std::size_t start = 0; start < script.size();) {
    const std::size_t end = script.find("\r\n", start);
    const std::string line = script.substr(start, end - start);
    echo += line + "\n";
    // The example defines each of its labels first on a line.
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t word = line.find_first_of(" \t;", first);
    if (first != std::string::npos && line[first] != ';' &&
        line.substr(first, word - first).back() == ':')
      ++labels;
    start = end == std::string::npos ? script.size() : end + 2;
  }

  const Outcome standalone = Run({example.string(), "lesson"});
  EXPECT_EQ(standalone.exitStatus, 0);
  const std::string adventure = Read("lesson.ADV");
  EXPECT_FALSE(adventure.empty());
  EXPECT_EQ(standalone.output, echo + Summary(adventure.size(), labels));

  const Outcome integrated = Run({example.string(), "lesson", std::string(kKey)});
  EXPECT_EQ(integrated.exitStatus, 0);
  EXPECT_EQ(integrated.output, "");
  EXPECT_EQ(HexOf(Read("lesson.ADV")), HexOf(adventure));
  ExpectSuccessRecord(Read("RES.TMP"));
}

}  // namespace
