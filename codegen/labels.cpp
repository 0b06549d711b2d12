#include "codegen/labels.h"

#include "source/numbers.h"

namespace veldor::codegen {

namespace {
constexpr std::uint16_t kLinkAndTarget = 4;  // NextLink, JumpTarget
}  // namespace

// label-statement -> (GOTO | GOSUB | ONCRASH | ONSTALL) name
// GOTO's record has no NextLink: its JumpTarget follows the Opcode.
void Labels::CompileLabelStatement(Context& context, tables::Opcode opcode) {
  if (opcode != tables::Opcode::kGoto) context.writer.WriteNextLink(kLinkAndTarget);
  std::string word;
  if (!context.scanner.NextToken(word)) ReportError(ErrorCode::kUnexpectedEnd);
  std::string name = source::UpperCase(word);

  if (const auto label = labels_.find(name); label != labels_.end()) {
    context.writer.WriteWord(label->second);
    return;
  }
  AddForwardRef(name, context.writer.EndOffset());
  context.writer.WriteWord(static_cast<std::uint16_t>(opcode));
}

// label-definition -> name ":"
void Labels::DefineLabel(AdventureWriter& writer, std::string_view name) {
  std::string key(name);
  if (labels_.contains(key)) ReportError(ErrorCode::kDuplicateLabel);
  if (labels_.size() == kMaxLabels) ReportError(ErrorCode::kTooManyLabels);
  labels_.emplace(std::move(key), writer.EndOffset());
  ResolveForwardRefs(writer, name);
}

void Labels::AddForwardRef(std::string_view name, std::uint16_t fieldOffset) {
  std::size_t slot = 0;
  while (slot < forwardRefs_.size() && !forwardRefs_[slot].name.empty()) ++slot;
  if (slot == forwardRefs_.size()) ReportError(ErrorCode::kTooManyForwardRefs);
  const auto slotNumber = static_cast<std::uint16_t>(slot + 1);
  if (slotNumber > forwardRefHighWater_) forwardRefHighWater_ = slotNumber;
  forwardRefs_[slot] = {std::string(name), fieldOffset};
}

void Labels::ResolveForwardRefs(AdventureWriter& writer, std::string_view name) {
  for (std::size_t slot = 0; slot < forwardRefHighWater_; ++slot) {
    ForwardRef& ref = forwardRefs_[slot];
    if (ref.name.empty() || ref.name != name) continue;
    writer.PatchField(ref.fieldOffset);
    ref = {};
  }
}

void Labels::CheckUnresolvedLabels() const {
  for (std::size_t slot = 0; slot < forwardRefHighWater_; ++slot) {
    const ForwardRef& ref = forwardRefs_[slot];
    if (!ref.name.empty())
      ReportError(ErrorCode::kLabelNotFound, "Label " + ref.name + " not found");
  }
}

void Labels::ReleaseNames() {
  labels_.clear();
  for (ForwardRef& ref : forwardRefs_) ref = {};
}

}  // namespace veldor::codegen
