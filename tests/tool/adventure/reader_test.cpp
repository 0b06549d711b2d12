// The AdventureFile reader: what it decodes from each record, how it reads
// the blocks back, and every kind of file it refuses because no script
// compiles to it.
#include "tool/adventure/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace veldor::tool {
namespace {

using tables::ArgKind;
using tables::FieldKind;
using tables::Opcode;
using testing::Hex;

std::vector<std::uint8_t> Bytes(std::string_view hex) { return Hex(hex); }

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
  bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

// `count` GOTO records, each jumping where `target(k)` says.
template <typename Target>
std::vector<std::uint8_t> Gotos(int count, Target target) {
  std::vector<std::uint8_t> bytes;
  for (int k = 0; k < count; ++k) {
    AppendWord(bytes, 2);
    AppendWord(bytes, target(k));
  }
  return bytes;
}

// `count` nested IF GEARUP() records, each block ending at the end of the file.
std::vector<std::uint8_t> NestedIfs(int count) {
  std::vector<std::uint8_t> bytes;
  const auto end = static_cast<std::uint16_t>(8 * count);
  for (int k = 0; k < count; ++k) {
    AppendWord(bytes, 1);
    AppendWord(bytes, static_cast<std::uint16_t>(8 * k + 8));
    AppendWord(bytes, end);
    AppendWord(bytes, 15);
  }
  return bytes;
}

// PRINT with the text's bytes and a NextLink that fits them.
std::vector<std::uint8_t> Print(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  AppendWord(bytes, 4);
  AppendWord(bytes, static_cast<std::uint16_t>(text.size() + 5));
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

struct RefusedFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::uint16_t offset;
  std::string reason;
};

TEST(AdventureReader, RefusesWhatNoScriptCompilesTo) {
  const std::vector<RefusedFile> cases = {
      {"empty Opcode slot", Bytes("0C 00 04 00"), 0x0000, "unknown Opcode 12"},
      {"Opcode past the table", Bytes("09 00 04 00 16 00 08 00"), 0x0004, "unknown Opcode 22"},
      {"Opcode with a high byte", Bytes("00 01 04 00"), 0x0000, "unknown Opcode 256"},
      {"half an Opcode", Bytes("09 00 04 00 09"), 0x0004,
       "record cut short: the file ends in its Opcode"},
      {"record cut in its NextLink", Bytes("00 00 04"), 0x0002,
       "EOF record cut short: the file ends in its NextLink"},
      {"record cut in an operand", Bytes("0A 00 08 00 10 04 05"), 0x0006,
       "SETVAR record cut short: the file ends in its Integer"},
      {"IF cut in its arguments", Bytes("01 00 10 00 10 00 02 00 00 00 E8 03 00 00"), 0x000C,
       "IF record cut short: the file ends in its argument 2"},
      {"NextLink past the record", Bytes("00 00 06 00 00 00"), 0x0002,
       "NextLink 0x0006 does not point at the record's end 0x0004"},
      {"NextLink of an unfinished assignment", Bytes("13 00 00 00 10 04 12 04 00 00 13 00 00 00"),
       0x0002, "NextLink 0x0000 does not point at the record's end 0x000E"},
      {"text NextLink past the file", Bytes("04 00 09 00 48 69 00"), 0x0002,
       "PRINT record cut short: its NextLink 0x0009 lies past the end of the file"},
      {"text NextLink before the zero byte", Bytes("04 00 04 00 00"), 0x0002,
       "NextLink 0x0004 does not point at the record's end (0x0005 at the earliest)"},
      {"text without its zero byte", Bytes("04 00 07 00 48 69 21"), 0x0006,
       "text not ended by a zero byte"},
      {"text of 254 bytes", Print(std::string(254, 'x')), 0x0004,
       "text of more than 253 bytes, which no line holds"},
      {"text holding a double quote", Print("say \"hi\""), 0x0004, "text holding a double quote"},
      {"text holding a CR", Print("a\rb"), 0x0004, "text holding a CR"},
      {"text holding a Ctrl-Z", Print("a\x1A"), 0x0004, "text holding a Ctrl-Z"},
      {"ConditionIndex of the empty row", Bytes("01 00 08 00 08 00 0E 00"), 0x0006,
       "ConditionIndex 14, which no condition name selects"},
      {"ConditionIndex past the table", Bytes("01 00 08 00 08 00 1C 00"), 0x0006,
       "ConditionIndex 28 lies outside the ConditionTable"},
      {"address FFFF", Bytes("0A 00 08 00 FF FF 05 00"), 0x0004,
       "address $FFFF, which no variable and no MEM[n] names"},
      {"address FFFF as an IF argument", Bytes("01 00 0C 00 0C 00 14 00 FF FF 01 00"), 0x0008,
       "address $FFFF, which no variable and no MEM[n] names"},
      {"DigitCode with a letter", Bytes("01 00 0C 00 0C 00 19 00 31 32 33 41"), 0x000B,
       "DigitCode byte 0x41 is no digit"},
      {"hundredths that are no BCD", Bytes("01 00 0A 00 0A 00 04 00 AA 21"), 0x0008,
       "FrequencyWord 0x21AA, which no frequency encodes to"},
      {"megahertz that are no BCD", Bytes("01 00 0A 00 0A 00 04 00 75 2A"), 0x0008,
       "FrequencyWord 0x2A75, which no frequency encodes to"},
      {"OperatorNumber 8", Bytes("13 00 12 00 10 04 12 04 08 00 14 04 00 00 13 00 00 00"), 0x0008,
       "OperatorNumber 8 is no operator (1 to 7)"},
      {"assignment without its ExpressionEnd", Bytes("13 00 0E 00 10 04 12 04 00 00 12 00 00 00"),
       0x0008, "ExpressionEnd other than 00 00 13 00 00 00"},
      {"assignment cut before its ExpressionEnd", Bytes("13 00 0E 00 10 04 12 04"), 0x0008,
       "assignment record cut short: the file ends in its ExpressionEnd"},
      {"jump into a record", Bytes("09 00 04 00 02 00 06 00"), 0x0006,
       "JumpTarget 0x0006 points into the record at 0x0004"},
      {"jump past the end", Bytes("02 00 10 00"), 0x0002,
       "JumpTarget 0x0010 lies past the end of the file 0x0004"},
      {"label reference left waiting", Bytes("09 00 04 00 08 00 0A 00 08 00"), 0x0008,
       "JumpTarget 0x0008 points into the record at 0x0004"},
      {"IF jumping back to itself", Bytes("01 00 08 00 00 00 0F 00"), 0x0004,
       "IF JumpTarget 0x0000 lies before the IF record's end 0x0008"},
      {"IF jumping before itself", Bytes("09 00 04 00 01 00 0C 00 00 00 0F 00"), 0x0008,
       "IF JumpTarget 0x0000 lies before the IF record's end 0x000C"},
      {"IF blocks that cross",
       Bytes("01 00 08 00 14 00 0F 00  01 00 10 00 18 00 0F 00  0F 00 14 00  0F 00 18 00"), 0x000C,
       "IF block to 0x0018 crosses the block of the IF at 0x0000, which ends at 0x0014"},
      {"501 blocks open", NestedIfs(501), 0x0FA0, "more than 500 IF blocks open at once"},
      {"4001 labels", Gotos(4001, [](int k) { return static_cast<std::uint16_t>(4 * k); }), 0x3E80,
       "more than 4000 labels"},
      {"2001 jumps waiting", Gotos(2001, [](int) { return static_cast<std::uint16_t>(4 * 2001); }),
       0x1F42, "more than 2000 jumps waiting for their labels at once"},
      {"65536 bytes", std::vector<std::uint8_t>(65536, 0), 0x0000, "file of more than 65535 bytes"},
  };
  for (const RefusedFile& c : cases) {
    SCOPED_TRACE(c.name);
    const AdventureReading reading = ReadAdventure(c.bytes);
    ASSERT_TRUE(reading.refusal);
    EXPECT_EQ(reading.refusal->offset, c.offset);
    EXPECT_EQ(reading.refusal->reason, c.reason);
  }
}

TEST(AdventureReader, KeepsTheRecordsBeforeARefusal) {
  const AdventureReading cut = ReadAdventure(Bytes("09 00 04 00 0F 00 08 00 0C 00 04 00"));
  ASSERT_EQ(cut.records.size(), 2u);
  EXPECT_EQ(cut.records[1].opcode, Opcode::kReset);
  // A refusal found in the structure keeps every record.
  const AdventureReading jump = ReadAdventure(Bytes("02 00 06 00 09 00 08 00"));
  ASSERT_TRUE(jump.refusal);
  EXPECT_EQ(jump.records.size(), 2u);
}

TEST(AdventureReader, TakesTheLimitsTheTablesAllow) {
  EXPECT_FALSE(ReadAdventure(NestedIfs(500)).refusal);
  EXPECT_FALSE(
      ReadAdventure(Gotos(4000, [](int k) { return static_cast<std::uint16_t>(4 * k); })).refusal);
  EXPECT_FALSE(
      ReadAdventure(Gotos(2000, [](int) { return static_cast<std::uint16_t>(8000); })).refusal);
  // 2000 jumps wait at once, while more are made as the first ones land.
  const AdventureReading relay = ReadAdventure(
      Gotos(3000, [](int k) { return static_cast<std::uint16_t>(4 * std::min(k + 2000, 3000)); }));
  EXPECT_FALSE(relay.refusal);
}

TEST(AdventureReader, AnEmptyFileIsAnEmptyScript) {
  const AdventureReading reading = ReadAdventure(std::vector<std::uint8_t>{});
  EXPECT_FALSE(reading.refusal);
  EXPECT_TRUE(reading.records.empty());
  EXPECT_EQ(reading.endifs, std::vector<std::uint16_t>{0});
}

TEST(AdventureReader, DecodesEachFieldByItsKind) {
  // IF VARTEST(A, -1.5, 2) and PRINT "a<LF>b<NUL>c"
  const std::vector<std::uint8_t> bytes =
      Hex("01 00 12 00 12 00 13 00 10 04 01 80 FF FF 00 00 02 00"
          "04 00 1C 00 61 0A 62 00 63 00");
  const AdventureReading reading = ReadAdventure(bytes);
  ASSERT_FALSE(reading.refusal);
  ASSERT_EQ(reading.records.size(), 2u);

  const DecodedRecord& test = reading.records[0];
  EXPECT_EQ(test.length, 18);
  ASSERT_EQ(test.fields.size(), 7u);
  EXPECT_EQ(test.fields[3].kind, FieldKind::kConditionIndex);
  EXPECT_EQ(test.fields[3].value, 19u);
  EXPECT_EQ(test.fields[4].kind, FieldKind::kAddress);
  EXPECT_EQ(test.fields[4].argument, ArgKind::kVariable);
  EXPECT_EQ(test.fields[5].kind, FieldKind::kFixedPoint);
  EXPECT_EQ(test.fields[5].offset, 10);
  EXPECT_EQ(test.fields[5].value, 0xFFFF8001u);
  EXPECT_EQ(test.fields[6].value, 0x00020000u);

  // The text runs to its NextLink: LF and zero bytes are characters.
  const DecodedField* text = reading.records[1].Find(FieldKind::kText);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(reading.records[1].TextOf(*text), std::string_view("a\nb\0c", 5));
  EXPECT_EQ(text->width, 6);
}

TEST(AdventureReader, DecodesAnAssignmentOperandByOperand) {
  // X := X + Y * MEM[4600] at offset 0
  const AdventureReading reading =
      ReadAdventure(Hex("13 00 16 00 3E 04 3E 04 01 00 40 04 03 00 F8 11 00 00 13 00 00 00"));
  ASSERT_FALSE(reading.refusal);
  std::vector<FieldKind> kinds;
  std::vector<std::uint32_t> values;
  for (const DecodedField& field : reading.records[0].fields) {
    kinds.push_back(field.kind);
    values.push_back(field.value);
  }
  EXPECT_EQ(kinds, (std::vector<FieldKind>{
                       FieldKind::kOpcode, FieldKind::kNextLink, FieldKind::kAddress,
                       FieldKind::kAddress, FieldKind::kExpression, FieldKind::kAddress,
                       FieldKind::kExpression, FieldKind::kAddress, FieldKind::kExpressionEnd}));
  EXPECT_EQ(values, (std::vector<std::uint32_t>{19, 22, 0x043E, 0x043E, 1, 0x0440, 3, 0x11F8, 0}));
}

// How the GOTO records of a compiled script are read: as ELSE or as jumps.
std::vector<bool> ElsesOf(std::string_view script) {
  const auto compiled = testing::Compile(script);
  EXPECT_EQ(compiled.exitStatus, 0) << script;
  const AdventureReading reading = ReadAdventure(compiled.adventure);
  EXPECT_FALSE(reading.refusal) << script;
  std::vector<bool> elses;
  for (const DecodedRecord& record : reading.records)
    if (record.opcode == Opcode::kGoto) elses.push_back(record.isElse);
  return elses;
}

TEST(AdventureReader, ReadsAGotoAsElseWhereItCanBeOne) {
  using Elses = std::vector<bool>;
  // An ELSE, also one directly followed by ENDIF.
  EXPECT_EQ(ElsesOf("IF GEARUP() RESET ELSE RETURN ENDIF"), Elses{true});
  EXPECT_EQ(ElsesOf("IF GEARUP() ELSE ENDIF"), Elses{true});
  // A GOTO that jumps back is a jump, even where an ELSE would stand.
  EXPECT_EQ(ElsesOf("L: IF GEARUP() GOTO L ENDIF"), Elses{false});
  // A forward GOTO at the end of a then-part compiles exactly as an ELSE.
  EXPECT_EQ(ElsesOf("IF GEARUP() GOTO L ENDIF RESET L: EOF"), Elses{true});
  // ... unless a block that begins before its label ends after it.
  EXPECT_EQ(ElsesOf("IF GEARUP() GOTO L ENDIF IF GEARDOWN() L: RESET ENDIF"), Elses{false});
  // ... or its label lies beyond the end of the enclosing block.
  EXPECT_EQ(ElsesOf("IF JETENGINE() IF GEARUP() GOTO L ENDIF ENDIF RESET L: EOF"), Elses{false});
  // A GOTO at the end of two blocks that end together is the inner one's.
  EXPECT_EQ(ElsesOf("IF JETENGINE() IF GEARUP() GOTO L ENDIF ENDIF L: EOF"), Elses{true});
  // Once a GOTO is read as an ELSE, a later ELSE whose else-part would pass
  // the end of the first one's is a jump; the bytes are the same.
  EXPECT_EQ(ElsesOf("IF GEARUP() GOTO L ENDIF IF JETENGINE() RESET ELSE L: RESET ENDIF"),
            Elses({true, false}));
}

TEST(AdventureReader, GivesUpAnElseThatWouldNestTooDeep) {
  // Read as an ELSE, the GOTO would put the 500 blocks after it one deeper.
  std::string script = "IF GEARUP() GOTO L ENDIF\r\n";
  for (int k = 0; k < 500; ++k) script += "IF GEARDOWN()\r\n";
  for (int k = 0; k < 500; ++k) script += "ENDIF\r\n";
  script += "L: EOF\r\n";
  EXPECT_EQ(ElsesOf(script), std::vector<bool>{false});
}

TEST(AdventureReader, CountsTheBlocksEndingAtEachRecord) {
  // IF A / IF B / RESET / ENDIF / ENDIF / RETURN, and IF C / ELSE / ENDIF at the end.
  const auto compiled = testing::Compile(
      "IF GEARUP() IF GEARDOWN() RESET ENDIF ENDIF RETURN IF JETENGINE() ELSE ENDIF");
  const AdventureReading reading = ReadAdventure(compiled.adventure);
  ASSERT_FALSE(reading.refusal);
  EXPECT_EQ(reading.endifs, (std::vector<std::uint16_t>{0, 0, 0, 2, 0, 0, 1}));
  EXPECT_TRUE(reading.labels.empty());
}

}  // namespace
}  // namespace veldor::tool
