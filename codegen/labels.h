// Labels and the jumps to them: the LabelTable, the ForwardRefTable of jumps
// waiting for a label not yet defined, and the four label statements GOTO,
// GOSUB, ONCRASH and ONSTALL.
//
// A jump to a label not yet defined writes the statement's own Opcode as a
// placeholder and takes the lowest free ForwardRefTable slot; the label's
// definition patches every jump waiting for it and frees their slots.
#pragma once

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
void CompileLabelStatement(Context& context);

// label-definition -> name ":", the name being the statement word less its colon.
void DefineLabel(Context& context);

class Labels {
 public:
  // The offset of a defined label, or nothing.
  std::optional<std::uint16_t> FindLabel(std::string_view name) const;

  // Enters a label defined at `offset`; a name already defined, or a full
  // table, ends the run.
  void AddLabel(std::string_view name, std::uint16_t offset);

  // Records a JumpTarget at `fieldOffset` that waits for `name`; `reference`
  // is where the name stands in the script. A full table ends the run.
  void AddForwardRef(std::string_view name, std::uint16_t fieldOffset, SourceSpan reference);

  // Calls `patch` with the field offset of every slot that waits for `name`,
  // in slot order, and frees the slot.
  template <typename Patch>
  void ResolveForwardRefs(std::string_view name, Patch patch) {
    for (ForwardRef& ref : forwardRefs_) {
      if (!ref.name || *ref.name != name) continue;
      patch(ref.fieldOffset);
      ref = {};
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
    std::optional<std::string> name;  // none while the slot is free
    std::uint16_t fieldOffset = 0;
    SourceSpan reference;
  };

  struct Label {
    std::string name;
    std::uint16_t offset;
  };

  // The slot in `labelSlots_` that holds `name`, or the free one where it
  // would go.
  std::size_t SlotOf(std::string_view name) const;
  // Doubles the slots, placing every label again.
  void GrowSlots();

  // The LabelTable, in order of definition, and an open-addressed hash table
  // of it: each slot holds a label's number in `labels_` plus 1, or 0 when
  // free. Names are unique, so it finds what a scan of the table would.
  std::vector<Label> labels_;
  std::vector<std::uint16_t> labelSlots_;
  // The ForwardRefTable up to its high-water mark, the highest slot ever
  // taken: slot k is element k - 1. It grows as slots above it are taken and
  // never shrinks; every slot beyond it is free.
  std::vector<ForwardRef> forwardRefs_;
};

}  // namespace veldor::codegen
