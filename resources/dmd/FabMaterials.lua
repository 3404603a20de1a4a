-- Materials of the assembly preview, in the order the drawing library and
-- the exports rely on: 0 Cardboard (the default), 1 Plastic, 2 Plywood.
-- Each has a face and an edge colour: diffuse red, green, blue, alpha in [0, 1].
return {
  {
    name = "Cardboard",
    face = { diffuse = { 0.72, 0.56, 0.38, 1.0 } },
    edge = { diffuse = { 0.60, 0.45, 0.29, 1.0 } },
  },
  {
    name = "Plastic",
    face = { diffuse = { 0.85, 0.85, 0.87, 1.0 } },
    edge = { diffuse = { 0.70, 0.70, 0.73, 1.0 } },
  },
  {
    name = "Plywood",
    face = { diffuse = { 0.89, 0.78, 0.60, 1.0 } },
    edge = { diffuse = { 0.76, 0.64, 0.46, 1.0 } },
  },
}
