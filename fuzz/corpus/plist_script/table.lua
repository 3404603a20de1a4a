return { name = "steel", thickness = 1.5, sizes = { 1, 2, 3 }, on = true, nested = { a = { b = "c" } } }
