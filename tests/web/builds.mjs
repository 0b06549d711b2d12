// What the WebAssembly build's tests share: the two builds, the scripts they
// are run on, and the native programs run on real files.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, "../..");
export const nativeDir = resolve(process.env.VELDOR_NATIVE_DIR ?? join(sourceDir, "build"));
export const webDir = resolve(process.env.VELDOR_WEB_DIR ?? join(sourceDir, "build-web"));

// A new scratch folder; all of them are removed when the process ends.
let scratchRoot;
export function scratch() {
  if (!scratchRoot) {
    scratchRoot = mkdtempSync(join(tmpdir(), "veldor-web-"));
    process.on("exit", () => rmSync(scratchRoot, { recursive: true, force: true }));
  }
  return mkdtempSync(join(scratchRoot, "run-"));
}

function filesOf(folder) {
  return readdirSync(folder).sort().map((name) => ({ name, bytes: readFileSync(join(folder, name)) }));
}

// Every script the compiler's tests compile, kept by the native test program
// that watches them, then the examples and the fuzz corpora's scripts; each
// as { name, bytes }.
export function testScripts() {
  const kept = scratch();
  const run = spawnSync(join(nativeDir, "tests", "veldor_keep_test_scripts"), ["--gtest_brief=1"], {
    env: { ...process.env, VELDOR_KEEP_SCRIPTS: kept },
    encoding: "utf8",
    maxBuffer: 1 << 28,
  });
  if (run.status !== 0) throw new Error(`keeping the test scripts failed:\n${run.stdout}${run.stderr}`);
  const scripts = filesOf(kept).map((file) => ({ ...file, name: `test-${file.name}` }));
  for (const folder of ["examples", "tests/fuzz/corpus", "tests/fuzz/corpus_fmt", "tests/fuzz/corpus_round_trip"])
    for (const file of filesOf(join(sourceDir, folder)))
      scripts.push({ ...file, name: `${folder.replaceAll("/", "-")}-${file.name}` });
  return scripts;
}

// The fuzz corpus of AdventureFiles, some of them damaged on purpose.
export function corpusAdventures() {
  return filesOf(join(sourceDir, "tests/fuzz/corpus_reader"));
}

// Runs a program in `folder`; its standard output and error as bytes.
export function run(program, args, folder, input) {
  const result = spawnSync(program, args, { cwd: folder, input, maxBuffer: 1 << 28 });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

// A file's bytes, or empty bytes when there is none.
export function bytesOf(path) {
  return existsSync(path) ? readFileSync(path) : Buffer.alloc(0);
}

// Compiles a script with a `veldor` program (native, or `node veldor.js`) as
// a user does, in a folder of its own: the AdventureFile, RES.TMP, the
// console text and the exit status.
export function compileWith(command, script, integrated, folder) {
  for (const name of ["script.txt", "script.adv", "RES.TMP"]) rmSync(join(folder, name), { force: true });
  writeFileSync(join(folder, "script.txt"), script);
  const args = [...command.slice(1), "script.txt", "script.adv", ...(integrated ? ["KoTvz"] : [])];
  const result = run(command[0], args, folder);
  return {
    status: result.status,
    adventure: bytesOf(join(folder, "script.adv")),
    resTmp: bytesOf(join(folder, "RES.TMP")),
    console: result.stdout,
  };
}

export const nativeVeldor = [join(nativeDir, "veldor")];
export const nativeTool = [join(nativeDir, "veldor-tool")];
export const nodeVeldor = [process.execPath, "--no-experimental-fetch", join(webDir, "veldor.js")];
export const nodeTool = [process.execPath, "--no-experimental-fetch", join(webDir, "veldor-tool.js")];

export async function loadModule() {
  const { loadVeldor } = await import(pathToFileURL(join(webDir, "veldor-api.mjs")).href);
  return loadVeldor();
}

// Messages for the editor server's standard input, each framed by its
// Content-Length header.
export function framed(messages) {
  return messages.map((message) => {
    const body = JSON.stringify(message);
    return `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
  }).join("");
}

// The bytes as text for a failure message, cut short.
export function excerpt(bytes) {
  const text = Buffer.from(bytes).toString("latin1");
  return text.length > 200 ? `${text.slice(0, 200)}...` : text;
}
