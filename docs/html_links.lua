-- The links between the docs as the Windows ZIP carries them: its HTML pages
-- stand side by side in one folder, so a link to a Markdown source becomes a
-- link to its page, and a link to a file that the ZIP does not carry keeps
-- its words without the link.
local pages = {
  ["language.md"] = "language.html",
  ["tutorial.md"] = "tutorial.html",
  ["veldor.1.md"] = "veldor.html",
  ["veldor-tool.1.md"] = "veldor-tool.html",
}

function Link(link)
  if link.target:match("^%a[%w+.-]*:") or link.target:match("^#") then return nil end
  local path, anchor = link.target:match("^([^#]*)(.*)$")
  if not path:match("%.md$") then return nil end
  local page = pages[path:match("([^/]+)$")]
  if page == nil then return link.content end
  link.target = page .. anchor
  return link
end
