// The name an author most likely meant by a word that names nothing: the
// nearest of the known names by Damerau-Levenshtein distance, compared
// without regard to letter case, as every lookup of the language compares.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace veldor::tool {

// The number of insertions, deletions, substitutions and transpositions of
// two adjacent characters that turn `first` into `second`, letter case
// ignored.
std::size_t EditDistance(std::string_view first, std::string_view second);

// The nearest of `names` to `word` within reach: at most one edit away for a
// name of up to four characters, at most two for a longer one; of names
// equally near, the first. None when no name is within reach, or when the
// word is one of them.
std::optional<std::string_view> NearestName(std::string_view word,
                                            std::span<const std::string_view> names);

}  // namespace veldor::tool
