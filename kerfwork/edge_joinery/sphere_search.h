#pragma once
// A derivative-free search for the unit direction that maximises an
// objective: a pattern search that tries five directions spread around the
// current one at the current step and halves the step when none is better.
// The joinery kinds use it for the most central direction of a set of
// directions, for the direction most nearly perpendicular to a set, and for
// the axis of a tube consistent with the flats at its two ends.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/geom_helpers.h"

#include <vector>

namespace kerfwork {

// A vector perpendicular to v, not normalised: the engine's perpendicular()
// under the name the joinery uses (same axis choice and ties).
inline vec_t<3> orthogonal_vector(const vec_t<3>& v) { return perpendicular(v); }

}  // namespace kerfwork

namespace kerfwork::edge_joinery {

struct tube_t;

// The objectives; larger is better. Each refers to its data, which must
// outlive the search, and allocates nothing.

// The smallest dot(d, v) over the unit vectors; 1e10 for none.
struct min_dot {
  const std::vector<vec_t<3>>& directions;
  double operator()(const vec_t<3>& d) const;
};

// Minus the largest |dot(d, v)| over the unit vectors; 0 for none.
struct neg_max_abs_dot {
  const std::vector<vec_t<3>>& directions;
  double operator()(const vec_t<3>& d) const;
};

// Minus the squared distance between d and the axis d implies for the tube:
// d projected into the plane of each flat (normal to the flat's axis) gives
// the bend points hole0 + (length0 - hole_offset) p0 and hole1 - (length1 -
// hole_offset) p1, and the implied axis is the unit vector from the first to
// the second. 0 when d is that axis.
struct tube_axis_fit {
  const tube_t& tube;
  double hole_offset;
  double operator()(const vec_t<3>& d) const;
};

// Starting from the unit vector d, moves d to the best direction found and
// returns its objective value. The step starts at 0.2; while it exceeds the
// tolerance, the five candidates normalized(d + step (cos t u + sin t w)),
// t = 0, 2pi/5, ..., 8pi/5, in the frame u = normalized(orthogonal_vector(d)),
// w = d x u, are tried; the best one (the earliest on ties) replaces d when it
// is strictly better, otherwise the step halves. A tolerance of 0.2 or more
// (or NaN) returns f(d) at once and leaves d as it is.
// Throws data_error "maximize_on_sphere: negative tolerance %g" for a
// tolerance below 0, whose loop would not end. Cost: five evaluations per
// round; rounds are bounded by the halvings (about log2(0.2 / tolerance))
// plus the strict improvements. Reentrant; the candidates' angle table is
// filled once per process.
double maximize_on_sphere(vec_t<3>& d, const min_dot& f, double tolerance);
double maximize_on_sphere(vec_t<3>& d, const neg_max_abs_dot& f, double tolerance);
double maximize_on_sphere(vec_t<3>& d, const tube_axis_fit& f, double tolerance);

}  // namespace kerfwork::edge_joinery
