#include "driver/run.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/statements.h"
#include "driver/diagnostics.h"
#include "source/scanner.h"

namespace veldor::driver {

namespace {

// Compiles the statements of the current line; false when it held none. A
// statement may pull in further lines; the loop then goes on with the rest of
// the last one. The test is strictly less than: a single character left at
// the end of a line is passed over, unless `wordDue` says that the line was
// reached looking for a statement word from a line of blanks before it.
bool CompileLine(source::Scanner& scanner, codegen::StatementCompiler& compiler, bool wordDue) {
  std::string_view word;
  bool compiled = false;
  while (wordDue || scanner.LineCursor() < scanner.LineBuffer().size()) {
    wordDue = false;
    if (!scanner.NextToken(word)) {
      scanner.SkipRestOfLine();  // a comment, or the end of the script
      return compiled;
    }
    compiler.CompileStatement(word);
    compiled = true;
  }
  scanner.PassOverLastCharacter();
  return compiled;
}

// Tells the lines in which `CompileLine` would compile nothing, so that they
// can be passed over unread: a line of at most one character; a line whose
// first non-blank character is a ';', a remark; and a line of blanks alone,
// from which `NextToken` searches on in the lines after it. Blanks are
// skipped as `SkipBlanks` does, never past the last character.
class LinesWithoutStatements {
 public:
  bool PassesOver(std::string_view line) {
    if (line.empty()) return true;  // a search goes on
    if (line.front() == ';') {      // a remark, the commonest: it ends a search
      searching_ = false;
      return true;
    }
    const char first = source::IsBlank(line.front())
                           ? line[std::min(source::LeadingBlanks(line), line.size() - 1)]
                           : line.front();
    if (source::IsBlank(first)) {  // blanks alone
      searching_ = searching_ || line.size() > 1;
      return true;
    }
    if (first == ';' || (line.size() == 1 && !searching_)) {
      searching_ = false;
      return true;
    }
    wordDue_ = std::exchange(searching_, false);
    return false;
  }

  // A run of such lines was passed over without asking about each: the
  // last remark or line of blanks in it has the say, as it would have.
  void PassedRun(source::RunEnd last) { searching_ = last == source::RunEnd::kBlanks; }

  // For the line refused last, asked once: true when it was reached by a
  // search from a line of blanks, so that its first word is a statement's.
  bool TakeWordDue() { return std::exchange(wordDue_, false); }

 private:
  bool searching_ = false;
  bool wordDue_ = false;
};

// The rule that the line reader passes over lines by. Remarks, empty lines
// and lines of blanks it may pass over in runs, telling the rule only how a
// run ended.
struct PassOverRule {
  static constexpr bool kPassesRemarks = true;
  bool operator()(std::string_view line) const { return lines.PassesOver(line); }
  void PassedRun(source::RunEnd last) const { lines.PassedRun(last); }
  LinesWithoutStatements& lines;
};

// The whole pass; how it was aborted, if it was.
std::optional<detail::RunAborted> CompileScript(source::Scanner& scanner,
                                                codegen::StatementCompiler& compiler) {
  try {
    // Lines are passed over only after one that compiled nothing: remarks
    // and blank lines come in runs, and a line of statements is not looked
    // at once more beforehand.
    LinesWithoutStatements lines;
    const PassOverRule passOver{lines};
    bool compiled = true;
    while (compiled ? scanner.ReadLine() : scanner.ReadLinePassingOver(passOver))
      compiled = CompileLine(scanner, compiler, lines.TakeWordDue());
    compiler.CheckUnresolvedLabels();
    CheckOpenIfs(compiler.IfDepth(), compiler.InnermostIf());
    return std::nullopt;
  } catch (detail::RunAborted& aborted) {
    return std::move(aborted);
  }
}

// Tells the observer where the cause of the diagnostic lies.
void ReportPlace(source::Observer& observer, const source::Scanner& scanner,
                 const codegen::StatementCompiler& compiler, const detail::RunAborted& aborted) {
  std::vector<SourceSpan> related;
  const SourceSpan fault = compiler.FaultOf(aborted, related);
  std::vector<SourceRange> relatedRanges;
  relatedRanges.reserve(related.size());
  for (const SourceSpan& span : related) relatedRanges.push_back(scanner.RangeOf(span));
  observer.OnDiagnostic({aborted.diagnostic, scanner.RangeOf(fault), relatedRanges});
}

// "label" followed by the number in decimal, as one line.
void WriteCountLine(TextSink& console, std::string_view label, std::size_t number) {
  char digits[20];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  console.Write(label);
  console.WriteLine({digits, static_cast<std::size_t>(end - digits)});
}

void ReportSuccess(std::size_t adventureSize, std::uint16_t labelCount, Mode mode,
                   RunOutput& output) {
  if (mode == Mode::kIntegrated) {
    output.StoreResult(SuccessResultRecord());
    return;
  }
  TextSink& console = output.Console();
  WriteCountLine(console, "Total length (bytes) : ", adventureSize);
  WriteCountLine(console, "Number of labels : ", labelCount);
  console.WriteLine(kSuccessMessage);
}

}  // namespace

int Run(source::ScriptInput& script, Mode mode, RunOutput& output, source::Observer* observer) {
  source::Scanner scanner(script, mode == Mode::kStandalone ? &output.Console() : nullptr,
                          observer);
  codegen::StatementCompiler compiler(scanner);
  std::optional<detail::RunAborted> aborted = CompileScript(scanner, compiler);
  if (aborted && observer != nullptr) ReportPlace(*observer, scanner, compiler, *aborted);

  // The file keeps what was written, also after an error; a success is
  // reported only for a file that was stored whole.
  const bool stored = output.StoreAdventure(compiler.Adventure());
  std::optional<Diagnostic> failure;
  if (aborted)
    failure = std::move(aborted->diagnostic);
  else if (!stored)
    failure = Diagnostic{ErrorCode::kWriteFailed, MessageFor(ErrorCode::kWriteFailed)};
  if (failure && !aborted && observer != nullptr) observer->OnDiagnostic({*failure, {}, {}});

  if (failure)
    ReportError(*failure, PointsAtNoLine(failure->code) ? LineSpan{} : scanner.CurrentLineSpan(),
                mode, output);
  else
    ReportSuccess(compiler.Adventure().size(), compiler.LabelCount(), mode, output);
  compiler.ReleaseNames();
  return failure ? kExitFailure : kExitSuccess;
}

int EndBeforeFirstLine(ErrorCode code, Mode mode, RunOutput& output) {
  // No line has been read, so the report points at none: LineStart 0, LineEnd 0.
  ReportError(Diagnostic{code, MessageFor(code)}, LineSpan{}, mode, output);
  return kExitFailure;
}

}  // namespace veldor::driver
