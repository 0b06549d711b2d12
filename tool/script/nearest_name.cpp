#include "tool/script/nearest_name.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/text.h"

namespace veldor::tool {

namespace {

constexpr std::size_t kShortName = 4;
constexpr std::size_t kReachOfShort = 1;
constexpr std::size_t kReachOfLong = 2;

}  // namespace

// The unrestricted distance (a transposed pair may be edited further), by the
// algorithm of Lowrance and Wagner over a table with a border row and column.
std::size_t EditDistance(std::string_view first, std::string_view second) {
  const std::string a = UpperCase(first);
  const std::string b = UpperCase(second);
  const std::size_t rows = a.size() + 2;
  const std::size_t columns = b.size() + 2;
  const std::size_t infinity = a.size() + b.size();
  std::vector<std::size_t> table(rows * columns);
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
    return table[i * columns + j];
  };
  at(0, 0) = infinity;
  for (std::size_t i = 0; i <= a.size(); ++i) {
    at(i + 1, 0) = infinity;
    at(i + 1, 1) = i;
  }
  for (std::size_t j = 0; j <= b.size(); ++j) {
    at(0, j + 1) = infinity;
    at(1, j + 1) = j;
  }
  std::array<std::size_t, 256> lastRow{};  // per character: the last row of a that held it
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t lastColumn = 0;  // the last column of b in this row that matched
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t k = lastRow[static_cast<unsigned char>(b[j - 1])];
      const std::size_t l = lastColumn;
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      if (cost == 0) lastColumn = j;
      at(i + 1, j + 1) = std::min({at(i, j) + cost, at(i + 1, j) + 1, at(i, j + 1) + 1,
                                   at(k, l) + (i - k - 1) + 1 + (j - l - 1)});
    }
    lastRow[static_cast<unsigned char>(a[i - 1])] = i;
  }
  return at(a.size() + 1, b.size() + 1);
}

std::optional<std::string_view> NearestName(std::string_view word,
                                            std::span<const std::string_view> names) {
  std::optional<std::string_view> nearest;
  std::size_t best = kReachOfLong + 1;
  for (const std::string_view name : names) {
    if (name.empty()) continue;
    const std::size_t reach = name.size() <= kShortName ? kReachOfShort : kReachOfLong;
    const std::size_t distance = EditDistance(word, name);
    if (distance == 0) return std::nullopt;
    if (distance <= reach && distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

}  // namespace veldor::tool
