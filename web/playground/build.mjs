// Builds the playground into a folder of static files:
//   node build.mjs OUT_DIR MODULE_DIR
// OUT_DIR gets the page; MODULE_DIR is the web build's folder, which holds
// the WebAssembly module (veldor-web.js and veldor-web.wasm) and the loader
// of its interface (veldor-api.mjs).
import { build } from "esbuild";
import { copyFileSync, mkdirSync, readFileSync, readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, "../..");
const [out, moduleDir] = process.argv.slice(2);
if (!out || !moduleDir) {
  console.error("usage: node build.mjs OUT_DIR MODULE_DIR");
  process.exit(2);
}
mkdirSync(out, { recursive: true });

// The examples, each a script's bytes, titled by its first remark.
function scripts() {
  return readdirSync(join(source, "examples")).sort().map((name) => {
    const bytes = readFileSync(join(source, "examples", name));
    const remark = bytes.toString("latin1").match(/^;\s*(.*?)\s*$/m);
    return { title: remark ? `${name}: ${remark[1]}` : name, name, bytes };
  });
}

const examplesPlugin = {
  name: "examples",
  setup(context) {
    context.onResolve({ filter: /^\.\/examples\.js$/ }, () => ({ path: "examples", namespace: "examples" }));
    context.onLoad({ filter: /.*/, namespace: "examples" }, () => ({
      contents: "const bytes = (b) => Uint8Array.from(atob(b), (c) => c.charCodeAt(0));\n" +
        "export const examples = [\n" +
        scripts().map(({ title, name, bytes }) =>
          `  { title: ${JSON.stringify(title)}, name: ${JSON.stringify(name)}, bytes: bytes("${bytes.toString("base64")}") },\n`).join("") +
        "];\n",
      loader: "js",
    }));
  },
};

await build({
  entryPoints: ["src/playground.js", "src/veldor-worker.js", "src/graph-worker.js"].map((f) => join(here, f)),
  outdir: out,
  bundle: true,
  format: "esm",
  minify: true,
  target: "es2022",
  external: ["./veldor-api.mjs"],
  plugins: [examplesPlugin],
  logLevel: "warning",
});
copyFileSync(join(here, "index.html"), join(out, "index.html"));
copyFileSync(join(here, "playground.css"), join(out, "playground.css"));
for (const name of ["veldor-api.mjs", "veldor-web.js", "veldor-web.wasm"])
  copyFileSync(join(moduleDir, name), join(out, name));
console.log(`Built the playground into ${out}`);
