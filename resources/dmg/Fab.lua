-- Colours of the fabrication draws: red, green, blue, alpha in [0, 1].
-- The drawing library reads this file again each time it builds a slices,
-- panels or prepared-mesh draw; a missing or malformed entry draws in opaque
-- black.
return {
  -- Faces and sides of the parts of the largest connected component.
  sliceCapColor = { 0.93, 0.86, 0.72, 1.0 },
  sliceSideColor = { 0.78, 0.68, 0.52, 1.0 },
  -- The same parts when the engine found errors in them.
  errorCapColor = { 0.90, 0.30, 0.25, 1.0 },
  errorSideColor = { 0.70, 0.20, 0.15, 1.0 },
  -- Parts of any other component (not joined to the rest).
  componentCapColor = { 0.55, 0.70, 0.90, 1.0 },
  componentSideColor = { 0.40, 0.52, 0.72, 1.0 },
  -- Outlines of the first slicing axis: plain, hovered, selected, both.
  primaryLineColor = { 0.25, 0.20, 0.15, 1.0 },
  primaryCandidateHighlight = { 1.0, 1.0, 1.0, 1.0 },
  primarySelectionHighlight = { 0.94, 0.39, 0.65, 1.0 },
  primaryBothHighlight = { 1.0, 0.70, 0.85, 1.0 },
  -- Outlines of the second slicing axis ("Y" slices).
  secondaryLineColor = { 0.15, 0.20, 0.30, 1.0 },
  secondaryCandidateHighlight = { 0.85, 0.95, 1.0, 1.0 },
  secondarySelectionHighlight = { 0.40, 0.60, 0.95, 1.0 },
  secondaryBothHighlight = { 0.70, 0.85, 1.0, 1.0 },
  -- The prepared mesh and the offset mesh.
  prepMeshColor = { 0.75, 0.75, 0.78, 1.0 },
}
