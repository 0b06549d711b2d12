#include "tool/format/statement_pieces.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "source/scanner.h"

namespace veldor::tool::format {

namespace {

using source::TokenKind;

// What a piece is to the compiler, which decides what may stand beside it.
enum class Role : std::uint8_t {
  kWord,   // read up to the next delimiter, so a piece touching it would join it
  kOpen,   // '('
  kClose,  // ')'
  kComma,
  kColon,     // the ':' of ":="
  kEquals,    // the '=' of ":="
  kText,      // a quoted text, quotes included
  kKey,       // a key, quoted or an integer (a word, then)
  kKeyClose,  // the closing quote of a key whose character stands on an earlier line
  kOperator,
  kRemark,
  kOther,  // any other character the statement consumed
};

struct Piece {
  std::string text;
  Role role;
  SourceSpan source;
  std::size_t statement = 0;  // which of the statements it belongs to
};

bool ReadFromTheSameLine(Role role) {
  // A key and an operator are read from the current line only, and a remark
  // belongs to the line of the statement it follows.
  return role == Role::kKey || role == Role::kOperator || role == Role::kRemark;
}

// A word, or a key written as an integer: what touches it becomes part of it.
// (A quoted key ends in its quote, and only ')' or its quote follows it.)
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
  return static_cast<std::size_t>(std::count(script.begin() + static_cast<std::ptrdiff_t>(from),
                                             script.begin() + static_cast<std::ptrdiff_t>(to),
                                             '\r'));
}

std::string_view BytesOf(std::string_view script, SourceSpan span) {
  return script.substr(span.begin, span.end - span.begin);
}

SourceSpan SpanOf(const SeenToken& token) {
  return {token.range.begin.offset, token.range.end.offset};
}

Piece AsWritten(std::string_view script, SourceSpan span, Role role) {
  return {std::string(BytesOf(script, span)), role, span};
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
// word stays a word, since how the words split decides the address. They
// are added as written; the caller upper-cases the first, the variable word
// that the compiler upper-cases too.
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
    pieces.push_back(AsWritten(script, {start, at}, Role::kWord));
  }
}

// A quoted text or key: the opening quote, what it encloses, the closing
// quote; false when the tokens are not that.
bool AddQuoted(std::string_view script, const SeenToken& opening, const SeenToken& inside,
               const SeenToken& closing, std::vector<Piece>& pieces) {
  if (closing.kind != TokenKind::kPunctuation || closing.value != '"') return false;
  const SourceSpan whole{opening.range.begin.offset, closing.range.end.offset};
  if (inside.kind == TokenKind::kText) {
    pieces.push_back(AsWritten(script, whole, Role::kText));
    return true;
  }
  if (inside.kind != TokenKind::kKey) return false;
  // A key's closing quote may stand on a later line; on the key's own line
  // the key stays as written, blanks inside the quotes included.
  const SourceSpan key{whole.begin, inside.range.end.offset};
  if (LineEndsBetween(script, key.end, closing.range.begin.offset) == 0) {
    pieces.push_back(AsWritten(script, whole, Role::kKey));
  } else {
    pieces.push_back(AsWritten(script, key, Role::kKey));
    pieces.push_back(AsWritten(script, SpanOf(closing), Role::kKeyClose));
  }
  return true;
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
        const std::size_t first = pieces.size();
        AddMemoryReference(script, token, pieces);
        if (pieces.size() == first) return false;
        pieces[first].text = UpperCase(pieces[first].text);
        break;
      }
      case TokenKind::kKey:  // a key written as an integer
        pieces.push_back(AsWritten(script, span, Role::kKey));
        break;
      case TokenKind::kOperator: pieces.push_back(AsWritten(script, span, Role::kOperator)); break;
      case TokenKind::kPunctuation:
        if (token.value != '"') {
          pieces.push_back(AsWritten(script, span, PunctuationRole(token.value)));
        } else {
          if (i + 2 >= tokens.size() ||
              !AddQuoted(script, token, tokens[i + 1], tokens[i + 2], pieces))
            return false;
          i += 2;
        }
        break;
      case TokenKind::kLabelDefinition:
      case TokenKind::kLabelReference:
      case TokenKind::kNumber:
      case TokenKind::kFrequency:
      case TokenKind::kInteger:
      case TokenKind::kDigitCode:
      case TokenKind::kText: pieces.push_back(AsWritten(script, span, Role::kWord)); break;
    }
  }
  return true;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && source::IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::optional<Pieces> StatementPieces(std::string_view script,
                                      std::span<const StatementSource> statements,
                                      std::optional<SourceSpan> remark) {
  std::vector<Piece> pieces;
  for (std::size_t s = 0; s < statements.size(); ++s) {
    const std::size_t first = pieces.size();
    if (!AddTokens(script, statements[s].tokens, pieces) || pieces.size() == first)
      return std::nullopt;
    for (std::size_t p = first; p < pieces.size(); ++p) pieces[p].statement = s;
  }
  if (pieces.empty()) return std::nullopt;
  if (remark)
    pieces.push_back({WithoutTrailingBlanks(BytesOf(script, *remark)), Role::kRemark, *remark,
                      statements.size()});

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
    if (before.statement == after.statement && statements[before.statement].assignment)
      joint.lineEnds = LineEndsBetween(script, before.source.end, after.source.begin);
    laid.joints.push_back(joint);
  }
  return laid;
}

}  // namespace veldor::tool::format
