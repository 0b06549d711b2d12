// Statement dispatch: what a statement word is, and the compiler state that
// lives for one run (the AdventureFile being written, the labels, the open
// IF blocks).
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "codegen/adventure_writer.h"
#include "codegen/blocks.h"
#include "codegen/context.h"
#include "codegen/labels.h"
#include "common/errors.h"
#include "source/scanner.h"
#include "tables/statement_table.h"

namespace veldor::codegen {

// The keyword's StatementTable entry, or nothing. ":=" is no keyword: it is
// the assignment's Opcode, and as a word it goes on to the assignment.
std::optional<tables::Statement> LookupStatement(std::string_view word);

// The same for the word as it reads upper-cased.
std::optional<tables::Statement> LookupStatementUpperCased(std::string_view word);

class StatementCompiler {
 public:
  explicit StatementCompiler(source::Scanner& scanner)
      : scanner_(scanner), context_{scanner_, writer_, labels_, blocks_, {}, {}} {}
  StatementCompiler(const StatementCompiler&) = delete;
  StatementCompiler& operator=(const StatementCompiler&) = delete;

  // Compiles the statement that `word`, the word the scanner just gave,
  // begins, pulling its operands through the scanner; returns with the cursor
  // after the statement.
  void CompileStatement(std::string_view word);

  // End-of-run checks and state.
  void CheckUnresolvedLabels() const { labels_.CheckUnresolvedLabels(); }
  std::uint16_t IfDepth() const { return blocks_.IfDepth(); }
  std::uint16_t LabelCount() const { return labels_.LabelCount(); }
  void ReleaseNames() { labels_.ReleaseNames(); }

  // Where the IF of the innermost open block stands; nothing when none is open.
  SourceSpan InnermostIf() const {
    return blocks_.IfDepth() == 0 ? SourceSpan{} : blocks_.OpenIfs().front();
  }

  // Where the cause of the diagnostic that ended the run lies: the place it
  // was raised with, else the statement that needed room in a full table or
  // file, else the item the scanner looked at last. `related` receives the
  // other places that share its cause (open IFs, jumps still waiting).
  SourceSpan FaultOf(const detail::RunAborted& aborted, std::vector<SourceSpan>& related) const;

  std::span<const std::uint8_t> Adventure() const { return writer_.Bytes(); }

 private:
  source::Scanner& scanner_;
  AdventureWriter writer_;
  Labels labels_;
  Blocks blocks_;
  // What every statement compiles with, made once: only the statement under
  // way changes from one statement to the next.
  Context context_;
};

}  // namespace veldor::codegen
