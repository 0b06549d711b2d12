#include "codegen/labels.h"

#include "codegen/context.h"
#include "codegen/operands.h"
#include "common/errors.h"
#include "common/text.h"
#include "tables/record_layouts.h"

namespace veldor::codegen {

// label-statement -> (GOTO | GOSUB | ONCRASH | ONSTALL) name
// GOTO's record has no NextLink: its JumpTarget follows the Opcode.
void CompileLabelStatement(Context& context) {
  if (context.opcode != tables::Opcode::kGoto)
    context.writer.WriteNextLink(tables::LinkLength(context.opcode));
  const std::string name = UpperCase(RequireWord(context.scanner));
  const SourceSpan reference = context.scanner.LastItem();

  std::uint16_t target = static_cast<std::uint16_t>(context.opcode);  // the placeholder
  if (const auto offset = context.labels.FindLabel(name))
    target = *offset;
  else
    context.labels.AddForwardRef(name, context.writer.EndOffset(), reference);
  NoteToken(context, source::TokenKind::kLabelReference, reference, target, 0, name);
  context.writer.WriteWord(target);
}

// label-definition -> name ":"
void DefineLabel(Context& context) {
  const std::string name = UpperCase(context.word.substr(0, context.word.size() - 1));
  const std::uint16_t offset = context.writer.EndOffset();
  context.labels.AddLabel(name, offset);
  NoteToken(context, source::TokenKind::kLabelDefinition, context.scanner.LastItem(), offset, 0,
            name);
  context.labels.ResolveForwardRefs(name, [&](std::uint16_t fieldOffset) {
    FixUpField(context, fieldOffset, source::FixUpCause::kLabelDefinition);
  });
}

std::optional<std::uint16_t> Labels::FindLabel(std::string_view name) const {
  const auto label = labels_.find(std::string(name));
  if (label == labels_.end()) return std::nullopt;
  return label->second;
}

void Labels::AddLabel(std::string_view name, std::uint16_t offset) {
  std::string key(name);
  if (labels_.contains(key)) RaiseError(ErrorCode::kDuplicateLabel);
  if (labels_.size() == kMaxLabels) RaiseError(ErrorCode::kTooManyLabels);
  labels_.emplace(std::move(key), offset);
}

// The lowest free slot: one below the high-water mark, or else the next one
// above it.
void Labels::AddForwardRef(std::string_view name, std::uint16_t fieldOffset,
                           SourceSpan reference) {
  ForwardRef entry{std::string(name), fieldOffset, reference};
  for (ForwardRef& ref : forwardRefs_) {
    if (ref.name) continue;
    ref = std::move(entry);
    return;
  }
  if (forwardRefs_.size() == kMaxForwardRefs) RaiseError(ErrorCode::kTooManyForwardRefs);
  forwardRefs_.push_back(std::move(entry));
}

void Labels::CheckUnresolvedLabels() const {
  for (const ForwardRef& ref : forwardRefs_)
    if (ref.name)
      RaiseErrorAt(ErrorCode::kLabelNotFound, ref.reference, "Label " + *ref.name + " not found");
}

std::vector<SourceSpan> Labels::WaitingReferences() const {
  std::vector<SourceSpan> references;
  for (const ForwardRef& ref : forwardRefs_)
    if (ref.name) references.push_back(ref.reference);
  return references;
}

void Labels::ReleaseNames() {
  labels_.clear();
  for (ForwardRef& ref : forwardRefs_) ref.name.reset();
}

}  // namespace veldor::codegen
