// The playground's figures, measured in headless Chromium on a local server
// (a benchmark to run by hand, not a test):
//   node bench.mjs SITE_DIR
// the bytes the page transfers at its start, compressed as a server would
// (gzip -9); the time to an editor that answers, and the time from a
// keystroke to its diagnostic on a 60 KB script, medians of five.
import { writeFileSync, mkdtempSync } from "node:fs";
import { join } from "node:path";
import { tmpdir } from "node:os";
import { gzipSync } from "node:zlib";
import { serveSite, launchChromium } from "./test/harness.mjs";

const site = process.argv[2];
const served = new Map(); // file -> its gzip -9 size
const server = await serveSite(site, (path, body) => served.set(path, gzipSync(body, { level: 9 }).length));
const address = server.address;
const browser = await launchChromium();
const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];

// A script of 60 KB whose last line is right until a key is typed at its end.
let script = "";
for (let n = 0; script.length < 60 * 1024; ++n)
  script += `L${n}:    PRINT "Step ${n} of the long flight"\r\n        IF ALTITUDE(1000, 1500) ENDIF\r\n`;
script += "        GOTO L1";
const scriptPath = join(mkdtempSync(join(tmpdir(), "veldor-bench-")), "long.txt");
writeFileSync(scriptPath, script, "latin1");

const editor = [], answering = [], diagnostics = [];
for (let round = 0; round < 5; ++round) {
  const page = await browser.newPage();
  await page.setCacheEnabled(false);
  served.clear();
  await page.goto(address);
  await page.waitForSelector(".cm-content");
  editor.push(await page.evaluate(() => performance.now()));
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Ready"));
  answering.push(await page.evaluate(() => performance.now()));
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open-script")]);
  await chooser.accept([scriptPath]);
  await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Opened"));
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1000)));
  await page.focus(".cm-content");
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  // The watch is set before the key is pressed, and read after.
  await page.evaluate(() => {
    window.diagnosed = new Promise((resolve) => {
      let typed = 0;
      setTimeout(() => resolve(-1), 10000);
      document.addEventListener("keydown", () => { typed = performance.now(); }, { capture: true, once: true });
      new MutationObserver((_, observer) => {
        if (typed && document.querySelector(".cm-lintRange-error")) {
          observer.disconnect();
          resolve(performance.now() - typed);
        }
      }).observe(document.querySelector(".cm-content"), { subtree: true, childList: true, attributes: true });
    });
  });
  await page.keyboard.press("X");
  diagnostics.push(await page.evaluate(() => window.diagnosed));
  await page.close();
}
const startBytes = [...served.entries()];
const total = startBytes.filter(([path]) => !path.includes("graph-worker")).reduce((sum, [, size]) => sum + size, 0);
for (const [path, size] of startBytes) console.log(`${path.padEnd(24)} ${(size / 1024).toFixed(1)} KiB gzip -9`);
console.log(`transferred at start: ${(total / 1024).toFixed(0)} KiB compressed`);
console.log(`editor shown after: ${median(editor).toFixed(0)} ms, language server answering after: ${median(answering).toFixed(0)} ms (medians of 5)`);
console.log(`keystroke to diagnostic, 60 KB script: ${median(diagnostics).toFixed(0)} ms (median of 5; ${diagnostics.map((t) => t.toFixed(0)).join(", ")})`);
await browser.close();
server.close();
