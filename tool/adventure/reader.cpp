#include "tool/adventure/reader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <queue>
#include <set>
#include <utility>

#include "codegen/adventure_writer.h"
#include "codegen/blocks.h"
#include "codegen/labels.h"
#include "tables/operator_table.h"

namespace veldor::tool {

namespace {

using tables::FieldKind;
using tables::Opcode;

static_assert(kMaxAdventureFile == codegen::kMaxAdventureSize);

constexpr std::size_t kWord = 2;
constexpr char kDoubleQuote = '"';
constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;
constexpr std::uint16_t kNoAddress = 0xFFFF;         // the bit pattern of "not found"
constexpr std::uint8_t kHundredthsOfHundred = 0xA0;  // hundredths that rounded up to 100

// What the reader throws when it refuses the file; caught in ReadAdventure.
struct Refused {
  Refusal refusal;
};

[[noreturn]] void Refuse(std::size_t offset, std::string reason) {
  throw Refused{{static_cast<std::uint16_t>(offset), std::move(reason)}};
}

std::string Offset(std::size_t offset) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(offset));
  return text;
}

std::string ByteText(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

bool IsBcdDigits(std::uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0xF) <= 9; }

// A FrequencyWord holds the megahertz after the reduction by 100, of which
// only the low digit and the low four bits of the tens survive packing, and
// the hundredths 00 to 99, or 100 when they rounded up.
bool IsFrequencyWord(std::uint16_t word) {
  const auto megahertz = static_cast<std::uint8_t>(word >> 8);
  const auto hundredths = static_cast<std::uint8_t>(word & 0xFF);
  return (megahertz & 0xF) <= 9 && (IsBcdDigits(hundredths) || hundredths == kHundredthsOfHundred);
}

// What a text may not hold: the quote that would end it, and the two
// characters that end its line or the script.
std::optional<std::string_view> TextFault(std::string_view text) {
  if (text.size() > kMaxTextBytes) return "text of more than 253 bytes, which no line holds";
  if (text.find(kDoubleQuote) != std::string_view::npos) return "text holding a double quote";
  if (text.find(kCarriageReturn) != std::string_view::npos) return "text holding a CR";
  if (text.find(kCtrlZ) != std::string_view::npos) return "text holding a Ctrl-Z";
  return std::nullopt;
}

// An IF's arguments as messages name them, by their place after the
// condition.
constexpr std::array<std::string_view, 4> kArgumentNames{"argument 1", "argument 2", "argument 3",
                                                         "argument 4"};
static_assert(kArgumentNames.size() == tables::Condition{}.kinds.size());

// Decodes one record, field by field as its layout gives them.
class RecordDecoder {
 public:
  // The record's fields go to the end of `fields`.
  RecordDecoder(std::span<const std::uint8_t> file, std::size_t start,
                std::vector<DecodedField>& fields)
      : file_(file), start_(start), cursor_(start), fields_(fields), firstField_(fields.size()) {}

  DecodedRecord Decode() {
    const std::uint16_t opcode = Word("Opcode");
    if (opcode >= tables::kRecordLayouts.size() ||
        tables::LayoutOf(static_cast<Opcode>(opcode)).fields.empty())
      Refuse(start_, "unknown Opcode " + std::to_string(opcode));
    record_.offset = static_cast<std::uint16_t>(start_);
    record_.file = reinterpret_cast<const char*>(file_.data());
    record_.opcode = static_cast<Opcode>(opcode);
    Add(FieldKind::kOpcode, start_, opcode);

    const auto fields = tables::LayoutOf(record_.opcode).fields;
    for (std::size_t i = 1; i < fields.size(); ++i) DecodeField(fields[i], fields.subspan(i + 1));
    if (nextLink_ && *nextLink_ != cursor_)
      Refuse(*nextLinkField_, "NextLink " + Offset(*nextLink_) +
                                  " does not point at the record's end " + Offset(cursor_));
    record_.length = static_cast<std::uint16_t>(cursor_ - start_);
    record_.fields = std::span(fields_).subspan(firstField_);
    return record_;
  }

 private:
  void DecodeField(const tables::Field& field, std::span<const tables::Field> after) {
    switch (field.kind) {
      case FieldKind::kOpcode: return;
      case FieldKind::kNextLink:
        nextLinkField_ = cursor_;
        nextLink_ = Word(field.name);
        Add(field.kind, *nextLinkField_, *nextLink_);
        return;
      case FieldKind::kText: return DecodeText(field, after);
      case FieldKind::kArguments: return DecodeArguments();
      case FieldKind::kExpression: return DecodeExpression();
      case FieldKind::kExpressionEnd: return DecodeExpressionEnd(field);
      default: return DecodeValue(field.kind, field.width, field.name, tables::ArgKind::kNone);
    }
  }

  // A field of fixed width: a word, a FixedPoint or a DigitCode.
  void DecodeValue(FieldKind kind, std::size_t width, std::string_view name,
                   tables::ArgKind argument) {
    const std::size_t at = cursor_;
    Need(width, name);
    switch (kind) {
      case FieldKind::kFixedPoint: {
        const std::uint16_t fraction = Word(name);
        const std::uint16_t integer = Word(name);
        Add(kind, at, fraction | static_cast<std::uint32_t>(integer) << 16, argument);
        return;
      }
      case FieldKind::kDigitCode: {
        const std::string_view digits = Bytes(4, name);
        for (std::size_t i = 0; i < digits.size(); ++i)
          if (digits[i] < '0' || digits[i] > '9')
            Refuse(at + i, "DigitCode byte " + ByteText(static_cast<unsigned char>(digits[i])) +
                               " is no digit");
        Add(kind, at, 0, argument).textLength = static_cast<std::uint16_t>(digits.size());
        return;
      }
      default: break;
    }
    const std::uint16_t word = Word(name);
    if (kind == FieldKind::kAddress && word == kNoAddress)
      Refuse(at, "address $FFFF, which no variable and no MEM[n] names");
    if (kind == FieldKind::kFrequencyWord && !IsFrequencyWord(word))
      Refuse(at, "FrequencyWord " + Offset(word) + ", which no frequency encodes to");
    if (kind == FieldKind::kConditionIndex) CheckCondition(at, word);
    Add(kind, at, word, argument);
  }

  void CheckCondition(std::size_t at, std::uint16_t index) {
    if (index >= tables::kConditionTable.size())
      Refuse(at, "ConditionIndex " + std::to_string(index) + " lies outside the ConditionTable");
    if (tables::kConditionTable[index].name.empty())
      Refuse(at, "ConditionIndex " + std::to_string(index) + ", which no condition name selects");
    condition_ = index;
  }

  // The text runs to the end that the NextLink gives, less the fields after
  // it and its own zero byte: zero bytes and LFs within it are characters.
  void DecodeText(const tables::Field& field, std::span<const tables::Field> after) {
    std::size_t trailing = 0;
    for (const tables::Field& later : after) trailing += later.width;
    const std::size_t at = cursor_;
    const std::size_t end = *nextLink_;
    if (end > file_.size())
      Refuse(*nextLinkField_, Named("record cut short: its NextLink ") + Offset(end) +
                                  " lies past the end of the file");
    if (end < at + field.width + trailing)
      Refuse(*nextLinkField_, "NextLink " + Offset(end) + " does not point at the record's end (" +
                                  Offset(at + field.width + trailing) + " at the earliest)");
    const std::size_t terminator = end - trailing - 1;
    if (file_[terminator] != 0) Refuse(terminator, "text not ended by a zero byte");
    const std::string_view text = Bytes(terminator - at, field.name);
    if (const auto fault = TextFault(text)) Refuse(at, std::string(*fault));
    ++cursor_;  // the zero byte
    Add(field.kind, at, 0).textLength = static_cast<std::uint16_t>(text.size());
  }

  // The arguments of the condition just decoded, as their kinds encode them.
  void DecodeArguments() {
    const tables::Condition& condition = tables::kConditionTable[condition_];
    for (std::size_t i = 0; i < tables::ArgumentCount(condition); ++i) {
      const tables::ArgumentEncoding& encoding = tables::EncodingOf(condition.kinds[i]);
      DecodeValue(encoding.field, encoding.width, kArgumentNames[i], encoding.kind);
    }
  }

  // OperatorNumber and OperandAddress pairs up to the word 0 that begins the
  // ExpressionEnd.
  void DecodeExpression() {
    while (true) {
      const std::size_t at = cursor_;
      const std::uint16_t word = Peek("ExpressionEnd");
      if (word == tables::kExpressionEnd[0]) return;
      if (word > tables::kOperatorTable.size())
        Refuse(at, "OperatorNumber " + std::to_string(word) + " is no operator (1 to 7)");
      Word("OperatorNumber");
      Add(FieldKind::kExpression, at, word);
      DecodeValue(FieldKind::kAddress, kWord, "OperandAddress", tables::ArgKind::kNone);
    }
  }

  void DecodeExpressionEnd(const tables::Field& field) {
    const std::size_t at = cursor_;
    for (const std::uint16_t expected : tables::kExpressionEnd)
      if (Word(field.name) != expected) Refuse(at, "ExpressionEnd other than 00 00 13 00 00 00");
    Add(field.kind, at, 0);
  }

  // Room for `count` more bytes of the field called `name`.
  void Need(std::size_t count, std::string_view name) const {
    if (cursor_ + count <= file_.size()) return;
    if (cursor_ == start_) Refuse(cursor_, "record cut short: the file ends in its Opcode");
    Refuse(cursor_, Named("record cut short: the file ends in its ") + std::string(name));
  }

  // A message about the record under way, led by its name.
  std::string Named(std::string_view message) const {
    return std::string(RecordName(record_.opcode)) + ' ' + std::string(message);
  }

  std::uint16_t Peek(std::string_view name) const {
    Need(kWord, name);
    return static_cast<std::uint16_t>(file_[cursor_] | file_[cursor_ + 1] << 8);
  }

  std::uint16_t Word(std::string_view name) {
    const std::uint16_t word = Peek(name);
    cursor_ += kWord;
    return word;
  }

  std::string_view Bytes(std::size_t count, std::string_view name) {
    Need(count, name);
    const std::string_view bytes(reinterpret_cast<const char*>(file_.data()) + cursor_, count);
    cursor_ += count;
    return bytes;
  }

  DecodedField& Add(FieldKind kind, std::size_t at, std::uint32_t value,
                    tables::ArgKind argument = tables::ArgKind::kNone) {
    return fields_.emplace_back(DecodedField{kind, argument, static_cast<std::uint16_t>(at),
                                             static_cast<std::uint16_t>(cursor_ - at), 0, value});
  }

  std::span<const std::uint8_t> file_;
  std::size_t start_;
  std::size_t cursor_;
  std::vector<DecodedField>& fields_;
  std::size_t firstField_;
  DecodedRecord record_;
  std::optional<std::size_t> nextLinkField_;
  std::optional<std::uint16_t> nextLink_;
  std::uint16_t condition_ = 0;
};

// Where a record's JumpTarget stands among its decoded fields, by Opcode,
// or kNoJumpTarget. It comes before any field that decodes to a varying
// number of fields, so it stands at the same place in every record of a
// kind, and the structure's passes, which ask for it again and again, find
// it without a search.
constexpr std::uint8_t kNoJumpTarget = 0xFF;
constexpr auto kJumpTargetSlots = [] {
  std::array<std::uint8_t, tables::kRecordLayouts.size()> slots{};
  for (std::size_t opcode = 0; opcode < slots.size(); ++opcode) {
    slots[opcode] = kNoJumpTarget;
    const auto fields = tables::kRecordLayouts[opcode].fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].kind == FieldKind::kJumpTarget) slots[opcode] = static_cast<std::uint8_t>(i);
      if (fields[i].kind == FieldKind::kArguments || fields[i].kind == FieldKind::kExpression)
        break;
    }
  }
  return slots;
}();
static_assert(kJumpTargetSlots[static_cast<std::size_t>(Opcode::kIf)] == 2);
static_assert(kJumpTargetSlots[static_cast<std::size_t>(Opcode::kGoto)] == 1);

// The JumpTarget field of a record decoded whole, or null for records that
// jump nowhere.
const DecodedField* JumpTargetOf(const DecodedRecord& record) {
  const std::uint8_t slot = kJumpTargetSlots[static_cast<std::size_t>(record.opcode)];
  return slot == kNoJumpTarget ? nullptr : &record.fields[slot];
}

std::uint16_t TargetOf(const DecodedRecord& record) {
  return static_cast<std::uint16_t>(JumpTargetOf(record)->value);
}

// A record that needs a label where it jumps to: a label statement, or a
// GOTO that is no ELSE.
bool IsJump(const DecodedRecord& record) {
  return record.opcode != Opcode::kIf && !record.isElse && JumpTargetOf(record) != nullptr;
}

// The first record that begins at or after `offset`.
std::vector<DecodedRecord>::const_iterator FirstFrom(const std::vector<DecodedRecord>& records,
                                                     std::uint16_t offset) {
  return std::lower_bound(
      records.begin(), records.end(), offset,
      [](const DecodedRecord& record, std::uint16_t at) { return record.offset < at; });
}

// The greatest JumpTarget of the IF records in a run of records, for the
// check that an ELSE's part holds whole blocks: a tree of maxima, each node
// over the two below it, the records' own values at its leaves. It takes
// two words a record, few pages of memory even for the largest file.
class IfTargetMaxima {
 public:
  explicit IfTargetMaxima(const std::vector<DecodedRecord>& records)
      : leaves_(records.size()), nodes_(2 * records.size()) {
    for (std::size_t i = 0; i < leaves_; ++i)
      if (records[i].opcode == Opcode::kIf) nodes_[leaves_ + i] = TargetOf(records[i]);
    for (std::size_t i = leaves_; i-- > 1;) nodes_[i] = std::max(nodes_[2 * i], nodes_[2 * i + 1]);
  }

  // The maximum over records first .. last - 1; 0 for none.
  std::uint16_t Over(std::size_t first, std::size_t last) const {
    std::uint16_t maximum = 0;
    for (first += leaves_, last += leaves_; first < last; first /= 2, last /= 2) {
      if (first % 2 == 1) maximum = std::max(maximum, nodes_[first++]);
      if (last % 2 == 1) maximum = std::max(maximum, nodes_[--last]);
    }
    return maximum;
  }

 private:
  std::size_t leaves_;
  std::vector<std::uint16_t> nodes_;  // nodes_[leaves_ + i]: record i; nodes_[1]: the root
};

// Reads the blocks, jumps and labels of records that decoded cleanly.
class StructureReader {
 public:
  explicit StructureReader(AdventureReading& reading)
      : reading_(reading), records_(reading.records), maxima_(records_) {}

  void Read() {
    CheckJumpsLand();
    // A GOTO read as an ELSE deepens the blocks in its else-part. Where that
    // passes the IfStack, the GOTO is read as a jump instead, and again.
    std::set<std::uint16_t> readAsJumps;
    while (const auto deepest = ReadBlocks(readAsJumps)) readAsJumps.insert(*deepest);
    CheckLabels();
    CheckWaitingJumps();
  }

 private:
  // An open block, as the compiler's IfStack holds it. Until its ELSE, the
  // part being read ends where its IF jumps (or before an ELSE there); after
  // it, where the ELSE jumps.
  struct Block {
    std::uint16_t ifOffset;
    std::uint16_t ifTarget;
    std::optional<std::size_t> elseRecord;
    std::uint16_t elseTarget = 0;
    std::uint16_t End() const { return elseRecord ? elseTarget : ifTarget; }
  };

  std::size_t IndexAt(std::uint16_t offset) const {
    return static_cast<std::size_t>(FirstFrom(records_, offset) - records_.begin());
  }

  // Every JumpTarget lands where a record begins, or at the end of the file.
  void CheckJumpsLand() const {
    for (const DecodedRecord& record : records_) {
      const DecodedField* target = JumpTargetOf(record);
      if (target == nullptr) continue;
      const auto to = static_cast<std::uint16_t>(target->value);
      if (to > reading_.size)
        Refuse(target->offset, "JumpTarget " + Offset(to) + " lies past the end of the file " +
                                   Offset(reading_.size));
      if (to != reading_.size && reading_.RecordAt(to) == nullptr)
        Refuse(target->offset, "JumpTarget " + Offset(to) + " points into the record at " +
                                   Offset(records_[IndexAt(to) - 1].offset));
      if (record.opcode == Opcode::kIf && to < record.End())
        Refuse(target->offset, "IF JumpTarget " + Offset(to) + " lies before the IF record's end " +
                                   Offset(record.End()));
    }
  }

  // One pass over the records with the blocks open at each, as the compiler's
  // IfStack holds them. Gives the offset of a GOTO to read as a jump when the
  // nesting passes the IfStack inside an else-part.
  std::optional<std::uint16_t> ReadBlocks(const std::set<std::uint16_t>& readAsJumps) {
    std::vector<Block> open;
    reading_.endifs.assign(records_.size() + 1, 0);
    for (std::size_t i = 0; i <= records_.size(); ++i) {
      const std::uint16_t here = i < records_.size() ? records_[i].offset : reading_.size;
      while (!open.empty() && open.back().End() == here) {
        open.pop_back();
        ++reading_.endifs[i];
      }
      if (i == records_.size()) break;
      DecodedRecord& record = records_[i];
      record.isElse = false;
      if (record.opcode == Opcode::kIf) {
        const std::uint16_t target = TargetOf(record);
        if (!open.empty() && target > open.back().End())
          Refuse(JumpTargetOf(record)->offset,
                 "IF block to " + Offset(target) + " crosses the block of the IF at " +
                     Offset(open.back().ifOffset) + ", which ends at " + Offset(open.back().End()));
        if (open.size() == codegen::kMaxOpenIfs) {
          for (auto block = open.rbegin(); block != open.rend(); ++block)
            if (block->elseRecord) return records_[*block->elseRecord].offset;
          Refuse(record.offset,
                 "more than " + std::to_string(codegen::kMaxOpenIfs) + " IF blocks open at once");
        }
        open.push_back({record.offset, target, std::nullopt});
      } else if (record.opcode == Opcode::kGoto && !readAsJumps.contains(record.offset) &&
                 IsElseOf(record, open)) {
        record.isElse = true;
        open.back().elseRecord = i;
        open.back().elseTarget = TargetOf(record);
      }
    }
    return std::nullopt;
  }

  // A GOTO is the ELSE of the innermost open block when it ends where that
  // block's IF jumps, jumps forward to at least its own end, and its
  // else-part nests: it ends within the enclosing block's part, and every
  // IF block that begins in it ends in it too.
  bool IsElseOf(const DecodedRecord& record, const std::vector<Block>& open) const {
    if (open.empty() || open.back().elseRecord) return false;
    if (open.back().ifTarget != record.End()) return false;
    const std::uint16_t target = TargetOf(record);
    if (target < record.End()) return false;
    const std::uint16_t enclosing = open.size() > 1 ? open[open.size() - 2].End() : reading_.size;
    if (target > enclosing) return false;
    return maxima_.Over(IndexAt(record.End()), IndexAt(target)) <= target;
  }

  void CheckLabels() {
    reading_.labels.clear();
    for (const DecodedRecord& record : records_)
      if (IsJump(record)) reading_.labels.push_back(TargetOf(record));
    std::sort(reading_.labels.begin(), reading_.labels.end());
    reading_.labels.erase(std::unique(reading_.labels.begin(), reading_.labels.end()),
                          reading_.labels.end());
    if (reading_.labels.size() > codegen::kMaxLabels)
      Refuse(reading_.labels[codegen::kMaxLabels],
             "more than " + std::to_string(codegen::kMaxLabels) + " labels");
  }

  // A jump forward waits for its label from its record to the label's place;
  // the ForwardRefTable holds so many waiting at once.
  void CheckWaitingJumps() const {
    // The places they wait for, nearest first. Every jump lands where a
    // record begins, so the jumps that wait no more are those that wait for
    // the record at hand.
    std::priority_queue<std::uint16_t, std::vector<std::uint16_t>, std::greater<>> waiting;
    for (const DecodedRecord& record : records_) {
      while (!waiting.empty() && waiting.top() == record.offset) waiting.pop();
      if (!IsJump(record)) continue;
      if (TargetOf(record) <= record.offset) continue;
      waiting.push(TargetOf(record));
      if (waiting.size() > codegen::kMaxForwardRefs)
        Refuse(JumpTargetOf(record)->offset, "more than " +
                                                 std::to_string(codegen::kMaxForwardRefs) +
                                                 " jumps waiting for their labels at once");
    }
  }

  AdventureReading& reading_;
  std::vector<DecodedRecord>& records_;
  IfTargetMaxima maxima_;
};

// Each record's fields where the vector that holds them ended up, however
// it grew while they were decoded.
void PointAtFields(AdventureReading& reading) {
  const std::span<const DecodedField> fields = reading.fields;
  std::size_t first = 0;
  for (DecodedRecord& record : reading.records) {
    record.fields = fields.subspan(first, record.fields.size());
    first += record.fields.size();
  }
}

}  // namespace

std::string_view RecordName(tables::Opcode opcode) {
  if (opcode == Opcode::kAssignment) return "assignment";
  return tables::kStatementTable[static_cast<std::size_t>(opcode)].keyword;
}

const DecodedField* DecodedRecord::Find(tables::FieldKind kind) const {
  for (const DecodedField& field : fields)
    if (field.kind == kind) return &field;
  return nullptr;
}

const DecodedRecord* AdventureReading::RecordAt(std::uint16_t offset) const {
  const auto record = FirstFrom(records, offset);
  return record != records.end() && record->offset == offset ? &*record : nullptr;
}

bool AdventureReading::HasLabel(std::uint16_t offset) const {
  return std::binary_search(labels.begin(), labels.end(), offset);
}

AdventureReading ReadAdventure(std::span<const std::uint8_t> bytes) {
  AdventureReading reading;
  if (bytes.size() > kMaxAdventureFile) {
    reading.refusal = Refusal{0, "file of more than 65535 bytes"};
    return reading;
  }
  reading.bytes = bytes;
  reading.size = static_cast<std::uint16_t>(bytes.size());
  // Every field holds a byte at least, and every record two: room for them
  // all at once spares the copies of growing vectors.
  reading.fields.reserve(bytes.size());
  reading.records.reserve(bytes.size() / 2);
  try {
    for (std::size_t offset = 0; offset < bytes.size(); offset = reading.records.back().End())
      reading.records.push_back(RecordDecoder(bytes, offset, reading.fields).Decode());
  } catch (const Refused& refused) {
    reading.refusal = refused.refusal;
  }
  PointAtFields(reading);
  if (reading.refusal) return reading;
  try {
    StructureReader(reading).Read();
  } catch (const Refused& refused) {
    reading.refusal = refused.refusal;
    reading.labels.clear();
    reading.endifs.clear();
    for (DecodedRecord& record : reading.records) record.isElse = false;
  }
  return reading;
}

AdventureReading ReadAdventure(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  return ReadAdventure(std::span<const std::uint8_t>(data, bytes.size()));
}

}  // namespace veldor::tool
