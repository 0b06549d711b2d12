#include "codegen/blocks.h"

#include <string>

#include "codegen/conditions.h"
#include "source/numbers.h"
#include "tables/statement_table.h"

namespace veldor::codegen {

namespace {
// Bytes of an IfRecord after its Opcode, before the arguments: NextLink,
// JumpTarget, ConditionIndex.
constexpr std::uint16_t kIfFieldsAfterOpcode = 6;
// The ELSE record is a GOTO whose JumpTarget holds the Opcode until ENDIF.
constexpr auto kElseOpcode = static_cast<std::uint16_t>(tables::Opcode::kGoto);
}  // namespace

// if -> IF condition "(" arguments ")"
// The record's length is known before any argument is read, since every kind
// has a fixed size; the JumpTarget starts out equal to the NextLink.
void Blocks::CompileIf(Context& context) {
  std::string word;
  if (!context.scanner.NextToken(word)) ReportError(ErrorCode::kUnexpectedEnd);
  const auto index = LookupCondition(source::UpperCase(word));
  if (!index) ReportError(ErrorCode::kUnknownCondition);

  AdventureWriter& writer = context.writer;
  const std::uint16_t nextLink =
      static_cast<std::uint16_t>(writer.EndOffset() + kIfFieldsAfterOpcode + ArgumentBytes(*index));
  writer.WriteWord(nextLink);
  if (ifDepth_ == kMaxOpenIfs) ReportError(ErrorCode::kTooManyNestedIfs);
  ++ifDepth_;
  Innermost() = {writer.EndOffset(), 0};
  writer.WriteWord(nextLink);
  writer.WriteWord(*index);
  CompileConditionArguments(context, *index);
}

// else -> ELSE
void Blocks::CompileElse(AdventureWriter& writer) {
  if (ifDepth_ == 0) ReportError(ErrorCode::kElseWithoutIf);
  if (Innermost().elseJumpField != 0) ReportError(ErrorCode::kTooManyElses);
  writer.WriteWord(kElseOpcode);
  Innermost().elseJumpField = writer.EndOffset();
  writer.WriteWord(kElseOpcode);
  writer.PatchField(Innermost().ifJumpField);
}

// endif -> ENDIF
void Blocks::CompileEndif(AdventureWriter& writer) {
  if (ifDepth_ == 0) ReportError(ErrorCode::kEndifWithoutIf);
  const OpenBlock& block = Innermost();
  writer.PatchField(block.elseJumpField != 0 ? block.elseJumpField : block.ifJumpField);
  --ifDepth_;
}

}  // namespace veldor::codegen
