// The layouts of the AdventureRecords: for each Opcode, its fields in order,
// each with its encoding and width. The compiler takes the sizes it needs in
// advance from here, and the AdventureFile reader decodes with the same rows.
//
// Every field is a little-endian word or a run of bytes. A record starts with
// its Opcode; every record but GOTO's (Opcode 2, also the record of ELSE)
// carries its NextLink next. The table fixes the layout only: the order in
// which a statement reads its operands and writes these fields is the
// statement's own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tables/condition_table.h"
#include "tables/statement_table.h"

namespace veldor::tables {

// How a field is encoded.
enum class FieldKind : std::uint8_t {
  kOpcode,          // word: the statement's slot in the StatementTable
  kNextLink,        // word: the offset of the first byte after the record
  kJumpTarget,      // word: the offset of the record where execution goes on
  kAddress,         // word: a simulator address
  kInteger,         // word: a 16-bit integer, two's complement
  kFixedPoint,      // two words: the fraction times 65534, the integer part
  kText,            // the text's bytes, then a zero byte
  kConditionIndex,  // word: the condition's row in the ConditionTable
  kArguments,       // the condition's arguments, as its ArgKinds give them
  kFrequencyWord,   // word: packed-BCD megahertz (high byte) and hundredths
  kKeyWord,         // word: a key's ScanCode, or an integer as written
  kDigitCode,       // four ASCII digits, most significant first, no zero byte
  kExpression,      // operand addresses and operator numbers (the assignment)
  kExpressionEnd,   // the three words 0, 19, 0
};

// A field of fixed width has its width here; a field of variable length has
// the width of its fixed part (a text's zero byte) and a variable part.
struct Field {
  std::string_view name;
  FieldKind kind;
  std::uint8_t width;
  bool variable = false;
};

struct RecordLayout {
  Opcode opcode;
  std::span<const Field> fields;
};

namespace layout {
inline constexpr Field kOpcode{"Opcode", FieldKind::kOpcode, 2};
inline constexpr Field kNextLink{"NextLink", FieldKind::kNextLink, 2};
inline constexpr Field kJumpTarget{"JumpTarget", FieldKind::kJumpTarget, 2};
inline constexpr Field kText{"Text", FieldKind::kText, 1, true};

// clang-format off
inline constexpr std::array<Field, 2> kNoOperands{{kOpcode, kNextLink}};
inline constexpr std::array<Field, 2> kGoto{{kOpcode, kJumpTarget}};
inline constexpr std::array<Field, 3> kLabelReference{{kOpcode, kNextLink, kJumpTarget}};
inline constexpr std::array<Field, 3> kOneText{{kOpcode, kNextLink, kText}};
inline constexpr std::array<Field, 5> kSetPosition{{
    kOpcode, kNextLink,
    {"Number1", FieldKind::kFixedPoint, 4},
    {"Number2", FieldKind::kFixedPoint, 4},
    {"Number3", FieldKind::kFixedPoint, 4}}};
inline constexpr std::array<Field, 3> kWait{{
    kOpcode, kNextLink, {"Number", FieldKind::kFixedPoint, 4}}};
inline constexpr std::array<Field, 4> kVariableInteger{{
    kOpcode, kNextLink, {"Address", FieldKind::kAddress, 2}, {"Integer", FieldKind::kInteger, 2}}};
inline constexpr std::array<Field, 4> kVariableText{{
    kOpcode, kNextLink, {"Address", FieldKind::kAddress, 2}, kText}};
inline constexpr std::array<Field, 4> kTwoVariables{{
    kOpcode, kNextLink, {"Address1", FieldKind::kAddress, 2}, {"Address2", FieldKind::kAddress, 2}}};
inline constexpr std::array<Field, 4> kNumberText{{
    kOpcode, kNextLink, {"Number", FieldKind::kFixedPoint, 4}, kText}};
inline constexpr std::array<Field, 5> kIf{{
    kOpcode, kNextLink, kJumpTarget,
    {"ConditionIndex", FieldKind::kConditionIndex, 2},
    {"Arguments", FieldKind::kArguments, 0, true}}};
// TargetAddress, the first OperandAddress, then OperatorNumber and
// OperandAddress pairs until the ExpressionEnd.
inline constexpr std::array<Field, 6> kAssignment{{
    kOpcode, kNextLink,
    {"TargetAddress", FieldKind::kAddress, 2},
    {"OperandAddress", FieldKind::kAddress, 2},
    {"Expression", FieldKind::kExpression, 0, true},
    {"ExpressionEnd", FieldKind::kExpressionEnd, 6}}};
// clang-format on
}  // namespace layout

// One row per Opcode, in StatementTable order; slot 12 has no record.
// clang-format off
inline constexpr std::array<RecordLayout, 22> kRecordLayouts{{
    {Opcode::kEof,         layout::kNoOperands},
    {Opcode::kIf,          layout::kIf},
    {Opcode::kGoto,        layout::kGoto},
    {Opcode::kPlay,        layout::kOneText},
    {Opcode::kPrint,       layout::kOneText},
    {Opcode::kSetPosition, layout::kSetPosition},
    {Opcode::kWait,        layout::kWait},
    {Opcode::kOnCrash,     layout::kLabelReference},
    {Opcode::kGoSub,       layout::kLabelReference},
    {Opcode::kReturn,      layout::kNoOperands},
    {Opcode::kSetVar,      layout::kVariableInteger},
    {Opcode::kAddVar,      layout::kVariableInteger},
    {Opcode::kUnused,      {}},
    {Opcode::kPrintVar,    layout::kVariableText},
    {Opcode::kMoveVar,     layout::kTwoVariables},
    {Opcode::kReset,       layout::kNoOperands},
    {Opcode::kView,        layout::kNumberText},
    {Opcode::kOnStall,     layout::kLabelReference},
    {Opcode::kReturn2,     layout::kNoOperands},
    {Opcode::kAssignment,  layout::kAssignment},
    {Opcode::kNoMenu,      layout::kNoOperands},
    {Opcode::kMenu,        layout::kNoOperands},
}};
// clang-format on

// The three words that end an assignment's expression; the first stands
// where the next OperatorNumber would, and 0 is no OperatorNumber.
inline constexpr std::array<std::uint16_t, 3> kExpressionEnd{
    {0, static_cast<std::uint16_t>(Opcode::kAssignment), 0}};
// Each further operand of an assignment: its OperatorNumber and OperandAddress.
inline constexpr std::uint16_t kExpressionStep = 4;

// How an argument of each kind is stored in the IfRecord, in kind order.
struct ArgumentEncoding {
  ArgKind kind;
  FieldKind field;
  std::uint8_t width;
};

// clang-format off
inline constexpr std::array<ArgumentEncoding, 10> kArgumentEncodings{{
    {ArgKind::kNone,      FieldKind::kArguments,     0},
    {ArgKind::kNumber1,   FieldKind::kFixedPoint,    4},
    {ArgKind::kNumber2,   FieldKind::kFixedPoint,    4},
    {ArgKind::kNumber3,   FieldKind::kFixedPoint,    4},
    {ArgKind::kNumber4,   FieldKind::kFixedPoint,    4},
    {ArgKind::kFrequency, FieldKind::kFrequencyWord, 2},
    {ArgKind::kKey,       FieldKind::kKeyWord,       2},
    {ArgKind::kVariable,  FieldKind::kAddress,       2},
    {ArgKind::kDigitCode, FieldKind::kDigitCode,     4},
    {ArgKind::kInteger,   FieldKind::kInteger,       2},
}};
// clang-format on

constexpr const RecordLayout& LayoutOf(Opcode opcode) {
  return kRecordLayouts[static_cast<std::size_t>(opcode)];
}

constexpr const ArgumentEncoding& EncodingOf(ArgKind kind) {
  return kArgumentEncodings[static_cast<std::size_t>(kind)];
}

// Bytes that an argument of this kind occupies in the IfRecord.
constexpr std::uint16_t ArgumentSize(ArgKind kind) { return EncodingOf(kind).width; }

// Bytes that all the arguments of a condition occupy.
constexpr std::uint16_t ArgumentBytes(const Condition& condition) {
  std::uint16_t bytes = 0;
  for (const ArgKind kind : condition.kinds) bytes += ArgumentSize(kind);
  return bytes;
}

// The bytes of a record that do not depend on its operands: every field's
// fixed width, a text's zero byte included.
constexpr std::uint16_t FixedSize(const RecordLayout& layout) {
  std::uint16_t size = 0;
  for (const Field& field : layout.fields) size += field.width;
  return size;
}

namespace detail {
// `FixedSize` of every layout, in Opcode order, worked out once.
inline constexpr auto kFixedSizes = [] {
  std::array<std::uint16_t, kRecordLayouts.size()> sizes{};
  for (std::size_t slot = 0; slot < sizes.size(); ++slot)
    sizes[slot] = FixedSize(kRecordLayouts[slot]);
  return sizes;
}();
}  // namespace detail

namespace detail {
// `ArgumentBytes` of every condition, in ConditionTable order, worked out once.
inline constexpr auto kArgumentBytes = [] {
  std::array<std::uint16_t, kConditionTable.size()> bytes{};
  for (std::size_t index = 0; index < bytes.size(); ++index)
    bytes[index] = ArgumentBytes(kConditionTable[index]);
  return bytes;
}();
}  // namespace detail

// `ArgumentBytes` of the condition at `index` of the ConditionTable.
constexpr std::uint16_t ArgumentBytesAt(std::uint16_t index) {
  return detail::kArgumentBytes[index];
}

// What `WriteNextLink` is given: the record's length counted from its NextLink
// field to its end, with `variableBytes` for its variable part (a text's
// characters, a condition's arguments).
constexpr std::uint16_t LinkLength(Opcode opcode, std::uint16_t variableBytes = 0) {
  return static_cast<std::uint16_t>(detail::kFixedSizes[static_cast<std::size_t>(opcode)] -
                                    layout::kOpcode.width + variableBytes);
}

// The offset of a field within its record, counting the fixed part of the
// fields before it; nothing when the record has no such field.
constexpr std::optional<std::uint16_t> FieldOffset(Opcode opcode, FieldKind kind) {
  std::uint16_t offset = 0;
  for (const Field& field : LayoutOf(opcode).fields) {
    if (field.kind == kind) return offset;
    offset += field.width;
  }
  return std::nullopt;
}

namespace detail {
constexpr bool LayoutsInOpcodeOrder() {
  for (std::size_t slot = 0; slot < kRecordLayouts.size(); ++slot)
    if (static_cast<std::size_t>(kRecordLayouts[slot].opcode) != slot) return false;
  return true;
}

constexpr bool EncodingsInKindOrder() {
  for (std::size_t i = 0; i < kArgumentEncodings.size(); ++i)
    if (static_cast<std::size_t>(kArgumentEncodings[i].kind) != i) return false;
  return true;
}

// Every record but GOTO's carries its NextLink right after the Opcode.
constexpr bool FramesHold() {
  for (const RecordLayout& record : kRecordLayouts) {
    if (record.fields.empty()) continue;
    if (record.fields[0].kind != FieldKind::kOpcode) return false;
    const FieldKind second = record.fields[1].kind;
    if (second != (record.opcode == Opcode::kGoto ? FieldKind::kJumpTarget : FieldKind::kNextLink))
      return false;
  }
  return true;
}
}  // namespace detail

static_assert(detail::LayoutsInOpcodeOrder(), "a layout's row is its Opcode");
static_assert(detail::EncodingsInKindOrder(), "an encoding's row is its kind");
static_assert(detail::FramesHold(), "Opcode first, then the NextLink except in GOTO");
static_assert(LayoutOf(Opcode::kUnused).fields.empty(), "slot 12 has no record");
// The sizes the records are known by.
static_assert(FixedSize(LayoutOf(Opcode::kReturn)) == 4);
static_assert(FixedSize(LayoutOf(Opcode::kGoto)) == 4);
static_assert(FixedSize(LayoutOf(Opcode::kGoSub)) == 6);
static_assert(FixedSize(LayoutOf(Opcode::kSetVar)) == 8);
static_assert(FixedSize(LayoutOf(Opcode::kWait)) == 8);
static_assert(FixedSize(LayoutOf(Opcode::kSetPosition)) == 16);
static_assert(FixedSize(LayoutOf(Opcode::kPrint)) == 5);        // L + 5
static_assert(FixedSize(LayoutOf(Opcode::kPrintVar)) == 7);     // L + 7
static_assert(FixedSize(LayoutOf(Opcode::kView)) == 9);         // L + 9
static_assert(FixedSize(LayoutOf(Opcode::kIf)) == 8);           // 8 + arguments
static_assert(FixedSize(LayoutOf(Opcode::kAssignment)) == 14);  // 14 + 4k
static_assert(FieldOffset(Opcode::kIf, FieldKind::kJumpTarget) == 4);
static_assert(FieldOffset(Opcode::kGoto, FieldKind::kJumpTarget) == 2);
static_assert(ArgumentBytes(kConditionTable[1]) == 16 && ArgumentBytes(kConditionTable[19]) == 10);

}  // namespace veldor::tables
