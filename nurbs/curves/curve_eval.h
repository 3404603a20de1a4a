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

struct nu_cpoint;

// The same evaluators with a point-record chain as output carrier (record k
// receives derivative k; the chain holds at least n + 1 records).
int nu_eval_span(double t, int n, nu_spline* bs, nu_cpoint* chain);
int nu_eval_bs(double t, int n, nu_spline* bs, nu_cpoint* chain);
// The current span of a Bezier piece; a BEZIER01 spline is evaluated on
// [0, 1] (its knots restored afterwards). 1 when t lies in the span, 0
// outside, -1 on failure, -2 for a null spline.
int nu_eval_Bez(double t, int n, nu_spline* bs, nu_cpoint* chain);
// The current span without dividing by the weight.
int nu_eval_hspan(double t, int n, nu_spline* bs, nu_cpoint* chain);
// One-span power-form splines (POWER on the span's knots, POWER01 on
// [0, 1]); 0, or -1 for a null spline.
int nu_eval_pow(double t, int n, nu_spline* bs, nu_cpoint* chain);
int nu_eval_pow_dP(double t, nu_spline* bs, double* D);
// Point, unit tangent and curvature vector from the right.
int nu_eval_bs_0_tk(double t, nu_spline* bs, double* P, double* T, double* K);
// Point and unit tangent from the right (either may be null): the protocol
// result. A vanishing first derivative takes the tangent from the control
// points at a clamped end, else from the second derivative.
int nu_eval_bs_0_t(double t, nu_spline* bs, double* P, double* T);
// Curvature vector K (dim doubles, may be null) from the left when left is
// non-zero, else from the right, and its length in *kappa (may be null). K
// is zeroed when the evaluation fails. The protocol result; -1 for a null
// spline.
int nu_curva_V_bs(double t, nu_spline* bs, int left, double* kappa, double* K);
// Frenet frame from three 3-D derivatives: 0; 2 zero curvature (N, B, τ
// zero); 1 a first derivative shorter than eps (all zero); -1 failure.
// Outputs may be null; T, N, B may be the arrays of D1, D2, D3.
int nu_frenet_3der(const double* D1, const double* D2, const double* D3, double eps, double* T,
                   double* N, double* B, double* kappa, double* tau);
// Frenet frame at t of a three-dimensional spline, with the span choice of
// nu_eval_bs (outside an open domain: the extrapolated end span): unit
// tangent T, curvature kappa, principal normal N, binormal B and torsion
// tau, each of them may be null. 0 the full frame; 1 zero curvature (T set,
// N, B, kappa and tau zero); -1 when the first derivative vanishes (every
// output zero), or when the evaluation fails or dim is not 3 (nothing
// written).
int nu_eval_bs_frenet(double t, nu_spline* bs, double* T, double* kappa, double* N, double* B,
                      double* tau);
// Signed curvature of a planar curve (3-D about the normal when given);
// -1e10 for a vanishing first derivative.
double nu_curva_sgn(const double* D1, const double* D2, const double* normal, int flip);

struct nu_curve;

// Curve evaluation: nu_set_crv_t picks the spline and span (a break takes
// the right spline), then the span evaluator; 1 inside the domain, 0
// outside (end spans extrapolated), -1 when the lookup or the span fails.
int nu_eval_crv(double t, int n, nu_curve* crv, nu_cpoint* chain);
// Through the one-parameter protocol of the curve class.
int nu_eval_crv_0(double t, nu_curve* crv, double* P);
int nu_eval_crv_1(double t, nu_curve* crv, double* P, double* D1);
// Unit tangent from the right, through the one-parameter protocol.
int nu_eval_crv_t(double t, nu_curve* crv, double* T);
// Point and unit tangent from the right (either may be null).
int nu_eval_crv_0_t(double t, nu_curve* crv, double* P, double* T);
// The first derivative from the right (dim doubles), negated when reverse
// is non-zero: the direction of travel along an edge used backwards. The
// evaluation's result; D is not written when it fails.
int nu_edge_dE(int reverse, double t, nu_curve* crv, double* D);
// The Frenet frame of nu_eval_bs_frenet for a three-dimensional curve,
// through nu_eval_crv (a break takes the spline on its right).
int nu_eval_crv_frenet(double t, nu_curve* crv, double* T, double* kappa, double* N, double* B,
                       double* tau);
