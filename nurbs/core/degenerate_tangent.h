#pragma once
// The unit tangent of a spline, or of a curve's current spline, where its
// first derivative vanishes (nu_eval1_0tk's fallback):
// - at a clamped start (the current node node0, t within NU_tol_knot above
//   its knot, the first node sharing that knot) the direction from node0's
//   control point to the first later one that differs from it;
// - at a clamped end (the current node the one before noden, t within
//   NU_tol_knot below noden's knot) from the nearest earlier control point
//   that differs from the last one to the last one (no further back than
//   node0);
// - otherwise, or when every such point coincides, the second derivative
//   from the right.
// Control points are compared and differenced in real coordinates. A tedge
// that runs against its 3-D edge (revedge not 0) takes the edge's rule at
// -t, negated; other tedges and other classes fail.

#include "nurbs/core/object.h"

// 0 with T the unit tangent (dim coordinates), -1 when the rule fails.
int nu_degenerate_tangent(nu_ob* ob, double t, double* T);
