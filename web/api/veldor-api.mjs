// VELDOR in a web page, a Web Worker or Node: loads the WebAssembly module
// (veldor-web.js with veldor-web.wasm, beside this file unless told) and
// calls its interface of bytes (veldor_web.h). Scripts and AdventureFiles go
// in as Uint8Array and come back as Uint8Array: their bytes, CR LF and all,
// are never decoded on the way.
//
//   const veldor = await loadVeldor();
//   const { status, adventure, resTmp, console } = veldor.compile(bytes, false);
//
// options:
//   moduleUrl   where veldor-web.js is (a URL or a string); the .wasm is
//               looked for beside it
//   wasmBinary  the bytes of veldor-web.wasm, when the caller has them
//               already; under Node they are read from the file by default
//               (Node's fetch does not read files)

const underNode = typeof process == "object" && typeof process.versions == "object" &&
                  typeof process.versions.node == "string";

export async function loadVeldor(options = {}) {
  const moduleUrl = new URL(options.moduleUrl ?? "./veldor-web.js", import.meta.url);
  const { default: createVeldor } = await import(moduleUrl.href);
  const settings = {};
  if (options.wasmBinary) {
    settings.wasmBinary = options.wasmBinary;
  } else if (underNode) {
    const { readFile } = await import("node:fs/promises");
    settings.wasmBinary = await readFile(new URL("veldor-web.wasm", moduleUrl));
  }
  return wrap(await createVeldor(settings));
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function wrap(module) {
  // The result's fields, as veldor_web.h lays them out in 32-bit memory:
  // status, count, then four parts of (data, size).
  const read = (pointer) => {
    const words = new Uint32Array(module.HEAPU8.buffer, pointer, 2 + 2 * 4);
    const status = words[0] | 0;
    const parts = [];
    for (let part = 0; part < words[1]; ++part) {
      const data = words[2 + 2 * part];
      const size = words[3 + 2 * part];
      parts.push(module.HEAPU8.slice(data, data + size));
    }
    module._veldor_free(pointer);
    return { status, parts };
  };
  // Copies bytes (and a zero-terminated name) into the module for one call.
  const call = (entry, bytes, ...rest) => {
    const input = module._malloc(Math.max(bytes.length, 1));
    module.HEAPU8.set(bytes, input);
    const names = [];
    const args = rest.map((value) => {
      if (typeof value != "string") return value;
      const text = encoder.encode(value + "\0");
      const pointer = module._malloc(text.length);
      module.HEAPU8.set(text, pointer);
      names.push(pointer);
      return pointer;
    });
    try {
      return read(entry(input, bytes.length, ...args));
    } finally {
      module._free(input);
      for (const pointer of names) module._free(pointer);
    }
  };
  const streams = (entry) => (bytes, name) => {
    const { status, parts } = call(entry, bytes, name);
    return { status, stdout: parts[0], stderr: parts[1] };
  };
  return {
    compile(bytes, integrated) {
      const { status, parts } = call(module._veldor_compile, bytes, integrated ? 1 : 0);
      return { status, adventure: parts[0], resTmp: parts[1], console: parts[2] };
    },
    check: streams(module._veldor_check),
    list: streams(module._veldor_list),
    fmt: streams(module._veldor_fmt),
    graph: streams(module._veldor_graph),
    dump: streams(module._veldor_dump),
    decompile: streams(module._veldor_decompile),
    lsp(messageText) {
      const { status, parts } = call(module._veldor_lsp, encoder.encode(messageText));
      return { status, messages: elements(decoder.decode(parts[0])), log: decoder.decode(parts[1]) };
    },
  };
}

// The texts of the elements of a JSON array, each exactly as the server
// wrote it.
function elements(array) {
  const texts = [];
  let depth = 0;
  let start = 1;
  let inString = false;
  for (let at = 0; at < array.length; ++at) {
    const ch = array[at];
    if (inString) {
      if (ch == "\\") ++at;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == "[" || ch == "{") {
      ++depth;
    } else if (ch == "]" || ch == "}") {
      if (--depth == 0 && at > start) texts.push(array.slice(start, at));
    } else if (ch == "," && depth == 1) {
      texts.push(array.slice(start, at));
      start = at + 1;
    }
  }
  return texts;
}
