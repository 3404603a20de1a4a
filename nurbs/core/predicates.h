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

// Lines, planes and parallelograms (3-D unless n is given).
// 1 when R and Q lie within tol of the line P + sU, P within tol of the line
// R + tV, and U and V are parallel or anti-parallel.
int nu_q_line_3pt(const double* P, const double* U, const double* Q, const double* R,
                  const double* V, double tol, int n);
// 1 the segments A0A1 and B0B1 are coplanar (N receives the plane's unit
// normal), 0 not, -1 they lie on one line, -2 the longer is shorter than
// NU_tol_dist.
int nu_q_ln2_copln(const double* A0, const double* A1, const double* B0, const double* B1,
                   double* N);
// 1 when the parallelograms K + alpha U + beta V (0 <= alpha <= a,
// 0 <= beta <= b; U, V unit, N the unit normal) come within eps.
int nu_q_prl_prl_eps(const double* K1, const double* U1, const double* V1, double a1, double b1,
                     const double* N1, const double* K2, const double* U2, const double* V2,
                     double a2, double b2, const double* N2, double eps);

// Knots and continuity.
// Moves the current node to the next distinct knot forwards (direction 1)
// or backwards (-1), onto the last node of that knot's run: 1 moved, 0 at
// the end of the chain (the node left on the last one visited) or for any
// other direction.
int nu_bs_node_next(nu_spline* bs, int direction);
// 1 when the current node's knot has multiplicity below the degree, else
// the tangent-continuity test at that knot with cos_limit; the current node
// is restored.
int nu_q_node_G1(nu_spline* bs, double cos_limit);
// 1 when a's end meets b's start (NU_tol_dist) with unit tangents whose
// cosine is at least NU_tol_parall.
int nu_q_bs2_G1(nu_spline* a, nu_spline* b);
// 1 when two clamped one-span splines have the same control polygon (b
// forwards for direction 1, backwards otherwise); rational weights may
// differ by a rational reparametrisation.
int nu_q_Bez_eq_dir(const nu_spline* a, const nu_spline* b, double tol, int direction);
// Curvature deviation between k1 and k2, c = 1/radius the flatness limit.
// relative: *code 0; with M the larger |k| and D = |k1 - k2|: D/(|k1|+|k2|)
// above M = 1, D below M = c, a logarithmic blend between. Otherwise: both
// flat → 0 with *code 1 (same sign) or 2; one flat → 1 with *code 4 (k1)
// or 5 (k2); radii within tol → 0 with *code 1 (same sign) or 3; else
// |r1 - r2|/(r1 + r2) with *code 0.
double nu_q_vda_G2_deviation(double k1, double k2, double tol, double radius, int relative,
                             int* code);
