#pragma once
// Loops that run back along themselves: a corner at which a loop returns
// along the line it came on is a cut of no width, out and back, which cuts
// nothing apart and, once rounded or turned for the plans, lands a hair aside
// and crosses the way out. A loop of no area is such a cut all round.

#include "kerfwork/geom/poly.h"

namespace kerfwork {

// The loop without its turn-backs: a corner at which the loop runs back along
// the line it came on (the far end of the shorter leg within `width` of the
// longer leg) is dropped, and so on at the corners that brings together,
// until none is left, so that a spike of no width (a cut out and back along
// one line, as a slit between two triangles of one panel that unfold side by
// side, or a triangle of no area, leaves) goes while every other corner
// stays; the corner a spike started from, then met twice in a row, is kept
// once. Fewer than three points left give the empty loop: a loop whose sides
// all lie within `width` of each other (a sliver) goes whole.
// Cost: linear in the points.
poly_t without_turn_backs(const poly_t& loop, double width);

// The width below which a loop that turns back along itself is taken for a
// spike of no width: a millionth of the loop's larger extent.
double spike_width(const poly_t& loop);

// The loops of the set less those of no area, in order: a loop goes when it
// is turn-backs all round, so that without_turn_backs(loop, width) leaves
// nothing of it (fewer than three points, or a sliver whose sides all lie
// within `width` of each other). Every other loop stays as it is.
// Cost: linear in the points.
polys_t without_loops_of_no_area(const polys_t& loops, double width);

}  // namespace kerfwork
