// A share link: the script's bytes, deflated by the browser and written in
// base64url into the URL's fragment, which never reaches a server.
export const SHARE_LIMIT = 24 * 1024; // deflated bytes that a link carries at most
// A link's script inflates to this at most: a few bytes can inflate to
// gigabytes, and a link can come from anyone.
const SCRIPT_LIMIT = 4 * 1024 * 1024;
const PREFIX = "script=";

async function through(bytes, stream, limit = Infinity) {
  const writer = stream.writable.getWriter();
  writer.write(bytes).catch(() => {}); // a fault shows on the reading side
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const chunks = [];
  let size = 0;
  for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) {
    size += chunk.value.length;
    if (size > limit) {
      reader.cancel();
      throw new Error(`more than ${limit} bytes`);
    }
    chunks.push(chunk.value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return out;
}

export async function fragmentOfScript(bytes) {
  const deflated = await through(bytes, new CompressionStream("deflate-raw"));
  if (deflated.length > SHARE_LIMIT)
    return { error: `This script deflates to ${(deflated.length / 1024).toFixed(1)} KB, more than the ${SHARE_LIMIT / 1024} KB a share link carries: save it and share the file instead` };
  let binary = "";
  for (const byte of deflated) binary += String.fromCharCode(byte);
  return { fragment: PREFIX + btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "") };
}

// The script of a fragment, or null when the fragment holds none.
export async function scriptOfFragment(fragment) {
  if (!fragment.startsWith(PREFIX)) return null;
  const binary = atob(fragment.slice(PREFIX.length).replace(/-/g, "+").replace(/_/g, "/"));
  const deflated = Uint8Array.from(binary, (ch) => ch.charCodeAt(0));
  return through(deflated, new DecompressionStream("deflate-raw"), SCRIPT_LIMIT);
}
