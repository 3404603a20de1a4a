#pragma once
// Closed-form curve/curve pairs with circles and conic pieces: a segment
// and a circle, two circles, a segment and a conic piece, a Bezier and a
// conic piece. Candidates come from roots against a sphere or a plane, or
// from the conic's implicit equation; every candidate is tested on the
// curves (within NU_tol_dist) before it is appended to the header's plain
// list. s belongs to the header's first curve, t to its second: a solver
// given its splines the other way round is called with swap set.
//
// Segments are degree-1 one-span splines; circles and conic pieces are
// rational quadratic spans (the spline's current span, else its first).
// A result of 0 tells the caller to use its general method; *status 1
// reports that a point-on-curve test failed (its entry still counts).
// Nothing is allocated beyond pooled Beziers; the splines' span cursors
// are restored.

#include "nurbs/core/ring_records.h"
#include "nurbs/core/spline.h"

// 0 when the dimensions differ or the circle is no circle; else 1.
int nu_x_line_cir(nu_spline* segment, nu_spline* circle, nu_ccxh* header, int swap, int* status);

// 0 when the dimensions differ, a spline is no circle, or the circles are
// coplanar and concentric or lie in parallel planes apart; else 1 with the
// points on both (s on A, t on B).
int nu_x_cir_cir(nu_spline* A, nu_spline* B, nu_ccxh* header, int* status);

// 0 when the dimensions differ; 1 with *status 1 when the second spline is
// no conic; else 1.
int nu_x_line_conic(nu_spline* segment, nu_spline* conic, nu_ccxh* header, int swap, int* status);

// 0 when the dimensions differ, the boxes lie apart, the second spline is
// no conic, or the Bezier lies on the conic (its implicit equation
// vanishes identically); else 1. A degree-1 Bezier goes to
// nu_x_line_conic.
int nu_x_Bez_conic(nu_spline* bez, nu_spline* conic, nu_ccxh* header, int swap, int* status);
