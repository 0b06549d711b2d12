#include "codegen/variables.h"

#include <algorithm>
#include <string>

#include "codegen/context.h"
#include "codegen/operands.h"
#include "common/errors.h"
#include "source/numbers.h"
#include "tables/variable_table.h"

namespace veldor::codegen {

namespace {

constexpr std::string_view kMemoryPrefix = "MEM[";
constexpr std::uint16_t kNotFoundPattern = 0xFFFF;

// The VariableTable sorted by name, for a binary search. The names are
// unique, so this finds what a scan of the table in its own order finds.
constexpr auto kVariablesByName = [] {
  auto sorted = tables::kVariableTable;
  std::sort(sorted.begin(), sorted.end(),
            [](const tables::Variable& a, const tables::Variable& b) { return a.name < b.name; });
  return sorted;
}();

// The characters of n in MEM[n]; `rest` is the word after "MEM[".
std::string CollectMemoryIndex(source::Scanner& scanner, std::string_view rest) {
  const std::size_t close = rest.find(']');
  if (close != std::string_view::npos) return std::string(rest.substr(0, close));

  // The reference goes on in the next word, maybe on a later line.
  std::string next = RequireWord(scanner);
  if (!next.empty() && next.back() == ']') {
    next.pop_back();
    return std::string(rest) + next;
  }
  // A word without a final ']' replaces what was collected, and the ']' must
  // follow on its own.
  scanner.ExpectChar(']');
  return next;
}

}  // namespace

std::optional<std::uint16_t> LookupVariable(std::string_view name) {
  const auto* found = std::lower_bound(
      kVariablesByName.begin(), kVariablesByName.end(), name,
      [](const tables::Variable& entry, std::string_view key) { return entry.name < key; });
  if (found == kVariablesByName.end() || found->name != name) return std::nullopt;
  return found->address;
}

ResolvedVariable ResolveVariable(source::Scanner& scanner, std::string_view word,
                                 SourceSpan wordSpan) {
  if (!word.starts_with(kMemoryPrefix)) return {LookupVariable(word), wordSpan, false};
  const std::string index = CollectMemoryIndex(scanner, word.substr(kMemoryPrefix.size()));
  // The reference runs from MEM to its ']', over as many words as it took.
  const SourceSpan span{wordSpan.begin, std::max(wordSpan.end, scanner.ConsumedEnd())};
  const auto value = source::ParseInteger(index);
  if (!value) RaiseErrorAt(ErrorCode::kBadConstant, span);
  const auto address = static_cast<std::uint16_t>(*value);
  if (address == kNotFoundPattern) return {std::nullopt, span, true};
  // Only an observer is told n as written; a plain run does not read it twice.
  const std::int64_t written = scanner.observer() != nullptr ? *source::ParseWrittenInteger(index) : 0;
  return {address, span, true, written};
}

void NoteVariable(const Context& context, const ResolvedVariable& variable) {
  NoteToken(context,
            variable.memoryReference ? source::TokenKind::kMemoryReference
                                     : source::TokenKind::kVariable,
            variable.span, *variable.address, static_cast<double>(variable.writtenIndex));
}

}  // namespace veldor::codegen
