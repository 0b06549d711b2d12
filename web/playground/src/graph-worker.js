// Graphviz, loaded only when a graph is first drawn, in a worker of its own
// so that a long layout leaves the page free (and can be stopped by ending
// the worker).
import { instance } from "@viz-js/viz";

const viz = instance();

self.onmessage = async ({ data: { id, dot } }) => {
  try {
    const svg = (await viz).renderString(dot, { format: "svg" });
    self.postMessage({ id, svg });
  } catch (error) {
    self.postMessage({ id, error: String(error) });
  }
};
