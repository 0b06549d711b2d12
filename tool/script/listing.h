// The listing of a script: every line with its number, and beside it the
// offset and the final bytes of the records that the statements starting on
// it produced, in fixed columns after the manner of an assembler listing:
//
//     LINE OFFS BYTES (eight a row; '-' when the next row goes on)  TEXT
//
// A run of more than eight bytes goes on in rows of its own, each with its
// offset. A statement spread over several lines is listed on its first. In
// the text, a control character other than TAB is shown as ^ and a letter
// (^Z for Ctrl-Z, ^? for DEL); other bytes are shown as they are. The text
// starts in column 41, so TABs in it line up as in the script.
//
// After an error the listing stops at the line of the fault (for an error
// found at the end of the script, after the last line) and the diagnostic
// follows as `check` prints it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_sink.h"
#include "source/observer.h"
#include "tool/script/compilation.h"

namespace veldor::tool {

// What the listing shows of a statement: the record it produced, on the
// line where it begins.
struct ListedStatement {
  std::uint64_t begin;  // the offset of its first word
  std::uint16_t recordOffset;
  std::uint16_t recordLength;
};

// Keeps what the listing shows of each statement, as an observer beside the
// compilation (see `Compile`): a quarter of what the compilation would keep
// of them, which a large script's listing feels.
class StatementLister final : public source::Observer {
 public:
  // For a script of this many bytes.
  explicit StatementLister(std::size_t scriptSize);
  void OnStatement(const source::CompiledStatement& statement) override;
  std::span<const ListedStatement> Statements() const { return statements_; }

 private:
  std::vector<ListedStatement> statements_;
};

// Writes the listing as it goes, without holding it whole: the compilation's
// bytes and diagnostic, and its statements as `statements` shows them.
void WriteListing(std::string_view file, std::string_view script, const Compilation& compilation,
                  std::span<const ListedStatement> statements, TextSink& listing);

// The same for a compilation that kept its statements.
void WriteListing(std::string_view file, std::string_view script, const Compilation& compilation,
                  TextSink& listing);

// The listing as a text.
std::string Listing(std::string_view file, std::string_view script, const Compilation& compilation,
                    std::span<const ListedStatement> statements);
std::string Listing(std::string_view file, std::string_view script, const Compilation& compilation);

}  // namespace veldor::tool
