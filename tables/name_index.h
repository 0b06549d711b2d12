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

// What a look-up gives when no row has the name.
inline constexpr int kNameNotFound = -1;

template <std::size_t Rows, std::size_t Slots>
class NameIndex {
  static_assert((Slots & (Slots - 1)) == 0, "the slots are a power of two");
  static_assert(Rows < Slots, "room for every row and an empty slot");

 public:
  // Indexes `names`, a row's name or "" for a row that is never selected.
  constexpr explicit NameIndex(const std::array<std::string_view, Rows>& names) : names_(names) {
    slots_.fill(kEmpty);
    for (std::size_t row = 0; row < Rows; ++row) {
      if (names[row].empty()) continue;
      std::size_t slot = SlotOf(names[row]);
      while (slots_[slot] != kEmpty) slot = (slot + 1) % Slots;
      slots_[slot] = static_cast<std::int16_t>(row);
    }
  }

  // The row whose name equals `word`, or kNameNotFound.
  constexpr int Find(std::string_view word) const {
    return Probe(word, [](std::string_view name, std::string_view text) { return name == text; });
  }

  // The row whose name equals `word` upper-cased, or kNameNotFound.
  constexpr int FindUpperCased(std::string_view word) const {
    return Probe(word, [](std::string_view name, std::string_view text) {
      return EqualsUpperCase(text, name);
    });
  }

 private:
  static constexpr std::int16_t kEmpty = -1;

  // The length and four of the characters, which tell the names of each
  // table apart well enough for a slot or two of probing; the comparison
  // settles it. Clearing bit 5 of a character maps 'a' to 'z' onto 'A' to
  // 'Z' (and a few other characters onto each other, which only costs a
  // probe), so a word and its upper-cased form share their slot.
  static constexpr std::size_t SlotOf(std::string_view word) {
    if (word.empty()) return 0;
    const auto at = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(word[i]) & 0xDFu);
    };
    const std::size_t last = word.size() - 1;
    const std::uint32_t mixed = static_cast<std::uint32_t>(word.size()) * 0x1F + at(0) * 0x3B +
                                at(last < 1 ? last : 1) * 0x65 + at(word.size() / 2) * 0x97 +
                                at(last) * 0x0D;
    return (mixed * 0x9E3779B1u >> 16) % Slots;
  }

  template <typename Equal>
  constexpr int Probe(std::string_view word, Equal equal) const {
    for (std::size_t slot = SlotOf(word); slots_[slot] != kEmpty; slot = (slot + 1) % Slots) {
      const std::int16_t row = slots_[slot];
      if (equal(names_[static_cast<std::size_t>(row)], word)) return row;
    }
    return kNameNotFound;
  }

  std::array<std::string_view, Rows> names_;
  std::array<std::int16_t, Slots> slots_{};
};

// The index of `names` in a hash table of `Slots` slots.
template <std::size_t Slots, std::size_t Rows>
constexpr NameIndex<Rows, Slots> IndexNames(const std::array<std::string_view, Rows>& names) {
  return NameIndex<Rows, Slots>(names);
}

// The names of a table's rows, in the rows' order.
template <typename Row, std::size_t Rows, typename Name>
constexpr std::array<std::string_view, Rows> NamesOf(const std::array<Row, Rows>& table,
                                                     Name name) {
  std::array<std::string_view, Rows> names{};
  for (std::size_t row = 0; row < Rows; ++row) names[row] = name(table[row]);
  return names;
}

}  // namespace veldor::tables
