// Graphviz, loaded only when a graph is first drawn, in a worker of its own
// so that a long layout leaves the page free (and can be stopped by ending
// the worker).
import { instance } from "@viz-js/viz";

const viz = instance();

self.onmessage = async ({ data: { id, dot } }) => {
  try {
    // Graphviz here has no fonts to measure text with, only the metrics of
    // the PostScript fonts: Courier's are those of a monospace font, while
    // an unknown name is measured as Times and its text overflows its box.
    const measured = dot.replaceAll('fontname="monospace"', 'fontname="Courier"');
    const svg = (await viz).renderString(measured, { format: "svg" });
    self.postMessage({ id, svg });
  } catch (error) {
    self.postMessage({ id, error: String(error) });
  }
};
