// What the browser test and the benchmark share: the built page served on
// 127.0.0.1 as a static host serves it, and Debian's Chromium, headless.
import { createServer } from "node:http";
import { existsSync, readFileSync } from "node:fs";
import { extname, join, normalize } from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript",
  ".css": "text/css", ".wasm": "application/wasm" };

// Serves the files of `site` on a free port; `served(path, body)` hears of
// each one sent. Resolves to { address, close }.
export async function serveSite(site, served = () => {}) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = join(site, path.endsWith("/") ? `${path}index.html` : path);
    if (!existsSync(file)) return response.writeHead(404).end();
    const body = readFileSync(file);
    served(path, body);
    response.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { address: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// Chromium as CHROMIUM names it, or as the PATH finds it; its sandbox needs
// a user other than root.
export function launchChromium() {
  const chromium = process.env.CHROMIUM ||
    process.env.PATH.split(":").map((dir) => join(dir, "chromium")).find((path) => existsSync(path));
  return puppeteer.launch({ executablePath: chromium, headless: true,
    args: process.getuid?.() === 0 ? ["--no-sandbox"] : [] });
}
