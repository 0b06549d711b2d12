// Finding a row of a constant table by its name, built with the table at
// compile time.
//
// The index is a hash table of row numbers, open-addressed. Its hash folds
// 'a' to 'z' as UpperCase does, so one index serves both ways of looking a
// word up: exactly (the word must equal the name) and as the word would read
// upper-cased (without making that upper-cased copy). The names are unique
// and upper case, so either way finds what a scan of the rows in their order
// would find.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text.h"

namespace veldor::tables {

template <std::size_t Slots>
class NameIndex {
  static_assert((Slots & (Slots - 1)) == 0, "the slots are a power of two");

 public:
  static constexpr int kNotFound = -1;

  // Indexes `names`, a row's name or "" for a row that is never selected.
  template <std::size_t Rows>
  constexpr explicit NameIndex(const std::array<std::string_view, Rows>& names) {
    static_assert(Rows < Slots, "room for every row and an empty slot");
    for (std::size_t row = 0; row < Rows; ++row) {
      if (names[row].empty()) continue;
      std::size_t slot = SlotOf(names[row]);
      while (rows_[slot] != kEmpty) slot = (slot + 1) % Slots;
      rows_[slot] = static_cast<std::int16_t>(row);
      names_[slot] = names[row];
    }
  }

  // The row whose name equals `word`, or kNotFound.
  constexpr int Find(std::string_view word) const {
    return Probe(word, [](std::string_view name, std::string_view text) { return name == text; });
  }

  // The row whose name equals `word` upper-cased, or kNotFound.
  constexpr int FindUpperCased(std::string_view word) const {
    return Probe(word, [](std::string_view name, std::string_view text) {
      return EqualsUpperCase(text, name);
    });
  }

 private:
  static constexpr std::int16_t kEmpty = -1;

  static constexpr std::size_t SlotOf(std::string_view word) {
    std::uint32_t hash = static_cast<std::uint32_t>(word.size());
    for (const char ch : word) hash = hash * 31 + static_cast<unsigned char>(UpperCase(ch));
    return (hash * 0x9E3779B1u >> 16) % Slots;
  }

  template <typename Equal>
  constexpr int Probe(std::string_view word, Equal equal) const {
    for (std::size_t slot = SlotOf(word); rows_[slot] != kEmpty; slot = (slot + 1) % Slots)
      if (equal(names_[slot], word)) return rows_[slot];
    return kNotFound;
  }

  std::array<std::int16_t, Slots> rows_ = Filled();
  std::array<std::string_view, Slots> names_{};

  static constexpr std::array<std::int16_t, Slots> Filled() {
    std::array<std::int16_t, Slots> rows{};
    rows.fill(kEmpty);
    return rows;
  }
};

// The names of a table's rows, in the rows' order.
template <typename Row, std::size_t Rows, typename Name>
constexpr std::array<std::string_view, Rows> NamesOf(const std::array<Row, Rows>& table,
                                                     Name name) {
  std::array<std::string_view, Rows> names{};
  for (std::size_t row = 0; row < Rows; ++row) names[row] = name(table[row]);
  return names;
}

}  // namespace veldor::tables
