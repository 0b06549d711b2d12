// The WebAssembly build beside the native one: the page's module's size, the
// time to compile the largest script, and the time the editor server takes
// to answer with the diagnostics of a 60 KB script, under Node and native.
// Prints a Markdown table, and writes it to RESULTS_FILE when given.
//
//   node bench/web.mjs [NATIVE_BUILD [WEB_BUILD [RESULTS_FILE]]]
//
// NATIVE_BUILD is a built release preset (with veldor_speed_cases, which
// writes the largest script), WEB_BUILD a built web preset; by default build
// and build-web. VELDOR_BENCH_RUNS sets the timed runs of each (default 21).
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const nativeDir = resolve(process.argv[2] ?? join(here, "../build"));
const webDir = resolve(process.argv[3] ?? join(here, "../build-web"));
const resultsFile = process.argv[4];
const runs = Number(process.env.VELDOR_BENCH_RUNS ?? 21);

const work = mkdtempSync(join(tmpdir(), "veldor-web-bench-"));
process.on("exit", () => rmSync(work, { recursive: true, force: true }));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => (value < 10 ? `${value.toFixed(2)} ms` : `${value.toFixed(0)} ms`);
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

// Milliseconds of each of `runs` calls, after one that warms up.
async function timed(call) {
  await call();
  const times = [];
  for (let run = 0; run < runs; ++run) {
    const start = process.hrtime.bigint();
    await call();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return median(times);
}

function runProgram(command) {
  const result = spawnSync(command[0], command.slice(1), { cwd: work, stdio: "ignore" });
  if (result.status !== 0) throw new Error(`${command.join(" ")}: exit status ${result.status}`);
}

// The scripts: the largest (as the speed benchmark makes it), and its first
// 60 KB up to a line end.
const cases = spawnSync(join(nativeDir, "bench/veldor_speed_cases"), [work], { stdio: "inherit" });
if (cases.status !== 0) throw new Error("veldor_speed_cases failed: build the release preset");
rmSync(join(work, "remarks.txt"));
const largest = readFileSync(join(work, "largest.txt"));
const sixty = largest.subarray(0, largest.lastIndexOf("\r\n", 60_000) + 2);

const { loadVeldor } = await import(pathToFileURL(join(webDir, "veldor-api.mjs")).href);
const veldor = await loadVeldor();

const rows = [];
const node = [process.execPath, "--no-experimental-fetch"];
const compileArgs = ["largest.txt", "largest.adv", "KoTvz"];
rows.push(["compile the largest script (integrated mode), in process: the module",
           await timed(() => veldor.compile(largest, true))]);
rows.push(["the same, a whole run: `node veldor.js`",
           await timed(() => runProgram([...node, join(webDir, "veldor.js"), ...compileArgs]))]);
rows.push(["the same, a whole run: native `veldor`",
           await timed(() => runProgram([join(nativeDir, "veldor"), ...compileArgs]))]);

// The editor server: the document's text changed whole, until its
// diagnostics are published.
const uri = "file:///bench/sixty.txt";
const text = sixty.toString("latin1");
const message = (body) => JSON.stringify({ jsonrpc: "2.0", ...body });
const open = message({ method: "textDocument/didOpen",
                       params: { textDocument: { uri, languageId: "veldor", version: 1, text } } });
let version = 1;
const change = () => message({ method: "textDocument/didChange", params: {
  textDocument: { uri, version: ++version }, contentChanges: [{ text }] } });
const initialize = message({ id: 1, method: "initialize", params: { capabilities: {} } });

for (const body of [initialize, message({ method: "initialized", params: {} }), open]) veldor.lsp(body);
rows.push(["diagnostics of a 60 KB script after a change, in process: the module",
           await timed(() => {
             if (veldor.lsp(change()).messages.length !== 1) throw new Error("no diagnostics");
           })]);

const server = spawn(join(nativeDir, "veldor-tool"), ["lsp"], { stdio: ["pipe", "pipe", "ignore"] });
let pending = Buffer.alloc(0);
let waiting = null;
server.stdout.on("data", (chunk) => {
  pending = Buffer.concat([pending, chunk]);
  for (;;) {
    const end = pending.indexOf("\r\n\r\n");
    if (end < 0) return;
    const length = Number(/Content-Length: (\d+)/.exec(pending.subarray(0, end).toString())[1]);
    if (pending.length < end + 4 + length) return;
    const body = pending.subarray(end + 4, end + 4 + length).toString();
    pending = pending.subarray(end + 4 + length);
    if (body.includes("publishDiagnostics") && waiting) waiting();
  }
});
const send = (body) => server.stdin.write(`Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
const answered = (body) => new Promise((done) => { waiting = done; send(body); });
send(initialize);
send(message({ method: "initialized", params: {} }));
await answered(open);
rows.push(["the same, native `veldor-tool lsp` over a pipe", await timed(() => answered(change()))]);
send(message({ id: 2, method: "shutdown", params: null }));
send(message({ method: "exit", params: null }));

const wasm = readFileSync(join(webDir, "veldor-web.wasm"));
const loader = readFileSync(join(webDir, "veldor-web.js"));
const table = [
  "# WebAssembly benchmark",
  "",
  `Measured on ${new Date().toISOString().slice(0, 10)} on ${cpus()[0].model}, Node ${process.version},`,
  `load average ${loadavg().map((load) => load.toFixed(2)).join(" ")} when the runs began.`,
  "Written by `bench/web.mjs`. Each time is the median of " + `${runs} runs after one that warms up.`,
  "",
  `The page's module: veldor-web.wasm ${kib(wasm.length)} (gzip -9: ${kib(gzipSync(wasm, { level: 9 }).length)}),`,
  `veldor-web.js ${kib(loader.length)} (gzip -9: ${kib(gzipSync(loader, { level: 9 }).length)}).`,
  `The largest script: ${(largest.length / 1000).toFixed(0)} KB, compiling to ${statSync(join(work, "largest.adv")).size} bytes;`,
  `the 60 KB script: its first ${sixty.length} bytes.`,
  "",
  "| Case | Time |",
  "|---|---|",
  ...rows.map(([label, time]) => `| ${label} | ${ms(time)} |`),
  "",
].join("\n");
process.stdout.write(table);
if (resultsFile) writeFileSync(resultsFile, table);
