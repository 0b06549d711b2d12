#include "tool/flow/graph.h"

#include <array>
#include <map>
#include <set>

namespace veldor::tool {

namespace {

using tables::Opcode;

// How the flow leaves a record: whether it goes on to the next record, whether
// the record ends its block, and the edge its JumpTarget gives.
struct OpcodeFlow {
  Opcode opcode;
  bool goesOn;
  bool endsBlock;
  std::optional<EdgeKind> jump;
};

// One row per Opcode, in StatementTable order. EOF, RETURN, RETURN2 and RESET
// end the flow where they stand; a call and a handler go on after setting off
// their target.
// clang-format off
constexpr std::array<OpcodeFlow, 22> kOpcodeFlows{{
    {Opcode::kEof,         false, true,  std::nullopt},
    {Opcode::kIf,          true,  true,  EdgeKind::kFalse},
    {Opcode::kGoto,        false, true,  EdgeKind::kGoto},
    {Opcode::kPlay,        true,  false, std::nullopt},
    {Opcode::kPrint,       true,  false, std::nullopt},
    {Opcode::kSetPosition, true,  false, std::nullopt},
    {Opcode::kWait,        true,  false, std::nullopt},
    {Opcode::kOnCrash,     true,  false, EdgeKind::kOnCrash},
    {Opcode::kGoSub,       true,  false, EdgeKind::kGoSub},
    {Opcode::kReturn,      false, true,  std::nullopt},
    {Opcode::kSetVar,      true,  false, std::nullopt},
    {Opcode::kAddVar,      true,  false, std::nullopt},
    {Opcode::kUnused,      false, true,  std::nullopt},
    {Opcode::kPrintVar,    true,  false, std::nullopt},
    {Opcode::kMoveVar,     true,  false, std::nullopt},
    {Opcode::kReset,       false, true,  std::nullopt},
    {Opcode::kView,        true,  false, std::nullopt},
    {Opcode::kOnStall,     true,  false, EdgeKind::kOnStall},
    {Opcode::kReturn2,     false, true,  std::nullopt},
    {Opcode::kAssignment,  true,  false, std::nullopt},
    {Opcode::kNoMenu,      true,  false, std::nullopt},
    {Opcode::kMenu,        true,  false, std::nullopt},
}};
// clang-format on

constexpr bool FlowsInOpcodeOrder() {
  for (std::size_t slot = 0; slot < kOpcodeFlows.size(); ++slot)
    if (static_cast<std::size_t>(kOpcodeFlows[slot].opcode) != slot) return false;
  return true;
}
static_assert(FlowsInOpcodeOrder(), "a flow's row is its Opcode");

const OpcodeFlow& FlowOf(Opcode opcode) {
  const auto slot = static_cast<std::size_t>(opcode);
  return kOpcodeFlows[slot < kOpcodeFlows.size() ? slot
                                                 : static_cast<std::size_t>(Opcode::kUnused)];
}

// How DOT draws each kind of edge, in EdgeKind order.
constexpr std::array<std::string_view, 8> kEdgeAttributes{{
    "",                               // kNext
    " [label=\"true\"]",              // kTrue
    " [label=\"false\"]",             // kFalse
    " [label=\"goto\", style=bold]",  // kGoto
    "",                               // kElse
    " [label=\"gosub\", style=dashed]",
    " [label=\"on crash\", style=dotted]",
    " [label=\"on stall\", style=dotted]",
}};

// The offsets at which a block starts: the first record, every label and
// jump target, and every record after one that ends a block.
std::set<std::uint16_t> Leaders(std::span<const FlowRecord> records,
                                std::span<const FlowLabel> labels) {
  std::set<std::uint16_t> leaders;
  if (!records.empty()) leaders.insert(records.front().offset);
  for (const FlowLabel& label : labels) leaders.insert(label.offset);
  for (const FlowRecord& record : records) {
    if (record.jumpTarget) leaders.insert(*record.jumpTarget);
    if (FlowOf(record.opcode).endsBlock) leaders.insert(record.next);
  }
  return leaders;
}

class Builder {
 public:
  Builder(std::span<const FlowRecord> records, std::span<const FlowLabel> labels, std::uint16_t end)
      : records_(records), end_(end) {
    for (const FlowLabel& label : labels) labels_[label.offset].push_back(label.name);
  }

  FlowGraph Build(const std::set<std::uint16_t>& leaders) {
    for (const FlowRecord& record : records_) {
      if (graph_.nodes.empty() || leaders.contains(record.offset))
        StartNode(record.offset, record.place);
      graph_.nodes.back().lines.push_back(record.text);
      blockOf_.push_back(graph_.nodes.size() - 1);
    }
    for (std::size_t i = 0; i < records_.size(); ++i) AddEdges(i);
    return std::move(graph_);
  }

 private:
  void StartNode(std::uint16_t offset, const std::string& place) {
    const auto labels = labels_.find(offset);
    std::string name = place;
    if (labels != labels_.end()) {
      name.clear();
      for (const std::string& label : labels->second) name += (name.empty() ? "" : ", ") + label;
    }
    nodeAt_[offset] = graph_.nodes.size();
    graph_.nodes.push_back({"n" + std::to_string(offset), name, {}});
  }

  // The node that starts at `offset`; past the last record (or anywhere no
  // record starts), a node of its own.
  std::size_t NodeAt(std::uint16_t offset) {
    if (const auto found = nodeAt_.find(offset); found != nodeAt_.end()) return found->second;
    StartNode(offset, offset == end_ ? "end" : "offset " + std::to_string(offset));
    if (offset == end_) graph_.nodes.back().id = "end";
    return graph_.nodes.size() - 1;
  }

  void AddEdges(std::size_t index) {
    const FlowRecord& record = records_[index];
    const OpcodeFlow& flow = FlowOf(record.opcode);
    const std::size_t from = blockOf_[index];
    const bool lastOfBlock = index + 1 == records_.size() || blockOf_[index + 1] != from;
    if (flow.jump && record.jumpTarget) {
      const EdgeKind kind = record.isElse ? EdgeKind::kElse : *flow.jump;
      AddEdge(from, NodeAt(*record.jumpTarget), kind);
    }
    if (flow.goesOn && lastOfBlock)
      AddEdge(from, NodeAt(record.next),
              record.opcode == Opcode::kIf ? EdgeKind::kTrue : EdgeKind::kNext);
  }

  void AddEdge(std::size_t from, std::size_t to, EdgeKind kind) {
    graph_.edges.push_back({from, to, kind});
  }

  std::span<const FlowRecord> records_;
  std::uint16_t end_;
  std::map<std::uint16_t, std::vector<std::string>> labels_;
  std::map<std::uint16_t, std::size_t> nodeAt_;
  std::vector<std::size_t> blockOf_;  // the node of each record
  FlowGraph graph_;
};

// The length of the UTF-8 sequence that starts `text`, or 0 when it is none.
std::size_t Utf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5 ? 4
                                                           : 0;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  return length;
}

// A DOT string's contents: quotes and backslashes escaped, a control
// character or a byte that is no UTF-8 shown as '?', so that any script gives
// a graph that renders.
std::string DotText(std::string_view text) {
  std::string escaped;
  while (!text.empty()) {
    const std::size_t length = Utf8Length(text);
    const auto byte = static_cast<unsigned char>(text[0]);
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      escaped += '?';
      text.remove_prefix(1);
      continue;
    }
    if (text[0] == '"' || text[0] == '\\') escaped += '\\';
    escaped += text.substr(0, length);
    text.remove_prefix(length);
  }
  return escaped;
}

}  // namespace

FlowGraph BuildFlowGraph(std::span<const FlowRecord> records, std::span<const FlowLabel> labels,
                         std::uint16_t end) {
  return Builder(records, labels, end).Build(Leaders(records, labels));
}

std::string WriteDot(const FlowGraph& graph, std::string_view title) {
  std::string dot = "digraph \"" + DotText(title) +
                    "\" {\n"
                    "  node [shape=box, fontname=\"monospace\"];\n";
  for (const FlowNode& node : graph.nodes) {
    std::string label = DotText(node.name) + "\\l";
    for (const std::string& line : node.lines) label += DotText(line) + "\\l";
    dot += "  " + node.id + " [label=\"" + label + "\"];\n";
  }
  for (const FlowEdge& edge : graph.edges)
    dot += "  " + graph.nodes[edge.from].id + " -> " + graph.nodes[edge.to].id +
           std::string(kEdgeAttributes[static_cast<std::size_t>(edge.kind)]) + ";\n";
  return dot + "}\n";
}

}  // namespace veldor::tool
