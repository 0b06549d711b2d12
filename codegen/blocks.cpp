#include "codegen/blocks.h"

#include "codegen/conditions.h"
#include "codegen/context.h"
#include "codegen/operands.h"
#include "tables/record_layouts.h"

namespace veldor::codegen {

namespace {
// The ELSE record is a GOTO whose JumpTarget holds the Opcode until ENDIF.
constexpr auto kElseOpcode = static_cast<std::uint16_t>(tables::Opcode::kGoto);
}  // namespace

// if -> IF condition "(" arguments ")"
// The record's length is known before any argument is read, since every kind
// has a fixed size; the JumpTarget starts out equal to the NextLink.
void CompileIf(Context& context) {
  const std::string_view name = RequireWord(context.scanner);
  const SourceSpan conditionSpan = context.scanner.LastItem();
  const auto index = LookupConditionUpperCased(name);
  if (!index) RaiseError(ErrorCode::kUnknownCondition);
  NoteToken(context, source::TokenKind::kCondition, conditionSpan, *index);

  AdventureWriter& writer = context.writer;
  const std::uint16_t arguments = tables::ArgumentBytesAt(*index);
  const std::uint16_t nextLink = static_cast<std::uint16_t>(
      writer.EndOffset() + tables::LinkLength(tables::Opcode::kIf, arguments));
  writer.WriteWord(nextLink);
  context.blocks.Push({writer.EndOffset(), 0, context.StatementSpan()});
  writer.WriteWord(nextLink);
  writer.WriteWord(*index);
  CompileConditionArguments(context, *index);
  context.blocks.Innermost().ifStatement = context.StatementSpan();
}

// else -> ELSE
void CompileElse(Context& context) {
  Blocks& blocks = context.blocks;
  if (blocks.IfDepth() == 0) RaiseError(ErrorCode::kElseWithoutIf);
  if (blocks.Innermost().elseJumpField != 0) RaiseError(ErrorCode::kTooManyElses);
  context.writer.WriteWord(kElseOpcode);
  blocks.Innermost().elseJumpField = context.writer.EndOffset();
  context.writer.WriteWord(kElseOpcode);
  FixUpField(context, blocks.Innermost().ifJumpField, source::FixUpCause::kElse);
}

// endif -> ENDIF
void CompileEndif(Context& context) {
  Blocks& blocks = context.blocks;
  if (blocks.IfDepth() == 0) RaiseError(ErrorCode::kEndifWithoutIf);
  const Blocks::OpenBlock& block = blocks.Innermost();
  FixUpField(context, block.elseJumpField != 0 ? block.elseJumpField : block.ifJumpField,
             source::FixUpCause::kEndif);
  blocks.Pop();
}

void Blocks::Push(const OpenBlock& block) {
  if (ifStack_.size() == kMaxOpenIfs) RaiseError(ErrorCode::kTooManyNestedIfs);
  ifStack_.push_back(block);
}

std::vector<SourceSpan> Blocks::OpenIfs() const {
  std::vector<SourceSpan> spans;
  for (auto block = ifStack_.rbegin(); block != ifStack_.rend(); ++block)
    spans.push_back(block->ifStatement);
  return spans;
}

}  // namespace veldor::codegen
