#include <gtest/gtest.h>

#include "driver/in_process.h"

namespace veldor {
namespace {

TEST(Smoke, EofRecord) {
  const auto result = driver::RunInProcess("EOF");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.adventure, (std::vector<std::uint8_t>{0, 0, 4, 0}));
}

}  // namespace
}  // namespace veldor
