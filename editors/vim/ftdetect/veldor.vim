" VELDOR adventure scripts: files named *.veldor, and a script of any other
" name (the compiler's default extension is .TXT) whose first line is a remark
" such as "; vim: ft=veldor". The first line is read even where modelines
" are off, as they are in Debian's Vim; VS Code reads it the same way.
autocmd BufNewFile,BufRead *.veldor setfiletype veldor
autocmd BufNewFile,BufRead *
      \ if getline(1) =~# '^;.*\<vim:.*\<\%(ft\|filetype\)=veldor\>' | set filetype=veldor | endif
