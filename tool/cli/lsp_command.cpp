// `veldor-tool lsp`: the editor server on standard input and output.
#include <iostream>

#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/files.h"
#include "tool/lsp/server.h"

namespace veldor::tool {

int RunLsp(const Arguments& parsed, std::ostream& out, std::ostream& err) {
  // Clients that start a server on standard input and output often say so
  // with --stdio; it is the only transport there is.
  if (!parsed.operands.empty()) throw UsageError{"takes no operands"};
  // A client that goes away closes the pipe: the server hears it as a
  // failed write and ends.
  SurviveClosedPipes();
  return lsp::RunServer(std::cin, out, err);
}

}  // namespace veldor::tool
