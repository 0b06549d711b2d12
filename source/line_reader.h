// The line reader: turns the bytes of a script into lines.
//
// A line ends at CR, and an LF directly after that CR belongs to the line end;
// any other LF is an ordinary character. Ctrl-Z ends the script. A line keeps
// its first 255 characters; the rest of it is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "source/editor_lines.h"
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
  // `editorLines`, when given, is fed every byte read, for the places that
  // observers are told.
  explicit LineReader(ScriptInput& input, EditorLines* editorLines = nullptr)
      : input_(input), editorLines_(editorLines) {}

  // Reads the next line into `line`, without its line end. At the end of the
  // script `line` is left as it was.
  LineStatus ReadLine(std::string& line);

  // Script bytes read so far, each line counted as its length + 2 (its CR LF).
  // Only its low 16 bits are ever reported, so it may wrap.
  std::uint32_t SourceByteCount() const { return sourceByteCount_; }

  // File offsets of the last line read: its first byte, and the byte at which
  // its content ended (its CR, a Ctrl-Z, or the end of the file).
  std::uint64_t LineBegin() const { return lineBegin_; }
  std::uint64_t LineContentEnd() const { return lineContentEnd_; }

  // The file offset of the next byte not yet read: at the end of the script,
  // the Ctrl-Z or the end of the file.
  std::uint64_t Offset() const { return blockOffset_ + next_; }

  // Reads whatever follows the end of the script (a Ctrl-Z and the bytes
  // after it) without compiling it; gives the size of the file.
  std::uint64_t ReadToEndOfFile();

 private:
  static constexpr int kNoByte = -1;
  int Peek();
  void Advance() { ++next_; }

  ScriptInput& input_;
  EditorLines* editorLines_;
  std::array<char, 1 << 16> buffer_{};
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t blockOffset_ = 0;  // the file offset of buffer_[0]
  std::uint64_t lineBegin_ = 0;
  std::uint64_t lineContentEnd_ = 0;
  std::uint32_t sourceByteCount_ = 0;
};

}  // namespace veldor::source
