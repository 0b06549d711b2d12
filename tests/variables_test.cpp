// The variable map: VariableTable names and memory references MEM[n] to
// simulator addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codegen/variables.h"
#include "common/text.h"
#include "driver/diagnostics.h"
#include "source/scanner.h"
#include "source/script_input.h"
#include "tables/variable_table.h"
#include "test_support.h"

namespace veldor {
namespace {

using codegen::LookupVariable;
using testing::Compile;
using testing::FailureOf;
using testing::Hex;
using testing::HexOf;
using testing::LastLine;

struct Row {
  std::size_t index;  // counted from 1
  const char* name;
  std::uint16_t address;
};

TEST(VariableTable, HoldsTheSimulatorAddresses) {
  const Row rows[] = {
      {1, "REMAINDER", 0x0000},
      {2, "RESULT", 0x0000},
      {29, "TOD", 0x028C},
      {30, "ALTMSL", 0x0280},
      {31, "HOUR", 0x0362},
      {32, "MINUTE", 0x0363},
      {45, "SMOKE_PLANE_PTR", 0x0550},
      {47, "CFPD", 0x07B6},
      {48, "EFIS_ACTIVE_CYCL", 0x07B6},
      {49, "EFIS_TYPE_CYCL", 0x07BE},
      {50, "RANDOM", 0x0568},
      {57, "NAV1_VORRAD", 0x09D8},
      {68, "GNDBIAS", 0x0B47},
      {69, "VEL", 0x0B5A},
      {70, "VELY", 0x0B5D},
      {71, "VEL_X", 0x0B60},
      {132, "TIME_HOURS_MIN", 0x0E26},
      {168, "IN_THE_CLOUDS", 0x0E97},
      {176, "AUTOP_MASTER", 0x11F8},
      {184, "WEATHER_TURB", 0x1B33},
      {188, "WEATHER_TURBULENCE", 0x1B3A},
      {199, "CRASH_PROTECTOR", 0x1C86},
  };
  ASSERT_EQ(tables::kVariableTable.size(), 199u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(tables::kVariableTable[row.index - 1].name, row.name);
    EXPECT_EQ(tables::kVariableTable[row.index - 1].address, row.address);
    EXPECT_EQ(LookupVariable(row.name), row.address);
  }
}

// The 26 one-letter names, entries 3 to 28, are consecutive words from 0x0410.
TEST(VariableTable, LettersAreConsecutiveWords) {
  for (int k = 0; k < 26; ++k) {
    const std::string letter(1, static_cast<char>('A' + k));
    SCOPED_TRACE(letter);
    const auto address = static_cast<std::uint16_t>(0x0410 + 2 * k);
    EXPECT_EQ(tables::kVariableTable[static_cast<std::size_t>(2 + k)].name, letter);
    EXPECT_EQ(LookupVariable(letter), address);
  }
}

// Every entry is found at its own address, whatever index the lookup uses.
TEST(VariableTable, EveryNameIsFound) {
  for (const auto& entry : tables::kVariableTable) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_EQ(LookupVariable(entry.name), entry.address);
  }
}

// The lookup is exact: no case folding, trimming or prefix matching.
TEST(VariableTable, OnlyExactNamesAreFound) {
  const char* const words[] = {"",
                               "a",
                               "z",
                               "Result",
                               " A",
                               "A ",
                               "AA",
                               "RESULT2",
                               "WEATHER_TURBULENCEX",
                               "WEATHER_TURBULENC",
                               "WEATHER_",
                               "VEL_",
                               "MEM",
                               "MEMX",
                               "MEM5",
                               "ZZZ",
                               "0"};
  for (const char* word : words) {
    SCOPED_TRACE(word);
    EXPECT_EQ(LookupVariable(word), std::nullopt);
  }
}

// What ResolveVariable made of the first word of a script, upper-cased as
// every caller does, and the word the scanner gives after it.
struct Resolution {
  std::optional<std::uint16_t> address;
  std::string message;  // of the diagnostic that ended the run, if any
  std::string nextWord;
};

Resolution ResolveFirstWord(std::string_view script) {
  source::MemoryScript input(script);
  source::Scanner scanner(input, nullptr);
  Resolution resolution;
  std::string_view word;
  EXPECT_TRUE(scanner.NextToken(word));
  const std::optional<Diagnostic> failure = FailureOf([&] {
    resolution.address =
        codegen::ResolveVariable(scanner, UpperCase(word), scanner.LastItem()).address;
    std::string_view next;
    scanner.NextToken(next);
    resolution.nextWord = next;
  });
  if (failure) resolution.message = failure->message;
  return resolution;
}

struct MemoryCase {
  const char* script;
  std::optional<std::uint16_t> address;
  const char* message;
  const char* nextWord;
};

TEST(MemoryReference, NamesTheAddressDirectly) {
  constexpr auto kNone = std::nullopt;
  const MemoryCase cases[] = {
      {"MEM[4600]", 0x11F8, "", ""},
      {"MEM[12] B", 12, "", "B"},
      {"mem[12] B", 12, "", "B"},
      {"MEM[$1f4]", 500, "", ""},
      // Blanks inside the brackets, and the rest on later lines.
      {"MEM[ 12] B", 12, "", "B"},
      {"MEM[12 ] B", 12, "", "B"},
      {"MEM[ 12 ] B", 12, "", "B"},
      {"MEM[ $ff ] B", 255, "", "B"},
      {"MEM[\r\n12] B", 12, "", "B"},
      {"MEM[12\r\n] B", 12, "", "B"},
      {"MEM[\r\n\r\n \t\r\n  12\r\n\t] B", 12, "", "B"},
      // What follows the first ']' in the word is ignored.
      {"MEM[12]XYZ B", 12, "", "B"},
      {"MEM[12]] B", 12, "", "B"},
      // A continuation word ending in ']' is appended; one without replaces
      // what was collected, and the ']' must follow it.
      {"MEM[1 2] B", 12, "", "B"},
      {"MEM[1 2 ] B", 2, "", "B"},
      {"MEM[1 2\r\n] B", 2, "", "B"},
      {"MEM[12 34 ] B", 34, "", "B"},
      // The address is the number modulo 65536; 0xFFFF is "not found".
      {"MEM[65536]", 0x0000, "", ""},
      {"MEM[-2]", 0xFFFE, "", ""},
      {"MEM[-32768]", 0x8000, "", ""},
      {"MEM[70000]", 0x1170, "", ""},
      {"MEM[65535] B", kNone, "", "B"},
      {"MEM[-1]", kNone, "", ""},
      {"MEM[$FFFF]", kNone, "", ""},
      {"MEM[2147483647]", kNone, "", ""},
      // Only a word that begins with "MEM[" is a memory reference.
      {"MEM B", kNone, "", "B"},
      {"MEMX B", kNone, "", "B"},
      {"MEM5 B", kNone, "", "B"},
      {"ME[12] B", kNone, "", "B"},
      {"XMEM[12] B", kNone, "", "B"},
      {"MEM[] B", kNone, "Error in constant", ""},
      {"MEM[ ] B", kNone, "Error in constant", ""},
      {"MEM[1X]", kNone, "Error in constant", ""},
      {"MEM[1.5]", kNone, "Error in constant", ""},
      {"MEM[2147483648]", kNone, "Error in constant", ""},
      {"MEM[12 ]]", kNone, "Error in constant", ""},
      {"MEM[12 34 x", kNone, "']' expected", ""},
      {"MEM[12 34;", kNone, "']' expected", ""},
      {"MEM[12", kNone, "Unexpected end of file", ""},
      {"MEM[12\r\n\r\n", kNone, "Unexpected end of file", ""},
      {"MEM[12 ; note\r\n]", kNone, "Unexpected end of file", ""},
      {"MEM[12 34", kNone, "Unexpected end of file", ""},
      {"MEM[1,2]", kNone, "Syntax error", ""},
      {"MEM[12 \"34\"]", kNone, "Syntax error", ""},
      {"MEM[ (12)]", kNone, "Syntax error", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Resolution resolution = ResolveFirstWord(c.script);
    EXPECT_EQ(resolution.message, c.message);
    EXPECT_EQ(resolution.address, c.address);
    EXPECT_EQ(resolution.nextWord, c.nextWord);
  }
}

struct CallerCase {
  const char* script;
  const char* message;
  const char* adventure;
};

// Through the statements that take variables: names in any case, memory
// references that read on, and what each caller makes of "not found".
TEST(MemoryReference, AsTheStatementsSeeIt) {
  const CallerCase cases[] = {
      {"SETVAR(mem[4600],1)", "Compilation Successful", "0A 00 08 00 F8 11 01 00"},
      {"SETVAR(MEM[1 2],1)", "Compilation Successful", "0A 00 08 00 0C 00 01 00"},
      {"MOVEVAR(MEM[\r\n12\r\n],crash_protector)", "Compilation Successful",
       "0E 00 08 00 0C 00 86 1C"},
      {"PRINTVAR(MEM[ 65536 ],\"x\")", "Compilation Successful", "0D 00 08 00 00 00 78 00"},
      {"SETVAR(MEM[65535],1)", "Unknown variable", "0A 00 08 00"},
      {"PRINTVAR(MEM[-1],\"x\")", "Unknown variable", "0D 00"},
      {"SETVAR(MEM[],1)", "Error in constant", "0A 00 08 00"},
      {"SETVAR(MEM[12 34,1)", "']' expected", "0A 00 08 00"},
      {"MEM[-1] := A", "Unknown statement", "13 00"},
      {"A := MEM[65535]", "Unknown variable", "13 00 02 00 10 04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto result = Compile(c.script);
    EXPECT_EQ(LastLine(result.console), c.message);
    EXPECT_EQ(HexOf(result.adventure), HexOf(Hex(c.adventure)));
  }
}

}  // namespace
}  // namespace veldor
