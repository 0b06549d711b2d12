// `veldor-tool lsp` as clients start it: with the options they add.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/tool_run.h"

namespace veldor::tool {
namespace {

// The length counts the bytes of the body alone, not the header or the blank line: the exit
// message below is framed with 33.
std::string Framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class LspCommand : public testing::ToolRun {};

TEST_F(LspCommand, TakesTheOptionsClientsAdd) {
  // The whole session is handed over as input at once. shutdown comes before exit because the
  // protocol ties exit status 0 to that order.
  const std::string session =
      Framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") +
      Framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})") +
      Framed(R"({"jsonrpc":"2.0","method":"exit"})");
  const std::vector<std::vector<std::string>> startedAs{
      {"lsp"},
      {"lsp", "--stdio"},
      {"lsp", "--stdio", "--clientProcessId=4242"},
      {"lsp", "--clientProcessId", "7"}};
  for (const std::vector<std::string>& arguments : startedAs) {
    SCOPED_TRACE(arguments.back());
    const testing::Outcome outcome = Run(arguments, session);
    EXPECT_EQ(outcome.exitStatus, 0);
    // The reply to id 2 shows that the server got past initialize and answered shutdown, not
    // merely that it ended.
    EXPECT_NE(outcome.out.find(R"("id":2)"), std::string::npos) << outcome.out;
  }
  // The process id must be a number, attached or as the next word, and lsp takes no operand.
  ExpectUsageError({"lsp", "--clientProcessId=me"});
  ExpectUsageError({"lsp", "--clientProcessId="});
  ExpectUsageError({"lsp", "script.txt"});
}

}  // namespace
}  // namespace veldor::tool
