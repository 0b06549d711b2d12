/*
 * Explains the token under the cursor: what it means, and how its value is stored in words and
 * bytes. HoverAt finds the token and passes it to a HoverWriter, which picks a text by token kind;
 * an empty text means there is no hover. The writer combines the token's compiled value with the
 * text as written, because the notes on wrapping and lost digits need the value from before it was
 * cut. The small functions ahead of the class format words and bytes alike for all kinds.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "codegen/adventure_writer.h"
#include "common/text.h"
#include "tables/condition_reference.h"
#include "tables/condition_table.h"
#include "tables/operator_table.h"
#include "tables/record_layouts.h"
#include "tables/statement_reference.h"
#include "tables/variable_table.h"
#include "tool/adventure/operand_text.h"
#include "tool/lsp/features.h"

namespace veldor::tool::lsp {

namespace {

using source::TokenKind;

// Keeps the low 16 bits, so 0x12345 shows as 0x2345. The six characters and the closing zero fit
// in the buffer.
std::string Hex4(std::uint32_t word) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", word & 0xFFFF);
  return text;
}

std::string Address(std::uint32_t address) {
  return "address " + Hex4(address) + " (" + std::to_string(address & 0xFFFF) + ")";
}

// The bytes of little-endian words as the file holds them: "FF 7F 02 00".
std::string Bytes(std::initializer_list<std::uint32_t> words) {
  std::string text = "bytes";
  for (const std::uint32_t word : words) {
    char pair[8];
    // The low byte comes first, and bits above the low 16 are left out: 0x7FFF gives "FF 7F".
    std::snprintf(pair, sizeof pair, " %02X %02X", word & 0xFF, (word >> 8) & 0xFF);
    text += pair;
  }
  return text;
}

// An integer as written, before it is cut to 16 bits: a sign, then '$' and
// hexadecimal digits or decimal digits. Nothing for any other text.
std::optional<long long> WrittenInteger(std::string_view text) {
  // The sign is taken before the '$', so "-$10" reads as -16 while "$-10" gives nothing.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  }
  // Twelve digits stay below 2 to the power 48 even in hexadecimal, so the sum cannot overflow.
  // Leading zeros count towards the limit.
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  for (const char ch : text) {
    int digit = -1;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (base == 16 && UpperCase(ch) >= 'A' && UpperCase(ch) <= 'F')
      digit = UpperCase(ch) - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
  }
  return negative ? -value : value;
}

// A word with its top bit set is shown both ways: 0xFFFF gives "-1, or 65535 unsigned", while
// 0x7FFF gives just "32767".
std::string WordReading(std::uint32_t word) {
  const std::uint16_t unsigned_word = word & 0xFFFF;
  const auto signed_word = static_cast<std::int16_t>(unsigned_word);
  if (signed_word >= 0) return std::to_string(unsigned_word);
  return std::to_string(signed_word) + ", or " + std::to_string(unsigned_word) + " unsigned";
}

std::string WrapNote(std::string_view written) {
  const std::optional<long long> value = WrittenInteger(written);
  // The bounds join the signed and the unsigned range of 16 bits: -32768 and 65535 pass without a
  // note, 65536 gets one. Text that WrittenInteger cannot read gets none.
  if (value && (*value < -32768 || *value > 65535))
    return "; " + std::string(written) + " does not fit in 16 bits and wraps";
  return "";
}

// A quoted key stands after its opening quote (blanks may come between);
// an integer key after the '(' or ',' before it.
bool IsQuotedKey(const Analysis& analysis, const SeenToken& token) {
  // Stops at the first character that is neither blank nor tab; a quote there marks the key as
  // quoted.
  std::uint64_t at = token.range.begin.offset;
  while (at > 0 && (analysis.text[at - 1] == ' ' || analysis.text[at - 1] == '\t')) --at;
  return at > 0 && analysis.text[at - 1] == '"';
}

std::string TextHover(const SeenToken& token) {
  // The token's value is the count of characters, and the closing zero adds one byte: 5 characters
  // take 6 bytes.
  return "text of " + std::to_string(token.value) +
         (token.value == 1 ? " character" : " characters") +
         ", stored with a closing zero byte in " + std::to_string(token.value + 1) + " bytes";
}

// The hover texts of the tokens: names and code in backticks for a client
// that reads markdown, bare for one that shows plain text.
class HoverWriter {
 public:
  explicit HoverWriter(bool markdown) : markdown_(markdown) {}

  std::string TokenHover(const Analysis& analysis, const SeenToken& token) const {
    const std::string_view written = TextOf(analysis, token.range);
    switch (token.kind) {
      case TokenKind::kKeyword: return KeywordHover(UpperCase(written));
      case TokenKind::kLabelDefinition: return LabelDefinitionHover(analysis, token);
      case TokenKind::kLabelReference: return LabelReferenceHover(analysis, token);
      case TokenKind::kCondition: return ConditionHover(token);
      case TokenKind::kVariable: return VariableHover(token, written);
      case TokenKind::kMemoryReference: return MemoryHover(token, written);
      case TokenKind::kNumber: return NumberHover(token, written);
      case TokenKind::kFrequency: return FrequencyHover(token, written);
      case TokenKind::kInteger: return IntegerHover(token, written);
      case TokenKind::kDigitCode: return DigitCodeHover(token, written);
      case TokenKind::kText: return TextHover(token);
      case TokenKind::kKey: return KeyHover(analysis, token, written);
      case TokenKind::kOperator: return OperatorHover(token);
      case TokenKind::kPunctuation:
        // The two characters of an assignment share one explanation, found under the row for := in
        // the statement reference.
        return token.value == ':' || token.value == '=' ? KeywordHover(":=") : "";
    }
    return "";
  }

 private:
  // Names and code pass through here, so the choice between markdown and plain text is made in one
  // place.
  std::string Code(std::string_view text) const {
    return markdown_ ? "`" + std::string(text) + "`" : std::string(text);
  }

  // The variable table's names for an address, other than `except`.
  std::string NamesOf(std::uint16_t address, std::string_view except) const {
    std::string names;
    for (const tables::Variable& variable : tables::kVariableTable) {
      // The comparison minds upper and lower case, so the caller must pass the name in the table's
      // spelling.
      if (variable.address != address || variable.name == except) continue;
      if (!names.empty()) names += ", ";
      names += Code(variable.name);
    }
    return names;
  }

  std::string KeywordHover(std::string_view upper) const {
    const tables::StatementReference* row = tables::FindStatementReference(upper);
    // A word without a row gives an empty text, which HoverAt turns into no hover.
    if (row == nullptr) return "";
    return Code(row->form) + ": " + std::string(row->meaning);
  }

  std::string VariableHover(const SeenToken& token, std::string_view written) const {
    // Upper-cased so that NamesOf can recognise this name and list just the other names of the
    // address.
    const std::string name = UpperCase(written);
    std::string text = Code(name) + ": variable, " + Address(token.value);
    const std::string others = NamesOf(static_cast<std::uint16_t>(token.value), name);
    if (!others.empty()) text += "; also named " + others;
    return text;
  }

  std::string MemoryHover(const SeenToken& token, std::string_view written) const {
    const std::string names = NamesOf(static_cast<std::uint16_t>(token.value), "");
    return Code(written) + ": " + Address(token.value) +
           (names.empty() ? ", which no variable name has" : ", the variable " + names);
  }

  std::string ConditionHover(const SeenToken& token) const {
    // The token's value is the row's index in the reference table, so the order of the rows must
    // agree with the numbers the compiler gives; an index past the table throws.
    const tables::ConditionReference& row = tables::kConditionReference.at(token.value);
    return Code(row.form) + ": " + ConditionExplanation(row);
  }

  std::string NumberHover(const SeenToken& token, std::string_view written) const {
    // The fraction sits in the low half of the value and the integer part in the high half. A
    // value of 0x00018000 gives the words 0x8000 and 0x0001, with the bytes 00 80 01 00.
    const auto fraction = static_cast<std::uint16_t>(token.value & 0xFFFF);
    const auto integer = static_cast<std::uint16_t>(token.value >> 16);
    // Read back by the rule by which dump and decompile write the words.
    std::string text = Code(written) + ": number, stored as FixedPoint: the words " +
                       Hex4(fraction) + " " + Hex4(integer) + " (" + Bytes({fraction, integer}) +
                       "), which read back as " + FixedPointText(fraction, integer);
    // Tested on the number as written, since the stored words no longer show what was cut. The
    // fraction does not count: 32767.5 gets no note, 32768 does.
    if (std::fabs(std::trunc(token.number)) > 32767)
      text += "; the integer part keeps only its low 16 bits";
    return text;
  }

  std::string FrequencyHover(const SeenToken& token, std::string_view written) const {
    const std::uint32_t word = token.value & 0xFFFF;
    std::string text = Code(written) + ": frequency, stored as the FrequencyWord " + Hex4(word) +
                       " (" + Bytes({word}) + ")";
    // The highest nibble comes first. The reading as digits is given when none of the four exceeds
    // 9: 0x1850 reads as 18.50, while 0x1A50 is shown just as a word.
    const unsigned nibbles[] = {(word >> 12) & 15, (word >> 8) & 15, (word >> 4) & 15, word & 15};
    bool digits = true;
    for (const unsigned nibble : nibbles) digits = digits && nibble <= 9;
    if (digits) {
      text += ", the digits ";
      text += std::to_string(nibbles[0]) + std::to_string(nibbles[1]) + "." +
              std::to_string(nibbles[2]) + std::to_string(nibbles[3]);
    }
    // As the compiler takes it: the integer part's low 16 bits, unsigned.
    const double whole = std::trunc(token.number);
    // Converting a double that the integer type cannot hold is undefined, so magnitudes from 2 to
    // the power 31 up are taken as 0 instead. A negative number wraps: -1 becomes 65535 and so
    // gets the note for values above 100.
    const auto integer = std::fabs(whole) < 2147483648.0
                             ? static_cast<std::uint16_t>(static_cast<long long>(whole))
                             : 0;
    if (integer > 100) text += "; a value above 100 is stored less 100";
    // For 18.996 the remaining 0.996 times 100 rounds to 100, so the note appears; for 18.99 it
    // rounds to 99 and there is none.
    if (codegen::RoundHalfAwayFromZero((token.number - whole) * 100) == 100)
      text += "; hundredths that round to 100 are not carried";
    return text;
  }

  std::string DigitCodeHover(const SeenToken& token, std::string_view written) const {
    std::string characters;
    // The four characters are packed lowest byte first: 0x34333231 gives "1234", in the same order
    // as the bytes shown after it.
    for (int i = 0; i < 4; ++i) characters += static_cast<char>((token.value >> (8 * i)) & 0xFF);
    std::string text = Code(written) + ": code, stored as the DigitCode \"" + characters + "\" (" +
                       Bytes({token.value & 0xFFFF, token.value >> 16}) + ")";
    const std::optional<long long> value = WrittenInteger(written);
    if (!value) return text;
    text += WrapNote(written);
    // Tests the value after its cut to a signed 16-bit word. 12345 gets this note; 70000 is cut to
    // 4464 and gets the wrap note alone.
    if (static_cast<std::int16_t>(*value & 0xFFFF) > 9999)
      text += "; only the last four digits are kept";
    return text;
  }

  std::string IntegerHover(const SeenToken& token, std::string_view written) const {
    // For -1 this shows the word 0xFFFF, the bytes FF FF and the reading "-1, or 65535 unsigned".
    return Code(written) + ": integer, stored as the 16-bit word " + Hex4(token.value) + " (" +
           Bytes({token.value}) + "), which reads " + WordReading(token.value) + WrapNote(written);
  }

  std::string KeyHover(const Analysis& analysis, const SeenToken& token,
                       std::string_view written) const {
    // The wrap note belongs to this case alone, as a quoted key is stored by its scan code and not
    // by a written number.
    if (!IsQuotedKey(analysis, token))
      return Code(written) + ": key given as an integer, stored as written: the 16-bit word " +
             Hex4(token.value) + " (" + Bytes({token.value}) + ")" + WrapNote(written);
    return Code(written) + ": key, stored as its ScanCode " + Hex4(token.value) + " (" +
           Bytes({token.value}) + ")";
  }

  std::string LabelDefinitionHover(const Analysis& analysis, const SeenToken& token) const {
    std::size_t jumps = 0;
    // Compares with the token's text because the index files labels under that same text. A label
    // that nothing refers to shows 0 jumps.
    for (const Label& label : analysis.labels)
      if (label.name == token.text) jumps = label.references.size();
    return Code(std::string(token.text) + ":") + ": label at offset " + Hex4(token.value) + " (" +
           std::to_string(token.value) + "), named by " + std::to_string(jumps) +
           (jumps == 1 ? " jump" : " jumps");
  }

  std::string LabelReferenceHover(const Analysis& analysis, const SeenToken& token) const {
    // A label can be in the index through references alone, so its definitions must be checked
    // before the first one is read. With several definitions, the first gives the line.
    for (const Label& label : analysis.labels)
      if (label.name == token.text && !label.definitions.empty())
        return Code(token.text) + ": label defined on line " +
               std::to_string(label.definitions.front().begin.line);
    return Code(token.text) + ": a label defined nowhere in what the compiler read";
  }

  std::string OperatorHover(const SeenToken& token) const {
    // Operator numbers start at 1 and the table's index at 0, so number 1 is the first entry.
    return Code(std::string(1, tables::kOperatorTable.at(token.value - 1))) +
           ": operator, OperatorNumber " + std::to_string(token.value);
  }

  bool markdown_;
};

}  // namespace

// TokenAt also accepts a token that ends at the offset, so a cursor right behind a word still gets
// its hover. The range returned is the whole token's, whatever part of it the offset hit.
std::optional<HoverText> HoverAt(const Analysis& analysis, std::uint64_t offset, bool markdown) {
  const SeenToken* token = TokenAt(analysis, offset);
  if (token == nullptr) return std::nullopt;
  std::string text = HoverWriter(markdown).TokenHover(analysis, *token);
  if (text.empty()) return std::nullopt;
  return HoverText{token->range, std::move(text)};
}

}  // namespace veldor::tool::lsp
