// The file that an open document was read from, as veldor would read it.
// An editor may show a file with other line ends than it holds, so only the
// saved file tells whether veldor refuses it.
#pragma once

#include <string_view>

namespace veldor::tool::lsp {

// True when the document's URI is a `file:` URI that names a regular file
// which veldor refuses for its LF-only line ends (no CR before its first
// Ctrl-Z, but an LF). False for any other scheme, a host other than this
// one, and a file that cannot be read. The file is read only as far as its
// first CR or Ctrl-Z.
bool SavedFileHasLfOnlyLineEnds(std::string_view uri);

}  // namespace veldor::tool::lsp
