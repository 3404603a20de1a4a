#pragma once
// Small linear solvers: closed-form 2×2 and 3×3, dense n×n elimination,
// tri-diagonal, cyclic tri-diagonal and banded systems whose right-hand
// sides are control points, and the tangent-plane step of surface
// projection. Inputs are overwritten as stated; nothing is kept between
// calls. Singularity is reported in the result or status.

#include "nurbs/core/curve_nodes.h"

// out0 X + out1 Y + out2 Z = D (3-D columns) by Cramer's rule; *det =
// X.(Y × Z). 0, or 1 (out zeroed) when det is exactly 0.
int nu_slv_eqn3(const double* X, const double* Y, const double* Z, const double* D, double* out,
                double* det);
// a x + b y = c, d x + e y = f: 1 with out = (x, y); 0 with out = (0, 0)
// when singular or when the solution would exceed 1e10 relative to det.
int nu_slv_2x2(double* out, double a, double b, double c, double d, double e, double f);
// Gaussian elimination with row scaling and partial pivoting; rows (its
// pointer order too) and rhs are overwritten. 1, or 0 when singular. O(n³).
int nu_slv_nxn(double** rows, double* rhs, double* out, int n);
// Tri-diagonal system (sub[0] and super[n-1] unused) whose right-hand sides
// are the dim-vectors of the chain's first n nodes (Pw), solved in place.
// A zero pivot reports error 904 (routine 9075) and stops.
void nu_slv_tri_diag_cp(int n, const double* sub, double* diag, const double* super,
                        nu_cnode* chain, int dim, int* status);
// The cyclic form: sub[0] is entry (0, n-1), super[n-1] entry (n-1, 0).
// n < 3 does nothing; a zero pivot reports error 904 (routine 9095).
void nu_slv_ctri_diag_cp(int n, const double* sub, double* diag, const double* super,
                         nu_cnode* chain, int dim, int* status);
// Banded system in diagonal storage: diagonals[k][r] is entry (r, r+k-lo);
// rhs[i] are dim-vectors, solved in place. Status 0, or 1 at a zero pivot.
void nu_slv_diag(int n, double** diagonals, int lo, int up, double** rhs, int dim, int* status);
// Parameter step (du, dv) in the tangent plane of S towards P: 1, or 0
// when both tangents vanish.
int nu_tanpl_duv(const double* P, const double* S, const double* Su, const double* Sv,
                 double* duv);
