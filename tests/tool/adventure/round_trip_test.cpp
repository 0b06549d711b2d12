// The round trip: for every script that veldor compiles, decompiling its
// AdventureFile and compiling the result gives identical bytes. Here over
// the bundled examples, the fuzz corpora, and scripts at the limits of the
// tables and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tables/condition_table.h"
#include "test_support.h"
#include "tool/adventure/reader.h"
#include "tool/adventure/round_trip_check.h"
#include "tool/file_contents.h"

namespace veldor::testing {
namespace {

namespace fs = std::filesystem;

// Compiles the script, which must succeed, and checks its round trip.
void ExpectRoundTrip(std::string_view script) {
  const driver::InProcessResult compiled =
      driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
  ASSERT_EQ(compiled.exitStatus, 0);
  EXPECT_EQ(RoundTripFault(compiled.adventure), "");
}

// Every file of the folder that compiles; gives how many did.
int RoundTripFolder(const fs::path& folder) {
  EXPECT_TRUE(fs::is_directory(folder)) << folder;
  if (!fs::is_directory(folder)) return 0;
  int compiled = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string script = FileContents(entry.path());
    const auto result = driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
    if (result.exitStatus != 0) continue;
    ++compiled;
    EXPECT_EQ(RoundTripFault(result.adventure), "") << entry.path().filename();
  }
  return compiled;
}

TEST(RoundTrip, Examples) {
  EXPECT_GE(RoundTripFolder(fs::path(VELDOR_SOURCE_DIR) / "examples"), 1);
}

TEST(RoundTrip, FuzzCorpora) {
  const fs::path fuzz = fs::path(VELDOR_SOURCE_DIR) / "tests" / "fuzz";
  EXPECT_GE(RoundTripFolder(fuzz / "corpus"), 40);
  EXPECT_GE(RoundTripFolder(fuzz / "corpus_round_trip"), 1);
  // The reader's seeds and findings are AdventureFiles: each one it takes
  // comes back to the same bytes.
  int taken = 0;
  for (const auto& entry : fs::directory_iterator(fuzz / "corpus_reader")) {
    const std::string bytes = FileContents(entry.path());
    const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    taken += tool::ReadAdventure(file).refusal ? 0 : 1;
    EXPECT_EQ(RoundTripFault(file, Origin::kAnyBytes), "") << entry.path().filename();
  }
  EXPECT_GE(taken, 40);
}

TEST(RoundTrip, DeepestNesting) {
  std::string plain, withElse;
  for (int k = 0; k < 500; ++k) {
    plain += "IF GEARUP()\r\n";
    withElse += "IF GEARDOWN() RESET ELSE\r\n";
  }
  plain += "RESET\r\n";
  withElse += "RETURN\r\n";
  for (int k = 0; k < 500; ++k) {
    plain += "ENDIF\r\n";
    withElse += "ENDIF\r\n";
  }
  ExpectRoundTrip(plain);
  ExpectRoundTrip(withElse);
  // A forward GOTO at the end of a then-part, over 500 nested blocks: as an
  // ELSE it would nest them one deeper than the IfStack holds.
  ExpectRoundTrip("IF JETENGINE() GOTO PAST ENDIF\r\n" + plain + "PAST: EOF\r\n");
}

TEST(RoundTrip, MostLabelsAndWaitingJumps) {
  // 2000 jumps wait at once for labels further on, then 2000 labels more
  // are each jumped back to: 4000 labels in all.
  std::string script;
  for (int k = 0; k < 2000; ++k) script += "GOTO F" + std::to_string(k) + "\r\n";
  for (int k = 0; k < 2000; ++k) script += "F" + std::to_string(k) + ": RESET\r\n";
  for (int k = 0; k < 2000; ++k)
    script += "B" + std::to_string(k) + ": GOSUB B" + std::to_string(k) + "\r\n";
  ExpectRoundTrip(script);
}

// A text of `length` bytes of every value a text may hold, LF and zero
// bytes included, starting from `seed`.
std::string MixedText(std::size_t length, unsigned seed) {
  std::string text;
  for (unsigned k = seed; text.size() < length; ++k) {
    const auto byte = static_cast<char>(k % 256);
    if (byte != '"' && byte != '\r' && byte != 26) text += byte;
  }
  return text;
}

TEST(RoundTrip, LargestFile) {
  // 253 records of 258 bytes and two of 130 and 131: 65535 bytes.
  std::string script;
  for (unsigned k = 0; k < 253; ++k) script += "PRINT\r\n\"" + MixedText(253, k) + "\"\r\n";
  script += "PLAY \"" + MixedText(125, 7) + "\"\r\nPRINT \"" + MixedText(126, 9) + "\"\r\n";
  const auto compiled = driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
  ASSERT_EQ(compiled.exitStatus, 0);
  ASSERT_EQ(compiled.adventure.size(), 65535u);
  EXPECT_EQ(RoundTripFault(compiled.adventure), "");
}

TEST(RoundTrip, JumpsAndBlocksPastHalfTheFile) {
  std::string script = "START: GOTO FAR\r\n";
  for (unsigned k = 0; k < 200; ++k) script += "PRINT\r\n\"" + MixedText(253, k) + "\"\r\n";
  script +=
      "FAR: IF GEARUP() GOSUB SUB ELSE IF KEY(\"x\") GOTO START ENDIF GOTO END ENDIF\r\n"
      "SUB: RETURN\r\nEND: EOF\r\n";
  const auto compiled = driver::RunInProcess(script, {.mode = driver::Mode::kIntegrated});
  ASSERT_EQ(compiled.exitStatus, 0);
  ASSERT_GT(compiled.adventure.size(), 50000u);
  EXPECT_EQ(RoundTripFault(compiled.adventure), "");
}

TEST(RoundTrip, NumbersAndAddressesThatShareTheirBytes) {
  ExpectRoundTrip(
      "SETPOSITION(-0.25, 0.75003, -1.5)\r\nWAIT(.00001)\r\nWAIT(-0.00001)\r\nWAIT(65535.99999)\r\n"
      "WAIT(-2147483647.5)\r\nVIEW(-32768.25, \"v\")\r\nSETVAR(RESULT, 65535)\r\n"
      "SETVAR(EFIS_ACTIVE_CYCL, -32768)\r\nMOVEVAR(MEM[$FFFE], MEM[65536])\r\n"
      "IF COM(199.996) ENDIF IF NAV1(259.99) ENDIF IF NAV2(0.5) ENDIF IF ADF(32767) ENDIF\r\n"
      "IF KEY(\"`\") ENDIF IF KEY(\"'\") ENDIF IF KEY(\",\") ENDIF IF KEY(32767) ENDIF\r\n"
      "RESULT := REMAINDER - CFPD & EFIS_ACTIVE_CYCL | MEM[0] ^ MEM[$FFFE]\r\n");
}

// A script that uses every condition, each argument a number of its own.
TEST(RoundTrip, EveryCondition) {
  std::string script;
  int n = 0;
  for (const tables::Condition& condition : tables::kConditionTable) {
    if (condition.name.empty()) continue;
    script += "IF " + std::string(condition.name) + "(";
    for (std::size_t i = 0; i < tables::ArgumentCount(condition); ++i) {
      if (i > 0) script += ", ";
      switch (condition.kinds[i]) {
        case tables::ArgKind::kVariable: script += "MEM[" + std::to_string(n++) + "]"; break;
        case tables::ArgKind::kKey: script += std::to_string(n++); break;
        case tables::ArgKind::kFrequency: script += std::to_string(100 + n++ % 60) + ".25"; break;
        case tables::ArgKind::kDigitCode: script += std::to_string(n++); break;
        default: script += "-" + std::to_string(n++) + ".125"; break;
      }
    }
    script += ")\r\nELSE\r\nENDIF\r\n";
  }
  ExpectRoundTrip(script);
}

}  // namespace
}  // namespace veldor::testing
