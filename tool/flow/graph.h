// The flow of an adventure as a graph: runs of records (basic blocks) as
// nodes, and edges for going on to the next record, jumps, calls, the
// ONCRASH and ONSTALL handlers and both branches of every IF.
//
// Both a compiled script and an AdventureFile read back describe their
// records as `FlowRecord`s; the blocks and edges are made from those alone,
// so the two agree on the graph.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/statement_table.h"

namespace veldor::tool {

// A record, as far as the flow goes.
struct FlowRecord {
  std::uint16_t offset;
  std::uint16_t next;  // the offset just past it
  tables::Opcode opcode;
  bool isElse = false;                      // the GOTO record that an ELSE compiles to
  std::optional<std::uint16_t> jumpTarget;  // GOTO, IF, GOSUB, ONCRASH, ONSTALL
  std::string place;                        // names a block that has no label ("line 17")
  std::string text;                         // what its block shows for it
};

struct FlowLabel {
  std::uint16_t offset;
  std::string name;
};

// What the graph is made from: the records with their labels, from either
// source.
struct FlowInput {
  std::vector<FlowRecord> records;
  std::vector<FlowLabel> labels;
  std::uint16_t end = 0;  // the length of the AdventureFile
};

enum class EdgeKind : std::uint8_t {
  kNext,   // on to the next record
  kTrue,   // an IF whose condition holds: on to the next record
  kFalse,  // an IF whose condition fails: to its JumpTarget
  kGoto,
  kElse,  // the end of a then-part, over the else-part
  kGoSub,
  kOnCrash,
  kOnStall,
};

struct FlowNode {
  std::string id;                  // "n16": the offset it starts at; "end" past the last record
  std::string name;                // its labels, or the place of its first record
  std::vector<std::string> lines;  // the text of each record
};

struct FlowEdge {
  std::size_t from;  // indices into `nodes`
  std::size_t to;
  EdgeKind kind;

  friend bool operator==(const FlowEdge&, const FlowEdge&) = default;
};

struct FlowGraph {
  std::vector<FlowNode> nodes;  // the blocks in offset order, then the end if it is reached
  std::vector<FlowEdge> edges;
};

// The graph of the records, in file order, which end at `end`.
FlowGraph BuildFlowGraph(std::span<const FlowRecord> records, std::span<const FlowLabel> labels,
                         std::uint16_t end);

// The graph in Graphviz's DOT language.
std::string WriteDot(const FlowGraph& graph, std::string_view title);

}  // namespace veldor::tool
