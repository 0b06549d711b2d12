// The entry of each subcommand, each in a file of its own.
#pragma once

#include <iosfwd>

namespace veldor::tool {

struct Arguments;

int RunDump(const Arguments& arguments, std::ostream& out, std::ostream& err);
int RunDecompile(const Arguments& arguments, std::ostream& out, std::ostream& err);
int RunList(const Arguments& arguments, std::ostream& out, std::ostream& err);
int RunCheck(const Arguments& arguments, std::ostream& out, std::ostream& err);
int RunGraph(const Arguments& arguments, std::ostream& out, std::ostream& err);
// The editor server, on standard input and output (out: its messages only).
int RunLsp(const Arguments& arguments, std::ostream& out, std::ostream& err);
int RunFmt(const Arguments& arguments, std::ostream& out, std::ostream& err);
// The completion script of a shell, made from the command table.
int RunCompletion(const Arguments& arguments, std::ostream& out, std::ostream& err);
// A new script to begin from, and the editor settings beside it.
int RunNew(const Arguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace veldor::tool
