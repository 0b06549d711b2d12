/*
 * Gives the editor a script's structure: a tree of blocks and label definitions, and the line
 * ranges that fold. SymbolsOf lays both kinds out in one flat vector, orders them by start, finds
 * each one's parent with a stack of open blocks, and only then builds the tree. FoldsOf needs the
 * blocks alone.
 */
#include <algorithm>

#include "tool/lsp/features.h"

namespace veldor::tool::lsp {

namespace {

// An IF statement spread over lines, or written with runs of blanks, as one
// line with single blanks.
std::string OneLine(std::string_view text) {
  std::string line;
  for (const char ch : text) {
    const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
    if (!blank)
      line += ch;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A block runs to its ENDIF; one the compiler never saw closed, to the last
// token it read.
SourceRange BlockRange(const Analysis& analysis, const Block& block) {
  // Taking the later end below keeps a block from ending before its own opening does.
  SourceRange range = block.opening;
  if (block.closing)
    range.end = block.closing->end;
  else if (!analysis.compilation.tokens.empty())
    range.end = std::max(range.end, analysis.compilation.tokens.back().range.end,
                         [](const Place& a, const Place& b) { return a.offset < b.offset; });
  return range;
}

// Children are indexes into the same vector of nodes; the symbol's own children stay empty until
// Assemble.
struct Node {
  Symbol symbol;
  std::vector<std::size_t> children;
};

// Moves the symbol out, so a node can be assembled only once: SymbolsOf puts each index in exactly
// one list.
Symbol Assemble(std::vector<Node>& nodes, std::size_t at) {
  Symbol symbol = std::move(nodes[at].symbol);
  for (const std::size_t child : nodes[at].children)
    symbol.children.push_back(Assemble(nodes, child));
  return symbol;
}

}  // namespace

std::vector<Symbol> SymbolsOf(const Analysis& analysis) {
  std::vector<Node> nodes;
  for (const Block& block : analysis.blocks)
    nodes.push_back({{Symbol::Kind::kBlock,
                      OneLine(TextOf(analysis, block.opening)),
                      BlockRange(analysis, block),
                      block.opening,
                      {}},
                     {}});
  for (const Label& label : analysis.labels)
    for (const SourceRange& definition : label.definitions) {
      // A name at offsets 10 to 14 gets the range 10 to 15, colon included, and the selection 10
      // to 14.
      SourceRange withColon = definition;
      withColon.end.offset += 1;
      withColon.end.column += 1;
      nodes.push_back({{Symbol::Kind::kLabel, label.name, withColon, definition, {}}, {}});
    }
  std::vector<std::size_t> order(nodes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Blocks were pushed first, so the stable sort keeps a block ahead of a label that starts at the
  // same offset.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return nodes[a].symbol.range.begin.offset < nodes[b].symbol.range.begin.offset;
  });

  // Each symbol belongs to the innermost block still open where it starts.
  std::vector<std::size_t> roots;
  std::vector<std::size_t> open;
  for (const std::size_t at : order) {
    // Ends are exclusive. With blocks at 0 to 100 and 20 to 60, a label at 30 goes under the
    // second; one at 60 closes it and goes under the first.
    const std::uint64_t begin = nodes[at].symbol.range.begin.offset;
    while (!open.empty() && nodes[open.back()].symbol.range.end.offset <= begin) open.pop_back();
    (open.empty() ? roots : nodes[open.back()].children).push_back(at);
    if (nodes[at].symbol.kind == Symbol::Kind::kBlock) open.push_back(at);
  }
  std::vector<Symbol> symbols;
  symbols.reserve(roots.size());
  for (const std::size_t root : roots) symbols.push_back(Assemble(nodes, root));
  return symbols;
}

std::vector<Fold> FoldsOf(const Analysis& analysis) {
  std::vector<Fold> folds;
  for (const Block& block : analysis.blocks) {
    if (!block.closing) continue;
    // The ENDIF's own line stays in view.
    const std::uint64_t first = block.opening.begin.line;
    const std::uint64_t last = block.closing->begin.line - 1;
    if (last > first) folds.push_back({first, last});
  }
  return folds;
}

}  // namespace veldor::tool::lsp
