// The helpers the other tests stand on: test data that is mistyped must stop
// the test instead of turning silently into other bytes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "test_support.h"

namespace veldor {
namespace {

using testing::Hex;
using testing::HexOf;

TEST(HexHelper, ReadsBytesInGroupsSeparatedByBlanks) {
  EXPECT_EQ(HexOf(Hex("")), "");
  EXPECT_EQ(HexOf(Hex("0a 00  FF")), "0A 00 FF");
  EXPECT_EQ(HexOf(Hex(" 0A0B 0c ")), "0A 0B 0C");
}

TEST(HexHelper, RefusesMalformedData) {
  for (std::string_view text : {"0", "0A 0", "0A0 B0", "0A 0G", "0A,0B", "0x0A", "0A\t0B", "0A-"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Hex(text), std::invalid_argument);
  }
}

}  // namespace
}  // namespace veldor
