// What dump prints: the golden dump of the bundled example, checked by eye
// against its records once and kept, and the records shown before a refusal.
#include "tool/adventure/dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "test_support.h"
#include "tool/file_contents.h"

namespace veldor::tool {
namespace {

namespace fs = std::filesystem;
using testing::FileContents;

std::string DumpOf(std::span<const std::uint8_t> bytes) {
  std::ostringstream out;
  WriteDump(ReadAdventure(bytes), out);
  return out.str();
}

TEST(Dump, LessonMatchesItsGoldenDump) {
  const fs::path source(VELDOR_SOURCE_DIR);
  const auto compiled = driver::RunInProcess(FileContents(source / "examples" / "lesson.txt"));
  ASSERT_EQ(compiled.exitStatus, 0);
  EXPECT_EQ(DumpOf(compiled.adventure),
            FileContents(source / "tests" / "tool" / "golden" / "lesson.dump"));
}

TEST(Dump, ShowsTextsEscapedAndLandingsOfEveryJump) {
  const auto compiled = testing::Compile(std::string("L: IF GEARUP() PRINT \"a\nb") + '\0' +
                                         "\\\" ELSE GOTO L ENDIF GOSUB END END:\r\n");
  ASSERT_EQ(compiled.exitStatus, 0) << compiled.console;
  EXPECT_EQ(DumpOf(compiled.adventure),
            "0000  01 00 08 00 16 00 0F 00  IF GEARUP() -> 0016 <GOTO>\n"
            "0008  04 00 12 00 61 0A 62 00  PRINT \"a\\nb\\0\\\\\"\n"
            "0010  5C 00\n"
            "0012  02 00 1A 00              ELSE -> 001A <GOSUB>\n"
            "0016  02 00 00 00              GOTO L0000 -> 0000 <IF>\n"
            "001A  08 00 20 00 20 00        GOSUB L0020 -> 0020 <end of file>\n");
}

TEST(Dump, ShowsTheRecordsThatDecodedBeforeARefusal) {
  // RETURN, a GOTO into the middle of the next record, then Opcode 12.
  EXPECT_EQ(DumpOf(testing::Hex("09 00 04 00 02 00 0A 00 0F 00 0C 00 0C 00 04 00")),
            "0000  09 00 04 00              RETURN\n"
            "0004  02 00 0A 00              GOTO L000A -> 000A <inside a record>\n"
            "0008  0F 00 0C 00              RESET\n");
  EXPECT_EQ(DumpOf(testing::Hex("02 00 08 00 0F 00")),
            "0000  02 00 08 00              GOTO L0008 -> 0008 <past the end of the file>\n");
}

}  // namespace
}  // namespace veldor::tool
