#include "driver/run.h"

#include <optional>
#include <ostream>
#include <string>

#include "codegen/statements.h"
#include "driver/diagnostics.h"
#include "source/scanner.h"

namespace veldor::driver {

namespace {

// Compiles the statements of the current line. A statement may pull in
// further lines; the loop then goes on with the rest of the last one. The
// test is strictly less than: a single character left at the end of a line
// is passed over.
void CompileLine(source::Scanner& scanner, codegen::StatementCompiler& compiler) {
  std::string word;
  while (scanner.LineCursor() < scanner.LineBuffer().size()) {
    if (scanner.NextToken(word))
      compiler.CompileStatement(word);
    else
      scanner.SkipRestOfLine();  // a comment, or the end of the script
  }
}

void CheckOpenIfs(std::uint16_t ifDepth) {
  if (ifDepth != 0) ReportError(ErrorCode::kIfWithoutEndif);
}

// The whole pass; the first diagnostic, if any.
std::optional<Diagnostic> CompileScript(source::Scanner& scanner,
                                        codegen::StatementCompiler& compiler) {
  try {
    while (scanner.ReadLine()) CompileLine(scanner, compiler);
    compiler.CheckUnresolvedLabels();
    CheckOpenIfs(compiler.IfDepth());
    return std::nullopt;
  } catch (const detail::RunAborted& aborted) {
    return aborted.diagnostic;
  }
}

void ReportFailure(const Diagnostic& diagnostic, LineSpan line, Mode mode, RunOutput& output) {
  if (mode == Mode::kIntegrated)
    output.StoreResult(ErrorResultRecord(diagnostic.message, line));
  else
    output.Console() << diagnostic.message << '\n';
}

void ReportSuccess(std::size_t adventureSize, std::uint16_t labelCount, Mode mode,
                   RunOutput& output) {
  if (mode == Mode::kIntegrated) {
    output.StoreResult(SuccessResultRecord());
    return;
  }
  output.Console() << "Total length (bytes) : " << adventureSize << '\n'
                   << "Number of labels : " << labelCount << '\n'
                   << kSuccessMessage << '\n';
}

}  // namespace

int Run(source::ScriptInput& script, Mode mode, RunOutput& output) {
  source::Scanner scanner(script, mode == Mode::kStandalone ? &output.Console() : nullptr);
  codegen::StatementCompiler compiler(scanner);
  std::optional<Diagnostic> failure = CompileScript(scanner, compiler);

  // The file keeps what was written, also after an error; a success is
  // reported only for a file that was stored whole.
  const bool stored = output.StoreAdventure(compiler.Adventure());
  if (!failure && !stored)
    failure = Diagnostic{ErrorCode::kWriteFailed, MessageFor(ErrorCode::kWriteFailed)};

  if (failure)
    ReportFailure(*failure, scanner.CurrentLineSpan(), mode, output);
  else
    ReportSuccess(compiler.Adventure().size(), compiler.LabelCount(), mode, output);
  compiler.ReleaseNames();
  return failure ? kExitFailure : kExitSuccess;
}

int EndBeforeFirstLine(ErrorCode code, Mode mode, RunOutput& output) {
  // No line has been read, so the report points at none: LineStart 0, LineEnd 0.
  ReportFailure(Diagnostic{code, MessageFor(code)}, LineSpan{}, mode, output);
  return kExitFailure;
}

}  // namespace veldor::driver
