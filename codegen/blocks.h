// Conditional blocks: IF, ELSE and ENDIF, and the IfStack of open blocks.
//
// IF writes an IfRecord whose JumpTarget (where execution goes when the
// condition fails) is patched later; ELSE writes a GOTO over the else-part and
// patches the IF's JumpTarget; ENDIF writes nothing and patches the last
// JumpTarget still open in its block.
#pragma once

#include <array>
#include <cstdint>

#include "codegen/context.h"

namespace veldor::codegen {

inline constexpr std::size_t kMaxOpenIfs = 500;

class Blocks {
 public:
  // IF condition "(" arguments ")", entered with the Opcode written.
  void CompileIf(Context& context);
  void CompileElse(AdventureWriter& writer);
  void CompileEndif(AdventureWriter& writer);

  // The number of open blocks.
  std::uint16_t IfDepth() const { return ifDepth_; }

 private:
  struct OpenBlock {
    std::uint16_t ifJumpField = 0;    // the IfRecord's JumpTarget
    std::uint16_t elseJumpField = 0;  // the ELSE record's JumpTarget; 0 before ELSE
  };

  OpenBlock& Innermost() { return ifStack_[ifDepth_ - 1]; }

  std::array<OpenBlock, kMaxOpenIfs> ifStack_{};
  std::uint16_t ifDepth_ = 0;
};

}  // namespace veldor::codegen
