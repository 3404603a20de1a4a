#pragma once
// Outlines of the next layer: in stacked slicing every part carries, in
// yellow label strokes, the outline of each adjoining part of the next slice
// where it falls inside the part's inset region (the part shrunk by d with
// mitred corners), so the builder sees where the next layer goes.

#include "kerfwork/base/vec.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <vector>

namespace kerfwork::slicer {

// The colour of the outline strokes of the next layer.
inline const vec_t<3> next_layer_color(1, 1, 0);

// For every slice but the last, every part A and every part B of the next
// slice whose box meets A's: B's polygons, jittered by at most 1e-6 of B's
// size (std::mt19937 seeded 5489 per call, so every run draws the same), are
// cut by A's inset outline; each stretch inside becomes one stroke (a polygon
// wholly inside: one closed stroke from its last point back to it),
// appended to A's labels in colour (1, 1, 0). An odd crossing count fails
// the assertion "inside==last_inside" (data_error); strokes already added
// stay. Costs one inset region per part that meets the next layer (made on
// all cores, parallel_for.h, with the result and log of one thread) and one
// segment query per edge of the next layer's parts.
void outline(const std::vector<std::shared_ptr<slice_t>>& slices, double d);

}  // namespace kerfwork::slicer
