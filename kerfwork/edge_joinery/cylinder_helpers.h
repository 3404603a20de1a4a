#pragma once
// Steps shared by the joinery kinds that refine cylinders along the edges:
// a damped move of a cylinder end and a conservative test of whether two
// finite cylinders of one radius can intersect.

#include "kerfwork/base/vec.h"
#include "kerfwork/edge_joinery/octopus_joinery.h"

namespace kerfwork::edge_joinery {

// Moves c.ends[end] (end 0 or 1) towards target. With D = target - end and S
// the end's last move, D is scaled by (-|S|^2 / 2) / (S . D) when S is not
// zero and S . D < -|S|^2 / 2, so that a move undoes at most half of the
// previous one; then D becomes the end's last move and is added to the end.
// A zero last move goes all the way. Nothing else of c changes.
void damped_end_move(octopus_cylinder_t& c, int end, const vec_t<3>& target);

// False when a separating axis shows that the cylinders (centre, unit axis,
// length end to end, both of the given radius) cannot meet; true otherwise
// (they may). Projections onto an axis are closed intervals, so touching
// cylinders may intersect. Axes tried in order: the cross product of the two
// axes ((1, 0, 0) when parallel); each cylinder's axis; each cylinder against
// the other's end discs (+1/2 then -1/2, A against B's before B against A's);
// the rims of the end circles in pairs (A's +1/2, -1/2, each with B's +1/2,
// -1/2). A pair of end circles whose rim system has no solution (a
// determinant of exactly 0: parallel circles, or circles whose planes and
// centres share one line, as for crossing cylinders whose axes lie in one
// plane) offers no rim axis and is passed over, which can only answer "may".
// Reads center, axis and length only. Cost: constant; allocates nothing and
// throws nothing.
bool cylinders_may_intersect(double radius, const octopus_cylinder_t& a, const octopus_cylinder_t& b);

}  // namespace kerfwork::edge_joinery
