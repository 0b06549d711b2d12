" VELDOR adventure scripts: files named *.veldor. A script of another name
" (the compiler's default extension is .TXT) is set by a modeline such as
" "; vim: ft=veldor" in its first or last lines, or by :set ft=veldor.
autocmd BufNewFile,BufRead *.veldor setfiletype veldor
