#pragma once
// Which knots of a knot sequence read from a packet share one stored value,
// and the small lifts that keep over-long runs of equal knots distinct.
//
// shareReadKnots(values, degree, lastActive, sharesPrevious): values are the
// knots of a spline's nodes (or of one surface direction's row or column of
// nodes) in order; lastActive is the index of the last node of the domain.
// Walking from the second knot, a knot at most knotMergeGap above or below
// its predecessor shares the predecessor's value (sharesPrevious[i] = 1),
// as long as the run of equal knots, this one included, stays within the
// degree and the knot is not the last active one; otherwise it keeps its
// own value and starts a new run. When any knot was kept apart so, a second
// walk lifts each knot that is still within knotMergeGap of its
// predecessor's value as read (and does not share it) to that value plus
// an offset starting at 2·knotMergeGap and growing by knotMergeGap per lift.
// A knot that shares its predecessor takes the predecessor's final value.
// Nothing is allocated beyond sharesPrevious; O(count).

#include <vector>

namespace zeNU {

inline constexpr double knotMergeGap = 1e-9;

void shareReadKnots(std::vector<double>& values, int degree, int lastActive, std::vector<char>& sharesPrevious);

}  // namespace zeNU
