" Vim filetype plugin for VELDOR adventure scripts.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

" A ';' starts a remark to the end of the line.
setlocal comments=:; commentstring=;\ %s
setlocal formatoptions-=t formatoptions+=croql

" A script's lines end with CR LF. An existing script keeps its line ends byte
" for byte: a lone LF in it is an ordinary character, and a line end added or
" rewritten on save would change what it compiles to. So only a new file gets
" CR LF, and no missing final line end is added.
if !filereadable(expand('%:p'))
  setlocal fileformat=dos
endif
setlocal nofixendofline

let b:undo_ftplugin = 'setlocal comments< commentstring< formatoptions< fixendofline<'
