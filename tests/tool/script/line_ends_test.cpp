// The tools' view of a script's line ends: the scripts veldor refuses for
// LF-only line ends, exactly those, and their conversion to CR LF and back.
#include <gtest/gtest.h>

#include <string>

#include "tool/script/compilation.h"
#include "tool/script/line_ends.h"

namespace veldor::tool {
namespace {

// Each script passes through the detector, the compiler and the converters, which must agree that
// what follows a Ctrl-Z does not count: "reset\n\x1A\r\n" is LF-only although a CR comes later,
// and its tail is left alone.
TEST(LineEnds, LfOnlyAsTheCompilerRefusesAndConvertedBothWays) {
  const struct {
    const char* name;
    std::string script;
    bool lfOnly;
    std::string crLf;  // WithCrLfLineEnds
  } cases[] = {
      {"LF-only lines", "reset\nmenu\n", true, "reset\r\nmenu\r\n"},
      {"one LF", "\n", true, "\r\n"},
      {"LFs in a row", "reset\n\n\nmenu", true, "reset\r\n\r\n\r\nmenu"},
      {"up to a Ctrl-Z, then as it is", "reset\n\x1A\nmenu\n", true, "reset\r\n\x1A\nmenu\n"},
      {"a CR only after the Ctrl-Z", "reset\n\x1A\r\n", true, "reset\r\n\x1A\r\n"},
      {"an LF past the 255th character", std::string(300, ' ') + "\nreset", true,
       std::string(300, ' ') + "\r\nreset"},
      {"CR LF lines", "reset\r\nmenu\r\n", false, "reset\r\nmenu\r\n"},
      {"a lone LF among CR LF lines", "reset\nmenu\r\n", false, "reset\nmenu\r\n"},
      {"one CR at the very end", "reset\nmenu\r", false, "reset\nmenu\r"},
      {"no line end", "reset", false, "reset"},
      {"empty", "", false, ""},
      {"a Ctrl-Z first", "\x1A\nreset\n", false, "\x1A\nreset\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasLfOnlyLineEnds(c.script), c.lfOnly);
    const Compilation compiled = Compile(c.script);
    // A script that fails with some other code counts as false here, just as one that compiles
    // does, so the rows need not be valid scripts.
    EXPECT_EQ(
        compiled.diagnostic && compiled.diagnostic->diagnostic.code == ErrorCode::kLineEndsLfOnly,
        c.lfOnly);
    EXPECT_EQ(WithCrLfLineEnds(c.script), c.crLf);
    EXPECT_FALSE(HasLfOnlyLineEnds(WithCrLfLineEnds(c.script)));
    // Only these rows can be turned back: the others come out of WithCrLfLineEnds unchanged, so
    // "reset\r\nmenu\r\n" was never an LF script to return to.
    if (c.lfOnly) {
      EXPECT_EQ(WithLfLineEnds(c.crLf), c.script);
    }
  }
}

}  // namespace
}  // namespace veldor::tool
