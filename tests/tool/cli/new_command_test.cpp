// veldor-tool new: the script an author begins from, the VS Code settings
// beside it, and the files it never replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tool/tool_run.h"

namespace veldor::tool::testing {
namespace {

namespace fs = std::filesystem;

class NewCommand : public ToolRun {};

// The starter compiles with no finding, stands in fmt's layout already, and
// has CR LF line ends throughout, its first line telling the editors the
// language.
TEST_F(NewCommand, WritesAStarterThatCompilesCleanAndIsLaidOut) {
  ExpectOutcome(Run({"new", "lesson"}), 0,
                "wrote lesson.TXT\ncompile it with: veldor lesson lesson\n", "");
  const std::string script = ReadFile(work_ / "lesson.TXT");
  EXPECT_EQ(script.rfind("; vim: ft=veldor\r\n", 0), 0u);
  for (std::size_t at = script.find('\n'); at != std::string::npos; at = script.find('\n', at + 1))
    ASSERT_EQ(script[at - 1], '\r') << "a line end at " << at << " is not CR LF";
  EXPECT_NE(script.find("veldor lesson lesson"), std::string::npos);
  ExpectOutcome(Run({"check", "lesson.TXT"}), 0, "", "");
  ExpectOutcome(Run({"fmt", "--check", "lesson.TXT"}), 0, "", "");
  EXPECT_FALSE(fs::exists(work_ / ".vscode"));
}

TEST_F(NewCommand, NamesTheScriptAsVeldorLooksForIt) {
  fs::create_directory(work_ / "adventures");
  const struct {
    std::string name;
    std::string file;     // what is written
    std::string compile;  // what veldor is given, in the remark and the hint
  } cases[] = {
      {"lesson", "lesson.TXT", "lesson lesson"},
      {"first.TXT", "first.TXT", "first first"},
      // The AdventureFile is not the script: Circuit.ADV.
      {"Circuit.txt", "Circuit.txt", "Circuit.txt Circuit"},
      {"adventures/solo", "adventures/solo.TXT", "adventures/solo adventures/solo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run({"new", c.name});
    ExpectOutcome(outcome, 0, "wrote " + c.file + "\ncompile it with: veldor " + c.compile + '\n',
                  "");
    EXPECT_NE(ReadFile(work_ / c.file).find("veldor " + c.compile + "\r\n"), std::string::npos);
  }
}

// The settings name the language by the id the extension gives it.
TEST_F(NewCommand, VsCodeSettingsOpenTheFoldersScriptsInTheLanguage) {
  fs::create_directory(work_ / "adventures");
  ExpectOutcome(Run({"new", "--vscode", "adventures/solo"}), 0,
                "wrote adventures/solo.TXT\nwrote adventures/.vscode/settings.json\n"
                "compile it with: veldor adventures/solo adventures/solo\n",
                "");
  EXPECT_EQ(ReadFile(work_ / "adventures/.vscode/settings.json"),
            "{\n  \"files.associations\": {\n    \"*.TXT\": \"veldor\"\n  }\n}\n");
  const std::string manifest =
      ReadFile(fs::path(VELDOR_SOURCE_DIR) / "editors/vscode/package.json");
  EXPECT_NE(manifest.find("\"id\": \"veldor\""), std::string::npos);
}

// Nothing is written when a file it would write is there, not even the other.
TEST_F(NewCommand, NeverReplacesAFile) {
  const struct {
    const char* name;
    std::vector<std::string> present;
    std::vector<std::string> arguments;
    std::string refused;
  } cases[] = {
      {"the script", {"lesson.TXT"}, {"new", "lesson"}, "lesson.TXT"},
      {"the script, with --vscode", {"lesson.TXT"}, {"new", "--vscode", "lesson"}, "lesson.TXT"},
      {"the settings",
       {".vscode/settings.json"},
       {"new", "--vscode", "lesson"},
       ".vscode/settings.json"},
      {"a dangling link as the script", {}, {"new", "lesson"}, "lesson.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work_);
    fs::create_directories(work_ / ".vscode");
    for (const std::string& file : c.present) Write(file, "kept\r\n");
    if (c.present.empty()) fs::create_symlink("nowhere", work_ / "lesson.TXT");
    // Wine shows a Windows program no dangling Unix link, which only the
    // creation of the file then finds there: refused as well, in its words.
    const bool seenByCreation = c.present.empty() && std::getenv("VELDOR_WINDOWS_BUILD");
    ExpectOutcome(Run(c.arguments), 1, "",
                  "veldor-tool new: " + c.refused + ": exists; it is left as it is" +
                      (seenByCreation ? "" : ", and nothing is written") + '\n');
    for (const std::string& file : c.present) EXPECT_EQ(ReadFile(work_ / file), "kept\r\n");
    for (const char* file : {"lesson.TXT", ".vscode/settings.json"}) {
      if (std::find(c.present.begin(), c.present.end(), file) == c.present.end()) {
        EXPECT_FALSE(fs::exists(work_ / file)) << file;
      }
    }
  }
  ExpectUsageError({"new"});
  ExpectUsageError({"new", "a", "b"});
  ExpectUsageError({"new", "--vs", "a"});
  ExpectHelp("new");
}

}  // namespace
}  // namespace veldor::tool::testing
