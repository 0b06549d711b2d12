// The transport of the editor server: messages framed by a Content-Length
// header on a byte stream, each a JSON value. It knows nothing of the
// language nor of the protocol's methods.
//
// Faults of the framing are mended where the stream allows it: a header
// block without a usable Content-Length, or bytes that are no header at all,
// are logged and skipped up to the next "Content-Length:"; a body whose
// length passes the limit is read and dropped without being kept. Only the
// end of the input ends the reading.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace veldor::tool::lsp {

// The largest body kept: a document of many megabytes fits with room.
inline constexpr std::size_t kMaxBodyBytes = 64u << 20;

struct Incoming {
  enum class Kind {
    kMessage,    // `message` holds the JSON value
    kMalformed,  // a framed body that is no JSON; `problem` says why
    kEnd,        // the input has ended (possibly inside a message)
  };
  Kind kind = Kind::kEnd;
  nlohmann::json message;
  std::string problem;
};

class MessageReader {
 public:
  // Reads from `in`; every fault of the framing is logged to `log`.
  MessageReader(std::istream& in, std::ostream& log, std::size_t maxBody = kMaxBodyBytes);

  // The next framed message.
  Incoming Next();

 private:
  enum class HeaderLine { kLine, kTooLong, kEnd };

  // What a block of headers said of the body after it.
  struct HeaderBlock {
    bool hasLength = false;  // a valid Content-Length, the last one given
    std::size_t length = 0;
  };

  // The next block of headers, up to the blank line that ends it; false when
  // the input ends first. Bytes that are no header are skipped up to the
  // next "Content-Length:", where a block begins anew.
  bool ReadHeaders(HeaderBlock& block);
  HeaderLine ReadHeaderLine(std::string& line);
  // Drops the bytes that a header line holds before a "Content-Length:".
  void Unglue(std::string& line);
  // Takes a header line into the block; false when it is no header.
  bool TakeHeader(std::string_view line, HeaderBlock& block);
  // Skips the input up to the next "Content-Length:", whose line is read
  // next; false when the input ends first.
  bool Resynchronise();
  // The body of `length` bytes as a message.
  Incoming ReadMessage(std::size_t length);
  bool ReadBody(std::size_t length, std::string& body);
  bool DropBody(std::size_t length);

  std::istream& in_;
  std::ostream& log_;
  std::size_t maxBody_;
  std::string pending_;  // a header line found inside skipped bytes
};

// Replaces in a message's body each ill-formed UTF-8 sequence, and each
// \u escape of a surrogate without its pair, with U+FFFD; returns how many
// there were (the body is left as it was when there were none).
std::size_t MendText(std::string& body);

// The body of one framed message read: its JSON value, or kMalformed with
// the fault logged to `log`.
Incoming ParseBody(std::string_view body, std::ostream& log);

// The body that carries a message. Text that is no valid UTF-8 is sent with
// U+FFFD in its place.
std::string MessageBody(const nlohmann::json& message);

// Writes one message with its header and flushes, so that the client sees it
// at once.
void WriteMessage(std::ostream& out, const nlohmann::json& message);

}  // namespace veldor::tool::lsp
