#pragma once
// Power-basis forms of single spans: Bezier <-> power form (101 on the
// span's local parameter u = (t - t0) / (t1 - t0), 102 on [0, 1]), the
// span in the spline's own parameter (105), and derivatives as Taylor
// coefficients. Rational spans hold homogeneous coefficients. Null records
// do nothing; nothing goes to the error hook.

#include "nurbs/core/spline.h"

// a_k = binom(m, k) Δ^k P_0, homogeneous; ctype 102 for a 104 Bezier, else
// 101. Returns bez.
nu_spline* nu_bs_Bez_to_pow(nu_spline* bez);
// The inverse: Bezier points, real coordinates for a rational span, form
// not computed, the type set from the geometry (103, or 104 from 102, when
// the geometry names nothing special). Returns pow.
nu_spline* nu_bs_pow_to_Bez(nu_spline* pow);
// The current span in power form, in reuse or a pooled Bezier (null when
// the span has zero length); *status is cleared.
nu_spline* nu_bs_sp_to_pow(nu_spline* bs, nu_spline* reuse, void** status);
// A one-span spline of type 105 becomes 101 and 101 becomes 105 (the
// coefficients re-expanded about the other parameter); other types and
// several spans are left alone.
void nu_bs_pow_std_to_pow(nu_spline* bs);
// out[i] = D[i] / i! for i = 0 .. k (the factorial in double); k < 0 does
// nothing. Returns out.
double* nu_der1_to_pow_1(const double* D, double* out, int k);
