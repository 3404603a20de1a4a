#pragma once
// The exact derivative of a spline as a spline of one degree less, and the
// test for continuity of the first derivative at a spline's knots that
// decides whether one derivative spline suffices. Nothing goes to the
// error hook.

#include "nurbs/core/spline.h"

// Tests the first derivative for continuity at every knot whose run is at
// least as long as the degree, from the first knot after the current node
// (node0 when there is none) to the last knot before noden. mode 0 compares
// derivatives (tolerance angle², at least the rounding of their size),
// mode 1 unit tangents within the angle (below pi/2), mode -1 as mode 0 on
// the homogeneous form of a rational spline. 1 continuous (current node
// restored); 0 not, the current node left on the last node of the failing
// knot's run (for mode -1 on a rational spline it is restored); -1 a
// current node outside [t0, tn); -2 a negative angle or mode 1 with
// angle >= pi/2; -3 another mode. O(n m dim).
int nu_q_bs_c1(nu_spline* bs, double angle, int mode);
// A new spline of degree m - 1 (degree 1 stays 1, with equal points) that
// evaluates to the first derivative; rational splines by the quotient rule
// (w X' - w' X) / w², as a homogeneous spline of degree 2m. Where the
// derivative jumps the result is a ring of derivative splines, one for each
// continuous piece, in order. The input is not changed (its current node
// ends on node0). Null for a null spline, a failed continuity test, a
// piece that cannot be split off, or a degree that cannot be raised (above
// 16 for rational splines); everything built on the way is destroyed.
nu_spline* nu_bs_der(nu_spline* bs);
