// The docs against the compiler: every script example in the Markdown sources
// of the docs and manual pages compiles as the text says, and the language
// reference has a section for every statement and every message.
//
// An example is a fenced block marked ```veldor (it compiles, and stands in
// the layout of `veldor-tool fmt`), ```veldor-free (it compiles, in a layout
// of its own) or ```veldor-error (it fails); the last line of an error
// example is the remark "; error: MESSAGE" with the message it must fail
// with. Each example is compiled with CR LF line ends, as a script's are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "tables/statement_table.h"
#include "test_support.h"
#include "tool/format/canonical_layout.h"

namespace veldor {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kErrorMark = "; error: ";

struct Example {
  std::string where;  // file:line of the opening fence
  std::string script;
  std::optional<std::string> error;
  bool free = false;  // in a layout of its own
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The Markdown sources: README.md, CONTRIBUTING.md and everything under docs/.
std::vector<fs::path> DocFiles() {
  const fs::path source = VELDOR_SOURCE_DIR;
  std::vector<fs::path> files = {source / "README.md", source / "CONTRIBUTING.md"};
  for (const auto& entry : fs::recursive_directory_iterator(source / "docs"))
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  return files;
}

void CollectExamples(const fs::path& file, std::vector<Example>& examples) {
  const std::vector<std::string> lines = Lines(ReadFile(file));
  const std::string name = fs::relative(file, VELDOR_SOURCE_DIR).generic_string();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool fails = lines[i] == "```veldor-error";
    const bool free = lines[i] == "```veldor-free";
    if (lines[i] != "```veldor" && !fails && !free) continue;
    Example example{name + ":" + std::to_string(i + 1), "", std::nullopt, free};
    std::string last;
    for (++i; i < lines.size() && lines[i] != "```"; ++i) {
      example.script += lines[i] + "\r\n";
      last = lines[i];
    }
    if (fails) example.error = last.starts_with(kErrorMark) ? last.substr(kErrorMark.size()) : "";
    examples.push_back(std::move(example));
  }
}

std::vector<Example> AllExamples() {
  std::vector<Example> examples;
  for (const fs::path& file : DocFiles()) CollectExamples(file, examples);
  return examples;
}

void PrintTo(const Example& example, std::ostream* out) { *out << example.where; }

class DocExample : public ::testing::TestWithParam<Example> {};

TEST_P(DocExample, CompilesAsDocumented) {
  const Example& example = GetParam();
  SCOPED_TRACE(example.where);
  const auto result = testing::Compile(example.script);
  if (!example.error) {
    EXPECT_EQ(testing::LastLine(result.console), testing::kSuccess);
    EXPECT_EQ(result.exitStatus, 0);
    if (!example.free) {
      EXPECT_EQ(tool::Format(example.script).text, example.script) << "not laid out";
    }
    return;
  }
  ASSERT_FALSE(example.error->empty()) << "an error example ends with \"; error: MESSAGE\"";
  EXPECT_EQ(testing::LastLine(result.console), *example.error);
  EXPECT_EQ(result.exitStatus, 1);
}

std::string ExampleName(const ::testing::TestParamInfo<Example>& info) {
  std::string name;
  for (char ch : info.param.where) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExample, ::testing::ValuesIn(AllExamples()), ExampleName);

TEST(Docs, ShowBothKindsOfExample) {
  int compiling = 0;
  int failing = 0;
  for (const Example& example : AllExamples()) ++(example.error ? failing : compiling);
  EXPECT_GT(compiling, 10);
  EXPECT_GT(failing, 10);
}

// The README shows what fmt makes of a script: the example after the first
// one in a layout of its own.
TEST(Docs, ReadmeShowsTheLayoutOfItsFreeExample) {
  std::vector<Example> examples;
  CollectExamples(fs::path(VELDOR_SOURCE_DIR) / "README.md", examples);
  const auto free = std::find_if(examples.begin(), examples.end(),
                                 [](const Example& example) { return example.free; });
  ASSERT_NE(free, examples.end());
  ASSERT_NE(free + 1, examples.end());
  EXPECT_EQ(tool::Format(free->script).text, (free + 1)->script);
}

// The headings of the language reference.
std::vector<std::string> ReferenceHeadings() {
  std::vector<std::string> headings;
  for (const std::string& line : Lines(ReadFile(fs::path(VELDOR_SOURCE_DIR) / "docs/language.md")))
    if (line.starts_with("#")) headings.push_back(line);
  return headings;
}

bool SomeHeadingHolds(const std::vector<std::string>& headings, std::string_view text) {
  for (const std::string& heading : headings)
    if (heading.find(text) != std::string::npos) return true;
  return false;
}

TEST(LanguageReference, HasASectionForEveryStatement) {
  const std::vector<std::string> headings = ReferenceHeadings();
  std::vector<std::string_view> keywords = {tables::kElseWord, tables::kEndifWord};
  for (const tables::Statement& statement : tables::kStatementTable)
    if (statement.kind != tables::StatementKind::kNone &&
        statement.kind != tables::StatementKind::kAssignment)
      keywords.push_back(statement.keyword);
  for (std::string_view keyword : keywords)
    EXPECT_TRUE(SomeHeadingHolds(headings, "`" + std::string(keyword) + "`")) << keyword;
}

TEST(LanguageReference, HasASectionForEveryMessage) {
  const std::vector<std::string> headings = ReferenceHeadings();
  std::vector<std::string> messages = {
      MessageFor(ErrorCode::kLabelNotFound, "Label NAME not found")};
  for (int code = 1; code <= 127; ++code) {
    const auto errorCode = static_cast<ErrorCode>(code);
    if (errorCode == ErrorCode::kLabelNotFound) continue;
    if (std::string message = MessageFor(errorCode); !message.empty()) messages.push_back(message);
  }
  for (char expected : std::string_view("():,=]\""))
    messages.push_back(MessageFor(ExpectedCharacter(expected)));
  for (const std::string& message : messages)
    EXPECT_TRUE(SomeHeadingHolds(headings, "\"" + message + "\"")) << message;
}

}  // namespace
}  // namespace veldor
