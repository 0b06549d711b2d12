// Standard output through one large buffer of the program's own.
//
// The console needs no more than this: the echo of a long script goes out in
// a few large writes, and the program never includes <iostream>, whose start-up
// builds the eight standard streams. Nothing is written to standard error, so
// nothing else on the console can overtake what waits in the buffer; it is
// written when full and when the stream is flushed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <streambuf>

namespace veldor::driver {

class StdoutBuffer final : public std::streambuf {
 public:
  StdoutBuffer() {
    // The buffer here is the only one: stdio writes each block straight out.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  StdoutBuffer(const StdoutBuffer&) = delete;
  StdoutBuffer& operator=(const StdoutBuffer&) = delete;
  ~StdoutBuffer() override { sync(); }

 protected:
  int_type overflow(int_type ch) override {
    if (!WriteOut()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }

  int sync() override { return WriteOut() ? 0 : -1; }

 private:
  // Writes what the buffer holds and empties it.
  bool WriteOut() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    const bool written = count == 0 || std::fwrite(pbase(), 1, count, stdout) == count;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
  }

  std::array<char, 1 << 16> buffer_;
};

}  // namespace veldor::driver
