// The playground end to end in headless Chromium, served on 127.0.0.1 as
// any static host would: a script typed with a fault shows its diagnostic in
// place, is mended and compiled; the AdventureFile downloaded holds the
// native compiler's bytes, opens again as the native decompiler's script, and
// its graph is drawn; a share link opens the same script.
//
//   VELDOR_SITE       the built page (build-web/site)
//   VELDOR_NATIVE_DIR     the native build's folder (veldor, veldor-tool)
//   CHROMIUM          the browser (chromium on the PATH by default)
//   VELDOR_SCREENSHOT where to save a picture of the page
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, renameSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serveSite, launchChromium } from "./harness.mjs";

const site = process.env.VELDOR_SITE;
const native = process.env.VELDOR_NATIVE_DIR;
const downloads = mkdtempSync(join(tmpdir(), "veldor-playground-"));
const files = mkdtempSync(join(tmpdir(), "veldor-playground-files-")); // what the test makes
let server, browser, page, adventurePath;
const requested = []; // every URL that a page of the test asked for

before(async () => {
  server = await serveSite(site);
  browser = await launchChromium();
  browser.on("targetcreated", async (target) => (await target.page())?.on("request", (r) => requested.push(r.url())));
  page = await browser.newPage();
  page.on("request", (request) => requested.push(request.url()));
  await page.setViewport({ width: 1280, height: 900 });
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  page.on("pageerror", (error) => console.error("page:", error.message));
  await page.goto(server.address);
  await page.waitForSelector(".cm-content");
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The text of the editor's lines as shown.
const editorLines = () => page.$$eval(".cm-line", (lines) => lines.map((line) => line.textContent));

async function typeScript(lines) {
  await page.click(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.keyboard.press("Delete");
  // Each line replaces whatever indentation Enter carried over to it.
  const selectIndentation = async () => {
    await page.keyboard.down("Shift");
    await page.keyboard.press("Home");
    await page.keyboard.up("Shift");
  };
  for (const line of lines) {
    await selectIndentation();
    await page.keyboard.type(line);
    await page.keyboard.press("Enter");
  }
  await selectIndentation();
  await page.keyboard.press("Delete");
}

// Clicks a button and waits for the file it downloads; the file is moved
// out of the way of the next download of the same name: its new path.
let downloaded = 0;
async function download(button) {
  await page.click(button);
  for (let tries = 0; tries < 100; ++tries) {
    const [name] = readdirSync(downloads).filter((file) => !file.endsWith(".crdownload"));
    if (name) {
      const path = join(files, `${++downloaded}-${name}`);
      renameSync(join(downloads, name), path);
      return path;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${button} downloaded nothing`);
}

const faulty = ["START:  PRINT \"Hello\"", "        GOTO NOWHERE"];
const mended = ["START:  PRINT \"Hello\"", "        GOTO START"];

test("a fault shows where it is as one types, and goes once mended", async () => {
  await typeScript(faulty);
  const marked = await page.waitForSelector(".cm-lintRange-error", { timeout: 10000 });
  assert.equal(await marked.evaluate((range) => range.textContent), "NOWHERE");
  const line = await marked.evaluate((range) => range.closest(".cm-line").textContent);
  assert.equal(line, faulty[1]);
  await typeScript(mended);
  await page.waitForFunction(() => !document.querySelector(".cm-lintRange-error"), { timeout: 10000 });
  assert.deepEqual(await editorLines(), [...mended, ""]);
});

test("the AdventureFile downloaded holds the native compiler's bytes", async () => {
  await page.click("#compile");
  await page.waitForFunction(() => document.querySelector("#console pre").textContent.includes("Compilation Successful"));
  const scriptPath = await download("#save-script");
  assert.deepEqual(readFileSync(scriptPath), Buffer.from(mended.map((line) => `${line}\r\n`).join(""), "latin1"));
  adventurePath = await download("#download");
  assert.match(adventurePath, /\.ADV$/);
  execFileSync(join(native, "veldor"), [scriptPath, join(files, "native.adv")]);
  assert.deepEqual(readFileSync(adventurePath), readFileSync(join(files, "native.adv")));
});

test("an opened AdventureFile shows the native decompiler's script", async () => {
  const path = adventurePath;
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open-adv")]);
  await chooser.accept([path]);
  await page.waitForSelector("#decompiled:not([hidden])");
  await page.waitForFunction(() => document.querySelector("#decompiled-text").textContent.length > 0);
  const shown = await page.$eval("#decompiled-text", (pre) => pre.textContent);
  const expected = execFileSync(join(native, "veldor-tool"), ["decompile", path]).toString("latin1");
  assert.equal(shown, expected);
});

test("the graph is drawn", async () => {
  await page.click("#tab-graph");
  await page.waitForSelector("#graph-picture svg", { timeout: 30000 });
  const nodes = await page.$$eval("#graph-picture svg g.node text", (texts) => texts.map((t) => t.textContent));
  assert.ok(nodes.some((text) => text.includes("START:")), nodes.join(" | "));
  if (process.env.VELDOR_SCREENSHOT) await page.screenshot({ path: process.env.VELDOR_SCREENSHOT });
});

test("a share link opens the same script", async () => {
  await page.click("#share");
  await page.waitForFunction(() => location.hash.length > 1);
  const link = await page.evaluate(() => location.href);
  const other = await browser.newPage();
  await other.goto(link);
  await other.waitForFunction((text) => document.querySelector(".cm-content")?.textContent.includes(text), {}, "GOTO START");
  const lines = await other.$$eval(".cm-line", (shown) => shown.map((line) => line.textContent));
  assert.deepEqual(lines, [...mended, ""]);
  await other.close();
});

test("an opened script keeps its bytes through editing, saving and compiling", async () => {
  // A lone CR ends the compiler's first line inside the editor's; a lone LF,
  // bytes 0x80-0xFF (0x80-0x9F shown as dots, and where windows-1252 would
  // read them otherwise) and a Ctrl-Z with no line end after it. The lone
  // line ends show as CR and LF badges.
  const opened = Buffer.from("START:  PRINT \"caf\xe9 \xff\x80\x9f\"\r        GOTO NOWHERE\r\n; a\nb\r\n\x1a", "latin1");
  const path = join(files, "bytes.txt");
  writeFileSync(path, opened);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open-script")]);
  await chooser.accept([path]);
  const marked = await page.waitForSelector(".cm-lintRange-error", { timeout: 10000 });
  assert.equal(await marked.evaluate((range) => range.textContent), "NOWHERE");
  assert.deepEqual(await editorLines(), ["START:  PRINT \"caf\xe9 \xff\u2022\u2022\"CR        GOTO NOWHERE", "; aLFb", "\u241a"]);
  assert.deepEqual(readFileSync(await download("#save-script")), opened);

  // The last word of the first line, selected from the keyboard.
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  await page.keyboard.press("End");
  await page.keyboard.down("Control");
  await page.keyboard.down("Shift");
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.up("Shift");
  await page.keyboard.up("Control");
  await page.keyboard.type("START");
  await page.waitForFunction(() => !document.querySelector(".cm-lintRange-error"), { timeout: 10000 });
  const saved = readFileSync(await download("#save-script"));
  assert.deepEqual(saved, Buffer.from(opened.toString("latin1").replace("NOWHERE", "START"), "latin1"));
  await page.click("#compile");
  await page.waitForFunction(() => !document.getElementById("download").disabled);
  const adventure = readFileSync(await download("#download"));
  const savedPath = join(files, "saved.txt");
  writeFileSync(savedPath, saved);
  execFileSync(join(native, "veldor"), [savedPath, join(files, "saved.adv")]);
  assert.deepEqual(adventure, readFileSync(join(files, "saved.adv")));
});

test("format and rename go through the server", async () => {
  const path = join(files, "layout.txt");
  writeFileSync(path, Buffer.from("start: print \"a\"\r\ngoto   start\r\n", "latin1"));
  const laidOut = execFileSync(join(native, "veldor-tool"), ["fmt", path]).toString("latin1").split("\r\n");
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open-script")]);
  await chooser.accept([path]);
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Opened"));
  await page.focus(".cm-content");
  await page.keyboard.down("Shift");
  await page.keyboard.down("Alt");
  await page.keyboard.press("KeyF");
  await page.keyboard.up("Alt");
  await page.keyboard.up("Shift");
  const shows = (lines) => page.waitForFunction((expected) =>
    JSON.stringify([...document.querySelectorAll(".cm-line")].map((line) => line.textContent)) === expected,
  { timeout: 10000 }, JSON.stringify(lines));
  await shows(laidOut);
  await page.keyboard.down("Control");
  await page.keyboard.press("Home");
  await page.keyboard.up("Control");
  await page.keyboard.press("F2");
  await page.waitForSelector(".cm-lsp-rename-panel input");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.keyboard.type("BEGIN");
  await page.keyboard.press("Enter");
  await shows(laidOut.map((line) => line.replace(/\bstart\b/, "BEGIN")));
});

test("a script saved with LF line ends is offered CR LF", async () => {
  const path = join(files, "unix.txt");
  writeFileSync(path, Buffer.from("START:  PRINT \"a\"\n        GOTO START\n\x1a\n", "latin1"));
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open-script")]);
  await chooser.accept([path]);
  await page.waitForSelector("#convert-lf:not([hidden])");
  await page.click("#convert-lf");
  const saved = readFileSync(await download("#save-script"));
  assert.deepEqual(saved, Buffer.from("START:  PRINT \"a\"\r\n        GOTO START\r\n\x1a\n", "latin1"));
});

test("a large flow is drawn on request, around the cursor's label or whole", async () => {
  let script = "";
  for (let n = 0; n < 3000; ++n) script += `L${n}:    IF ALTITUDE(1000, 1500) GOTO L${n + 1} ENDIF\r\n`;
  const path = join(files, "large.txt");
  writeFileSync(path, `${script}L3000: EOF\r\n`);
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open-script")]);
  await chooser.accept([path]);
  await page.click("#tab-graph");
  await page.waitForSelector("#graph-choices:not([hidden])");
  assert.match(await page.$eval("#graph-note", (note) => note.textContent), /runs of statements/);
  await page.click(".cm-line");
  await page.click("#graph-around");
  await page.waitForSelector("#graph-picture svg", { timeout: 30000 });
  const drawn = await page.$$eval("#graph-picture svg g.node", (nodes) => nodes.length);
  assert.ok(drawn > 1 && drawn <= 5, `${drawn} runs drawn`);
  // The whole graph, which takes Graphviz minutes, is laid out off the
  // page's thread: the page answers, and the drawing can be stopped.
  await page.click("#graph-anyway");
  await page.waitForSelector("#graph-stop:not([hidden])");
  assert.equal(await page.evaluate(() => document.getElementById("graph-note").textContent), "Drawing…");
  await page.click("#graph-stop");
  assert.equal(await page.$eval("#graph-note", (note) => note.textContent), "Stopped.");
});

test("nothing is loaded from another host", () => {
  const elsewhere = requested.filter((url) => !url.startsWith(server.address) && !/^(blob|data):/.test(url));
  assert.deepEqual(elsewhere, []);
  assert.ok(requested.some((url) => url.endsWith("/veldor-web.wasm")), requested.join(" "));
});

test("the menu opens the examples and the walkthrough's steps", async () => {
  const choose = async (title) => {
    const value = await page.$$eval("#examples option", (options, wanted) =>
      options.find((option) => option.textContent.startsWith(wanted)).value, title);
    await page.select("#examples", value);
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Opened"));
  };
  await choose("lesson.txt");
  assert.equal(readFileSync(await download("#save-script"), "latin1"),
    readFileSync(join(import.meta.dirname, "../../../examples/lesson.txt"), "latin1"));
  await choose("Walkthrough 3.");
  const marked = await page.waitForSelector(".cm-lintRange-error", { timeout: 10000 });
  assert.match(await marked.evaluate((range) => range.closest(".cm-line").textContent), /WAIT\(2 /);
  await choose("Walkthrough 4.");
  await page.waitForFunction(() => !document.querySelector(".cm-lintRange-error"), { timeout: 10000 });
});
