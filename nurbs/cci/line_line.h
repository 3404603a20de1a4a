#pragma once
// Closed-form intersection of two straight segments into a plain curve/curve
// list.

#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"

// The parameter of a degree-1 spline at fraction a of the way from its
// first to its last control point (the geometric fraction is turned into
// the rational parameter through the end weights). The parameter snaps to
// either end knot within NU_tol_knot and goes to *t. Returns 1 when it lies
// in the spline's domain, else 0. Constant time; line must not be null.
int nu_line_frac_par(double a, const nu_spline* line, double* t);

// Appends the meeting points of segments A and B to header's list (entries
// with s on A, t on B and the point; header->count follows). A and B are
// degree-1 splines of which only the first and last control points count.
// - Crossing segments (the sine of their angle at least NU_tol_machsqrt)
//   give one entry when the two lines pass within NU_tol_dist of each other
//   inside both segments.
// - Parallel segments give entries only when they lie on one line within
//   NU_tol_dist: a single entry where they touch end to end, or an overlap
//   interval of two consecutive entries, smaller s first, the first with
//   flag 1.
// Returns 0 (nothing appended) when the dimensions differ or a segment is
// null, else 1. The header's list must be a valid ring or null. Constant
// time; no tolerance argument, the kernel's tolerances apply.
int nu_x_line_line(nu_spline* A, nu_spline* B, nu_ccxh* header);
