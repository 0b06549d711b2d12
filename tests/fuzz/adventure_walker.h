// Walks a finished AdventureFile record by record and checks its frame:
// every NextLink points just past its record, the last record ends at the end
// of the file, and every JumpTarget lands on a record start or on the end of
// the file. The record layouts are written out here on their own, not taken
// from the compiler's tables, so that the walk is an independent reading of
// the file.
//
// Placeholders: a GOTO or ELSE waiting for its target holds 2, which is never
// a record start (the first record is at least 4 bytes long); an assignment
// waiting for its end holds its own NextLink field's offset, which lies inside
// the record. Both are caught. A waiting ONCRASH, GOSUB or ONSTALL holds its
// Opcode (7, 8 or 17), which is caught unless a record happens to start at
// that offset; a waiting IF holds its NextLink and looks like an IF directly
// followed by its ENDIF, so the file alone cannot tell it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veldor::fuzz {

inline constexpr std::size_t kMaxAdventureBytes = 65535;

// How an IF argument is encoded: its width and what its bytes may hold.
enum class Arg : std::uint8_t {
  kNone,       // no argument in this position
  kNumber,     // FixedPoint, 4 bytes
  kFrequency,  // packed frequency word, 2 bytes, hundredths first
  kKey,        // ScanCode or integer, 2 bytes
  kVariable,   // simulator address, 2 bytes, never 0xFFFF
  kDigitCode,  // four ASCII digits, no terminator
};

constexpr std::size_t ArgBytes(Arg arg) {
  switch (arg) {
    case Arg::kNone: return 0;
    case Arg::kNumber:
    case Arg::kDigitCode: return 4;
    case Arg::kFrequency:
    case Arg::kKey:
    case Arg::kVariable: return 2;
  }
  return 0;
}

// The argument kinds of each ConditionIndex; index 14 is the unnamed row
// that no IF can select.
inline constexpr std::size_t kConditionCount = 28;
inline constexpr std::size_t kUnnamedCondition = 14;
inline constexpr std::array<std::array<Arg, 4>, kConditionCount> kConditionArgs = [] {
  using enum Arg;
  constexpr std::array<Arg, 4> none{kNone, kNone, kNone, kNone};
  constexpr std::array<Arg, 4> range{kNumber, kNumber, kNone, kNone};
  constexpr std::array<Arg, 4> area{kNumber, kNumber, kNumber, kNumber};
  constexpr std::array<Arg, 4> radio{kFrequency, kNone, kNone, kNone};
  constexpr std::array<Arg, 4> code{kDigitCode, kNone, kNone, kNone};
  return std::array<std::array<Arg, 4>, kConditionCount>{{
      {kKey, kNone, kNone, kNone},     // 0 KEY
      area,                            // 1 BUBBLE
      range,                           // 2 ALTITUDE
      {kNumber, kNone, kNone, kNone},  // 3 DME
      radio,
      radio,
      radio,  // 4 COM, 5 NAV1, 6 NAV2
      range,
      range,
      range,
      range,
      range,  // 7 PITCH .. 11 GROUNDSPEED
      range,
      range,  // 12 FLAPS, 13 POWER
      none,   // 14 (unnamed)
      none,
      none,
      none,
      none,                                  // 15 GEARUP .. 18 PROPENGINE
      {kVariable, kNumber, kNumber, kNone},  // 19 VARTEST
      {kVariable, kKey, kNone, kNone},       // 20 VARMASK
      area,
      area,   // 21 RADIAL, 22 GSLOPE
      range,  // 23 COURSE
      area,   // 24 CYLINDER
      code,
      code,   // 25 XPNDR, 26 ADF
      range,  // 27 ALTAGL
  }};
}();

// What the walk found: the offsets at which records start, and the first
// inconsistency, if any (empty when the file is sound).
struct Walk {
  std::vector<std::size_t> recordStarts;
  std::string problem;
};

class AdventureWalker {
 public:
  explicit AdventureWalker(std::span<const std::uint8_t> file) : file_(file) {}

  Walk Run() {
    if (file_.size() > kMaxAdventureBytes) {
      Fail("file exceeds 65535 bytes", 0);
      return walk_;
    }
    std::size_t offset = 0;
    while (offset < file_.size()) {
      walk_.recordStarts.push_back(offset);
      const std::size_t end = Record(offset);
      if (!walk_.problem.empty()) return walk_;
      offset = end;
    }
    CheckJumpTargets();
    return walk_;
  }

 private:
  struct Jump {
    std::size_t field;
    std::uint16_t target;
  };

  static constexpr std::uint16_t kNotFound = 0xFFFF;
  static constexpr std::size_t kMaxText = 253;

  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= file_.size() && count <= file_.size() - offset;
  }
  std::uint16_t Word(std::size_t offset) const {
    return static_cast<std::uint16_t>(file_[offset] | (file_[offset + 1] << 8));
  }

  std::size_t Fail(const std::string& what, std::size_t offset) {
    if (walk_.problem.empty()) walk_.problem = what + " at offset " + std::to_string(offset);
    return file_.size();
  }

  // A record of a fixed length whose NextLink must point just past it.
  std::size_t Fixed(std::size_t offset, std::size_t length) {
    if (!Has(offset, length)) return Fail("record runs past the end of the file", offset);
    if (Word(offset + 2) != offset + length)
      return Fail("NextLink is not the record's end", offset);
    return offset + length;
  }

  void Address(std::size_t field) {
    if (Word(field) == kNotFound) Fail("address 0xFFFF", field);
  }

  // A record ending in a zero-terminated text that starts at `textStart`;
  // the NextLink gives its end, as nothing else does (a text may hold NUL).
  std::size_t Text(std::size_t offset, std::size_t textStart) {
    if (!Has(offset, textStart - offset + 1))
      return Fail("record runs past the end of the file", offset);
    const std::size_t end = Word(offset + 2);
    if (end <= textStart || end > file_.size())
      return Fail("NextLink outside the text record", offset);
    if (file_[end - 1] != 0) return Fail("text without its zero byte", offset);
    if (end - 1 - textStart > kMaxText) return Fail("text longer than 253 characters", offset);
    for (std::size_t at = textStart; at + 1 < end; ++at) {
      // A text ends at its quote, on its own line, before any Ctrl-Z.
      const std::uint8_t ch = file_[at];
      if (ch == '"' || ch == '\r' || ch == 26) return Fail("character that no text can hold", at);
    }
    return end;
  }

  // The low byte of a frequency word packs the rounded hundredths, 0 to 100,
  // as two BCD digits (100 as A0, since nothing is carried).
  static bool IsHundredths(std::uint8_t byte) {
    return byte == 0xA0 || ((byte >> 4) <= 9 && (byte & 0x0F) <= 9);
  }

  std::size_t If(std::size_t offset) {
    if (!Has(offset, 8)) return Fail("IF record runs past the end of the file", offset);
    const std::uint16_t index = Word(offset + 6);
    if (index >= kConditionCount || index == kUnnamedCondition)
      return Fail("ConditionIndex " + std::to_string(index), offset);
    std::size_t length = 8;
    for (const Arg arg : kConditionArgs[index]) length += ArgBytes(arg);
    const std::size_t end = Fixed(offset, length);
    if (!walk_.problem.empty()) return end;
    if (Word(offset + 4) < end) Fail("IF jumps backward", offset);
    jumps_.push_back({offset + 4, Word(offset + 4)});
    std::size_t at = offset + 8;
    for (const Arg arg : kConditionArgs[index]) {
      if (arg == Arg::kVariable) Address(at);
      if (arg == Arg::kFrequency && !IsHundredths(file_[at]))
        Fail("frequency whose hundredths are no BCD pair", at);
      if (arg == Arg::kDigitCode)
        for (std::size_t digit = at; digit < at + 4; ++digit)
          if (file_[digit] < '0' || file_[digit] > '9') Fail("DigitCode that is no digit", digit);
      at += ArgBytes(arg);
    }
    return end;
  }

  // Opcode 19: target, operand, then (operator, operand) pairs until the
  // ExpressionEnd 0, 19, 0; the NextLink points past the ExpressionEnd.
  std::size_t Assignment(std::size_t offset) {
    if (!Has(offset, 8)) return Fail("assignment runs past the end of the file", offset);
    Address(offset + 4);
    Address(offset + 6);
    std::size_t at = offset + 8;
    while (true) {
      if (!Has(at, 2)) return Fail("assignment without its ExpressionEnd", offset);
      const std::uint16_t op = Word(at);
      if (op == 0) break;
      if (op > 7) return Fail("OperatorNumber " + std::to_string(op), at);
      if (!Has(at, 4)) return Fail("operator without its operand", at);
      Address(at + 2);
      at += 4;
    }
    if (!Has(at, 6) || Word(at + 2) != 19 || Word(at + 4) != 0)
      return Fail("ExpressionEnd is not 0, 19, 0", at);
    const std::size_t end = at + 6;
    if (Word(offset + 2) != end) return Fail("assignment NextLink is not the record's end", offset);
    return end;
  }

  // The record at `offset`; gives the offset just past it.
  std::size_t Record(std::size_t offset) {
    if (!Has(offset, 4)) return Fail("record shorter than 4 bytes", offset);
    const std::uint16_t opcode = Word(offset);
    switch (opcode) {
      case 0:
      case 9:
      case 15:
      case 18:
      case 20:
      case 21:  // no operands
        return Fixed(offset, 4);
      case 1: return If(offset);
      case 2:  // GOTO, or an ELSE: no NextLink
        jumps_.push_back({offset + 2, Word(offset + 2)});
        return offset + 4;
      case 3:
      case 4:  // PLAY, PRINT
        return Text(offset, offset + 4);
      case 5:  // SETPOSITION
        return Fixed(offset, 16);
      case 6:  // WAIT
        return Fixed(offset, 8);
      case 7:
      case 8:
      case 17: {  // ONCRASH, GOSUB, ONSTALL
        const std::size_t end = Fixed(offset, 6);
        if (walk_.problem.empty()) jumps_.push_back({offset + 4, Word(offset + 4)});
        return end;
      }
      case 10:
      case 11: {  // SETVAR, ADDVAR
        const std::size_t end = Fixed(offset, 8);
        if (walk_.problem.empty()) Address(offset + 4);
        return end;
      }
      case 13: {  // PRINTVAR
        const std::size_t end = Text(offset, offset + 6);
        if (walk_.problem.empty()) Address(offset + 4);
        return end;
      }
      case 14: {  // MOVEVAR
        const std::size_t end = Fixed(offset, 8);
        if (walk_.problem.empty()) {
          Address(offset + 4);
          Address(offset + 6);
        }
        return end;
      }
      case 16:  // VIEW
        return Text(offset, offset + 8);
      case 19: return Assignment(offset);
      default: return Fail("Opcode " + std::to_string(opcode), offset);
    }
  }

  void CheckJumpTargets() {
    const std::vector<std::size_t>& starts = walk_.recordStarts;  // ascending
    for (const Jump& jump : jumps_) {
      if (jump.target == file_.size()) continue;
      const auto found = std::lower_bound(starts.begin(), starts.end(), jump.target);
      if (found == starts.end() || *found != jump.target) {
        Fail("JumpTarget " + std::to_string(jump.target) + " is no record start", jump.field);
        return;
      }
    }
  }

  std::span<const std::uint8_t> file_;
  Walk walk_;
  std::vector<Jump> jumps_;
};

inline Walk WalkAdventure(std::span<const std::uint8_t> file) {
  return AdventureWalker(file).Run();
}

}  // namespace veldor::fuzz
