#include "codegen/variables.h"

#include <algorithm>
#include <string>

#include "codegen/context.h"
#include "codegen/operands.h"
#include "common/errors.h"
#include "common/text.h"
#include "source/numbers.h"
#include "tables/name_index.h"
#include "tables/variable_table.h"

namespace veldor::codegen {

namespace {

constexpr std::string_view kMemoryPrefix = "MEM[";
constexpr std::uint16_t kNotFoundPattern = 0xFFFF;

constexpr auto kVariableNames = tables::IndexNames<1024>(
    tables::NamesOf(tables::kVariableTable, [](const tables::Variable& v) { return v.name; }));

// True when `word` begins with MEM[ in either case. Its four bytes are
// compared as one number: setting 0x20 in the bytes of M, E and M leaves
// 'm', 'e' and 'm' only where they were one of those letters in either case,
// and '[' is compared as it stands.
bool StartsWithMemoryPrefix(std::string_view word) {
  static_assert(kMemoryPrefix.size() == 4);
  if (word.size() < kMemoryPrefix.size()) return false;
  constexpr std::uint64_t kLowerCaseBits = 0x00202020;
  constexpr std::uint64_t kLowerCasePrefix = LittleEndianBytes<4>("mem[");
  return (LittleEndianBytes<4>(word.data()) | kLowerCaseBits) == kLowerCasePrefix;
}

std::optional<std::uint16_t> AddressAt(int row) {
  if (row == tables::kNameNotFound) return std::nullopt;
  return tables::kVariableTable[static_cast<std::size_t>(row)].address;
}

// The characters of n in MEM[n]; `rest` is the word after "MEM[". Letter
// case does not matter to them: an integer's hexadecimal digits read the same
// in either case, and any other letter is wrong in both. Where the ']' is in
// the word, they are a view into it; where they run on into further words,
// they are kept in `kept`.
std::string_view CollectMemoryIndex(source::Scanner& scanner, std::string_view rest,
                                    std::string& kept) {
  const std::size_t close = rest.find(']');
  if (close != std::string_view::npos) return rest.substr(0, close);

  // The reference goes on in the next word, maybe on a later line, so what
  // either word holds is kept before the scanner reads on.
  kept = rest;
  const std::string_view next = RequireWord(scanner);
  if (!next.empty() && next.back() == ']') {
    kept += next.substr(0, next.size() - 1);
    return kept;
  }
  // A word without a final ']' replaces what was collected, and the ']' must
  // follow on its own: it is kept before that character is looked for.
  kept = next;
  scanner.ExpectChar(']');
  return kept;
}

}  // namespace

std::optional<std::uint16_t> LookupVariable(std::string_view name) {
  return AddressAt(kVariableNames.Find(name));
}

std::optional<std::uint16_t> LookupVariableUpperCased(std::string_view word) {
  return AddressAt(kVariableNames.FindUpperCased(word));
}

namespace {

// `ResolveVariable` for a word that begins with MEM[. Out of line: a name,
// the commoner word, does not pay for the frame of the text kept here.
[[gnu::noinline]] ResolvedVariable ResolveMemoryReference(source::Scanner& scanner,
                                                          std::string_view word,
                                                          SourceSpan wordSpan) {
  std::string kept;
  const std::string_view index =
      CollectMemoryIndex(scanner, word.substr(kMemoryPrefix.size()), kept);
  // The reference runs from MEM to its ']', over as many words as it took.
  const SourceSpan span{wordSpan.begin, std::max(wordSpan.end, scanner.ConsumedEnd())};
  const auto value = source::ParseInteger(index);
  if (!value) RaiseErrorAt(ErrorCode::kBadConstant, span);
  const auto address = static_cast<std::uint16_t>(*value);
  if (address == kNotFoundPattern) return {std::nullopt, span, true};
  // Only an observer is told n as written; a plain run does not read it twice.
  const std::int64_t written =
      scanner.observer() != nullptr ? *source::ParseWrittenInteger(index) : 0;
  return {address, span, true, written};
}

}  // namespace

ResolvedVariable ResolveVariable(source::Scanner& scanner, std::string_view word,
                                 SourceSpan wordSpan) {
  if (!StartsWithMemoryPrefix(word)) return {LookupVariableUpperCased(word), wordSpan, false};
  return ResolveMemoryReference(scanner, word, wordSpan);
}

void NoteVariable(const Context& context, const ResolvedVariable& variable) {
  NoteToken(
      context,
      variable.memoryReference ? source::TokenKind::kMemoryReference : source::TokenKind::kVariable,
      variable.span, *variable.address, static_cast<double>(variable.writtenIndex));
}

}  // namespace veldor::codegen
