// A script's bytes as the editor holds them: one character per byte, its
// code the byte's value, and lines that end at CR LF as the compiler's do. A
// lone CR (which ends the compiler's line but not the editor's) and a lone LF
// (which the compiler reads inside its line) stay in the editor's line as
// stand-in characters, outside the range of bytes, so that every byte comes
// back out as it went in.

export const LINE_BREAK = "\r\n";
export const LONE_CR = "\u240d"; // ␍
export const LONE_LF = "\u240a"; // ␊
// What a typed or pasted character that no byte can hold becomes.
const NO_BYTE = "?";

// The editor's text of a script: lines joined by LINE_BREAK, as
// EditorState.toText splits them.
export function textOfBytes(bytes) {
  return editorTextOfScript(latin1Text(bytes));
}

// Bytes as text to show, one character per byte.
export function latin1Text(bytes) {
  let text = "";
  for (let start = 0; start < bytes.length; start += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(start, start + 0x8000));
  return text;
}

// The script's bytes of the editor's text as Text.toString gives it: its
// lines joined by LF, each of which stands for CR LF.
export function bytesOfText(text) {
  const bytes = new Uint8Array(2 * text.length);
  let at = 0;
  for (const ch of text) {
    if (ch === "\n") bytes[at++] = 13;
    bytes[at++] = ch === LONE_CR ? 13 : ch === LONE_LF ? 10 : ch.charCodeAt(0) & 0xff;
  }
  return bytes.slice(0, at);
}

// The script text that a JS string of the editor's lines (joined by LF)
// stands for, with each line end as its bytes: what the language server
// reads. Characters 0x80-0xFF stay as they are.
export function scriptOfEditorText(text) {
  return text.replace(/[\n\u240d\u240a]/g, (ch) =>
    ch === "\n" ? LINE_BREAK : ch === LONE_CR ? "\r" : "\n");
}

// The editor's text (lines joined by LINE_BREAK) of script text: a file's,
// or a replacement from the language server.
export function editorTextOfScript(text) {
  return text.replace(/\r\n|\r|\n/g, (end) =>
    end === "\r" ? LONE_CR : end === "\n" ? LONE_LF : end);
}

// Typed or pasted text as bytes can hold it: its line ends, of whatever
// kind, become the editor's line breaks, and a character beyond one byte
// becomes NO_BYTE.
export function typedText(text) {
  return text
    .replace(/\r\n|\r|\n/g, LINE_BREAK)
    .replace(/[^\u0000-\u00ff\u240a\u240d]/gu, NO_BYTE);
}
