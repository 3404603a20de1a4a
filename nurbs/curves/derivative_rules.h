#pragma once
// Exact higher derivatives of products, quotients, cross products, lengths,
// square roots, unit vectors, offsets, inverse functions and compositions
// (Leibniz rule, chain rule, Faà di Bruno's formula), order by order with
// binomial coefficients from NU_binom. Outputs go into caller storage;
// nothing is allocated.
//
// One parameter: a derivative list is a point-record chain whose record k
// holds the k-th derivative; scalar derivatives are arrays d[0..n].
// Two parameters: a derivative table is a 5×5 array of vector pointers,
// T[5 i + j] = ∂^(i+j)/∂u^i ∂v^j, used for i <= a, j <= b and
// i + j <= max(a, b) (orders up to 4); a scalar table is an array of row
// pointers, f[i][j].

#include "nurbs/core/point_chain.h"

void nu_der1_prod_1m(const double* f, nu_cpoint* V, int dim, nu_cpoint* out, int n);
void nu_der1_quot_1m(nu_cpoint* N, int dim, const double* w, nu_cpoint* out, int n);
void nu_der1_prod_x(nu_cpoint* A, nu_cpoint* B, nu_cpoint* out, int n);  // 3-D
void nu_der1_norm_2(nu_cpoint* V, int dim, double* out, int n);
void nu_der1_sqrt(const double* f, double* g, int n);
// Derivatives t[0..n] (n <= 4) of the inverse t(s) of s(t); t[0] = s[0].
void nu_der1_inv(const double* s, double* t, int n);
// The k-th derivative of f(g(t)) from f's derivatives at g(t) and g's.
double nu_der1_fog(const double* f, const double* g, int k);
// d^j y / d x^j (j = 0..n, n <= 4) of the curve seen as a graph y(x) in the
// frame (O, X, Y); work holds 5 doubles or is null.
void nu_der1_crv_xy(nu_cpoint* P, int n, const double* O, const double* X, const double* Y,
                    double* out, double* work, int dim);

void nu_D2_ApbB(double** A, double s, double** B, double** R, int a, int b, int dim);
void nu_D2_AxB(double** A, double** B, double** R, int a, int b);
void nu_D2_len2(double** A, double** R, int a, int b, int dim);
// g = sqrt(f); f00 below NU_tol_mach reports error 904 (routine 4195) and
// writes nothing. Returns the status (0 on success).
int nu_D2_sqrt(double** f, double** g, int a, int b, int* status);
// R = A / f; a negligible f00 reports routine 4191.
int nu_D2_Adf(double** A, double** f, double** R, int a, int b, int dim, int* status);
int nu_D2_unit(double** A, double** R, int a, int b, int dim, int* status);
// R = S + d' N, N the unit normal of S (S needs orders a + 1, b + 1);
// d' = -d when flip is set.
int nu_D2_off(double** S, double d, int flip, double** R, int a, int b, int* status);
// Derivatives of the inverse of a planar map (u, v) -> (x, y), to order 1
// or 2: 0, or 1 when singular.
int nu_D2_inv1(double** T, double** Ti);
int nu_D2_inv2(double** T, double** Ti);
// Derivatives out[0..n] of S(u(t), v(t)) from those of (u(t), v(t)) (orders
// above 4 are zero).
void nu_D2_crv_srf(nu_cpoint* uv, double** S, nu_cpoint* out, int n, int dim);
