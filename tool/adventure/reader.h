// The one reader of AdventureFiles, which `dump` and `decompile` share.
//
// It reads in two passes. The first walks the records from offset 0, each by
// its row of the record-layout table (tables/record_layouts.h): every field
// is decoded by its FieldKind, an IF's arguments by the encodings of its
// condition's ArgKinds. The second reads the structure back: where every
// jump lands, which GOTO records are the ELSEs of their IF blocks, where each
// block ends, and which offsets need a label.
//
// The reader takes exactly the files that some script compiles to. Anything
// else is refused with the offset of the byte at fault and the reason; the
// records decoded before a refusal are kept, so that `dump` can show them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/condition_table.h"
#include "tables/record_layouts.h"
#include "tables/statement_table.h"

namespace veldor::tool {

// The longest text a record is read with: a line of 255 characters, its
// double quotes included. A file with a longer one is refused.
inline constexpr std::size_t kMaxTextBytes = 253;

// One decoded field. An IF's arguments and an assignment's operators and
// operands are fields of their own, in file order. A file holds thousands,
// each written as it is decoded, so a field is kept to twelve bytes: its
// text, if any, is found from its record.
struct DecodedField {
  tables::FieldKind kind;
  tables::ArgKind argument = tables::ArgKind::kNone;  // for an IF's arguments
  std::uint16_t offset;                               // in the file
  std::uint16_t width;                                // in bytes, a text's zero byte included
  // The length of a text's bytes without the final zero byte, or of a
  // DigitCode's four digits; both begin at `offset`.
  std::uint16_t textLength = 0;
  // A word's value; a FixedPoint's fraction word | integer word << 16; an
  // expression's OperatorNumber (its kind is kExpression).
  std::uint32_t value = 0;
};
static_assert(sizeof(DecodedField) == 12);

// No padding between the members.
struct DecodedRecord {
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
  tables::Opcode opcode = tables::Opcode::kEof;
  bool isElse = false;                   // a GOTO record read as the ELSE of its IF block
  const char* file = nullptr;            // the bytes given to `ReadAdventure`
  std::span<const DecodedField> fields;  // the Opcode first; in the reading's `fields`

  // The first field of this kind, or null.
  const DecodedField* Find(tables::FieldKind kind) const;
  std::uint16_t End() const { return static_cast<std::uint16_t>(offset + length); }
  // A text's bytes, or a DigitCode's digits, of one of its fields.
  std::string_view TextOf(const DecodedField& field) const {
    return {file + field.offset, field.textLength};
  }
};

// Why a file was refused: the offset of the byte at fault and the reason.
struct Refusal {
  std::uint16_t offset;
  std::string reason;
};

// Move-only: its records look into its own `fields`.
struct AdventureReading {
  AdventureReading() = default;
  AdventureReading(AdventureReading&&) = default;
  AdventureReading& operator=(AdventureReading&&) = default;

  std::span<const std::uint8_t> bytes;  // the file, as given to `ReadAdventure`
  std::uint16_t size = 0;
  std::vector<DecodedRecord> records;  // those decoded, in file order
  std::vector<DecodedField> fields;    // the fields of all of them, in file order
  std::optional<Refusal> refusal;

  // The structure, complete only when the file was not refused.
  // The offsets that jumps (not IF and ELSE) go to, ascending, each once.
  std::vector<std::uint16_t> labels;
  // endifs[i]: the blocks that end where record i begins (i = the record
  // count for the end of the file), each an ENDIF before it.
  std::vector<std::uint16_t> endifs;

  bool Refused() const { return refusal.has_value(); }
  // The record that begins at `offset`, or null (also for the end of the file).
  const DecodedRecord* RecordAt(std::uint16_t offset) const;
  bool HasLabel(std::uint16_t offset) const;
};

// A record's kind as messages name it: its keyword ("assignment" for the
// assignment, which has none).
std::string_view RecordName(tables::Opcode opcode);

// The largest AdventureFile the compiler writes; a longer file is refused
// before it is read.
inline constexpr std::size_t kMaxAdventureFile = 65535;

// Reads an AdventureFile of at most kMaxAdventureFile bytes; the reading
// refers to `bytes`, which must outlive it.
AdventureReading ReadAdventure(std::span<const std::uint8_t> bytes);

// The same for bytes held as characters, as files are read.
AdventureReading ReadAdventure(std::string_view bytes);

}  // namespace veldor::tool
