#include "codegen/labels.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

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
  const std::string_view word = RequireWord(context.scanner);
  const SourceSpan reference = context.scanner.LastItem();

  std::uint16_t target = static_cast<std::uint16_t>(context.opcode);  // the placeholder
  std::string_view name;
  if (const auto label = context.labels.FindLabel(word)) {
    target = label->offset;
    name = label->name;
  } else {
    name = context.labels.AddForwardRef(word, context.writer.EndOffset(), reference);
  }
  NoteToken(context, source::TokenKind::kLabelReference, reference, target, 0, name);
  context.writer.WriteWord(target);
}

// label-definition -> name ":"
void DefineLabel(Context& context) {
  const std::uint16_t offset = context.writer.EndOffset();
  const std::string_view name =
      context.labels.AddLabel(context.word.substr(0, context.word.size() - 1), offset);
  NoteToken(context, source::TokenKind::kLabelDefinition, context.scanner.LastItem(), offset, 0,
            name);
  context.labels.ResolveForwardRefs(name, [&](std::uint16_t fieldOffset) {
    FixUpField(context, fieldOffset, source::FixUpCause::kLabelDefinition);
  });
}

namespace {
constexpr std::size_t kFirstLabelSlots = 64;  // grown by doubling, never fuller than half

// The hash of a word as it reads upper-cased, eight bytes at a time: a word
// and its upper-cased form hash alike, so no upper-cased copy is made to
// look a label up. Names such as LEG1, LEG2, ... differ in their last
// characters only; each multiplication carries every difference up into the
// high bits, which choose the slot, so that they do not fill neighbouring
// slots. The length goes in first: the loads of a short name overlap.
std::uint64_t HashOf(std::string_view word) {
  constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15u;
  const char* bytes = word.data();
  std::size_t left = word.size();
  std::uint64_t hash = (left + 1) * kSpread;
  for (; left > 8; bytes += 8, left -= 8)
    hash = (hash ^ UpperCaseBytes(LittleEndianBytes<8>(bytes))) * kSpread;
  return (hash ^ UpperCaseBytes(PackedBytes(bytes, left))) * kSpread;
}
}  // namespace

// The stored hash is compared first: a name is compared only with the label
// it almost surely is.
std::size_t Labels::SlotOf(std::string_view word, std::uint64_t hash) const {
  const std::size_t mask = labelSlots_.size() - 1;
  const int bits = std::countr_zero(labelSlots_.size());
  std::size_t slot = static_cast<std::size_t>(hash >> (64 - bits));
  for (; labelSlots_[slot] != 0; slot = (slot + 1) & mask) {
    const Label& label = labels_[labelSlots_[slot] - 1u];
    if (label.hash == hash && EqualsUpperCase(word, NameOf(label))) break;
  }
  return slot;
}

void Labels::GrowSlots() {
  labelSlots_.assign(std::max(kFirstLabelSlots, 2 * labelSlots_.size()), 0);
  const std::size_t mask = labelSlots_.size() - 1;
  const int bits = std::countr_zero(labelSlots_.size());
  for (std::size_t label = 0; label < labels_.size(); ++label) {
    std::size_t slot = static_cast<std::size_t>(labels_[label].hash >> (64 - bits));
    while (labelSlots_[slot] != 0) slot = (slot + 1) & mask;
    labelSlots_[slot] = static_cast<std::uint16_t>(label + 1);
  }
}

std::optional<Labels::DefinedLabel> Labels::FindLabel(std::string_view word) const {
  if (labels_.empty()) return std::nullopt;
  const std::uint16_t label = labelSlots_[SlotOf(word, HashOf(word))];
  if (label == 0) return std::nullopt;
  const Label& found = labels_[label - 1u];
  return DefinedLabel{NameOf(found), found.offset};
}

// The slots grow before the name is looked for, so that one probe both
// finds a duplicate and gives the free slot.
std::string_view Labels::AddLabel(std::string_view word, std::uint16_t offset) {
  const std::uint64_t hash = HashOf(word);
  if (2 * (labels_.size() + 1) > labelSlots_.size()) GrowSlots();
  const std::size_t slot = SlotOf(word, hash);
  if (labelSlots_[slot] != 0) RaiseError(ErrorCode::kDuplicateLabel);
  if (labels_.size() == kMaxLabels) RaiseError(ErrorCode::kTooManyLabels);
  labelSlots_[slot] = static_cast<std::uint16_t>(labels_.size() + 1);
  const Label label{hash, static_cast<std::uint32_t>(names_.size()),
                    static_cast<std::uint16_t>(word.size()), offset};
  names_.append(word);
  for (char& ch : std::span(names_).subspan(label.nameBegin)) ch = UpperCase(ch);
  labels_.push_back(label);
  return NameOf(label);
}

// The lowest free slot: one below the high-water mark, or else the next one
// above it.
std::string_view Labels::AddForwardRef(std::string_view word, std::uint16_t fieldOffset,
                                       SourceSpan reference) {
  ForwardRef entry{UpperCase(word), fieldOffset, reference};
  for (ForwardRef& ref : forwardRefs_) {
    if (ref.name) continue;
    ref = std::move(entry);
    return *ref.name;
  }
  if (forwardRefs_.size() == kMaxForwardRefs) RaiseError(ErrorCode::kTooManyForwardRefs);
  forwardRefs_.push_back(std::move(entry));
  return *forwardRefs_.back().name;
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
  names_.clear();
  labelSlots_.clear();
  for (ForwardRef& ref : forwardRefs_) ref.name.reset();
}

}  // namespace veldor::codegen
