/*
 * Cuts a byte stream into messages, each a block of headers with a Content-Length and then a JSON
 * body, and writes messages in the same form. MessageReader::Next reads a header block and then
 * its body, which ParseBody turns into JSON. Where the framing is lost, Resynchronise searches for
 * the next Content-Length and leaves that line in `pending_`, which ReadHeaderLine hands out
 * before it reads on. A body that does not parse is mended, if its text is ill-formed, and tried
 * once more. What is skipped or mended is told in the log.
 */
#include "tool/lsp/transport.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <utility>

namespace veldor::tool::lsp {

namespace {

// In lower case, because the searches lower only the letters of the input before they compare.
constexpr std::string_view kContentLength = "content-length:";
// A header line longer than this is no header: a client sends a few dozen bytes.
constexpr std::size_t kMaxHeaderLine = 4096;
// The most read at once, and so the most that a body's buffer runs ahead of the bytes that
// arrived.
constexpr std::size_t kChunk = 64u << 10;

char LowerCase(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first, as std::equal would otherwise read past the end of a shorter
  // `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerCase(x) == LowerCase(y);
         });
}

// Where "Content-Length:" starts in `text`, in any letter case.
std::size_t FindContentLength(std::string_view text) {
  const auto found =
      std::search(text.begin(), text.end(), kContentLength.begin(), kContentLength.end(),
                  [](char x, char y) { return LowerCase(x) == y; });
  return found == text.end() ? std::string_view::npos
                             : static_cast<std::size_t>(found - text.begin());
}

// A header's name is a token: letters, digits and '-'.
bool IsHeaderName(std::string_view name) {
  // all_of is true for an empty range, so without the first test a line such as ": 5" would count
  // as a header.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
           ch == '-';
  });
}

// A length of decimal digits only, no larger than the body could be.
std::optional<std::size_t> ParseLength(std::string_view text) {
  // Eighteen digits stay below 10^18, which a 64-bit size_t holds, so the sum below cannot
  // overflow. Leading zeros count towards the eighteen, and a sign is refused.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t length = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    length = length * 10 + static_cast<std::size_t>(ch - '0');
  }
  return length;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";   // U+FFFD in UTF-8
constexpr std::string_view kReplacementEscape = "\\uFFFD";  // ... and as a JSON escape

// The length of the well-formed UTF-8 sequence at `at`, or nothing; `bad`
// then gives the length of its maximal ill-formed part (at least one byte),
// which stands for one U+FFFD.
std::optional<std::size_t> Utf8Sequence(std::string_view text, std::size_t at, std::size_t& bad) {
  // char may be signed, and a byte from 0x80 up would then compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // The bounds of the second byte, which some lead bytes narrow; later bytes range from 0x80 to
  // 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Other leads keep length 0: 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 would spell
  // ASCII in two bytes, and 0xF5 and above lie beyond Unicode.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  // A lower second byte would spell a character that fits in two bytes; 0xF0 below does the same
  // for three.
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;  // no surrogates
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  bad = 1;
  if (length == 0) return std::nullopt;
  // For E2 82 41 the second byte fits, so `bad` becomes 2, and the third does not: the two bytes
  // together become one U+FFFD and the "A" is kept.
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) return std::nullopt;
    const unsigned char next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return std::nullopt;
    bad = i + 1;
  }
  return length;
}

std::optional<unsigned> Hex4(std::string_view text, std::size_t at) {
  // `at` may lie past the end, so MendText can ask for a second escape without measuring first.
  if (at + 4 > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char ch = text[i];
    const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                      : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                               : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

// An absent unit is neither high nor low, so the result of Hex4 can be passed on unchecked.
bool IsHighSurrogate(std::optional<unsigned> unit) {
  return unit && *unit >= 0xD800 && *unit <= 0xDBFF;
}
bool IsLowSurrogate(std::optional<unsigned> unit) {
  return unit && *unit >= 0xDC00 && *unit <= 0xDFFF;
}

}  // namespace

// Walks the JSON text without parsing it and returns the number of replacements; at 0 `body` is
// left as it was. Only the state of being inside a string is tracked, since a backslash starts an
// escape nowhere else.
std::size_t MendText(std::string& body) {
  std::string mended;
  mended.reserve(body.size());
  std::size_t count = 0;
  bool inString = false;
  for (std::size_t at = 0; at < body.size();) {
    const char ch = body[at];
    if (static_cast<unsigned char>(ch) >= 0x80) {
      std::size_t bad = 0;
      if (const auto length = Utf8Sequence(body, at, bad)) {
        mended.append(body, at, *length);
        at += *length;
      } else {
        mended += kReplacement;
        at += bad;
        ++count;
      }
      continue;
    }
    if (inString && ch == '\\' && at + 1 < body.size()) {
      // An escape: a surrogate must pair with the one after it.
      const std::optional<unsigned> unit = body[at + 1] == 'u' ? Hex4(body, at + 2) : std::nullopt;
      if (IsHighSurrogate(unit) && body.compare(at + 6, 2, "\\u") == 0 &&
          IsLowSurrogate(Hex4(body, at + 8))) {
        mended.append(body, at, 12);
        at += 12;
      } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
        mended += kReplacementEscape;
        at += 6;
        ++count;
      } else {
        mended.append(body, at, 2);
        at += 2;
      }
      continue;
    }
    if (ch == '"') inString = !inString;
    mended += ch;
    ++at;
  }
  if (count > 0) body = std::move(mended);
  return count;
}

MessageReader::MessageReader(std::istream& in, std::ostream& log, std::size_t maxBody)
    : in_(in), log_(log), maxBody_(maxBody) {}

MessageReader::HeaderLine MessageReader::ReadHeaderLine(std::string& line) {
  line.clear();
  // Resynchronise stores a line that has its name in front, so a stored line is not empty. The
  // swap with the cleared `line` empties `pending_`, so it is handed out once.
  if (!pending_.empty()) {
    line.swap(pending_);
    return HeaderLine::kLine;
  }
  std::streambuf& input = *in_.rdbuf();
  for (;;) {
    const auto next = input.sbumpc();
    // The bytes come straight from the buffer, which sets no flag on the stream: the end shows
    // only in this result. `line` keeps the part read so far, from which ReadHeaders tells a
    // broken header from a clean end.
    if (next == std::char_traits<char>::eof()) return HeaderLine::kEnd;
    const char ch = std::char_traits<char>::to_char_type(next);
    if (ch == '\n') break;
    // Tested after the line feed, so a line of exactly 4096 characters still passes; the next
    // character is consumed and dropped.
    if (line.size() == kMaxHeaderLine) return HeaderLine::kTooLong;
    line += ch;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return HeaderLine::kLine;
}

void MessageReader::Unglue(std::string& line) {
  // A header glued to the end of the bytes before it starts where its name does.
  const std::size_t glued = FindContentLength(line);
  // At 0 the line is an ordinary header. "}}Content-Length: 40" has its name at 2 and loses the
  // two braces.
  if (glued == std::string::npos || glued == 0) return;
  log_ << "veldor-tool lsp: skipping bytes that are no header\n";
  line.erase(0, glued);
}

// Returns false only for a line that is no header. Other headers are accepted and ignored. A bad
// Content-Length is accepted too but clears `hasLength`, which makes Next skip the message; of
// several, the last one counts.
bool MessageReader::TakeHeader(std::string_view line, HeaderBlock& block) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = Trimmed(line.substr(0, colon));
  if (!IsHeaderName(name)) return false;
  if (!EqualsIgnoringCase(name, "Content-Length")) return true;
  const std::string_view value = Trimmed(line.substr(colon + 1));
  const std::optional<std::size_t> parsed = ParseLength(value);
  block.hasLength = parsed.has_value();
  block.length = parsed.value_or(0);
  if (!block.hasLength) log_ << "veldor-tool lsp: \"" << value << "\" is no Content-Length\n";
  return true;
}

// True means that a blank line closed at least one header, not that a length was among them: the
// caller must look at `hasLength`.
bool MessageReader::ReadHeaders(HeaderBlock& block) {
  block = {};
  bool sawHeader = false;
  std::string line;
  for (;;) {
    const HeaderLine read = ReadHeaderLine(line);
    if (read == HeaderLine::kEnd) {
      if (sawHeader || !line.empty()) log_ << "veldor-tool lsp: the input ended inside a header\n";
      return false;
    }
    if (read == HeaderLine::kLine && line.empty()) {
      if (sawHeader) return true;
      continue;  // blank lines between messages
    }
    if (read == HeaderLine::kLine) Unglue(line);
    if (read == HeaderLine::kTooLong || !TakeHeader(line, block)) {
      log_ << "veldor-tool lsp: skipping bytes that are no header\n";
      if (!Resynchronise()) return false;
      // Headers gathered before the break belong to a lost message. The line that Resynchronise
      // found is read next, from `pending_`.
      block = {};
      sawHeader = false;
      continue;
    }
    sawHeader = true;
  }
}

bool MessageReader::Resynchronise() {
  std::streambuf& input = *in_.rdbuf();
  std::size_t matched = 0;
  while (matched < kContentLength.size()) {
    const auto next = input.sbumpc();
    if (next == std::char_traits<char>::eof()) return false;
    const char ch = LowerCase(std::char_traits<char>::to_char_type(next));
    // The name has its only "c" at the start, so after a mismatch just the current character can
    // begin a new match: in "ccontent-length:" the second "c" sets `matched` back to 1.
    if (ch == kContentLength[matched])
      ++matched;
    else
      matched = ch == kContentLength[0] ? 1 : 0;
  }
  std::string rest;
  // `pending_` must be empty by now, or this would return the old line instead of the rest of the
  // one just found.
  if (ReadHeaderLine(rest) == HeaderLine::kEnd) return false;
  pending_ = "Content-Length:" + rest;
  return true;
}

bool MessageReader::ReadBody(std::size_t length, std::string& body) {
  // Grown as bytes arrive, so a length that the input never delivers costs
  // no more memory than what did arrive.
  body.clear();
  while (body.size() < length) {
    const std::size_t want = std::min(kChunk, length - body.size());
    const std::size_t had = body.size();
    body.resize(had + want);
    const auto got = in_.rdbuf()->sgetn(body.data() + had, static_cast<std::streamsize>(want));
    // Cut back to what arrived, so that ReadMessage can log the true size. A negative count would
    // turn into a huge size without max().
    body.resize(had + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
    if (got <= 0) return false;
  }
  return true;
}

// The bytes have to be read to be passed over: left in the input, they would be taken for headers.
bool MessageReader::DropBody(std::size_t length) {
  std::string chunk(kChunk, '\0');
  while (length > 0) {
    const std::size_t want = std::min(kChunk, length);
    const auto got = in_.rdbuf()->sgetn(chunk.data(), static_cast<std::streamsize>(want));
    if (got <= 0) return false;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

// The body is consumed before it is parsed, so after one that is no JSON the reader stands at the
// next header.
Incoming MessageReader::ReadMessage(std::size_t length) {
  std::string body;
  if (!ReadBody(length, body)) {
    log_ << "veldor-tool lsp: the input ended " << body.size() << " bytes into a message of "
         << length << '\n';
    return {};
  }
  return ParseBody(body, log_);
}

Incoming MessageReader::Next() {
  for (;;) {
    HeaderBlock block;
    if (!ReadHeaders(block)) return {};
    // Without a length nothing tells where the body ends, so the next header is searched for
    // instead of a count being dropped.
    if (!block.hasLength) {
      log_ << "veldor-tool lsp: a message without a valid Content-Length; skipped\n";
      if (!Resynchronise()) return {};
      continue;
    }
    if (block.length > maxBody_) {
      log_ << "veldor-tool lsp: a message of " << block.length << " bytes passes the limit of "
           << maxBody_ << "; skipped\n";
      if (!DropBody(block.length)) return {};
      continue;
    }
    return ReadMessage(block.length);
  }
}

Incoming ParseBody(std::string_view body, std::ostream& log) {
  // A number too large for a double (1E400) is no parse error but out of
  // range: either way the message cannot be read. A text that is not UTF-8
  // is read with U+FFFD for each ill-formed sequence, as an editor shows it,
  // rather than losing the whole message.
  try {
    return {Incoming::Kind::kMessage, nlohmann::json::parse(body), {}};
  } catch (const nlohmann::json::exception& error) {
    // Copied only after a failed parse, so a well-formed message costs no second buffer. With
    // nothing to mend, a second parse would fail the same way and is left out.
    std::string mended(body);
    if (const std::size_t count = MendText(mended); count > 0) {
      try {
        nlohmann::json message = nlohmann::json::parse(mended);
        log << "veldor-tool lsp: a message with " << count << " ill-formed UTF-8 or UTF-16 sequence"
            << (count == 1 ? "" : "s") << ", each read as U+FFFD\n";
        return {Incoming::Kind::kMessage, std::move(message), {}};
      } catch (const nlohmann::json::exception&) {
        // Not JSON for another reason as well: reported as such below.
      }
    }
    // The first parse's error is reported, so the position it names fits the body as it arrived.
    log << "veldor-tool lsp: a message that is no JSON: " << error.what() << '\n';
    return {Incoming::Kind::kMalformed, nullptr, error.what()};
  }
}

std::string MessageBody(const nlohmann::json& message) {
  // No indentation, and other letters stay UTF-8. With `replace`, a string that is not valid UTF-8
  // gets U+FFFD; the default handler would throw and the answer would be lost.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The header counts the bytes of the finished body, so the JSON is made first. Without the flush
// an answer could sit in the buffer while the client waits for it.
void WriteMessage(std::ostream& out, const nlohmann::json& message) {
  const std::string body = MessageBody(message);
  out << "Content-Length: " << body.size() << "\r\n\r\n" << body;
  out.flush();
}

}  // namespace veldor::tool::lsp
