#pragma once
// Small edits of the one-parameter curves that boundary edges hold (a
// spline or a multi-spline curve) for the sewing code: linear change of
// the domain, reversal, and moving one end point. Other classes are
// refused. Plain calls on the caller's thread; nothing goes to the error
// hook.

struct nu_ob;
struct nu_curve;

// Linear change of the domain to [a, b]: 0, or -1 for another class or a
// domain not longer than NU_tol_mach.
int jxw_edge_chv_ln(nu_ob* curve, double a, double b);
// Reverses the direction ([s, e] becomes [-e, -s]): 0, or -1.
int jxw_edge_rev_dir(nu_ob* curve);
// Moves the start (end 0) or end (end 1) point of the curve onto P (its
// dimension) by clamping that end and setting its end control point (the
// weight kept); the forms and boxes of the changed spline and the curve are
// marked for recomputation. 0, or -1 for another class or a spline that
// cannot be clamped there.
int jxw_edge_set_end(nu_ob* curve, int end, const double* P);
// A new multi-spline curve holding a copy of the edge (a spline or a
// curve); null for another class or null.
nu_curve* jxw_edge_curve_copy(nu_ob* curve);
