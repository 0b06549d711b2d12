// The line reader: turns the bytes of a script into lines.
//
// A line ends at CR, and an LF directly after that CR belongs to the line end;
// any other LF is an ordinary character. Ctrl-Z ends the script. A line keeps
// its first 255 characters; the rest of it is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "source/script_input.h"

namespace veldor::source {

inline constexpr std::size_t kMaxLineLength = 255;

enum class LineStatus : std::uint8_t {
  kLine,       // a line was read
  kEndOfScript,
  kReadFailed, // the read failed; the line holds what came before the failure
};

class LineReader {
 public:
  explicit LineReader(ScriptInput& input) : input_(input) {}

  // Reads the next line into `line`, without its line end. At the end of the
  // script `line` is left as it was.
  LineStatus ReadLine(std::string& line);

  // Script bytes read so far, each line counted as its length + 2 (its CR LF).
  // Only its low 16 bits are ever reported, so it may wrap.
  std::uint32_t SourceByteCount() const { return sourceByteCount_; }

 private:
  static constexpr int kNoByte = -1;
  int Peek();
  void Advance() { ++next_; }

  ScriptInput& input_;
  std::array<char, 1 << 16> buffer_{};
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  std::uint32_t sourceByteCount_ = 0;
};

}  // namespace veldor::source
