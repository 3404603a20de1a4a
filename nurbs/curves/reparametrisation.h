#pragma once
// Re-parametrisation of splines without changing their point set: linear
// changes of the knot values, and the fractional-linear (Möbius) change
// that keeps the domain, moves the interior knots and compensates in the
// weights; moving a rational spline's end weights. All work in place and
// allocate nothing that survives the call. A refused call leaves the
// spline exactly as it was. Nothing goes to the error hook.

#include "nurbs/core/spline.h"

// Domain [0, 1]: knots (t - t0) / (tn - t0); a domain shorter than
// NU_tol_mach is only shifted. The domain ends are stored exactly 0 and 1.
void nu_bs_chv_ln01(nu_spline* bs);
// Domain [a, b], the ends stored exactly. Refused for a domain not longer
// than NU_tol_mach or non-finite a, b.
void nu_bs_chv_ln(nu_spline* bs, double a, double b);
// The local parameter u of the domain becomes u / (x + (1 - x) u), the
// weights absorbing the change (a polynomial spline leaves rational with
// rat 1, a homogeneous one stays homogeneous; unclamped ends are clamped
// first). 1 done; 0 for a null spline, x not positive and finite, ends
// that cannot be clamped, or a knot structure the weight factors cannot
// follow (a zero-length span at an end) — the spline then untouched.
int nu_bs_chv_fln(nu_spline* bs, double x);
// The change of nu_bs_chv_fln that moves the point at parameter s to t; 0
// (unchanged) unless both lie strictly inside the domain.
int nu_bs_s_to_t(nu_spline* bs, double s, double t);
// Gives the first control point weight a and the last weight b, keeping
// the point set: 1 done (also when all four weights are already 1); 0 for
// a null spline, a non-positive or non-finite weight (asked or present),
// or a failing change (the spline then untouched).
int nu_bs_wtab(nu_spline* bs, double a, double b);
// Scales a rational spline's weights (the whole point when homogeneous) so
// that their mean absolute value is 1.
void nu_bs_nrm_wts(nu_spline* bs);
