-- Calls of the string library's pattern functions and rep, run both by the
-- sandbox and by a plain Lua state: returns one line per call, the call and
-- what it returned or raised.
local function show(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[#parts + 1] = type(v) .. ':' .. string.format('%q', tostring(v))
  end
  return table.concat(parts, ' ')
end

local lines = {}
local function try(label, f, ...)
  lines[#lines + 1] = label .. ' => ' .. show(pcall(f, ...))
end

local function gmatchAll(s, p)
  local found = {}
  for a, b, c in string.gmatch(s, p) do found[#found + 1] = show(a, b, c) end
  return table.concat(found, ' | ')
end

local cases = {
  {'banana', 'a'}, {'banana', 'an'}, {'banana', '(a)(n)'}, {'banana', '^b'}, {'banana', '^a'},
  {'banana', 'a$'}, {'x', '$'}, {'ax$y', 'x$y'}, {'hi there 42', '%a+'}, {'x 123 y45', '%d+'},
  {'  foo_bar9 = 1', '[%a_][%w_]*'}, {'key = value', '[^%s=]+'}, {'  trim me  ', '^%s*(.-)%s*$'},
  {'  trim me  ', '%s*(.-)%s*$'}, {'a=1, b=2, c=3', '(%w+)=(%w+)'}, {'abc', '()'}, {'banana', '()a()'},
  {'axxyyb', '%bxy'}, {'f(a(b)c)d', '%b()'}, {'f(a(b', '%b()'}, {'THE (quick) fox', '%f[%w]%w+'},
  {'THE (quick) fox', '%f[%W]'}, {'baab', '(a)%1'}, {'hello', '(.)%1'}, {'hello', '()(l)%2'},
  {'1a1', '(%d)()%2'}, {'xxabcbay', '[a-c]+'}, {'a]b', '[%]]'}, {'a]b', '[]]'}, {']]x', '[^]]'},
  {'-a', '[a-]'}, {'a-b', '[%-]'}, {'a-z', '[a%-z]+'}, {'aaa', 'a-'}, {'aaab', 'a-b'}, {'ab b', 'a?b'},
  {'abc', '.-'}, {'abc', '.*'}, {'abc', ''}, {'', ''}, {'', 'a*'}, {'a\0b', '%z'}, {'a\0b', '[%z]'},
  {'a\0b', '%Z+'}, {'xa\0b', 'a\0b'}, {'x\200y', '%a'}, {'x\200y', '[\128-\255]'}, {'AbC', '%u%l%u'},
  {'tab\there', '%s'}, {'a.b', '%.'}, {'a.b', '.'}, {'a+b', 'a+b'}, {'aab', 'a+b'}, {'baaac', 'a*'},
  {'^a^', '^a'}, {'0xFF', '%x+'}, {'a,b,,c', '([^,]*)'}, {'hello world', '(o)(.-)(o)'},
  {'abc', '((a)(b))'}, {'ab', '(a)(b)()'}, {'[[x]]', '%[(.-)%]'}, {'a', '%'}, {'a', '[a'}, {'a', '(a'},
  {'a', 'a)'}, {'a', '%b'}, {'a', '%ba'}, {'a', '%f'}, {'a', '%fx'}, {'a', '%1'}, {'a', '(()'},
  {'a', '[%'}, {'a', '[^'}, {'a', '[]'}, {'a', '(a%1)'}, {'aaa', string.rep('()', 33)},
  {'aaa', string.rep('()', 32)}, {'x=1\ny=2\n', '(%w+)=(%w+)\n'}, {'  x', '^%s*'}, {'abab', '(ab)*'},
  {'a\0b', '.+'}, {'a\0b', 'a.b'}, {'a\0b', '[^a]+'}, {'x(a[b]c)y', '%b[]'}, {'((a)', '%b()'},
  {'alpha beta', '%f[%a]%a'}, {'alpha beta', '%f[%A]'}, {'aXb', '%U'}, {'a1_', '[%w_]+$'},
  {string.rep('ab', 50), '(a)(b)%2%1'}, {string.rep('ab', 50), '.-(b+)$'},
}

for _, c in ipairs(cases) do
  local s, p = c[1], c[2]
  local label = string.format('%q %q', s, p)
  try(label .. ' find', string.find, s, p)
  try(label .. ' match', string.match, s, p)
  try(label .. ' gmatch', gmatchAll, s, p)
  try(label .. ' gsub', string.gsub, s, p, '<%0>')
end

for _, init in ipairs({-10, -2, 0, 1, 3, 6, 7, 10}) do
  try('find init ' .. init, string.find, 'banana', 'a', init)
  try('find empty init ' .. init, string.find, 'banana', '', init)
  try('match init ' .. init, string.match, 'banana', '(a)(.?)', init)
  try('find anchored init ' .. init, string.find, 'banana', '^a', init)
end
try('find plain', string.find, 'a.b+c', '.b+', 1, true)
try('find plain missing', string.find, 'a.b+c', 'b.', 1, true)
try('find plain longer', string.find, 'ab', 'abc', 1, true)
try('find plain empty', string.find, '', '', 1, true)
try('find number subject', string.find, 12345, 34)
try('match number', string.match, 12345, '%d%d')
try('find no pattern', string.find, 'a')
try('find bad init', string.find, 'a', 'a', {})

try('gsub limit', string.gsub, 'hello world', 'o', '0', 1)
try('gsub limit zero', string.gsub, 'hello world', 'o', '0', 0)
try('gsub empty pattern', string.gsub, 'hello', '', '-')
try('gsub table', string.gsub, 'hello', 'l+', {ll = 'LL'})
try('gsub table false', string.gsub, 'hello', '(l)', {l = false})
try('gsub table number', string.gsub, 'abc', '.', {a = 1, b = true})
try('gsub function nil', string.gsub, 'hello', 'l', function() return nil end)
try('gsub function swap', string.gsub, 'hello', '(h)(e)', function(a, b) return b .. a end)
try('gsub function position', string.gsub, 'abc', '()', function(p) return p end)
try('gsub function table', string.gsub, 'x y', '%s', function() return {} end)
try('gsub percent', string.gsub, 'abc', '%w', '%%')
try('gsub trailing percent', string.gsub, 'abc', '%w', '%')
try('gsub letter escape', string.gsub, 'abc', '%w', '%x')
try('gsub missing capture', string.gsub, 'abc', '(%w)', '%2')
try('gsub capture one without captures', string.gsub, 'abc', '%w', '%1')
try('gsub anchored', string.gsub, 'aaa', '^a', 'A')
try('gsub number replacement', string.gsub, 'abc', 'b', 5)
try('gsub fraction replacement', string.gsub, 'abc', 'b', 2.5)
try('gsub no replacement', string.gsub, 'abc', 'b')
try('gsub boolean replacement', string.gsub, 'abc', 'b', true)
try('gsub all empty', string.gsub, 'abc', '', '')
try('gsub numbers', string.gsub, 123, 2, 9)
try('gsub position capture', string.gsub, 'abc', '()b', '%1')
try('gmatch anchor is literal', gmatchAll, '^a^a', '^a')
try('gmatch pairs', gmatchAll, 'key=val, k2=v2', '(%w+)=(%w+)')
try('gmatch positions', gmatchAll, 'abc', '()')
try('gmatch number', gmatchAll, 1213, 1)
try('gmatch missing pattern', string.gmatch, 'a')
if string.gfind then
  try('gfind', function()
    local words = {}
    for w in string.gfind('a bc d', '%a+') do words[#words + 1] = w end
    return table.concat(words, ',')
  end)
end

for _, n in ipairs({3, 1, 0, -1, 2.7, 0.5}) do
  try('rep ab ' .. n, string.rep, 'ab', n)
end
try('rep empty', string.rep, '', 5)
try('rep number', string.rep, 5, 2)
try('rep no count', string.rep, 'x')

return table.concat(lines, '\n')
