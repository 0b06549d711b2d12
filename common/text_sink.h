// Where console text goes: standard output, or a string in a test.
//
// Every write lands in a buffer of the sink's own and goes on only when the
// buffer is full or the sink is flushed, so the echo of a long script leaves
// in a few large pieces. The writes themselves are not virtual: a line of
// echo costs a copy. What the buffer holds goes on through `Deliver`, which
// each kind of sink implements; its destructor must flush, since a base
// class cannot deliver on its way out.
//
// A sink ends its lines as the console it writes to does: with a line feed,
// or with CR LF on a host whose console text has them. Only the line ends it
// writes itself are so: a line feed inside a text goes on as one byte.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace veldor {

class TextSink {
 public:
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  void Write(std::string_view text) {
    if (text.size() > Room()) return WriteThrough(text);
    Copy(text);
  }

  // The text and a line end.
  void WriteLine(std::string_view text) {
    if (text.size() + 2 > Room()) {
      WriteThrough(text);
      return Write(lineEnd_);
    }
    Copy(text);
    CopyLineEnd(next_);
  }

  // Writes the line end at `at`, which has room for two bytes, and moves
  // `at` past it. Two bytes are copied whatever the line end's length (the
  // one after a line feed is its terminating null), so no length decides
  // the copy; a line-end byte too many lands where the next text goes.
  void CopyLineEnd(char*& at) const {
    std::memcpy(at, lineEnd_.data(), 2);
    at += lineEnd_.size();
  }

  // "\n", or "\r\n" for a console whose text has them.
  std::string_view LineEnd() const { return lineEnd_; }

  // For a writer that copies many short pieces into the buffer itself: the
  // free part of the buffer, at least `size` bytes of it (flushed first when
  // less is left; `size` is at most the buffer's size), and then where the
  // pieces written there end.
  std::span<char> Reserve(std::size_t size) {
    if (Room() < size) Flush();
    return {next_, end_};
  }
  void Commit(char* end) { next_ = end; }

  // Hands on what the buffer holds; false when it could not all be delivered.
  bool Flush() {
    const std::string_view waiting(begin_, static_cast<std::size_t>(next_ - begin_));
    next_ = begin_;
    return waiting.empty() || Deliver(waiting);
  }

 protected:
  // `buffer` of `size` bytes belongs to the derived sink; `lineEnd` is the
  // literal "\n" or "\r\n".
  TextSink(char* buffer, std::size_t size, std::string_view lineEnd = "\n")
      : begin_(buffer), next_(buffer), end_(buffer + size), lineEnd_(lineEnd) {}
  ~TextSink() = default;

  // Takes the bytes on to where the sink sends them; false on a failure.
  virtual bool Deliver(std::string_view bytes) = 0;

 private:
  std::size_t Room() const { return static_cast<std::size_t>(end_ - next_); }

  // A text that does not fit in what is left: flush first, then buffer it, or
  // hand it on whole when it is larger than the buffer itself.
  void WriteThrough(std::string_view text) {
    Flush();
    if (text.size() > Room()) {
      Deliver(text);
      return;
    }
    Copy(text);
  }

  // An empty text may have no data pointer at all, which memcpy must not get.
  void Copy(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
  }

  char* begin_;
  char* next_;
  char* end_;
  std::string_view lineEnd_;
};

// Text kept in memory, for runs in-process.
class StringSink final : public TextSink {
 public:
  explicit StringSink(std::string_view lineEnd = "\n")
      : TextSink(buffer_, sizeof buffer_, lineEnd) {}
  ~StringSink() { Flush(); }

  // Everything written so far.
  const std::string& Text() {
    Flush();
    return text_;
  }

 private:
  bool Deliver(std::string_view bytes) override {
    text_ += bytes;
    return true;
  }

  std::string text_;
  char buffer_[4096];
};

}  // namespace veldor
