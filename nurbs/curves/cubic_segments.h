#pragma once
// Cubic segments: re-solving a stretch of an open cubic so that it passes
// through new points, and a cubic Bezier from two points and their
// directions.

#include "nurbs/core/spline.h"

struct nu_cp_list;

// Re-solves the control points C_{a+1} .. C_{a+k} of the open cubic S so
// that it passes through the k points of the list at the knots t_a ..
// t_{a+k-1} (a raised to at least 1, k = min(b, n - 1) - a + 1; nothing
// for k <= 0), C_a and C_{a+k+1} held. With respace set those k knots are
// first spaced by the chord lengths through the points. A rational S takes
// points of dim + 1 values (coordinates, then the weight), is solved in
// homogeneous form and ends with real coordinates (rat 1); the points are
// converted in place and back. *status 0; 1 a degenerate set-up or pivot
// (the solve goes on). The box is dropped. O(k dim). The list must hold at
// least k points.
void nu_bs_cub_mod_seg(nu_spline* S, int a, int b, int respace, nu_cp_list* points, int* status);

// A non-rational cubic Bezier (type 103) from the pool from P0 leaving
// along T0 to P1 arriving along T1, in dimension d = 2 or 3 (null
// otherwise). Where the tangent lines meet ahead of both points (2-D), or
// come near each other between them (3-D), the inner control points lie
// two thirds of the way towards that meeting (the raised parabola);
// otherwise they are P0 + c T0 and P1 - c T1 with c a third of the chord
// (1 for coinciding points). Knots [0, L], L the length of the polyline
// from P0 over the curve's middle point to P1; form not computed. Return
// it with nu_Bez_ret.
nu_spline* nu_Bez_cub_2pt_2dir(const double* P0, const double* T0, const double* P1, const double* T1, int d);
