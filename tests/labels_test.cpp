#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/adventure_writer.h"
#include "codegen/context.h"
#include "codegen/labels.h"
#include "source/scanner.h"
#include "source/script_input.h"
#include "test_support.h"

namespace veldor {
namespace {

using testing::Echo;
using testing::ExpectRun;
using testing::FailureOf;
using testing::Hex;
using testing::HexOf;
using testing::kSuccess;
using testing::LastLine;
using testing::Repeat;
using testing::Script;
using testing::Tail;

// --- The four label statements ----------------------------------------------

struct LabelStatementCase {
  std::string_view keyword;
  // Behind "RESET" at 0 and "HERE:" at 4: the record at 4 jumping back to 4.
  std::string_view backward;
  // At 0, waiting for a label defined at 8 behind one RESET, once patched.
  std::string_view forward;
  // At 0, never patched: the placeholder is the statement's Opcode.
  std::string_view placeholder;
};

constexpr LabelStatementCase kLabelStatements[] = {
    {"GOTO", "02 00 04 00", "02 00 08 00", "02 00 02 00"},
    {"GOSUB", "08 00 0A 00 04 00", "08 00 06 00 0A 00", "08 00 06 00 08 00"},
    {"ONCRASH", "07 00 0A 00 04 00", "07 00 06 00 0A 00", "07 00 06 00 07 00"},
    {"ONSTALL", "11 00 0A 00 04 00", "11 00 06 00 0A 00", "11 00 06 00 11 00"},
};

TEST(LabelStatements, RecordsJumpingBackwardForwardAndNowhere) {
  for (const LabelStatementCase& c : kLabelStatements) {
    SCOPED_TRACE(c.keyword);
    const std::string keyword(c.keyword);

    ExpectRun(Script({"RESET", "HERE:", keyword + " HERE"}), kSuccess,
              "0F 00 04 00" + std::string(c.backward));

    // The JumpTarget is patched to where the label lands; the record after the
    // label is appended at the end as usual.
    const std::string forward(c.forward);
    const std::size_t recordLength = Hex(forward).size();
    const std::string reset = "0F 00 " + HexOf({static_cast<std::uint8_t>(recordLength + 4), 0});
    const std::string eof = "00 00 " + HexOf({static_cast<std::uint8_t>(recordLength + 8), 0});
    ExpectRun(Script({keyword + " THERE", "RESET", "THERE:", "EOF"}), kSuccess,
              forward + " " + reset + " " + eof);

    ExpectRun(Script({keyword + " nowhere"}), "Label NOWHERE not found", c.placeholder);
  }
}

TEST(LabelStatements, GosubPatchedWhenItsLabelIsDefinedAtOffset30) {
  // GOSUB at 0, then six RETURNs fill the file up to offset 30.
  const auto result = testing::Compile("GOSUB SUB1\r\n" + Repeat("RETURN", 6) + "SUB1:\r\nEOF\r\n");
  ASSERT_EQ(LastLine(result.console), kSuccess);
  ASSERT_EQ(result.adventure.size(), 34u);
  EXPECT_EQ(HexOf({result.adventure.begin(), result.adventure.begin() + 6}),
            HexOf(Hex("08 00 06 00 1E 00")));
  EXPECT_EQ(HexOf(Tail(result.adventure, 30)), HexOf(Hex("00 00 22 00")));
}

TEST(LabelStatements, ThreeWaitingReferencesArePatchedByOneDefinition) {
  // Fields at 2, 8 and 14 all wait for A, which lands at 16.
  ExpectRun(Script({"GOTO A", "GOSUB A", "ONSTALL A", "A:", "EOF"}), kSuccess,
            "02 00 10 00  08 00 0A 00 10 00  11 00 10 00 10 00  00 00 14 00");
}

TEST(LabelStatements, NameFailures) {
  struct Case {
    std::string_view script;
    std::string_view message;
    std::string_view bytes;  // what was written before the failure
  };
  const Case cases[] = {
      {"GOTO", "Unexpected end of file", "02 00"},
      {"GOSUB ; the name is missing\r\nSUB:", "Unexpected end of file", "08 00 06 00"},
      {"ONCRASH (CRASH)", "Syntax error", "07 00 06 00"},
      {"ONSTALL \"STALL\"", "Syntax error", "11 00 06 00"},
      {"GOTO ,START", "Syntax error", "02 00"},
      // The colon belongs to the word: apart from it, START is taken as the
      // target of an assignment, which writes its Opcode first.
      {"START :", "Unknown statement", "13 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ExpectRun(c.script, c.message, c.bytes);
  }
}

// --- Label names -------------------------------------------------------------

TEST(LabelNames, DefinitionAndReferenceMeetInEitherOrder) {
  struct Case {
    std::string_view definition;
    std::string_view reference;
  };
  const Case cases[] = {
      {"start:", "GOTO Start"},
      {"GOTO:", "GOTO GOTO"},  // a keyword with a colon is a label
      {"Menu:", "goto MENU"},
      {"10:", "GOTO 10"},
      {"A:B:", "GOTO a:b"},  // only the last colon ends the definition
      {"::", "GOTO :"},
      {"START:", "GOTO\r\n\r\n   start"},  // the name may stand on a later line
      {"Eight_Ch:", "GOTO eIGHT_cH"},      // exactly eight characters
      {"Holding_Pattern_Leg_2:", "GOTO HOLDING_pattern_LEG_2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.definition) + " / " + std::string(c.reference));
    ExpectRun(Script({c.definition, "RESET", c.reference}), kSuccess, "0F 00 04 00 02 00 00 00");
    ExpectRun(Script({c.reference, "RESET", c.definition, "EOF"}), kSuccess,
              "02 00 08 00 0F 00 08 00 00 00 0C 00");
  }
}

TEST(LabelNames, ALoneColonDefinesTheEmptyNameWhichNoReferenceReaches) {
  // ":" alone on a line is a single character and passed over, so it stands
  // before a statement here.
  {
    SCOPED_TRACE("defined once");
    const auto result = testing::Compile(Script({": RESET"}));
    EXPECT_EQ(result.console,
              ": RESET\nTotal length (bytes) : 4\nNumber of labels : 1\nCompilation Successful\n");
  }
  {
    SCOPED_TRACE("defined twice");
    ExpectRun(Script({": RESET", ": RESET"}), "Duplicate label", "0F 00 04 00");
  }
  {
    SCOPED_TRACE("GOTO : names the label \":\", not the empty one");
    ExpectRun(Script({": RESET", "GOTO :"}), "Label : not found", "0F 00 04 00 02 00 02 00");
  }
}

TEST(LabelNames, DuplicateDefinitions) {
  const std::string_view cases[] = {
      "A:\r\nB:\r\nA:\r\n",
      "start:\r\nRESET\r\nSTART:\r\n",  // other letter case, same label
      "GOTO: GOTO:\r\n",
      "A:B: a:b:\r\n",
      "Holding_Pattern_Leg_2:\r\nRESET\r\nHOLDING_PATTERN_LEG_2:\r\n",
  };
  for (std::string_view script : cases) {
    SCOPED_TRACE(script);
    const auto result = testing::Compile(script);
    EXPECT_EQ(LastLine(result.console), "Duplicate label");
    EXPECT_EQ(result.exitStatus, 1);
  }
}

// Names alike in their first eight characters, or one the start of another,
// are different labels: each defined before a RESET of its own, at 0, 4, 8
// and so on, and each jump, in another letter case, reaches its own.
TEST(LabelNames, NamesAlikeInTheirFirstCharactersAreDifferentLabels) {
  const std::string_view names[] = {
      "LEG_ALPH",
      "LEG_ALPHA",
      "LEG_ALPHA_1",
      "LEG_ALPHA_2",
      "LEG_ALPHA_10",
      "LEG_ALPHB",
      "LEG_ALPHA_1_AND_PAST_SIXTEEN",
      "LEG_ALPHA_2_AND_PAST_SIXTEEN",
      "LEG",
  };
  std::vector<std::string> lines;
  std::string expected;
  const auto word = [](std::size_t value) {
    return HexOf({static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)});
  };
  for (std::size_t k = 0; k < std::size(names); ++k) {
    lines.push_back(std::string(names[k]) + ":");
    lines.push_back("RESET");
    expected += " 0F 00 " + word(4 * k + 4);
  }
  for (std::size_t k = std::size(names); k-- > 0;) {
    std::string name(names[k]);  // every other letter small
    for (std::size_t i = 0; i < name.size(); i += 2)
      if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
    lines.push_back("goto " + name);
    expected += " 02 00 " + word(4 * k);
  }
  const auto result = testing::Compile(Script(lines));
  EXPECT_EQ(LastLine(result.console), kSuccess);
  EXPECT_EQ(HexOf(result.adventure), HexOf(Hex(expected)));
}

// Only letters have two cases: a byte that differs from the name's only in
// the bit that tells a letter's cases apart is another byte, in the first
// eight characters and after them.
TEST(LabelNames, BytesAlikeButForTheirCaseBitAreOtherNamesUnlessLetters) {
  struct Case {
    std::string_view definition;
    std::string_view reference;
    std::string_view message;
  };
  const Case cases[] = {
      {"A_B:",
       "GOTO a\x7F"
       "b",
       "Label A\x7F"
       "B not found"},
      {"X@Y:", "GOTO x`y", "Label X`Y not found"},
      {"LONG_NAME[1]:", "GOTO long_name{1]", "Label LONG_NAME{1] not found"},
      {"LONG_NAME_\xC4:", "GOTO long_name_\xE4", "Label LONG_NAME_\xE4 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const std::vector<std::string_view> lines = {c.definition, c.reference};
    const auto result = testing::Compile(Script(lines));
    EXPECT_EQ(result.console, Echo(lines) + std::string(c.message) + "\n");
  }
}

// --- Offsets -----------------------------------------------------------------

TEST(LabelOffsets, LabelsInARowShareAnOffsetAndAFinalLabelGetsTheFileLength) {
  const auto result = testing::Compile(Script({"GOTO A", "GOTO B", "RESET", "A:", "B:"}));
  EXPECT_EQ(HexOf(result.adventure), HexOf(Hex("02 00 0C 00 02 00 0C 00 0F 00 0C 00")));
  EXPECT_EQ(result.console,
            "GOTO A\nGOTO B\nRESET\nA:\nB:\n"
            "Total length (bytes) : 12\nNumber of labels : 2\nCompilation Successful\n");
}

TEST(LabelOffsets, LabelCountCountsDefinitionsOnly) {
  const auto result = testing::Compile(
      Script({"GOTO B", "A:", "GOTO A", "GOSUB A", "B: ONCRASH B", ": ONSTALL A", "GOTO B"}));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.console.substr(result.console.find("Total")),
            "Total length (bytes) : 30\nNumber of labels : 3\nCompilation Successful\n");
}

TEST(LabelOffsets, JumpsAtOffsetsAbove32767) {
  // 10000 RESETs fill the file up to 40000.
  const std::string filler = Repeat("RESET", 10000);
  {
    SCOPED_TRACE("forward: fields at 40002 and 40008 patched to 40014");
    const auto result =
        testing::Compile(filler + Script({"GOTO FAR", "GOSUB FAR", "RESET", "FAR:", "EOF"}));
    ASSERT_EQ(LastLine(result.console), kSuccess);
    ASSERT_EQ(result.adventure.size(), 40018u);
    EXPECT_EQ(HexOf(Tail(result.adventure, 40000)),
              HexOf(Hex("02 00 4E 9C  08 00 4A 9C 4E 9C  0F 00 4E 9C  00 00 52 9C")));
  }
  {
    SCOPED_TRACE("backward: a label at 40000");
    const auto result = testing::Compile(filler + Script({"BACK:", "RESET", "GOSUB BACK"}));
    ASSERT_EQ(LastLine(result.console), kSuccess);
    EXPECT_EQ(HexOf(Tail(result.adventure, 40000)), HexOf(Hex("0F 00 44 9C  08 00 4A 9C 40 9C")));
  }
}

// --- Undefined labels at the end of the script ---------------------------------

TEST(UnresolvedLabels, TheLowestSlotStillWaitingIsNamedAfterTheLastLine) {
  struct Case {
    std::string_view why;
    std::vector<std::string_view> lines;
    std::string_view message;
  };
  const Case cases[] = {
      {"one missing label, upper-cased", {"goto Nowhere", "RESET"}, "Label NOWHERE not found"},
      {"the slot that A freed is taken by C",
       {"GOTO A", "GOTO B", "A:", "GOTO C"},
       "Label C not found"},
      // Slots 1 and 3 are freed; D takes slot 1, below B in slot 2, although B
      // was named first in the script.
      {"the lowest free slot is taken",
       {"GOTO A", "GOTO B", "GOTO C", "A:", "C:", "GOTO D"},
       "Label D not found"},
      // Three slots freed by one definition: B takes slot 1, below Z in 4.
      {"one definition frees every slot waiting for it",
       {"GOTO A", "GOSUB A", "ONSTALL A", "GOTO Z", "A:", "GOTO B"},
       "Label B not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto result = testing::Compile(Script(c.lines));
    // Reported once every line has been read and echoed.
    EXPECT_EQ(result.console, Echo(c.lines) + std::string(c.message) + "\n");
    EXPECT_EQ(result.exitStatus, 1);
  }
}

TEST(UnresolvedLabels, ReferencesAboveAFreedSlotAreStillPatched) {
  // A's slot is freed first; B, in slot 2, must still be found and patched.
  ExpectRun(Script({"GOTO A", "GOTO B", "A:", "B:"}), kSuccess, "02 00 08 00 02 00 08 00");
}

TEST(UnresolvedLabels, LongNameMessageIsCutTo255Characters) {
  // The name fills a line of its own: 255 characters.
  const std::string name(255, 'N');
  const auto result = testing::Compile(Script({"GOTO", name}));
  EXPECT_EQ(LastLine(result.console), ("Label " + name + " not found").substr(0, 255));
  EXPECT_EQ(result.exitStatus, 1);
}

// --- The ForwardRefTable's high-water mark -------------------------------------

// Drives the LabelTable and ForwardRefTable directly: the label statements read
// their names from one line of the script.
class ForwardRefTable : public ::testing::Test {
 protected:
  ForwardRefTable() : script_("A B C D E"), scanner_(script_, nullptr) { scanner_.ReadLine(); }

  // GOTO with the next name of the line.
  void Jump() {
    writer_.WriteWord(static_cast<std::uint16_t>(tables::Opcode::kGoto));
    codegen::Context context = ContextFor("GOTO");
    context.opcode = tables::Opcode::kGoto;
    codegen::CompileLabelStatement(context);
  }

  // The definition "name:".
  void Define(std::string_view name) {
    const std::string word = std::string(name) + ":";
    codegen::Context context = ContextFor(word);
    codegen::DefineLabel(context);
  }

  codegen::Context ContextFor(std::string_view word) {
    return {scanner_, writer_, labels_, blocks_, word, {}};
  }

  source::MemoryScript script_;
  source::Scanner scanner_;
  codegen::AdventureWriter writer_;
  codegen::Labels labels_;
  codegen::Blocks blocks_;
};

TEST_F(ForwardRefTable, HighWaterRisesOnlyWhenASlotAboveItIsTakenAndNeverFalls) {
  EXPECT_EQ(labels_.ForwardRefHighWater(), 0);
  Jump();  // A: slot 1
  Jump();  // B: slot 2
  Jump();  // C: slot 3
  EXPECT_EQ(labels_.ForwardRefHighWater(), 3);
  Define("C");
  Define("A");
  EXPECT_EQ(labels_.ForwardRefHighWater(), 3);
  Jump();  // D: slot 1 again
  Jump();  // E: slot 3 again
  EXPECT_EQ(labels_.ForwardRefHighWater(), 3);
  EXPECT_EQ(labels_.LabelCount(), 2);
  const auto failure = FailureOf([&] { labels_.CheckUnresolvedLabels(); });
  ASSERT_TRUE(failure.has_value()) << "B, D and E are still waiting";
  EXPECT_EQ(failure->message, "Label D not found");
}

}  // namespace
}  // namespace veldor
