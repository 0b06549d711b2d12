// A share link: the script's bytes, deflated by the browser and written in
// base64url into the URL's fragment, which never reaches a server.
export const SHARE_LIMIT = 24 * 1024; // deflated bytes that a link carries at most
const PREFIX = "script=";

async function through(bytes, stream) {
  const writer = stream.writable.getWriter();
  writer.write(bytes).catch(() => {}); // a fault shows on the reading side
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const chunks = [];
  for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read()) chunks.push(chunk.value);
  const out = new Uint8Array(chunks.reduce((size, chunk) => size + chunk.length, 0));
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
  return through(deflated, new DecompressionStream("deflate-raw"));
}
