-- Definitions kept in the loader's state for later lookups, as the shipped
-- resource scripts make them.
Palette = { version = 2, colours = { { 0.5, 0.25, 1.0, 1.0 }, { 0, 0, 0, 1 } } }
local defaults = { width = 1, style = "solid" }
Line = setmetatable({ width = 3 }, { __index = defaults })
function Palette.colour(i) return Palette.colours[i] or Palette.colours[1] end
assert(Line.style == "solid" and Palette.colour(5)[4] == 1.0)
