#pragma once
// Curve evaluation: the point and derivatives up to any order of a spline,
// by a de Boor scheme run from the nearer end of the current span, with the
// quotient rule for rational splines.
//
// out is an array of n + 1 pointers: out[k] receives the k-th derivative
// (dim doubles); null entries are skipped. Derivatives above the degree are
// 0 for polynomial splines and follow the quotient rule for rational ones.
// No heap allocation for degree and order up to 6 (larger work blocks come
// from the scratch hooks). Cost O(m² h) for the point plus O(n m h).

#include "nurbs/core/spline.h"

// The current span only (no lookup; t may lie outside it): 0; -1 for a
// zero-length span or an exactly zero weight; -3 a failing procedural
// evaluation; -4 a null spline.
int nu_eval_span_n(double t, int n, nu_spline* bs, double** out);
int nu_eval_span_0(double t, nu_spline* bs, double* P);
int nu_eval_span_1(double t, nu_spline* bs, double* P, double* D1);
int nu_eval_span_2(double t, nu_spline* bs, double* P, double* D1, double* D2);
// The current span without dividing by the weight: a rational spline gives
// its homogeneous point (dim + 1 doubles per output) and derivatives.
int nu_eval_hspan_n(double t, int n, nu_spline* bs, double** out);

// Looks the span up (closed and periodic splines wrap t by whole periods,
// the end spans extend beyond an open domain) and evaluates it: 1 inside
// the domain, 0 outside (end polynomial extrapolated), -1 on failure or a
// non-finite t. A span that contains t (ends included) stays current;
// otherwise interior knots go to the span on their right.
int nu_eval_bs_n(double t, int n, nu_spline* bs, double** out);

// Through the one-parameter protocol (right-hand values at knots): -1 on
// failure, 0, or 1 when the highest derivative asked for is discontinuous
// at t.
int nu_eval_bs_0(double t, nu_spline* bs, double* P);
int nu_eval_bs_1(double t, nu_spline* bs, double* P, double* D1);
int nu_eval_bs_2(double t, nu_spline* bs, double* P, double* D1, double* D2);

// Σ values[i] x^i / i! for i = 0 .. k, by Horner.
double nu_eval_taylor_fn_0(double x, const double* values, int k);
