#include "codegen/labels.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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

  const Labels::JumpTarget jump =
      context.labels.AddJump(word, context.writer.EndOffset(), reference);
  // A jump still waiting holds the statement's own Opcode as a placeholder.
  const std::uint16_t target = jump.offset.value_or(static_cast<std::uint16_t>(context.opcode));
  const std::string_view name = jump.name;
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
  context.labels.ResolveForwardRefs([&](std::uint16_t fieldOffset) {
    FixUpField(context, fieldOffset, source::FixUpCause::kLabelDefinition);
  });
}

namespace {
constexpr std::size_t kFirstLabelSlots = 64;  // grown by doubling, never fuller than half
constexpr std::size_t kHeadLength = 8;
constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15u;

// The steps for names longer than their head are kept out of line: most
// names are short, and their look-up does not pay for the registers that
// these steps take.

// `hash` taking in the bytes after the head, their case bits aside.
[[gnu::noinline]] std::uint64_t HashAfterHead(std::uint64_t hash, std::string_view word) {
  const char* bytes = word.data() + kHeadLength;
  std::size_t left = word.size() - kHeadLength;
  for (; left > 8; bytes += 8, left -= 8)
    hash = (hash ^ (LittleEndianBytes<8>(bytes) | kCaseBits)) * kSpread;
  return (hash ^ (PackedBytes(bytes, left) | kCaseBits)) * kSpread;
}

[[gnu::noinline]] bool EqualAfterHead(std::string_view word, std::string_view name) {
  return EqualsUpperCase(word.substr(kHeadLength), name.substr(kHeadLength));
}
}  // namespace

// Eight bytes at a time, their case bits set as they are read: a word and
// its upper-cased form hash alike, so no upper-cased copy is made to look a
// label up. Names such as LEG1, LEG2, ... differ in their last characters
// only; each multiplication carries every difference up into the high bits
// of the hash, which choose the slot, so that they do not fill neighbouring
// slots. The length goes in first: the loads of a short name overlap.
[[gnu::always_inline]] inline Labels::FoldedWord Labels::Fold(std::string_view word) {
  const std::uint64_t head = PackedBytes(word.data(), std::min(word.size(), kHeadLength));
  const std::uint64_t hash = (((word.size() + 1) * kSpread) ^ (head | kCaseBits)) * kSpread;
  if (word.size() <= kHeadLength) return {head, hash};
  return {head, HashAfterHead(hash, word)};
}

// The word's head reads as the name's upper-cased where the two differ only
// in the case bits of the name's capital letters. Two texts of one length
// whose packed bytes agree are equal, so only the characters after the head
// are left to compare, and only where the hash already agrees.
bool Labels::IsNamedBy(const Label& label, std::string_view word, const FoldedWord& folded) const {
  // The capitals' case bits are found only once the hashes agree.
  return label.hash == folded.hash &&
         ((folded.head ^ label.head) & ~CapitalLetterBits(label.head)) == 0 &&
         label.nameLength == word.size() &&
         (word.size() <= kHeadLength || EqualAfterHead(word, NameOf(label)));
}

[[gnu::always_inline]] inline std::size_t Labels::SlotOf(std::string_view word,
                                                         const FoldedWord& folded) const {
  const std::size_t mask = labelSlots_.size() - 1;
  const int bits = std::countr_zero(labelSlots_.size());
  std::size_t slot = static_cast<std::size_t>(folded.hash >> (64 - bits));
  while (labelSlots_[slot] != 0 && !IsNamedBy(labels_[labelSlots_[slot] - 1u], word, folded))
    slot = (slot + 1) & mask;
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

Labels::JumpTarget Labels::AddJump(std::string_view word, std::uint16_t fieldOffset,
                                   SourceSpan reference) {
  const FoldedWord folded = Fold(word);
  if (!labels_.empty()) {
    if (const std::uint16_t label = labelSlots_[SlotOf(word, folded)]; label != 0) {
      const Label& found = labels_[label - 1u];
      return {found.offset, NameOf(found)};
    }
  }
  return {std::nullopt, AddForwardRef(word, folded, fieldOffset, reference)};
}

// The slots grow before the name is looked for, so that one probe both
// finds a duplicate and gives the free slot.
std::string_view Labels::AddLabel(std::string_view word, std::uint16_t offset) {
  const FoldedWord folded = Fold(word);
  if (2 * (labels_.size() + 1) > labelSlots_.size()) GrowSlots();
  const std::size_t slot = SlotOf(word, folded);
  if (labelSlots_[slot] != 0) RaiseError(ErrorCode::kDuplicateLabel);
  if (labels_.size() == kMaxLabels) RaiseError(ErrorCode::kTooManyLabels);
  labelSlots_[slot] = static_cast<std::uint16_t>(labels_.size() + 1);
  const std::uint64_t head = UpperCaseBytes(folded.head);
  const Label label{folded.hash, head, static_cast<std::uint32_t>(names_.size()),
                    static_cast<std::uint16_t>(word.size()), offset};
  names_.append(word);
  UpperCaseInPlace(names_.data() + label.nameBegin, word.size());
  labels_.push_back(label);
  return NameOf(label);
}

// The lowest free slot: one below the high-water mark, or else the next one
// above it. The entry is filled where it stands.
std::string_view Labels::AddForwardRef(std::string_view word, const FoldedWord& folded,
                                       std::uint16_t fieldOffset, SourceSpan reference) {
  std::size_t slot = lowestFree_;
  while (slot < forwardRefs_.size() && forwardRefs_[slot].name) ++slot;
  if (slot == forwardRefs_.size()) {
    if (forwardRefs_.size() == kMaxForwardRefs) RaiseError(ErrorCode::kTooManyForwardRefs);
    forwardRefs_.emplace_back();
  }
  ForwardRef& ref = forwardRefs_[slot];
  std::string& name = ref.name.emplace(word);
  UpperCaseInPlace(name.data(), name.size());
  ref.hash = folded.hash;
  ref.fieldOffset = fieldOffset;
  ref.reference = reference;
  lowestFree_ = slot + 1;
  ++waiting_;
  return name;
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
  lowestFree_ = 0;
  waiting_ = 0;
}

}  // namespace veldor::codegen
