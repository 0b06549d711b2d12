// `veldor-tool lsp`: the editor server on standard input and output.
#include <iostream>

#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/files.h"
#include "tool/lsp/server.h"

namespace veldor::tool {

int RunLsp(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console&) {
  // Clients that start a server on standard input and output often say so
  // with --stdio; it is the only transport there is. Many add
  // --clientProcessId=N too; the server ends with its input instead of
  // watching the process.
  if (!parsed.operands.empty()) throw UsageError{"takes no operands"};
  if (const auto process = parsed.Value("--clientProcessId");
      process &&
      (process->empty() || process->find_first_not_of("0123456789") != std::string_view::npos))
    throw UsageError{"--clientProcessId takes a process number"};
  // A client that goes away closes the pipe: the server hears it as a
  // failed write and ends.
  SurviveClosedPipes();
  return lsp::RunServer(std::cin, out, err);
}

}  // namespace veldor::tool
