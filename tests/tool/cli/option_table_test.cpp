// The option table against what documents it: each command's options, as the
// parser takes them, are the options its usage line shows and the ones
// veldor-tool(1) names for it, in its synopsis and in its entry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tool/cli/commands.h"

namespace veldor::tool {
namespace {

std::string ManPage() {
  std::ifstream in(VELDOR_SOURCE_DIR "/docs/man/veldor-tool.1.md", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> TableOptions(const Command& command) {
  std::set<std::string> names;
  for (const Option& option : command.options) names.emplace(option.name);
  return names;
}

// The options that a text names: each word that starts with '-', cut at '='
// or at a closing bracket, bold marks and the escape of "\-" taken off.
std::set<std::string> NamedOptions(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  std::set<std::string> names;
  const std::regex option(R"((^|[\s\[|*])(--?[A-Za-z][A-Za-z-]*))");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
       match != std::sregex_iterator(); ++match)
    names.insert((*match)[2]);
  return names;
}

// The paragraph that starts with `start` (a line of its own), up to its
// first line that starts with ":" or the next blank line.
std::string Paragraph(const std::string& page, const std::string& start) {
  const std::size_t at = page.find("\n" + start);
  if (at == std::string::npos) return "";
  const std::size_t end = std::min(page.find("\n:", at + 1), page.find("\n\n", at + 1));
  return page.substr(at + 1, end - at - 1);
}

TEST(OptionTable, EachCommandsOptionsAreThoseItsUsageAndTheManualName) {
  const std::string page = ManPage();
  ASSERT_FALSE(page.empty());
  for (const Command& command : Commands()) {
    SCOPED_TRACE(std::string(command.name));
    const std::string bold = "**" + std::string(command.name) + "**";
    const std::set<std::string> table = TableOptions(command);
    EXPECT_EQ(NamedOptions(std::string(command.synopsis)), table) << "the usage line";
    const std::string synopsis = Paragraph(page, "**veldor-tool** " + bold);
    ASSERT_FALSE(synopsis.empty()) << "no synopsis line in veldor-tool(1)";
    EXPECT_EQ(NamedOptions(synopsis), table) << synopsis;
    const std::string commands = page.substr(page.find("\n## COMMANDS"));
    const std::string entry = Paragraph(commands, bold);
    ASSERT_FALSE(entry.empty()) << "no entry under COMMANDS in veldor-tool(1)";
    EXPECT_EQ(NamedOptions(entry), table) << entry;
    // And the entry's text says what each option does.
    const std::size_t body = commands.find("\n" + entry) + entry.size() + 1;
    const std::string description = commands.substr(body, commands.find("\n\n**", body) - body);
    for (const std::string& name : table)
      EXPECT_NE(description.find("**" + std::regex_replace(name, std::regex("^--"), "\\--")),
                std::string::npos)
          << name << " is not described";
  }
}

// What the parser refuses, from the same rows.
TEST(OptionTable, TheParserTakesWhatTheTableSays) {
  constexpr Option kOptions[] = {
      {"--flag", "", "a flag"},
      {"--format", "text|json", "a choice"},
      {"-o", "FILE", "a file"},
      {"-W", "NAME", "a word attached", true},
  };
  const struct {
    std::vector<std::string_view> arguments;
    std::vector<std::pair<std::string_view, std::string_view>> options;
    std::vector<std::string_view> operands;
    std::string refusal;
  } cases[] = {
      {{"a", "--flag", "-o", "out", "b"}, {{"--flag", ""}, {"-o", "out"}}, {"a", "b"}, ""},
      {{"--format=json", "--format", "text"}, {{"--format", "json"}, {"--format", "text"}}, {}, ""},
      {{"-o=out"}, {{"-o", "out"}}, {}, ""},
      {{"--", "--flag", "-"}, {}, {"--flag", "-"}, ""},
      {{"--format=xml"}, {}, {}, "option --format takes text|json, not 'xml'"},
      {{"--flag=1"}, {}, {}, "unknown option --flag=1"},
      {{"--other"}, {}, {}, "unknown option --other"},
      {{"-o"}, {}, {}, "option -o needs a value"},
      {{"-Wunused-label", "-Werror=long-line", "x"},
       {{"-W", "unused-label"}, {"-W", "error=long-line"}},
       {"x"},
       ""},
      {{"-W"}, {}, {}, "unknown option -W"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal.empty() ? std::string(c.arguments.front()) : c.refusal);
    try {
      const Arguments parsed = ParseArguments(c.arguments, kOptions);
      EXPECT_EQ(c.refusal, "");
      EXPECT_EQ(parsed.options, c.options);
      EXPECT_EQ(parsed.operands, c.operands);
    } catch (const UsageError& error) {
      EXPECT_EQ(error.reason, c.refusal);
    }
  }
}

}  // namespace
}  // namespace veldor::tool
