#pragma once
// Predicates on points, vectors and splines: 1 (true) or 0, or the codes
// listed. No allocation except where a spline has to be evaluated.

#include "nurbs/core/spline.h"

int nu_q_dist(const double* x, const double* y, double tol, int n);
int nu_q_dist1(const double* x, const double* y, double tol, int n);
int nu_q_dist2(const double* x, const double* y, double tol2, int n);
int nu_q_len(const double* x, double tol, int n);
int nu_q_len1(const double* x, double tol, int n);
int nu_q_len2(const double* x, double tol2, int n);
// Squared distance at most NU_tol_mach times max(n², sum of all squares).
int nu_q_V_equal(const double* x, const double* y, int n);
// Every coordinate exactly equal.
int nu_q_V_same(const double* x, const double* y, int n);
// 3 when |x| <= NU_tol_mach |y|; 2 when |y| <= NU_tol_mach |x|; else 1
// parallel, -1 anti-parallel (cosine within tol of ±1), 0 neither.
int nu_q_V_parallel_tol(const double* x, const double* y, double tol, int n);
int nu_q_V_parallel(const double* x, const double* y, int n);

// 1 when the start (end 0) or end (end 1) knot has multiplicity >= degree.
int nu_q_bs_msek(const nu_spline* bs, int end);
int nu_q_bs_mek(const nu_spline* bs);
// 1 for one Bezier span: n = 1 and type 103/104, or any type but 101/102
// with both ends clamped.
int nu_q_Bez(const nu_spline* bs);
// 2 periodic, 1 closed, 0 open or degenerate (knot tolerance ktol, distance
// tolerance tol, used squared).
int nu_q_bsp(nu_spline* bs, double ktol, double tol);

// x between a and b (either order) widened by tol.
int nu_q_between(double x, double a, double b, double tol);
// a equals b exactly, or relatively within 10^-digits (NU_tol_mach10 for
// digits <= 0), or the smaller is 0 and the other at most that.
int nu_q_feq(double a, double b, int digits);
// 2 two points coincide relative to the spread; 1 collinear within the
// angle tolerance; 3 all within a tiny spread; 0 not collinear.
int nu_q_collinear(const double* P, const double* Q, const double* R, double angle_tol,
                   double ratio, int n);
// P0 and P2 closer than NU_tol_dist: *coincident = 1 and 1; else 1 when P1
// lies within NU_tol_dist of the line from P0 towards P2.
int nu_q_3pt_colin(const double* P0, const double* P1, const double* P2, int n, int* coincident);
int nu_q_pt_on_pln(const double* X, const double* P, const double* N);
int nu_q_copln_4pt(const double* A, const double* P, const double* B, const double* Q);
// 4 convex quadrilateral; 3 one corner degenerate, the other three a proper
// triangle; 0 otherwise.
int nu_q_convex_4pt(const double* P0, const double* P1, const double* P2, const double* P3);

// Start and end point within NU_tol_dist (squared).
int nu_q_bs_clsd(nu_spline* bs);
// rat 1 with a weight differing from 1 by more than tol.
int nu_q_bs_rat(const nu_spline* bs, double tol);
// -2 none; -1 t at the start knot, 1 at the end knot (NU_tol_knot), else 0.
int nu_q_bs_endknot(const nu_spline* bs, double t);
// 1 when t lies within NU_tol_knot of a knot.
int nu_q_bs_at_knot(double t, const nu_spline* bs);
// Same degree, spans and rational flag, knots from node0 within NU_tol_knot.
int nu_q_bs2_compat(const nu_spline* a, const nu_spline* b);
// The chosen end control points (1 the last, 0 the first) within tol.
int nu_q_Bez_eq_end(const nu_spline* a, const nu_spline* b, double tol, int end_a, int end_b);
// 1 the same spline, -1 the same reversed, 0 different (also in *direction).
int nu_q_bs_same(const nu_spline* a, const nu_spline* b, double tol, int* direction);
