// The entry of each subcommand, each in a file of its own.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "tool/cli/run.h"

namespace veldor::tool {

struct Arguments;

int RunDump(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console);
int RunDecompile(const Arguments& parsed, std::ostream& out, std::ostream& err,
                 const Console& console);
int RunList(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console);
int RunCheck(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console);
int RunGraph(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console);
// The editor server, on standard input and output (out: its messages only).
int RunLsp(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console);
int RunFmt(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console);
// The completion script of a shell, made from the command table.
int RunCompletion(const Arguments& parsed, std::ostream& out, std::ostream& err,
                  const Console& console);
// A new script to begin from, and the editor settings beside it.
int RunNew(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console);

// The subcommands on a script or an AdventureFile already in memory, as on
// the command line with a file called `name` that holds those bytes: what
// each prints (the forms that print to standard output) and its exit status.
// For a caller that has bytes and no files.
enum class FindingsFormat : std::uint8_t { kText, kJson };
int CheckScriptBytes(std::string_view name, std::string_view script, bool warningsAreErrors,
                     FindingsFormat format, std::ostream& out);
int ListScriptBytes(std::string_view name, std::string_view script, std::ostream& out,
                    std::ostream& err);
int FormatScriptBytes(std::string_view name, std::string_view script, std::ostream& out,
                      std::ostream& err);
int GraphScriptBytes(std::string_view name, std::string_view script, std::ostream& out,
                     std::ostream& err);
int DumpAdventureBytes(std::string_view name, std::string_view adventure, std::ostream& out,
                       std::ostream& err);
int DecompileAdventureBytes(std::string_view name, std::string_view adventure, std::ostream& out,
                            std::ostream& err);

}  // namespace veldor::tool
