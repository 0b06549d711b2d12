// The flow graph's DOT text, as veldor-tool graph writes it: a node line
// `  nOFFSET [label="NAME:\l..."];` for each run of statements, an edge line
// `  nA -> nB ...;` for each way on.

// Graphviz lays out a few hundred runs in seconds; thousands take minutes.
export const GRAPH_LIMIT = 400;
export const RADIUS = 2; // steps from the label's run that its neighbourhood takes in
const NODE = /^  (n\d+) \[label="(.*)"\];$/;
const EDGE = /^  (n\d+) -> (n\d+)\b/;

export function graphSize(dot) {
  return dot.split("\n").filter((line) => NODE.test(line)).length;
}

// The graph of the runs within RADIUS steps of the last label defined in
// `above` (the script up to the cursor's line) as { label, dot }, or null
// when it defines none that the graph holds.
export function neighbourhood(dot, above) {
  const labels = [...above.matchAll(/(?:^|[\s])([^\t "(),;\r\n]+):(?=[\s;]|$)/gm)];
  const label = labels.at(-1)?.[1];
  if (!label) return null;
  const lines = dot.split("\n");
  const start = lines.map((line) => line.match(NODE))
    .find((node) => node && node[2].toUpperCase().startsWith(`${label.toUpperCase()}:\\L`));
  if (!start) return null;
  const edges = lines.map((line) => line.match(EDGE)).filter(Boolean);
  const near = new Set([start[1]]);
  for (let step = 0; step < RADIUS; ++step) {
    const reached = [];
    for (const [, from, to] of edges) {
      if (near.has(from)) reached.push(to);
      if (near.has(to)) reached.push(from);
    }
    for (const node of reached) near.add(node);
  }
  const kept = lines.filter((line) => {
    const node = line.match(NODE), edge = line.match(EDGE);
    if (node) return near.has(node[1]);
    if (edge) return near.has(edge[1]) && near.has(edge[2]);
    return true;
  });
  return { label, dot: kept.join("\n") };
}
