#pragma once
// What the notches leave of a part, as fragments fit to cut. A slot can cut a
// thin part in two, leave a crumb between its side and the outline, or pass so
// close by a corner that the material on either side touches at a point: the
// Booleans then join the two through a neck no wider than their jitter, one
// outline that meets itself, which no cutter can follow.

#include "kerfwork/geom/poly.h"

#include <vector>

namespace kerfwork::slicer {

// The loops with every point at which a loop meets itself cut apart: where
// two points of one loop that are not neighbours lie closer than `tolerance`,
// or a point lies that near an edge not next to it (which then gets a point
// there), the loop becomes the two loops on either side (the zero-width
// spikes and necks vanish: loops cut off of fewer than three points, or
// narrower on average, twice the area over the length round, than
// `tolerance`). Returns the input
// unchanged when no loop meets itself. Each loop that was cut starts half way
// round from its cut, away from the other loop. Cost: per loop one sort and
// the pairs of points within `tolerance` of each other along x; per cut a
// pass over the piece and its close pairs; per piece left its point tree and
// per edge the points near it (within its span along x and twice the
// tolerance of it across).
polys_t cut_touching_loops(const polys_t& polys, double tolerance);

// The region of `polys` (outlines counter-clockwise, holes clockwise) as
// separate fragments, each an outline followed by its holes, the largest net area
// first; fragments of net area at most `min_area` are left out. Loops that meet
// themselves are cut apart first (cut_touching_loops). Empty when nothing is
// left.
std::vector<polys_t> material_fragments(const polys_t& polys, double min_area, double tolerance);

}  // namespace kerfwork::slicer
