" Headless test of the Vim files: detection, the filetype plugin's options,
" line ends kept byte for byte, and the highlighting of the fixture that the
" TextMate grammar test reads too.
"
"   vim -Nu NONE -i NONE -es --cmd 'set rtp^=editors/vim' -S editors/tests/vim_test.vim \
"       -c 'call RunTests("editors/tests/highlighting.veldor")'
"
" Prints one line per failure and leaves with a non-zero exit status on any,
" else one line that all passed.
filetype plugin on
syntax on

" The Vim group that shows each TextMate scope of the fixture.
let s:groups = {
      \ 'comment.line.semicolon.veldor': 'veldorRemark',
      \ 'string.quoted.double.veldor': 'veldorText',
      \ 'invalid.illegal.unclosed-text.veldor': 'veldorUnclosedText',
      \ 'keyword.other.statement.veldor': 'veldorStatement',
      \ 'keyword.control.conditional.veldor': 'veldorConditional',
      \ 'support.function.condition.veldor': 'veldorCondition',
      \ 'keyword.control.jump.veldor': 'veldorJump',
      \ 'entity.name.label.veldor': 'veldorLabel',
      \ 'entity.name.label.reference.veldor': 'veldorLabelRef',
      \ 'variable.language.veldor': 'veldorVariable',
      \ 'variable.other.memory.veldor': 'veldorMemory',
      \ 'constant.numeric.veldor': 'veldorNumber',
      \ 'keyword.operator.assignment.veldor': 'veldorAssign',
      \ 'keyword.operator.veldor': 'veldorOperator',
      \ 'invalid.illegal.remark-after-assignment.veldor': 'veldorStrayRemark',
      \ }

let s:failures = []

function! s:Fail(text) abort
  call add(s:failures, a:text)
endfunction

" The fixture's script lines, and its marks as [script line, first column,
" last column (1-based), scope, negated]. A mark line is ';' then blanks, then
" '^'s under the columns it marks or '<' and '-'s for the first columns.
function! s:ReadFixture(path) abort
  let script = []
  let marks = []
  for line in readfile(a:path)
    let mark = matchlist(line, '^;\(\s*\)\(\^\+\|<-\+\)\s\+\(-\s\+\)\=\(\S\+\)')
    if empty(mark)
      call add(script, line)
      continue
    endif
    if mark[2][0] ==# '<'
      let [first, last] = [1, len(mark[2]) - 1]
    else
      let first = len(mark[1]) + 2
      let last = first + len(mark[2]) - 1
    endif
    call add(marks, [len(script), first, last, mark[4], !empty(mark[3])])
  endfor
  return [script, marks]
endfunction

function! s:CheckHighlighting(fixture) abort
  let [script, marks] = s:ReadFixture(a:fixture)
  enew!
  call setline(1, script)
  setlocal filetype=veldor
  for [lnum, first, last, scope, negated] in marks
    if !has_key(s:groups, scope)
      call s:Fail(printf('%s: no Vim group for %s', a:fixture, scope))
      continue
    endif
    let want = s:groups[scope]
    for col in range(first, last)
      let got = synIDattr(synID(lnum, col, 1), 'name')
      if (got ==# want) == negated
        call s:Fail(printf('%s:%d:%d: %s%s expected, %s found in: %s', a:fixture, lnum, col,
              \ negated ? 'not ' : '', want, empty(got) ? 'nothing' : got, getline(lnum)))
        break
      endif
    endfor
  endfor
  bwipeout!
endfunction

function! s:Expect(what, got, want) abort
  if a:got !=# a:want
    call s:Fail(printf('%s: %s expected, %s found', a:what, string(a:want), string(a:got)))
  endif
endfunction

" A new script gets CR LF line ends and the remark settings.
function! s:CheckNewFile(dir) abort
  execute 'edit' fnameescape(a:dir . '/new.veldor')
  call s:Expect('filetype of new.veldor', &filetype, 'veldor')
  call s:Expect('fileformat of a new script', &fileformat, 'dos')
  call s:Expect('commentstring', &commentstring, '; %s')
  call s:Expect('comments', &comments, ':;')
  call setline(1, ['PRINT "a"', 'EOF'])
  write
  bwipeout!
  call s:Expect('bytes of a new script', readblob(a:dir . '/new.veldor'),
        \ 0z5052494E54202261220D0A454F460D0A)
endfunction

" An existing script is written back byte for byte: CR LF lines, a lone LF
" inside a line, and no line end after the last line.
function! s:CheckExistingFile(dir) abort
  let path = a:dir . '/old.veldor'
  let bytes = 0z5052494E54202261220D0A41203A3D2042200A0D0A454F46
  call writefile(bytes, path)
  execute 'edit' fnameescape(path)
  call s:Expect('fixendofline', &fixendofline, 0)
  write!
  bwipeout!
  call s:Expect('bytes of a script written back', readblob(path), bytes)
endfunction

" A first-line remark names the filetype of a script with another name, also
" where modelines are off.
function! s:CheckModeline(dir) abort
  let path = a:dir . '/lesson.txt'
  call writefile(['; vim: ft=veldor', 'EOF'], path)
  setglobal nomodeline
  execute 'edit' fnameescape(path)
  call s:Expect('filetype set by the first line', &filetype, 'veldor')
  bwipeout!
endfunction

function! RunTests(fixture) abort
  let dir = tempname()
  call mkdir(dir)
  call s:CheckHighlighting(a:fixture)
  call s:CheckNewFile(dir)
  call s:CheckExistingFile(dir)
  call s:CheckModeline(dir)
  call delete(dir, 'rf')
  if empty(s:failures)
    call writefile(['Vim: all checks passed'], '/dev/stdout')
    qall!
  endif
  call writefile(s:failures, '/dev/stdout')
  cquit!
endfunction
