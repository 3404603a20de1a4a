#pragma once
// Planarity of the control polygons of splines and multi-spline curves.
// Results are 1 (true) or 0, or the codes listed.

#include "nurbs/core/spline.h"

struct nu_curve;

// Control polygon planarity (real coordinates, the first three): 1 planar
// with N its unit normal, 0 not, -1 too few distinct non-collinear points,
// -2 no span or a collinear start folding back onto its first point. A
// two-dimensional spline is planar with N = (0, 0, 1). A closed
// three-dimensional spline turning counter-clockwise about N gets N
// negated. The current node is kept.
int nu_q_bs_planar(nu_spline* bs, double* N);
// 1 when every control point lies within NU_tol_dist of the plane (P, N).
int nu_q_bs_on_pln(const nu_spline* bs, const double* P, const double* N);
// 1 when both splines lie in one plane, N its unit normal.
int nu_q_bs2_copln(nu_spline* a, nu_spline* b, double* N);
// Control polygon planarity across the ring of splines: 1 planar with N the
// unit normal (negated for a closed three-dimensional curve turning
// counter-clockwise about it), 0 not, -1 too few distinct non-collinear
// control points or no splines. A two-dimensional curve is planar with
// N = (0, 0, 1).
int nu_q_crv_planar(nu_curve* crv, double* N);
