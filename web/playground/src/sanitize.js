// The server's hover and completion texts, made HTML from Markdown, can
// quote the script, and a script can come from anyone's share link: only
// plain formatting is kept, every other element as its text, and no
// attribute but class.
const KEPT = new Set(["P", "PRE", "CODE", "EM", "STRONG", "B", "I", "UL", "OL", "LI", "BR", "HR",
  "SPAN", "DIV", "BLOCKQUOTE", "H1", "H2", "H3", "H4", "H5", "H6", "TABLE", "THEAD", "TBODY", "TR", "TH", "TD"]);

export function sanitizeHTML(html) {
  const body = new DOMParser().parseFromString(`<body>${html}`, "text/html").body;
  clean(body);
  return body.innerHTML;
}

function clean(element) {
  for (const child of [...element.children]) {
    if (!KEPT.has(child.tagName)) {
      child.replaceWith(child.ownerDocument.createTextNode(child.textContent));
      continue;
    }
    for (const { name } of [...child.attributes]) if (name !== "class") child.removeAttribute(name);
    clean(child);
  }
}
