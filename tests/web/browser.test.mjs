// The page's module in a real browser: headless Chromium loads
// veldor-api.mjs in a page and in a module Web Worker, from a server on the
// loopback address, and each compiles the example in both modes and checks
// it; what they send back is what the native build gives.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { join } from "node:path";

import { compileWith, nativeTool, nativeVeldor, run, scratch, sourceDir, webDir } from "./builds.mjs";

const lessonPath = join(sourceDir, "examples/lesson.txt");

// What the page and the worker run: their findings, with the bytes as plain arrays.
const probe = `
  const lesson = new Uint8Array(await (await fetch("/lesson.txt")).arrayBuffer());
  const probe = async () => {
    const { loadVeldor } = await import("/veldor-api.mjs");
    const veldor = await loadVeldor();
    const plain = (result) => Object.fromEntries(Object.entries(result).map(
      ([key, value]) => [key, value instanceof Uint8Array ? Array.from(value) : value]));
    return {
      standalone: plain(veldor.compile(lesson, false)),
      integrated: plain(veldor.compile(lesson, true)),
      check: plain(veldor.check(lesson, "lesson.txt")),
    };
  };`;
const files = {
  "/page.html": ["text/html", `<!doctype html><script type="module">${probe}
    const report = (body) => fetch("/report", { method: "POST", body: JSON.stringify(body) });
    try {
      const worker = new Worker("/worker.mjs", { type: "module" });
      const fromWorker = new Promise((done) => { worker.onmessage = (event) => done(event.data); });
      report({ page: await probe(), worker: await fromWorker });
    } catch (error) { report({ error: String(error) }); }
  </script>`],
  "/worker.mjs": ["text/javascript", `${probe}
    try { postMessage(await probe()); } catch (error) { postMessage({ error: String(error) }); }`],
  "/veldor-api.mjs": ["text/javascript", join(webDir, "veldor-api.mjs")],
  "/veldor-web.js": ["text/javascript", join(webDir, "veldor-web.js")],
  "/veldor-web.wasm": ["application/wasm", join(webDir, "veldor-web.wasm")],
  "/lesson.txt": ["text/plain", lessonPath],
};

// Serves the files until the page reports, and returns the report.
async function reportFromChromium() {
  let reported;
  const report = new Promise((done) => { reported = done; });
  const server = createServer(async (request, response) => {
    if (request.method === "POST" && request.url === "/report") {
      let body = "";
      request.on("data", (chunk) => { body += chunk; });
      request.on("end", () => { response.end(); reported(JSON.parse(body)); });
      return;
    }
    const file = files[request.url];
    if (!file) return response.writeHead(404).end();
    const [type, content] = file;
    response.writeHead(200, { "content-type": type });
    response.end(content.startsWith("/") ? await readFile(content) : content);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const url = `http://127.0.0.1:${server.address().port}/page.html`;
  const browser = spawn("chromium", ["--headless=new", "--no-sandbox", "--disable-gpu",
                                     `--user-data-dir=${scratch()}`, url], { stdio: "ignore" });
  const timeout = new Promise((_, fail) => setTimeout(() => fail(new Error("no report in 60 s")), 60_000).unref());
  try {
    return await Promise.race([report, timeout]);
  } finally {
    browser.kill();
    server.close();
  }
}

test("the module compiles and checks in a browser page and a Web Worker as the native build does", async () => {
  const lesson = await readFile(lessonPath);
  const folder = scratch();
  const plain = (result) => Object.fromEntries(Object.entries(result).map(
    ([key, value]) => [key, Buffer.isBuffer(value) ? Array.from(value) : value]));
  const checked = run(nativeTool[0], ["check", "--format=json", "lesson.txt"], join(sourceDir, "examples"));
  const expected = {
    standalone: plain(compileWith(nativeVeldor, lesson, false, folder)),
    integrated: plain(compileWith(nativeVeldor, lesson, true, folder)),
    check: plain(checked),
  };
  const report = await reportFromChromium();
  assert.deepEqual(report.page, expected, report.error);
  assert.deepEqual(report.worker, expected, report.worker?.error);
});
