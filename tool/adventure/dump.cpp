/*
 * Prints the records of a reading in order as rows of hexadecimal bytes, with the decoded
 * statement beside the first row of each. A statement with a jump target also gets the target's
 * offset and a note of what lies there, looked up in the same reading.
 */
#include "tool/adventure/dump.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "tables/statement_table.h"
#include "tool/adventure/statement_text.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kBytesPerLine = 8;
constexpr std::size_t kBytesColumn = kBytesPerLine * 3 + 1;  // "XX " each, and a gap

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// What a jump lands on: the record there, or why there is none.
std::string Landing(const AdventureReading& reading, std::uint16_t target) {
  if (target == reading.size) return "end of file";
  if (const DecodedRecord* record = reading.RecordAt(target))
    return std::string(record->isElse ? tables::kElseWord : RecordName(record->opcode));
  if (target > reading.size) return "past the end of the file";
  // Decoding may stop before the end of the file, so an offset at or after the last record's end
  // has no record to name.
  if (reading.records.empty() || target >= reading.records.back().End()) return "not decoded";
  return "inside a record";
}

std::string Decoded(const AdventureReading& reading, const DecodedRecord& record) {
  std::string text = OneLine(record, TextForm::kEscaped);
  if (const DecodedField* target = record.Find(tables::FieldKind::kJumpTarget)) {
    const auto to = static_cast<std::uint16_t>(target->value);
    text += " -> " + Hex4(to) + " <" + Landing(reading, to) + '>';
  }
  return text;
}

void WriteRecord(const AdventureReading& reading, const DecodedRecord& record, std::ostream& out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t first = 0; first < record.length; first += kBytesPerLine) {
    std::string line = Hex4(static_cast<unsigned>(record.offset + first)) + "  ";
    for (std::size_t i = first; i < record.length && i < first + kBytesPerLine; ++i) {
      const std::uint8_t byte = reading.bytes[record.offset + i];
      line += kDigits[byte >> 4];
      line += kDigits[byte & 15];
      line += ' ';
    }
    if (first == 0) {
      // Pads to 31 characters, 6 for the offset and its blanks plus 25 for the bytes, so that
      // statements line up: a six-byte record stands at 24 here and gains 7.
      line.resize(6 + kBytesColumn, ' ');
      line += Decoded(reading, record);
    } else {
      // Continuation rows hold at least one byte, so this drops just the blank after the last.
      line.pop_back();
    }
    out << line << '\n';
  }
}

}  // namespace

void WriteDump(const AdventureReading& reading, std::ostream& out) {
  for (const DecodedRecord& record : reading.records) WriteRecord(reading, record, out);
}

}  // namespace veldor::tool
