// Placed before the loader of the ES module: under Node, the loader reads
// its .wasm through the CommonJS names `require` and `__dirname`, which an
// ES module lacks. A page and a Web Worker never load Node's modules.
const veldorUnderNode = typeof process == "object" && typeof process.versions == "object" &&
                        typeof process.versions.node == "string";
var require = veldorUnderNode
  ? (await import("node:module")).createRequire(import.meta.url) : undefined;
var __dirname = veldorUnderNode
  ? require("node:path").dirname(require("node:url").fileURLToPath(import.meta.url)) : undefined;
