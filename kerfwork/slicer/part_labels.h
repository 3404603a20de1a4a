#pragma once
// Part labels: every part's name written into the part as stroke-font text,
// where the largest copy of it fits inside the material, so pieces can be
// told apart once cut.

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

namespace kerfwork {

// Adds one horizontal label with the part's name (nothing for an empty
// name): sized 0.9 times the largest fit that a fits map of 32, 64, ... 1024
// cells across the part's larger side finds, or, when no resolution finds
// room, centred on the part's box at min(box width / max(text width, 0.8),
// box height). At most six fits maps per part.
void label_part(part_t& part);

namespace slicer {

// label_part for every part of the slice, in order.
void label_slice(slice_t& slice);

}  // namespace slicer

}  // namespace kerfwork
