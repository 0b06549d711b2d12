// Labels and the jumps to them: the LabelTable, the ForwardRefTable of jumps
// waiting for a label not yet defined, and the four label statements GOTO,
// GOSUB, ONCRASH and ONSTALL.
//
// A jump to a label not yet defined writes the statement's own Opcode as a
// placeholder and takes the lowest free ForwardRefTable slot; the label's
// definition patches every jump waiting for it and frees their slots.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/source_span.h"

namespace veldor::codegen {

struct Context;

inline constexpr std::size_t kMaxLabels = 4000;
inline constexpr std::size_t kMaxForwardRefs = 2000;

// label-statement -> (GOTO | GOSUB | ONCRASH | ONSTALL) name
// Out of line, as the statements with operands are (see operand_statements.h).
[[gnu::noinline]] void CompileLabelStatement(Context& context);

// label-definition -> name ":", the name being the statement word less its colon.
// Out of line, as the statements with operands are.
[[gnu::noinline]] void DefineLabel(Context& context);

// Label names are upper case: a word of the script names the label that it
// reads as upper-cased. The tables take the word as it stands and keep their
// own upper-cased copy, so that a jump to a label already defined makes none.
class Labels {
 public:
  // What a jump to a label gets: the label's offset where it is defined, or
  // else nothing, the jump then waiting for it; and the stored name, which
  // holds until the next label or waiting jump is added.
  struct JumpTarget {
    std::optional<std::uint16_t> offset;
    std::string_view name;
  };

  // The target of a jump to the label `word` names, whose JumpTarget field
  // is at `fieldOffset`. A label not yet defined takes the lowest free
  // ForwardRefTable slot, which waits for it; `reference` is where the word
  // stands in the script. A full table ends the run.
  JumpTarget AddJump(std::string_view word, std::uint16_t fieldOffset, SourceSpan reference);

  // Enters the label that `word` names, defined at `offset`, and gives its
  // stored name, which holds until the next label is added. A name already
  // defined, or a full table, ends the run.
  std::string_view AddLabel(std::string_view word, std::uint16_t offset);

  // Calls `patch` with the field offset of every slot that waits for the
  // label added last, in slot order, and frees the slot.
  template <typename Patch>
  void ResolveForwardRefs(Patch patch) {
    if (waiting_ == 0) return;
    const Label& label = labels_.back();
    const std::string_view name = NameOf(label);
    for (ForwardRef& ref : forwardRefs_) {
      // The hash first: it tells most other names apart without comparing them.
      if (!ref.name || ref.hash != label.hash || *ref.name != name) continue;
      patch(ref.fieldOffset);
      FreeForwardRef(static_cast<std::size_t>(&ref - forwardRefs_.data()));
    }
  }

  // Ends the run naming a label still waited for, the one in the lowest slot,
  // at the place of that jump.
  void CheckUnresolvedLabels() const;

  // Where the jumps still waiting stand, in slot order.
  std::vector<SourceSpan> WaitingReferences() const;

  // Gives back the stored label names.
  void ReleaseNames();

  std::uint16_t LabelCount() const { return static_cast<std::uint16_t>(labels_.size()); }
  std::uint16_t ForwardRefHighWater() const {
    return static_cast<std::uint16_t>(forwardRefs_.size());
  }

 private:
  struct ForwardRef {
    std::optional<std::string> name;  // upper case; none while the slot is free
    std::uint64_t hash = 0;           // of the name, as a FoldedWord's
    std::uint16_t fieldOffset = 0;
    SourceSpan reference;
  };

  // A word in the form that names are compared in: its first eight
  // characters (all of a shorter one) as one number, as they stand, and a
  // hash of all of them that a word and its upper-cased form share.
  struct FoldedWord {
    std::uint64_t head;
    std::uint64_t hash;
  };
  static FoldedWord Fold(std::string_view word);

  // A label of the LabelTable; its name stands in `names_`.
  struct Label {
    std::uint64_t hash;  // the name's FoldedWord's; it also places it when the slots grow
    std::uint64_t head;  // and its head, upper case
    std::uint32_t nameBegin;
    std::uint16_t nameLength;
    std::uint16_t offset;
  };

  std::string_view NameOf(const Label& label) const {
    return {names_.data() + label.nameBegin, label.nameLength};
  }
  // True when `word`, folded to `folded`, names `label`.
  bool IsNamedBy(const Label& label, std::string_view word, const FoldedWord& folded) const;
  // The slot in `labelSlots_` that holds the label `word` names, or the free
  // one where it would go.
  std::size_t SlotOf(std::string_view word, const FoldedWord& folded) const;
  // Doubles the slots, placing every label again.
  void GrowSlots();
  // Records the jump to `word`, folded to `folded`, as waiting; gives the
  // stored name.
  std::string_view AddForwardRef(std::string_view word, const FoldedWord& folded,
                                 std::uint16_t fieldOffset, SourceSpan reference);
  void FreeForwardRef(std::size_t slot) {
    forwardRefs_[slot] = {};
    --waiting_;
    lowestFree_ = std::min(lowestFree_, slot);
  }

  // The LabelTable, in order of definition, with the names one after another
  // in one text, and an open-addressed hash table of it: each slot holds a
  // label's number in `labels_` plus 1, or 0 when free. Names are unique, so
  // it finds what a scan of the table would.
  std::vector<Label> labels_;
  std::string names_;
  std::vector<std::uint16_t> labelSlots_;
  // The ForwardRefTable up to its high-water mark, the highest slot ever
  // taken: slot k is element k - 1. It grows as slots above it are taken and
  // never shrinks; every slot beyond it is free. No slot below `lowestFree_`
  // is free, so that the search for the lowest free one starts there; and
  // `waiting_` slots are taken, so that a definition that nothing waits for
  // looks at none.
  std::vector<ForwardRef> forwardRefs_;
  std::size_t lowestFree_ = 0;
  std::size_t waiting_ = 0;
};

}  // namespace veldor::codegen
