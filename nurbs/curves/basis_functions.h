#pragma once
// B-spline basis functions of one span and their derivatives, their
// rational counterparts, and the tensor-product (two-parameter) basis, as
// the matrix entries of the fitting code.
//
// Knot access: kn points at the knot t_c that starts a non-empty span
// [t_c, t_c+1] inside a plain array; for degree m the entries kn[-m + 1] ..
// kn[m] are read. The m + 1 functions non-zero on the span come out in the
// order N_{c-m} .. N_c (index 0 .. m). An empty span is outside the
// contract (its divisors vanish).
//
// The one-parameter functions allocate nothing and touch only the 2m knots.
// The two-parameter ones keep scratch storage between calls (grown on
// demand through the memory hooks, released by nu_cleanup or by a call with
// mu = 0) and refuse re-entry from within a call.

// values (m + 1) <- the k-th derivatives of the basis functions of degree m
// at x (k = 0: the functions); zeros for k > m.
void nu_basis_eval_nth(const double* kn, int m, double x, double* values, int k);
// D[j] (m + 1 doubles each, j = 0 .. k) <- the j-th derivatives of the
// basis functions; entries above m are zeroed.
void nu_basis_eval_1(const double* kn, int m, double x, double** D, int k);
// R[j] <- the j-th derivative of the rational basis w_i N_i / sum w N for
// j = 0 .. n (n <= 65), from the polynomial derivatives N[0 .. n] and the
// m + 1 weights. R may be N itself. The weighted sum is not tested.
void nu_basis_to_rat_1(int m, double** N, int n, const double* w, double** R);

// A tensor table: T[iu][iv] (iu = 0 .. du, iv = 0 .. dv) is null (skipped)
// or mu + 1 row pointers to mv + 1 doubles, T[iu][iv][i][j] =
// N_i^(iu)(u) M_j^(iv)(v).
using nu_basis_table = double****;

// Fills the table: 0; -1 when called again while a call is running; -2
// after releasing the cached storage when mu = 0.
int nu_basis_eval2(const double* ukn, const double* vkn, int mu, int mv, double u, double v,
                   nu_basis_table T, int du, int dv);
// out[i][j] <- the (du, dv) mixed derivative of R_ij = w_ij N_i M_j / sum w N M
// (w and out: mu + 1 row pointers to mv + 1 doubles): 0; -1 while a call is
// running; 2 when the weighted sum is exactly 0 (out untouched); 1 after
// releasing the cached table when mu = 0.
int nu_rbasis_eval2_mnth(const double* ukn, const double* vkn, double** w, int mu, int mv,
                         double u, double v, double** out, int du, int dv);
// R <- the rational tensor basis and its mixed derivatives up to (du, dv)
// from the polynomial table N (R may be N; null entries are skipped): 0; 1
// when the weighted sum is exactly 0 (R then unchanged).
int nu_basis_to_rat2(nu_basis_table N, double** w, nu_basis_table R, int mu, int mv, int du,
                     int dv);
