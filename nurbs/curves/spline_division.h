#pragma once
// Structural operations on splines: copying, moving one spline's contents
// into another record, dividing at a parameter, trimming a copy to a
// range, and shifting a periodic spline's node window by one span. Nodes,
// points and knots come from the memory hooks; nothing goes to the error
// hook.

#include "nurbs/core/spline.h"

// A copy (same knot sharing, points, box; no sub-structures) linked between
// the neighbours (either null); null for a null spline or one without nodes.
nu_spline* nu_bs_copy(const nu_spline* bs, nu_spline* next, nu_spline* prev);
// p keeps its identity and ring links and takes over q's contents; q is
// deleted and *q cleared. 0 (also for a null p).
int nu_bs_transfer(nu_spline* p, nu_spline** q);
// Divides at t: a new spline for [start, t], linked into the ring just
// before bs, while bs keeps [t, end]; the two own separate knots. Null when
// t is within NU_tol_knot of the start or before it, bs itself when at or
// after the end. Both ends of bs are clamped first; a periodic spline's t
// is wrapped into its domain.
nu_spline* nu_bs_div(nu_spline* bs, double t);
// A new spline for [a, b] (a copy when the range covers the domain), or
// null when nothing of the spline lies in it.
nu_spline* nu_bs_trim(double a, double b, nu_spline* bs);
// Periodic splines with unclamped ends and n >= m: the window of nodes
// moves one span forwards (right) or backwards (left); 1 done, 0 refused.
int nu_bsp_loop_right(nu_spline* bs);
int nu_bsp_loop_left(nu_spline* bs);
