#include "tool/format/canonical_layout.h"
#include "tool/lsp/features.h"
#include "tool/script/line_ends.h"

namespace veldor::tool::lsp {

std::optional<Edit> WholeDocumentEdit(const Analysis& analysis, std::string formatted) {
  if (formatted == analysis.text) return std::nullopt;
  return Edit{{0, analysis.text.size()}, std::move(formatted)};
}

// The layout is worked out from the compilation the document already has;
// only the laid-out text is compiled again, to check the layout's contract.
// The edit spans the whole of the analysed text, which the client's
// positions of the whole document cover too.
Layout LayoutOf(const Analysis& analysis) {
  FormatResult laid = Format(analysis.text, analysis.compilation);
  if (laid.refusal) return {std::nullopt, std::move(laid.refusal)};
  std::optional<Edit> edit = WholeDocumentEdit(analysis, std::move(laid.text));
  if (edit && analysis.lfLineEnds) edit->text = WithLfLineEnds(edit->text);
  return {std::move(edit), std::nullopt};
}

}  // namespace veldor::tool::lsp
