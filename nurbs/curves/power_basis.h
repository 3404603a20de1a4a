#pragma once
// Arithmetic on scalar polynomials in power form: c[0] + c[1] s + ... +
// c[d] s^d with degree d (-1 the zero polynomial, its array not read).
// Results go into caller arrays large enough for the result degree, the
// degree into *d_out. Sums and scalings may write over an operand; products
// may not. Leading coefficients are never trimmed.

#include "nurbs/core/spline.h"

void nu_pow_copy(const double* P, int d, double* R, int* d_out);
void nu_pow_der(const double* P, int d, double* R, int* d_out);
void nu_pow_aP(double a, const double* P, int d, double* R, int* d_out);
void nu_pow_PpP(const double* P, int dP, const double* Q, int dQ, double* R, int* d_out);
void nu_pow_PmQ(const double* P, int dP, const double* Q, int dQ, double* R, int* d_out);
void nu_pow_PQ(const double* P, int dP, const double* Q, int dQ, double* R, int* d_out);

// Power-basis spans: one-span splines whose control points node0 .. node0+m
// are the coefficient vectors a_0 .. a_m.
// A(s)·B(s) over the first n coordinates (degree mA + mB); null: -1.
void nu_pow_PdotP(const nu_spline* A, const nu_spline* B, double* R, int* d_out, int n);
// The weight polynomial (the constant 1 for a polynomial span).
void nu_pow_wts(const nu_spline* A, double* R, int* d_out);
// The derivative span (into out, or a pooled one-span spline when out is
// null; the caller gives that back with nu_Bez_ret); null for null or m < 1.
nu_spline* nu_bs_Pow_der(const nu_spline* A, nu_spline* out);
