-- The string and table library over names and numbers.
local names = {}
for word, number in string.gmatch("plywood=4, cardboard=2.5, plastic=1", "(%a+)=([%d%.]+)") do
  names[#names + 1] = string.format("%s:%g", string.upper(word), tonumber(number))
end
table.sort(names)
local joined = table.concat(names, ";")
local trimmed = string.match("  (a(b)c)  ", "^%s*(.-)%s*$")
local balanced = string.find(trimmed, "%b()")
local swapped = string.gsub("key = value", "(%w+)%s*=%s*(%w+)", "%2 = %1")
local frontier = string.gsub("THE (quick) fox", "%f[%a]%a+", function(w) return w:lower() end)
Strings = { joined, trimmed, balanced, swapped, frontier, string.rep("ab", 3), ("x"):byte(), #joined }
table.insert(Strings, 1, math.floor(math.pi * 100))
table.remove(Strings)
