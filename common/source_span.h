// Where something stands in a script: byte offsets into the file, and places
// as a text editor shows them.
#pragma once

#include <cstdint>

namespace veldor {

// Byte offsets into the script file, `end` one past the last byte. These are
// the file's own offsets, not the ones a ResultRecord reports.
struct SourceSpan {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;

  friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

// A place as a text editor shows it: the byte offset in the file, the line
// (from 1; CR LF, a lone CR and a lone LF each end a line, whatever the
// compiler makes of them) and the column (from 1, in bytes).
struct Place {
  std::uint64_t offset = 0;
  std::uint64_t line = 1;
  std::uint64_t column = 1;

  friend bool operator==(const Place&, const Place&) = default;
};

// A stretch of the script between two places, `end` one past its last byte.
struct SourceRange {
  Place begin;
  Place end;

  friend bool operator==(const SourceRange&, const SourceRange&) = default;
};

}  // namespace veldor
