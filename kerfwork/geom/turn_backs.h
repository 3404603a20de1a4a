#pragma once
// Loops that run back along themselves: a corner at which a loop returns
// along the line it came on is a cut of no width, out and back, which cuts
// nothing apart and, once rounded or turned for the plans, lands a hair aside
// and crosses the way out. A loop of no area is such a cut all round.

#include "kerfwork/geom/poly.h"

#include <cstddef>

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

// The loop with each point within `width` of the one kept before it taken
// as that one, and the last points within `width` of the first as the
// first: the pairs of points a hair apart that the Booleans leave where cuts
// meet. Cost: linear in the points.
poly_t without_close_points(const poly_t& loop, double width);

// The loop without its spikes of no width once the points within `width` of
// the one kept before are taken as one: the end of a slit a hair wide, a few
// corners across, is then one corner that turns back, and goes with
// without_turn_backs. A loop with no spike to drop so keeps its close
// points, less those where it turns back between two of them (without its
// own turn-backs, so as it is when it has none). Either way the loop that
// comes back turns back nowhere within `width` (turn_back_count).
// Cost: linear in the points.
poly_t without_spikes(const poly_t& loop, double width);

// How many corners of `path` turn back along it within `width` (as
// without_turn_backs tells them): its inner corners, and, when its last point
// is its first (a loop drawn closed), the corner where it closes too.
// Cost: linear in the points.
std::size_t turn_back_count(const poly_t& path, double width);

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
