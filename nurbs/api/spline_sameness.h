#pragma once
// Whether two splines describe the same curve control point by control
// point, and whether a spline could be made periodic. Tolerances are the
// convenience interface's (tolerances.h). Nothing allocates except the
// spline's box when the periodicity test computes it; nothing goes to the
// error hook. Cost: linear in the control points.

struct nu_spline;

// 1 when A and B have the same dimension, degree, rational flag and span
// count, are clamped at both ends, and their control points, walked from
// node0 on A and from node0 (dir 1) or from the last control point
// backwards (any other dir) on B, lie within the distance tolerance in
// Euclidean coordinates; for a rational pair each interior weight must
// also agree with its neighbours within sqrt(NU_tol_mach) or keep the
// reparametrisation invariant w_B(i)^2 w_A(i-1) w_A(i+1) = w_A(i)^2
// w_B(i-1) w_B(i+1) within 100 sqrt(NU_tol_mach) relative. Else 0 (also
// for null). Knots are not compared.
int NUI_areSplinesTheSame(nu_spline* A, nu_spline* B, int dir);

// Sets the three flags (0 first): not_applicable when S is null, has no
// positive dimension or degree, no domain, or a box diagonal below the
// distance tolerance; not_closed when the control points at node0 and
// noden, or those k = 1 .. m - 1 nodes after each, lie apart (weight
// included); knots_not_periodic when the spacings of the m - 1 knots after
// noden or before it differ from those after or before node0. Both
// tolerances shrink with a box diagonal or domain below 1, to no less than
// NU_tol_mach. Null flag pointers are not written.
void NUI_canBePeriodic(nu_spline* S, int* not_closed, int* knots_not_periodic, int* not_applicable);
