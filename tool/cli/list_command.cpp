// veldor-tool list SCRIPT [-o LISTING]
#include <ostream>

#include "tool/cli/command_mains.h"
#include "tool/cli/commands.h"
#include "tool/cli/files.h"
#include "tool/cli/finding_text.h"
#include "tool/cli/run.h"
#include "tool/cli/script_file.h"
#include "tool/cli/stream_sink.h"
#include "tool/script/compilation.h"
#include "tool/script/findings.h"
#include "tool/script/listing.h"

namespace veldor::tool {

namespace {

// The listing shows the statements' records, on the lines it finds itself:
// the compilation keeps how it ended, the lister what it shows.
Compilation CompileForListing(std::string_view script, StatementLister& lister) {
  return Compile(
      script,
      {.tokens = {}, .stretches = false, .statements = false, .fixUps = false, .places = false},
      &lister);
}

}  // namespace

int ListScriptBytes(std::string_view name, std::string_view script, std::ostream& out,
                    std::ostream& /*err*/) {
  StatementLister lister(script.size());
  const Compilation compilation = CompileForListing(script, lister);
  StreamSink listing(out);
  WriteListing(name, script, compilation, lister.Statements(), listing);
  return compilation.succeeded ? kExitDone : kExitRefused;
}

int RunList(const Arguments& parsed, std::ostream& out, std::ostream& err, const Console& console) {
  if (parsed.operands.size() != 1) throw UsageError{"expects one SCRIPT"};
  const std::string_view path = parsed.operands[0];
  const std::string_view name = ScriptName(path);
  const auto script = ReadScript(path, err);
  if (!script) return kExitRefused;
  const auto output = parsed.Value("-o");
  if (!output) return ListScriptBytes(name, *script, out, err);
  StatementLister lister(script->size());
  const Compilation compilation = CompileForListing(*script, lister);
  const int status = compilation.succeeded ? kExitDone : kExitRefused;
  if (path != kStandardInput && SameFile(std::string(*output), std::string(path))) {
    err << "veldor-tool: " << *output << ": the listing would overwrite the script\n";
    return kExitRefused;
  }
  std::string error;
  if (!WriteFileAtomically(std::string(*output),
                           Listing(name, *script, compilation, lister.Statements()), error)) {
    err << "veldor-tool: " << error << '\n';
    return kExitRefused;
  }
  // The listing is in the file; the error that cut it short is said here too.
  if (const auto failure = ErrorOf(*script, compilation))
    err << RenderFinding(name, *script, *failure, ErrorStyle(console));
  return status;
}

}  // namespace veldor::tool
