// `veldor-tool lsp`: the editor server on standard input and output.
#include <iostream>

#include "tool/command_mains.h"
#include "tool/commands.h"
#include "tool/lsp/server.h"

namespace veldor::tool {

int LspMain(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
  // Clients that start a server on standard input and output often say so
  // with --stdio; it is the only transport there is.
  const Arguments parsed = ParseArguments(arguments, {"--stdio"}, {});
  if (!parsed.operands.empty()) throw UsageError{"lsp takes no operands"};
  return lsp::RunServer(std::cin, out, err);
}

}  // namespace veldor::tool
