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

#include <algorithm>
#include <array>
#include <bit>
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
      keys_[row] = KeyOf(names[row]);
      if (names[row].empty()) continue;
      std::size_t slot = SlotOf(keys_[row], names[row].size());
      while (slots_[slot] != kEmpty) slot = (slot + 1) % Slots;
      slots_[slot] = static_cast<std::int16_t>(row);
    }
  }

  // The row whose name equals `word`, or kNameNotFound.
  constexpr int Find(std::string_view word) const {
    return Probe(word, [](std::string_view name, std::string_view text) { return name == text; });
  }

  // The row whose name equals `word` upper-cased, or kNameNotFound. Where the
  // keys agree, only the characters after the eighth are left to compare.
  constexpr int FindUpperCased(std::string_view word) const {
    return Probe(word, [](std::string_view name, std::string_view text) {
      return text.size() <= kKeyLength ||
             EqualsUpperCase(text.substr(kKeyLength), name.substr(kKeyLength));
    });
  }

 private:
  static constexpr std::int16_t kEmpty = -1;
  static constexpr std::size_t kKeyLength = 8;

  // A word's first eight characters (all of a shorter one) upper-cased, as
  // one number: a word and its upper-cased form share their key, and so
  // their slot. Among the names of a table they differ often enough for a
  // slot or two of probing.
  static constexpr std::uint64_t KeyOf(std::string_view word) {
    return UpperCaseBytes(PackedBytes(word.data(), std::min(word.size(), kKeyLength)));
  }

  static constexpr std::size_t SlotOf(std::uint64_t key, std::size_t length) {
    constexpr int kSlotBits = std::countr_zero(Slots);
    return static_cast<std::size_t>(((key ^ length) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
  }

  // The rows whose slots the word's key leads to, as long as the name's
  // length and key are the word's, are handed to `equal` for the rest.
  template <typename Equal>
  constexpr int Probe(std::string_view word, Equal equal) const {
    const std::uint64_t key = KeyOf(word);
    for (std::size_t slot = SlotOf(key, word.size()); slots_[slot] != kEmpty;
         slot = (slot + 1) % Slots) {
      const auto row = static_cast<std::size_t>(slots_[slot]);
      if (keys_[row] == key && names_[row].size() == word.size() && equal(names_[row], word))
        return static_cast<int>(row);
    }
    return kNameNotFound;
  }

  std::array<std::string_view, Rows> names_;
  std::array<std::uint64_t, Rows> keys_{};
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
