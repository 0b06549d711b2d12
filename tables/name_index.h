// Finding a row of a constant table by its name, built with the table at
// compile time.
//
// The index is a hash table of row numbers, open-addressed. Its hash ignores
// the case bit of every byte, so one index serves both ways of looking a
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
      heads_[row] = HeadOf(names[row]);
      letters_[row] = CapitalLetterBits(heads_[row]);
      if (names[row].empty()) continue;
      std::size_t slot = SlotOf(heads_[row], names[row].size());
      while (slots_[slot] != kEmpty) slot = (slot + 1) % Slots;
      slots_[slot] = static_cast<std::int16_t>(row);
    }
  }

  // The row whose name equals `word`, or kNameNotFound.
  constexpr int Find(std::string_view word) const {
    return Probe(word, [&](std::size_t row, std::uint64_t head) {
      return head == heads_[row] && names_[row] == word;
    });
  }

  // The row whose name equals `word` upper-cased, or kNameNotFound. The
  // heads agree where they differ only in the case bit of the name's
  // letters; only the characters after the eighth are left to compare.
  constexpr int FindUpperCased(std::string_view word) const {
    return Probe(word, [&](std::size_t row, std::uint64_t head) {
      return ((head ^ heads_[row]) & ~letters_[row]) == 0 &&
             (word.size() <= kHeadLength ||
              EqualsUpperCase(word.substr(kHeadLength), names_[row].substr(kHeadLength)));
    });
  }

 private:
  static constexpr std::int16_t kEmpty = -1;
  static constexpr std::size_t kHeadLength = 8;

  // A word's first eight characters (all of a shorter one) as one number, as
  // they stand.
  static constexpr std::uint64_t HeadOf(std::string_view word) {
    return PackedBytes(word.data(), std::min(word.size(), kHeadLength));
  }

  // The slot of a head and length. The case bit of every byte is set first,
  // so that a word and its upper-cased form share their slot, without making
  // the upper-cased form; among the names of a table the heads differ often
  // enough for a slot or two of probing.
  static constexpr std::size_t SlotOf(std::uint64_t head, std::size_t length) {
    constexpr int kSlotBits = std::countr_zero(Slots);
    return static_cast<std::size_t>((((head | kCaseBits) ^ length) * 0x9E3779B97F4A7C15u) >>
                                    (64 - kSlotBits));
  }

  // The rows whose slots the word's head leads to, as long as the name's
  // length is the word's, are handed to `match` with the word's head.
  template <typename Match>
  constexpr int Probe(std::string_view word, Match match) const {
    const std::uint64_t head = HeadOf(word);
    for (std::size_t slot = SlotOf(head, word.size()); slots_[slot] != kEmpty;
         slot = (slot + 1) % Slots) {
      const auto row = static_cast<std::size_t>(slots_[slot]);
      if (names_[row].size() == word.size() && match(row, head)) return static_cast<int>(row);
    }
    return kNameNotFound;
  }

  std::array<std::string_view, Rows> names_;
  std::array<std::uint64_t, Rows> heads_{};
  std::array<std::uint64_t, Rows> letters_{};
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
