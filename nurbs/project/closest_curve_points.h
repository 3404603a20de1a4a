#pragma once
// The point of a spline, a multi-spline curve or a power-basis span nearest
// to a point P: splines and spans visited nearest-box-first, each span
// turned into a pooled Bezier and then into power basis, the nearest point
// taken among candidate parameters (the span ends and the real roots of
// the perpendicularity polynomial), so no iteration and no start point is
// needed. Ties keep the earlier candidate (start, interior roots, end) and
// the earlier span. Nothing goes to the error hook; *status is always 0.
// Plain calls on the caller's thread; pooled Beziers are given back.

struct nu_curve;
struct nu_spline;

// The per-span candidate hook: given the power-basis span over [0, 1] and
// its data, *candidates receives that many parameters in [0, 1]. -1 asks
// for the default candidates; 0 or another negative count: none here.
using nu_cls_fn = int (*)(nu_spline* pow, void* data, double** candidates);

// The default candidates (-1).
int nu_cls_dflt_fn(nu_spline* pow, void* data, double** candidates);

// Data of the perpendicular-foot candidates: X, its dimension and room for
// the roots (3m - 1 at most for a span of degree m; 64 here).
struct nu_cls_prp_data {
  const double* X;
  int dim;
  double roots[64];
};
// The feet of perpendiculars from data->X on the span (nu_prp_pow); 0
// when there is none.
int nu_cls_prp_fn(nu_spline* pow, void* data, double** candidates);

// Nearest candidate on a power-basis span over [0, 1] (type 102). *bound
// below -1: no bound yet; otherwise only a strictly nearer candidate is
// accepted; an accepted one sets *bound (squared distance) and *t. 1 when
// one was accepted.
int nu_cls_pow(nu_spline* pow, nu_cls_fn fn, void* data, const double* P, double* bound, double* t);
// The default candidates without a bound.
int nu_cls_pt_pow(nu_spline* pow, const double* P, double* t);
// A power-basis span over its own interval [a, b] (a procedural span asks
// its own perpendicular search): 1 with t in [a, b]. Type and knots are
// restored.
int nu_cls_pt_powab(nu_spline* pow, const double* P, double* t);

// The spline's current span; t in the span's knots. 1 when accepted.
int nu_cls_sp(nu_spline* bs, nu_cls_fn fn, void* data, const double* P, double* bound, double* t, int* status);
// Every non-empty span of the spline, nearest control box first, stopping
// at the first box beyond the bound; the span cursor is left at the
// winning span (restored when nothing was accepted).
int nu_cls_bs(nu_spline* bs, nu_cls_fn fn, void* data, const double* P, double* bound, double* t, int* status);
// Every spline of the curve, nearest box first; the winner becomes the
// curve's current spline.
int nu_cls_crv(nu_curve* crv, nu_cls_fn fn, void* data, const double* P, double* bound, double* t, int* status);

// Nearest points (1 found, 0 not; t on the winning spline).
int nu_cls_pt_bs(nu_spline* bs, const double* P, double* t, int* status);
int nu_cls_pt_crv(nu_curve* crv, const double* P, double* t, int* status);
// Only feet of perpendiculars from X count, measured to P (X and P may be
// the same point); never a span end that is no foot.
int nu_cls_nrm_bs(nu_spline* bs, const double* X, const double* P, double* t, int* status);
int nu_cls_nrm_crv(nu_curve* crv, const double* X, const double* P, double* t, int* status);

// Newton on g(t) = (X - R(t)).R'(t) through the spline iteration driver
// (20 steps, 2 more once converged), continuing across spans: 0 converged,
// 1 not, -1 a vanishing tangent. The span cursor is restored.
int nu_pt_nrm_bs_it(nu_spline* bs, const double* X, double* t);
// Newton on h(t) = (X - R).(R' x D) = 0 (the tangent and D span a plane
// through X; 15 steps, 1 more): 0, 1 or -1 as above; the span cursor is
// left where it ended.
int nu_pt_tan_bs_it(nu_spline* bs, const double* X, const double* D, double* t);
