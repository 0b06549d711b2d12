// The compilation the tools share: the texts its tokens keep outlive the
// script and the compilation's moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tool/script/compilation.h"

namespace veldor::tool {
namespace {

using source::TokenKind;

// Names enough to fill several of the store's blocks, one longer than a
// block holds lines of, and a text.
TEST(Compilation, TokenTextsOutliveTheScriptAndMoves) {
  std::vector<std::string> names;
  std::string script;
  for (int i = 0; i < 400; ++i) {
    names.push_back("Leg" + std::to_string(i) + std::string(12, 'x'));
    script += names.back() + ":\r\n";
  }
  names.push_back(std::string(200, 'q'));
  script += names.back() + ":\r\nPRINT \"Climb\"\r\n";

  auto held = std::make_unique<std::string>(script);
  Compilation compiled = Compile(*held);
  held.reset();
  const Compilation moved = std::move(compiled);

  ASSERT_TRUE(moved.succeeded);
  std::vector<std::string> seen;
  std::string text;
  for (const SeenToken& token : moved.tokens) {
    if (token.kind == TokenKind::kLabelDefinition) seen.emplace_back(token.text);
    if (token.kind == TokenKind::kText) text = token.text;
  }
  ASSERT_EQ(seen.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (char& ch : names[i])
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(seen[i], names[i]);
  }
  EXPECT_EQ(text, "Climb");
}

}  // namespace
}  // namespace veldor::tool
