// Conditional blocks: IF, ELSE and ENDIF, and the IfStack of open blocks.
//
// IF writes an IfRecord whose JumpTarget (where execution goes when the
// condition fails) is patched later; ELSE writes a GOTO over the else-part and
// patches the IF's JumpTarget; ENDIF writes nothing and patches the last
// JumpTarget still open in its block.
#pragma once

#include <cstdint>
#include <vector>

#include "common/source_span.h"

namespace veldor::codegen {

struct Context;

inline constexpr std::size_t kMaxOpenIfs = 500;

// if -> IF condition "(" arguments ")", entered with the Opcode written. Out
// of line, as the statements with operands are (see operand_statements.h).
[[gnu::noinline]] void CompileIf(Context& context);
// else -> ELSE
void CompileElse(Context& context);
// endif -> ENDIF
void CompileEndif(Context& context);

// The IfStack: one entry per open block, the innermost last.
class Blocks {
 public:
  struct OpenBlock {
    std::uint16_t ifJumpField = 0;    // the IfRecord's JumpTarget
    std::uint16_t elseJumpField = 0;  // the ELSE record's JumpTarget; 0 before ELSE
    SourceSpan ifStatement;           // where the IF stands in the script
  };

  // Opens a block; a full stack ends the run.
  void Push(const OpenBlock& block);
  OpenBlock& Innermost() { return ifStack_.back(); }
  void Pop() { ifStack_.pop_back(); }

  // The number of open blocks.
  std::uint16_t IfDepth() const { return static_cast<std::uint16_t>(ifStack_.size()); }

  // Where the IFs of the open blocks stand, the innermost first.
  std::vector<SourceSpan> OpenIfs() const;

 private:
  std::vector<OpenBlock> ifStack_;  // grown as blocks open, up to kMaxOpenIfs
};

}  // namespace veldor::codegen
