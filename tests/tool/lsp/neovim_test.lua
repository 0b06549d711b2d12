-- Drives `veldor-tool lsp` from a real client: headless Neovim starts the
-- server, opens the fixture, waits for its diagnostics, asks for hover,
-- definition, completion and formatting, stops the server and checks every
-- answer.
-- Exits non-zero on the first mismatch.
--
--   VELDOR_TOOL=build/veldor-tool VELDOR_FIXTURE=tests/tool/lsp/neovim_fixture.txt \
--     nvim --headless --clean -c "luafile tests/tool/lsp/neovim_test.lua"

local function fail(message)
  io.stderr:write('neovim test: ' .. message .. '\n')
  vim.cmd('cquit 1')
end

local function expect(what, actual, expected)
  if actual ~= expected then
    fail(what .. ': expected ' .. vim.inspect(expected) .. ', got ' .. vim.inspect(actual))
  end
end

local function request(client, method, params, bufnr)
  local answer, err = client.request_sync(method, params, 5000, bufnr)
  if not answer then fail(method .. ' got no answer: ' .. tostring(err)) end
  if answer.err then fail(method .. ' failed: ' .. vim.inspect(answer.err)) end
  return answer.result
end

local function at(bufnr, line, character)
  return { textDocument = { uri = vim.uri_from_bufnr(bufnr) }, position = { line = line, character = character } }
end

local function labels_of(items)
  local labels = {}
  for _, item in ipairs(items.items or items) do labels[item.label] = item end
  return labels
end

local function main()
  local tool = assert(os.getenv('VELDOR_TOOL'), 'VELDOR_TOOL is not set')
  -- What starts the server, if it does not start itself (Wine, for veldor-tool.exe).
  local launcher = os.getenv('VELDOR_TOOL_LAUNCHER')
  local cmd = { tool, 'lsp' }
  if launcher and launcher ~= '' then cmd = { launcher, tool, 'lsp' } end
  local fixture = assert(os.getenv('VELDOR_FIXTURE'), 'VELDOR_FIXTURE is not set')

  vim.cmd('edit ' .. vim.fn.fnameescape(fixture))
  local bufnr = vim.api.nvim_get_current_buf()
  expect('the fixture read with its CR LF line ends', vim.bo[bufnr].fileformat, 'dos')

  local exit_code
  local client_id = vim.lsp.start_client({
    name = 'veldor',
    cmd = cmd,
    root_dir = vim.fn.fnamemodify(fixture, ':p:h'),
    on_exit = function(code) exit_code = code end,
  })
  if not client_id then fail('the server did not start') end
  vim.lsp.buf_attach_client(bufnr, client_id)

  -- Diagnostics: the jump whose label is missing, where it stands, and
  -- check's warning for the label that nothing names.
  local arrived = vim.wait(10000, function() return #vim.diagnostic.get(bufnr) > 0 end, 20)
  if not arrived then fail('no diagnostics arrived') end
  expect('diagnostics', #vim.diagnostic.get(bufnr), 2)
  local diagnostic = vim.diagnostic.get(bufnr, { severity = vim.diagnostic.severity.ERROR })[1]
  expect('diagnostic message', diagnostic and diagnostic.message, "label 'NOWHERE' not found")
  expect('diagnostic line', diagnostic.lnum, 5)
  expect('diagnostic column', diagnostic.col, 13)
  expect('diagnostic end column', diagnostic.end_col, 20)
  local warning = vim.diagnostic.get(bufnr, { severity = vim.diagnostic.severity.WARN })[1]
  expect('warning message', warning and warning.message, 'label START is never used')
  expect('warning code', warning.code, 'unused-label')
  expect('warning line', warning.lnum, 1)

  local client = vim.lsp.get_client_by_id(client_id)

  -- Hover on the variable A of SETVAR(A, 5).
  local hover = request(client, 'textDocument/hover', at(bufnr, 1, 15), bufnr)
  expect('hover text', hover and hover.contents.value, '`A`: variable, address 0x0410 (1040)')

  -- Definition of the label that GOSUB names.
  local definition = request(client, 'textDocument/definition', at(bufnr, 3, 18), bufnr)
  local location = definition and (definition[1] or definition)
  expect('definition uri', location and location.uri, vim.uri_from_bufnr(bufnr))
  expect('definition line', location and location.range.start.line, 6)
  expect('definition column', location and location.range.start.character, 0)

  -- Completion: labels after GOSUB, conditions after IF.
  local after_gosub = labels_of(request(client, 'textDocument/completion', at(bufnr, 3, 16), bufnr))
  expect('label START offered', after_gosub.START ~= nil, true)
  expect('label CHECK offered', after_gosub.CHECK ~= nil, true)
  expect('no keyword after GOSUB', after_gosub.PRINT, nil)
  local after_if = labels_of(request(client, 'textDocument/completion', at(bufnr, 2, 11), bufnr))
  expect('condition offered', after_if.ALTITUDE and after_if.ALTITUDE.detail, 'ALTITUDE(from, to)')

  -- Formatting: a script that does not compile gets no edits.
  local edits = request(client, 'textDocument/formatting',
                        { textDocument = { uri = vim.uri_from_bufnr(bufnr) },
                          options = { tabSize = 2, insertSpaces = true } }, bufnr)
  expect('no edits for a script that does not compile', edits and #edits, 0)

  -- Stopping sends shutdown and exit; the server then ends with status 0.
  vim.lsp.stop_client(client_id)
  if not vim.wait(10000, function() return exit_code ~= nil end, 20) then fail('the server did not exit') end
  expect('server exit status', exit_code, 0)

  io.stderr:write('neovim test: diagnostics, hover, definition, completion and formatting as expected\n')
  vim.cmd('qall!')
end

local ok, err = pcall(main)
if not ok then fail(tostring(err)) end
