// Builds the playground into a folder of static files:
//   node build.mjs OUT_DIR MODULE_DIR
// OUT_DIR gets the page; MODULE_DIR is the web build's folder, which holds
// the WebAssembly module (veldor-web.js and veldor-web.wasm) and the loader
// of its interface (veldor-api.mjs).
import { build } from "esbuild";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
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

// The examples, each a script's bytes, titled by its first remark, then
// the walkthrough's steps.
function scripts() {
  const examples = readdirSync(join(source, "examples")).sort().map((name) => {
    const bytes = readFileSync(join(source, "examples", name));
    const remark = bytes.toString("latin1").match(/^;\s*(.*?)\s*$/m);
    return { title: remark ? `${name}: ${remark[1]}` : name, name, bytes };
  });
  return [...examples, ...walkthroughSteps()];
}

// Each numbered section of the walkthrough (docs/tutorial.md) with its
// script: the one that `veldor-tool new` writes (made here by the web
// build's veldor-tool.js), changed by the `sed -i 's/OLD/NEW/'` commands
// shown, as it stands after the section's first change, or as the section
// finds it.
function walkthroughSteps() {
  const text = readFileSync(join(source, "docs/tutorial.md"), "latin1");
  const steps = [];
  let script = null;
  let name = null;
  for (const section of text.split(/^## /m).slice(1)) {
    const title = section.slice(0, section.indexOf("\n")).trim();
    let shown = null;
    for (const [, command] of section.matchAll(/^\$ (.*)$/gm)) {
      const started = command.match(/^veldor-tool new (\w+)$/);
      if (started && script === null) [name, script] = [`${started[1]}.TXT`, starter(started[1])];
      const edit = command.match(/^sed -i 's\/([^/]*)\/([^/]*)\/' \S+$/);
      if (!edit || script === null) continue;
      if (/[.*[\]^$\\]/.test(edit[1])) throw new Error(`docs/tutorial.md: a sed pattern this build cannot apply: ${command}`);
      script = script.split("\r\n").map((line) => line.replace(edit[1], edit[2])).join("\r\n");
      shown ??= script;
    }
    if (script !== null && /^\d+\./.test(title))
      steps.push({ title: `Walkthrough ${title}`, name, bytes: Buffer.from(shown ?? script, "latin1") });
  }
  return steps;
}

// The script that `veldor-tool new NAME` writes.
function starter(name) {
  const folder = mkdtempSync(join(tmpdir(), "veldor-playground-"));
  try {
    execFileSync(process.execPath, ["--no-experimental-fetch", join(moduleDir, "veldor-tool.js"), "new", name],
      { cwd: folder, stdio: "ignore" });
    return readFileSync(join(folder, `${name}.TXT`), "latin1");
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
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
