// The line reader: turns the bytes of a script into lines.
//
// A line ends at CR, and an LF directly after that CR belongs to the line end;
// any other LF is an ordinary character. Ctrl-Z ends the script. A line keeps
// its first 255 characters; the rest of it is dropped.
//
// The script is read in blocks of 64 KiB. A block is searched once for a
// Ctrl-Z, and then for the CR of each line in turn, many bytes at a time; a
// line is handed out where it stands in the block, and copied only when it
// runs on into the next block.
#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <string_view>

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
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line. At the end of the script the last line read stays.
  LineStatus ReadLine();

  // The last line read, without its line end; empty before the first. The
  // view holds until the next line is read, or the rest of the file.
  std::string_view Line() const { return line_; }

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
  static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
  static constexpr std::size_t kScanWidth = 64;  // bytes looked at in one step

  // Reads the next block; false when there is none (the end, or a failure).
  // The last line, if it stands in the block, is kept aside first.
  bool Refill();
  // The first CR at `from` or after it, before the end of the lines in the
  // block; that end (`linesEnd_`) when there is none.
  std::size_t FindCarriageReturn(std::size_t from);
  // The CRs among the kScanWidth bytes from `base`, one bit each.
  std::uint64_t CarriageReturnsAt(std::size_t base) const;
  // The slow path of `ReadLine`: a line that reaches the end of its block.
  std::string_view ReadLineAcrossBlocks();

  ScriptInput& input_;
  EditorLines* editorLines_;
  std::size_t next_ = 0;       // the next byte of the block not yet read
  std::size_t linesEnd_ = 0;   // where the lines of the block end: its Ctrl-Z, or its end
  std::size_t filled_ = 0;     // the bytes the block holds
  std::size_t scanBase_ = 0;   // the kScanWidth bytes whose CRs `scanMask_` holds
  std::uint64_t scanMask_ = 0;
  std::uint64_t blockOffset_ = 0;  // the file offset of block_[0]
  std::uint64_t lineBegin_ = 0;
  std::uint64_t lineContentEnd_ = 0;
  std::uint32_t sourceByteCount_ = 0;
  bool failed_ = false;        // a read of the input has failed
  std::string_view line_;
  bool lineInBlock_ = false;   // `line_` views the block, not a copy
  // The kept part of a line that runs from one block into the next, and the
  // last line as it was before the block it stood in gave way to the next.
  std::array<char, kMaxLineLength> crossing_;
  std::array<char, kMaxLineLength> lastLine_;
  // The block, followed by room to look at a whole kScanWidth past its end.
  // Neither is cleared: only the bytes read are looked at.
  alignas(kScanWidth) std::array<char, kBlockSize + kScanWidth> block_;
};

}  // namespace veldor::source
