// The real program on scripts whose names are in any language: each command
// opens them, prints their names in UTF-8, writes its outputs beside them,
// fmt -i replaces a script whole, leaving nothing else behind, and new
// writes a starter under such a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;

class ToolNames : public testing::ToolRun {
 protected:
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ToolNames, EveryCommandTakesNamesInAnyLanguage) {
  for (const std::string stem : {"Übung", "αβγ", "日本"}) {
    SCOPED_TRACE(stem);
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(work_)) fs::remove_all(entry.path(), ignored);
    const std::string script = stem + ".txt";
    // Not in fmt's layout, whatever that is: blanks no layout keeps.
    const std::string bytes = "START:        RETURN\r\n";
    Write(script, bytes);

    const Outcome check = Run({"check", script});
    ExpectOutcome(check, 0, script + ":1:1: warning: label START is never used [-Wunused-label]\n",
                  "");

    // Rewritten whole: what fmt prints, and no other file left behind.
    const Outcome laidOut = Run({"fmt", script});
    ASSERT_EQ(laidOut.exitStatus, 0) << laidOut.err;
    ASSERT_NE(laidOut.out, bytes);
    ExpectOutcome(Run({"fmt", "-i", script}), 0, "", "");
    EXPECT_EQ(testing::ReadFile(work_ / script), laidOut.out);
    EXPECT_EQ(Files(), std::vector<std::string>{script});

    const Outcome listed = Run({"list", script, "-o", stem + ".lst"});
    EXPECT_EQ(listed.exitStatus, 0) << listed.err;
    EXPECT_NE(testing::ReadFile(work_ / (stem + ".lst")).find("RETURN"), std::string::npos);

    const Outcome missing = Run({"check", stem + "-missing.txt"});
    ExpectOutcome(missing, 1, "",
                  "veldor-tool: " + stem + "-missing.txt: No such file or directory\n");

    // new writes the starter and the VS Code settings in a folder so named.
    fs::create_directory(work_ / stem);
    const std::string name = stem + "/" + stem;
    ExpectOutcome(Run({"new", "--vscode", name}), 0,
                  "wrote " + name + ".TXT\nwrote " + stem + "/.vscode/settings.json\n" +
                      "compile it with: veldor " + name + ' ' + name + '\n',
                  "");
    EXPECT_TRUE(fs::is_regular_file(work_ / (name + ".TXT")));
    EXPECT_TRUE(fs::is_regular_file(work_ / stem / ".vscode" / "settings.json"));
  }
}

}  // namespace
}  // namespace veldor::tool
