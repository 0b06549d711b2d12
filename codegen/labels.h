// Labels and the jumps to them: the LabelTable, the ForwardRefTable of jumps
// waiting for a label not yet defined, and the four label statements GOTO,
// GOSUB, ONCRASH and ONSTALL.
//
// A jump to a label not yet defined writes the statement's own Opcode as a
// placeholder and takes the lowest free ForwardRefTable slot; the label's
// definition patches every jump waiting for it and frees their slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "codegen/context.h"
#include "tables/statement_table.h"

namespace veldor::codegen {

inline constexpr std::size_t kMaxLabels = 4000;
inline constexpr std::size_t kMaxForwardRefs = 2000;

class Labels {
 public:
  // GOTO|GOSUB|ONCRASH|ONSTALL label-name, entered with the Opcode written.
  void CompileLabelStatement(Context& context, tables::Opcode opcode);

  // Defines the (upper-cased) label at the current end of the file.
  void DefineLabel(AdventureWriter& writer, std::string_view name);

  // Ends the run naming a label still waited for, the one in the lowest slot.
  void CheckUnresolvedLabels() const;

  // Gives back the stored label names.
  void ReleaseNames();

  std::uint16_t LabelCount() const { return static_cast<std::uint16_t>(labels_.size()); }
  std::uint16_t ForwardRefHighWater() const { return forwardRefHighWater_; }

 private:
  struct ForwardRef {
    std::string name;  // empty when the slot is free
    std::uint16_t fieldOffset = 0;
  };

  void AddForwardRef(std::string_view name, std::uint16_t fieldOffset);
  void ResolveForwardRefs(AdventureWriter& writer, std::string_view name);

  // The LabelTable: each name with its offset. Names are unique, so a map
  // finds what a scan in order of definition would.
  std::unordered_map<std::string, std::uint16_t> labels_;
  // The ForwardRefTable; slot k of the table is element k - 1.
  std::array<ForwardRef, kMaxForwardRefs> forwardRefs_{};
  std::uint16_t forwardRefHighWater_ = 0;
};

}  // namespace veldor::codegen
