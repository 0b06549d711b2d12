#include "codegen/labels.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

namespace {
constexpr std::size_t kFirstLabelSlots = 64;  // grown by doubling, never fuller than half

// The bytes of a name are taken eight at a time; the last (or only) up to
// eight as one number too, from loads that stay within the name.
std::uint64_t EightBytesAt(const char* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::uint64_t LastBytes(const char* bytes, std::size_t count) {  // count 0 to 8
  if (count == 8) return EightBytesAt(bytes);
  if (count >= 4) {
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + count - 4, sizeof high);
    return low | std::uint64_t{high} << 32;
  }
  if (count == 0) return 0;
  const auto at = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(bytes[i])}; };
  return at(0) | at(count / 2) << 8 | at(count - 1) << 16;
}

// Names such as LEG1, LEG2, ... differ in their last characters only; each
// multiplication carries every difference up into the high bits, which
// choose the slot, so that they do not fill neighbouring slots. The length
// goes in first: the loads of a short name overlap.
std::uint64_t HashOf(std::string_view name) {
  constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15u;
  const char* bytes = name.data();
  std::size_t left = name.size();
  std::uint64_t hash = (left + 1) * kSpread;
  for (; left > 8; bytes += 8, left -= 8) hash = (hash ^ EightBytesAt(bytes)) * kSpread;
  return (hash ^ LastBytes(bytes, left)) * kSpread;
}
}  // namespace

std::size_t Labels::SlotOf(std::string_view name) const {
  const std::size_t mask = labelSlots_.size() - 1;
  const int bits = std::countr_zero(labelSlots_.size());
  std::size_t slot = static_cast<std::size_t>(HashOf(name) >> (64 - bits));
  while (labelSlots_[slot] != 0 && labels_[labelSlots_[slot] - 1u].name != name)
    slot = (slot + 1) & mask;
  return slot;
}

void Labels::GrowSlots() {
  labelSlots_.assign(std::max(kFirstLabelSlots, 2 * labelSlots_.size()), 0);
  for (std::size_t label = 0; label < labels_.size(); ++label)
    labelSlots_[SlotOf(labels_[label].name)] = static_cast<std::uint16_t>(label + 1);
}

std::optional<std::uint16_t> Labels::FindLabel(std::string_view name) const {
  if (labels_.empty()) return std::nullopt;
  const std::uint16_t label = labelSlots_[SlotOf(name)];
  if (label == 0) return std::nullopt;
  return labels_[label - 1u].offset;
}

void Labels::AddLabel(std::string_view name, std::uint16_t offset) {
  if (FindLabel(name)) RaiseError(ErrorCode::kDuplicateLabel);
  if (labels_.size() == kMaxLabels) RaiseError(ErrorCode::kTooManyLabels);
  if (2 * (labels_.size() + 1) > labelSlots_.size()) GrowSlots();
  labelSlots_[SlotOf(name)] = static_cast<std::uint16_t>(labels_.size() + 1);
  labels_.push_back({std::string(name), offset});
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
  labelSlots_.clear();
  for (ForwardRef& ref : forwardRefs_) ref.name.reset();
}

}  // namespace veldor::codegen
