#include "tool/format_pieces.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "source/scanner.h"

namespace veldor::tool::format {

namespace {

using source::TokenKind;

// What a piece is to the compiler, which decides what may stand beside it.
enum class Role : std::uint8_t {
  kWord,        // read up to the next delimiter, so a piece touching it would join it
  kOpen,        // '('
  kClose,       // ')'
  kComma,
  kColon,       // the ':' of ":="
  kEquals,      // the '=' of ":="
  kText,        // a quoted text, quotes included
  kKey,         // a key: from its opening quote (or its first digit) on
  kKeyClose,    // the closing quote of a key whose character stands on an earlier line
  kOperator,
  kRemark,
  kOther,       // any other character the statement consumed
};

struct Piece {
  std::string text;
  Role role;
  SourceSpan source;
};

bool ReadFromTheSameLine(Role role) {
  // A key and an operator are read from the current line only, and a remark
  // belongs to the line of the statement it follows.
  return role == Role::kKey || role == Role::kOperator || role == Role::kRemark;
}

bool JoinsAWord(Role role) { return role == Role::kWord || role == Role::kKey; }

// The canonical blanks: none inside parentheses or before ',', one after
// ',', around ":=" and around each operator, none between ':' and '=' or
// before a key's closing quote.
bool CanonicalBlank(Role before, Role after) {
  if (before == Role::kOpen) return false;
  if (after == Role::kOpen || after == Role::kClose || after == Role::kComma ||
      after == Role::kKeyClose)
    return false;
  return !(before == Role::kColon && after == Role::kEquals);
}

std::size_t LineEndsBetween(std::string_view script, std::uint64_t from, std::uint64_t to) {
  return static_cast<std::size_t>(
      std::count(script.begin() + static_cast<std::ptrdiff_t>(from),
                 script.begin() + static_cast<std::ptrdiff_t>(to), '\r'));
}

std::string_view BytesOf(std::string_view script, SourceSpan span) {
  return script.substr(span.begin, span.end - span.begin);
}

SourceSpan SpanOf(const SeenToken& token) {
  return {token.range.begin.offset, token.range.end.offset};
}

Role PunctuationRole(std::uint32_t ch) {
  switch (ch) {
    case '(': return Role::kOpen;
    case ')': return Role::kClose;
    case ',': return Role::kComma;
    case ':': return Role::kColon;
    case '=': return Role::kEquals;
    default: return Role::kOther;
  }
}

// A memory reference may be spread over words and lines ("MEM[ 12 ]"): each
// word stays a word, since how the words split decides the address. The
// first is the variable word and upper-cased as the compiler does; the
// words after it are read as they stand (the caller upper-cases the first).
void AddMemoryReference(std::string_view script, const SeenToken& token,
                        std::vector<Piece>& pieces) {
  const SourceSpan whole = SpanOf(token);
  std::uint64_t at = whole.begin;
  while (at < whole.end) {
    const char ch = script[at];
    if (source::IsBlank(ch) || ch == '\r') {
      // An LF right after a CR belongs to the line end; any other is a character.
      at += (ch == '\r' && at + 1 < whole.end && script[at + 1] == '\n') ? 2 : 1;
      continue;
    }
    const std::uint64_t start = at;
    while (at < whole.end && !source::IsBlank(script[at]) && script[at] != '\r') ++at;
    pieces.push_back({std::string(BytesOf(script, {start, at})), Role::kWord, {start, at}});
  }
}

// The pieces of the tokens, or false when they do not fit together.
bool AddTokens(std::string_view script, std::span<const SeenToken> tokens,
               std::vector<Piece>& pieces) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const SeenToken& token = tokens[i];
    const SourceSpan span = SpanOf(token);
    switch (token.kind) {
      case TokenKind::kKeyword:
      case TokenKind::kCondition:
      case TokenKind::kVariable:
        pieces.push_back({UpperCase(BytesOf(script, span)), Role::kWord, span});
        break;
      case TokenKind::kMemoryReference: {
        const std::size_t before = pieces.size();
        AddMemoryReference(script, token, pieces);
        if (pieces.size() == before) return false;
        pieces[before].text = UpperCase(pieces[before].text);
        break;
      }
      case TokenKind::kKey:  // a key written as an integer
        pieces.push_back({std::string(BytesOf(script, span)), Role::kKey, span});
        break;
      case TokenKind::kOperator:
        pieces.push_back({std::string(BytesOf(script, span)), Role::kOperator, span});
        break;
      case TokenKind::kPunctuation: {
        if (token.value != '"') {
          pieces.push_back({std::string(BytesOf(script, span)), PunctuationRole(token.value), span});
          break;
        }
        // A quoted text or a quoted key: the opening quote, what it encloses,
        // the closing quote.
        if (i + 2 >= tokens.size() || tokens[i + 2].kind != TokenKind::kPunctuation ||
            tokens[i + 2].value != '"')
          return false;
        const SeenToken& inside = tokens[i + 1];
        const SourceSpan closing = SpanOf(tokens[i + 2]);
        if (inside.kind == TokenKind::kText) {
          pieces.push_back({std::string(BytesOf(script, {span.begin, closing.end})), Role::kText,
                            {span.begin, closing.end}});
        } else if (inside.kind == TokenKind::kKey) {
          // A key's closing quote may stand on a later line; on the key's own
          // line the key stays as written, blanks inside the quotes included.
          const SourceSpan key{span.begin, inside.range.end.offset};
          if (LineEndsBetween(script, key.end, closing.begin) == 0) {
            pieces.push_back({std::string(BytesOf(script, {key.begin, closing.end})), Role::kKey,
                              {key.begin, closing.end}});
          } else {
            pieces.push_back({std::string(BytesOf(script, key)), Role::kKey, key});
            pieces.push_back({"\"", Role::kKeyClose, closing});
          }
        } else {
          return false;
        }
        i += 2;
        break;
      }
      case TokenKind::kLabelDefinition:
      case TokenKind::kLabelReference:
      case TokenKind::kNumber:
      case TokenKind::kFrequency:
      case TokenKind::kInteger:
      case TokenKind::kDigitCode:
      case TokenKind::kText:
        pieces.push_back({std::string(BytesOf(script, span)), Role::kWord, span});
        break;
    }
  }
  return true;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && source::IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::optional<Pieces> StatementPieces(std::string_view script, const StatementSource& statement) {
  std::vector<Piece> pieces;
  if (!AddTokens(script, statement.tokens, pieces) || pieces.empty()) return std::nullopt;
  if (statement.remark)
    pieces.push_back({WithoutTrailingBlanks(BytesOf(script, *statement.remark)), Role::kRemark,
                      *statement.remark});

  Pieces laid;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    laid.texts.push_back(pieces[i].text);
    if (i == 0) continue;
    const Piece& before = pieces[i - 1];
    const Piece& after = pieces[i];
    Joint joint;
    joint.sameLine = ReadFromTheSameLine(after.role);
    joint.blankNeeded = JoinsAWord(before.role) && !source::IsTokenDelimiter(after.text.front());
    joint.blankCanonical = CanonicalBlank(before.role, after.role);
    if (statement.assignment)
      joint.lineEnds = LineEndsBetween(script, before.source.end, after.source.begin);
    laid.joints.push_back(joint);
  }
  return laid;
}

}  // namespace veldor::tool::format
