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
