// Scripts made from a seeded random mix, so that the benchmark's data does
// not flatter the compiler: no line repeats in a cycle the branch predictor
// learns, and every statement, condition and operand form is as likely as
// any other.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace veldor::bench {

// splitmix64: the same numbers from a seed on every host and library, where
// the distributions of <random> differ between standard libraries.
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // A number from 0 to count - 1, each as likely.
  std::uint64_t Below(std::uint64_t count) { return Next() % count; }
  // A number from low to high, both included.
  std::uint64_t Between(std::uint64_t low, std::uint64_t high) {
    return low + Below(high - low + 1);
  }

 private:
  std::uint64_t state_;
};

// The seeds the benchmark's scripts are made from.
inline constexpr std::uint64_t kRemarkSeed = 20261231;
inline constexpr std::uint64_t kMixSeed = 65535;

// Counts of what a mixed script holds, by statement word (keywords, "ELSE",
// "ENDIF", ":=" for an assignment, ":" for a label definition) and by
// condition name.
struct MixHistogram {
  std::map<std::string, std::uint64_t> statements;
  std::map<std::string, std::uint64_t> conditions;
  std::map<std::string, std::uint64_t> operands;

  void Add(const MixHistogram& other);
};

// The largest script of the mix: it compiles to exactly `adventureBytes`
// bytes. Its statements are drawn with even odds over the keywords and the
// assignment, its IFs' conditions over the condition names, and each
// operand over the forms its kind may take; IFs nest, jumps go forward and
// back to labels, and assignments take every shape: from one operand to
// five, onto a memory reference, with the ":=" split by a blank, and with an
// operator that carries the expression onto the next line. `histogram`
// receives what it holds.
std::string MixedScript(std::uint64_t seed, std::size_t adventureBytes, MixHistogram& histogram);

// One line of the remarks script (without its line end): a tenth of them
// blank, the rest "; " and 2 to 14 words of a random vocabulary of 5,000
// words of 1 to 9 letters and digits, each indented by 0, 2, 4 or 8 spaces.
class RemarkLines {
 public:
  explicit RemarkLines(std::uint64_t seed);
  std::string Next();

 private:
  SeededRandom random_;
  std::string vocabulary_[5000];
};

}  // namespace veldor::bench
