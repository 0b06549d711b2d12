/*
 * Maps each decoded record to a flow record with its offsets, opcode, jump target and display
 * text, then adds the reading's labels.
 */
#include "tool/flow/from_adventure.h"

#include <cstdio>

#include "tool/adventure/operand_text.h"
#include "tool/adventure/statement_text.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kShownLength = 48;  // as a script's graph shows its statements

std::string Place(std::uint16_t offset) {
  char text[16];
  // Four hex digits, so 164 reads "offset 00A4"; with its terminator that takes 12 of the 16
  // characters.
  std::snprintf(text, sizeof text, "offset %04X", offset);
  return text;
}

std::string Shown(const DecodedRecord& record) {
  std::string shown = OneLine(record, TextForm::kEscaped);
  // The dots count towards the limit: a longer text keeps 45 characters plus three dots.
  if (shown.size() > kShownLength) shown = shown.substr(0, kShownLength - 3) + "...";
  return shown;
}

}  // namespace

FlowInput FlowOfAdventure(const AdventureReading& reading) {
  FlowInput flow;
  flow.end = reading.size;
  for (const DecodedRecord& record : reading.records) {
    // Stays empty for a record without a JumpTarget field, and the graph then draws no jump edge
    // from it.
    std::optional<std::uint16_t> target;
    if (const DecodedField* field = record.Find(tables::FieldKind::kJumpTarget))
      target = static_cast<std::uint16_t>(field->value);
    flow.records.push_back({record.offset, record.End(), record.opcode, record.isElse, target,
                            Place(record.offset), Shown(record)});
  }
  for (const std::uint16_t offset : reading.labels)
    flow.labels.push_back({offset, LabelName(offset) + ':'});
  return flow;
}

}  // namespace veldor::tool
