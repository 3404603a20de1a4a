// Rational cubic spans fitted to a curve function by recursive halving:
// the middle point of a span in its middle plane, the span's shape from
// its quad data, the refinement step and the whole fit.

#include "nurbs/project/rational_span_fitting.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/core/zeroin.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/conic_shoulders.h"
#include "nurbs/curves/hermite_bezier.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_planes.h"
#include "nurbs/project/quad_fitting.h"

#include <cmath>

int nu_pcrv_backward = 0;

namespace {

// The curve's point and unit tangent (dim doubles) at t in the direction of
// the fit: false when the tangent cannot be normalised (it is then left as
// it is).
bool curvePoint(nu_pcrv_fn fn, void* data, double t, double* P, double* T, int dim = 3)
{
  fn(t, data, P, T);
  if (nu_pcrv_backward) nu_V_neg(T, T, dim);
  return nu_V_norm(T, dim) != 0;
}

struct PlaneCurve {
  nu_pcrv_fn fn;
  void* data;
  const double* M;
  const double* n;
  int dim;
};

// g(t) = (point(t) - M).n
double nu_pcrv_plane_dist(double t, void* record)
{
  const PlaneCurve* c = static_cast<const PlaneCurve*>(record);
  double P[3];
  c->fn(t, c->data, P, nullptr);
  return nu_v_difdot(P, c->M, c->n, c->dim);
}

// Where the curve crosses the plane (M, n) on [ta, tb]: false without a
// sign change.
bool nu_pcrv_plane_root(nu_pcrv_fn fn, void* data, double ta, double tb, const double* M, const double* n,
                        double* root, int dim = 3)
{
  PlaneCurve c{fn, data, M, n, dim};
  const double ga = nu_pcrv_plane_dist(ta, &c);
  if (std::fabs(ga) < NU_tol_mach) {
    *root = ta;
    return true;
  }
  const double gb = nu_pcrv_plane_dist(tb, &c);
  if (std::fabs(gb) < NU_tol_mach) {
    *root = tb;
    return true;
  }
  if ((ga > 0) == (gb > 0)) return false;
  *root = nu_zeroin2(ta, tb, ga, gb, 0.0, nu_pcrv_plane_dist, &c);
  return std::isfinite(*root);
}

// The span's middle point and tangent in the plane (M, n), strictly inside
// [ta, tb]; its t goes to *tmid.
bool nu_pcrv_mid_point(nu_pcrv_fn fn, void* data, double ta, double tb, const double* M, const double* n,
                       nu_pcrv_span* span, double* tmid)
{
  double t;
  if (!nu_pcrv_plane_root(fn, data, ta, tb, M, n, &t)) return false;
  if (std::fabs(t - ta) < NU_tol_mach || std::fabs(t - tb) < NU_tol_mach) return false;
  if (!curvePoint(fn, data, t, span->Pm, span->Tm)) return false;
  *tmid = t;
  return true;
}

// What a span's Bezier is built from: the apex points of its quad and the
// two shape values.
struct SpanShape {
  int mode = 0;
  double A[3] = {}, B[3] = {}, Q[3] = {};
  double rho = 0.5, second = 0.5;
};

// Steps 1-2 of a span: apex, middle plane and middle point, retried in the
// plane square to the chord. -1 when the middle plane cannot be made, 1 or
// 2 as nu_bs_pcrv_init's status, 0 done.
int findMiddle(double ta, double tb, nu_pcrv_fn fn, void* data, nu_pcrv_span* span, SpanShape* shape, double* tmid)
{
  shape->mode = nu_quad_rayray(span->P0, span->T0, span->P1, span->T1, shape->A, shape->B);
  double N[3];
  if (!nu_pln_quad_midchd(span->P0, shape->A, shape->B, span->P1, shape->mode, shape->Q, N)) return -1;
  if (nu_pcrv_mid_point(fn, data, ta, tb, shape->Q, N, span, tmid)) return 0;
  nu_V_AmB(span->P1, span->P0, N, 3);
  if (!nu_V_norm(N, 3)) return 1;
  return nu_pcrv_mid_point(fn, data, ta, tb, shape->Q, N, span, tmid) ? 0 : 2;
}

// Step 4's shape values and the span's type.
void classifySpan(nu_pcrv_span* span, SpanShape* shape, double tol)
{
  const int found = nu_set_rho_rs(shape->A, shape->B, shape->mode, shape->Q, span->Pm, tol, &shape->rho,
                                  &shape->second);
  nu_qdata quad{};
  quad.P0 = span->P0;
  quad.Pm = span->Pm;
  quad.P1 = span->P1;
  quad.T0 = span->T0;
  quad.Tm = span->Tm;
  quad.T1 = span->T1;
  span->type = nu_qd_spsp_qtype_set(shape->mode, found, &quad, tol);
}

// The span's two inner weighted control points (x, y, z, w).
void innerPoints(const nu_pcrv_span* span, const SpanShape* shape, double* first, double* second)
{
  nu_V_copy(shape->A, first, 3);
  nu_V_copy(shape->B, second, 3);
  nu_set_Pw12_rBez(shape->rho, shape->second, span->P0, first, second, span->P1, &first[3], &second[3]);
}

void setPoint(double* Pw, const double* X, double w)
{
  nu_V_copy(X, Pw, 3);
  Pw[3] = w;
}

// count new nodes after c holding the points (width doubles each) and one
// new knot t that they share.
void insertSharedKnotNodes(nu_cnode* c, int width, const double* const* points, int count, double t)
{
  double* knot = nu_bld_knot(t);
  for (int i = 0; i < count; ++i) {
    c = nu_bld_cnd_Pw(c->next, c, width, points[i]);
    c->t = knot;
  }
}

// Whether the spline's current span passes within limit of the half's
// middle point, crossing the plane square to its middle tangent: 1 yes, 0
// no, -1 the span does not meet that plane.
int spanMeetsHalf(nu_spline* bs, const nu_pcrv_span* half, double limit, int dim = 3)
{
  double t = *half->sm, X[3];
  if (nu_x_esp_pln_it(bs, &t, half->Pm, half->Tm, X, 0.01 * NU_tol_dist) <= 0) return -1;
  return nu_v_dist(X, half->Pm, dim) <= limit ? 1 : 0;
}

// The halves of the span, each with its sm halfway along its chord
// parameters.
void splitSpan(const nu_pcrv_span* span, nu_pcrv_span* left, nu_pcrv_span* right, double* storage)
{
  nu_pcrv_span_halves(span, left, right, storage);
  *left->sm = (*span->s0 + *span->sm) / 2;
  *right->sm = (*span->sm + *span->s1) / 2;
}

// Recursion over the spans of the spline: the span at bs->node is made for
// [t0, t1] with middle parameter tmid.
void nu_pcrv_refine(double t0, double t1, nu_pcrv_fn fn, void* data, double tol, double tmid, nu_pcrv_span* span,
                    nu_spline* bs, int* status)
{
  *status = 0;
  if (std::fabs(tmid - t0) <= NU_tol_knot || std::fabs(tmid - t1) <= NU_tol_knot) return;
  nu_pcrv_span left, right;
  double storage[14];
  splitSpan(span, &left, &right, storage);
  nu_cnode* start = bs->node;
  double tmidLeft = 0, tmidRight = 0;
  int step = 0;
  const int accepted =
      nu_pcrv_ref(t0, t1, fn, data, tol, tmid, &tmidLeft, &tmidRight, span->type, &left, &right, bs, &step);
  if (step) *status = 1;
  if (accepted || step == 1 || step == 2) return;

  nu_cnode* rightStart = start->next->next->next;
  int nested = 0;
  bs->node = start;
  nu_pcrv_refine(t0, tmid, fn, data, tol, tmidLeft, &left, bs, &nested);
  if (nested) *status = 2;
  bs->node = rightStart;
  nu_pcrv_refine(tmid, t1, fn, data, tol, tmidRight, &right, bs, &nested);
  if (nested) *status = 3;
}

// The conic fitter's fixed inputs: the curve (dim 2, or 3 in the plane of
// normal) and the tolerance.
struct ConicFit {
  nu_pcrv_fn fn;
  void* data;
  const double* normal;
  int dim;
  double tol;
};

// Type of a half from the heights at which its end tangent lines and its
// middle point reach the plane through M square to its chord (n the
// in-plane normal of the chord): 1 straight within h, 2 a convex arc, else
// 0.
int nu_pcrv_span_classify(const double* n, const nu_pcrv_span* half, double h, const double* M, int dim)
{
  const double c0 = nu_v_dot(n, half->T0, dim), c1 = nu_v_dot(n, half->T1, dim);
  const double d0 = 1 - c0 * c0, d1 = 1 - c1 * c1;
  if (std::fabs(d0) <= NU_tol_machsqrt || std::fabs(d1) <= NU_tol_machsqrt) return 0;
  double MP0[3], MP1[3];
  nu_V_AmB(M, half->P0, MP0, dim);
  nu_V_AmB(M, half->P1, MP1, dim);
  const double y0 = (c0 * nu_v_dot(MP0, half->T0, dim) - nu_v_dot(MP0, n, dim)) / d0;
  const double y1 = (c1 * nu_v_dot(MP1, half->T1, dim) - nu_v_dot(MP1, n, dim)) / d1;
  const double g = nu_v_difdot(half->Pm, M, n, dim);
  if (std::fabs(y0) < h && std::fabs(y1) < h && std::fabs(g) < h) return 1;
  const double L = 10 * NU_tol_dist;
  if (y0 > L && y1 > L && g > NU_tol_dist && g < std::min(y0, y1) - NU_tol_dist) return 2;
  if (y0 < -L && y1 < -L && g < -NU_tol_dist && g > std::max(y0, y1) + NU_tol_dist) return 2;
  return 0;
}

// The half's middle point in the plane square to its chord through the
// chord's middle, its sm and its type: 0, or 1 for a chord shorter than
// NU_tol_dist, 2 when the curve does not cross that plane.
int nu_pcrv_half_conic(const ConicFit& f, double ta, double tb, nu_pcrv_span* half, double* tmid)
{
  const int dim = f.dim;
  double c[3] = {}, M[3] = {}, n[3] = {};
  nu_V_AmB(half->P1, half->P0, c, dim);
  const double length = nu_v_len(c, dim);
  if (length < NU_tol_dist) return 1;
  nu_V_aA(1 / length, c, c, dim);
  nu_V_mid(half->P0, half->P1, M, dim);
  double t;
  if (!nu_pcrv_plane_root(f.fn, f.data, ta, tb, M, c, &t, dim)) return 2;
  if (!curvePoint(f.fn, f.data, t, half->Pm, half->Tm, dim)) return 2;
  *tmid = t;
  *half->sm = (*half->s0 + *half->s1) / 2;
  if (dim == 2) {
    n[0] = -c[1];
    n[1] = c[0];
  } else {
    nu_V_AxB(f.normal, c, n);
    if (!nu_V_norm(n, 3)) return 2;
  }
  half->type = nu_pcrv_span_classify(n, half, f.tol, M, dim);
  return 0;
}

// The shoulder control point of a half with its weight (dim + 1 doubles):
// the conic's apex for a conic-like half, else the middle point with
// weight 1. False when the apex cannot be made.
bool conicShoulder(const ConicFit& f, const nu_pcrv_span* half, double* Pw)
{
  if (half->type != 2) {
    nu_V_copy(half->Pm, Pw, f.dim);
    Pw[f.dim] = 1.0;
    return true;
  }
  int status = 0;
  const int made = f.dim == 2
                       ? nu_set_Pw1_sh2d(half->P0, half->T0, half->Pm, half->P1, half->T1, Pw, &Pw[2], &status)
                       : nu_set_Pw1_sh3d(half->P0, half->T0, half->Pm, half->P1, half->T1, f.normal, Pw, &Pw[3],
                                         &status);
  return made != 0;
}

// The first rational quadratic for [t0, t1]: 0, or the fitter's status 1
// (no middle point), 2 (no shoulder) or 3 (no spline).
int nu_pcrv_conic_init(const ConicFit& f, double t0, double t1, nu_pcrv_span* span, double* tmid, nu_spline** bs)
{
  *bs = nullptr;
  *span->s0 = *span->s1 = 0.0;
  if (nu_pcrv_half_conic(f, t0, t1, span, tmid) != 0) return 1;
  *span->sm = nu_v_dist(span->P0, span->Pm, f.dim);
  *span->s1 = *span->sm + nu_v_dist(span->Pm, span->P1, f.dim);
  double shoulder[4];
  if (!conicShoulder(f, span, shoulder)) return 2;
  *bs = nu_bs_conic_w1(span->P0, shoulder, span->P1, shoulder[f.dim], span->s0, span->s1, f.dim, -1);
  if (!*bs) return 3;
  (*bs)->node = (*bs)->node0;
  return 0;
}

// One step on the span at bs->node: 1 when it stays (accepted, or a half
// failed: *status 1 no middle point, 3 no shoulder), 0 when it was split
// into the halves' two spans. *status 2: the spline did not meet a half's
// middle plane (the other half still decides).
int nu_pcrv_conic_ref(const ConicFit& f, double t0, double t1, double tmid, double* tmid_left, double* tmid_right,
                      const nu_pcrv_span* span, nu_pcrv_span* left, nu_pcrv_span* right, nu_spline* bs, int* status)
{
  *status = 0;
  if (nu_pcrv_half_conic(f, t0, tmid, left, tmid_left) != 0 || nu_pcrv_half_conic(f, tmid, t1, right, tmid_right) != 0) {
    *status = 1;
    return 1;
  }
  const int width = f.dim + 1;
  nu_cnode* c = bs->node;
  if (span->type == 1 && left->type == 1 && right->type == 1) {
    double A[4] = {}, B[4] = {};
    nu_V_ApbB(span->P0, *left->sm - *span->s0, span->T0, A, f.dim);
    nu_V_AmbB(span->P1, *span->s1 - *right->sm, span->T1, B, f.dim);
    A[f.dim] = B[f.dim] = 1.0;
    nu_V_copy(B, c->next->Pw, width);
    const double* inserted[1] = {A};
    insertSharedKnotNodes(c, width, inserted, 1, *left->s1);
    bs->n += 1;
    nu_boxdel(O(bs));
    return 1;
  }
  if (span->type == 2) {
    const int meetsLeft = spanMeetsHalf(bs, left, f.tol, f.dim);
    if (meetsLeft < 0) *status = 2;
    if (meetsLeft != 0) {
      const int meetsRight = spanMeetsHalf(bs, right, f.tol, f.dim);
      if (meetsRight < 0) *status = 2;
      if (meetsRight != 0) return 1;
    }
  }
  double leftShoulder[4], rightShoulder[4], joint[4] = {};
  if (!conicShoulder(f, left, leftShoulder) || !conicShoulder(f, right, rightShoulder)) {
    *status = 3;
    return 1;
  }
  nu_V_copy(left->P1, joint, f.dim);
  joint[f.dim] = 1.0;
  nu_V_copy(rightShoulder, c->next->Pw, width);
  const double* inserted[2] = {leftShoulder, joint};
  insertSharedKnotNodes(c, width, inserted, 2, *left->s1);
  bs->n += 2;
  nu_boxdel(O(bs));
  return 0;
}

// Recursion of the conic fitter over the spans of bs.
void nu_pcrv_conic_refine(const ConicFit& f, double t0, double t1, double tmid, nu_pcrv_span* span, nu_spline* bs,
                          int* status)
{
  *status = 0;
  if (!bs) {
    *status = 4;
    return;
  }
  nu_pcrv_span left, right;
  double storage[14];
  splitSpan(span, &left, &right, storage);
  nu_cnode* start = bs->node;
  double tmidLeft = 0, tmidRight = 0;
  int step = 0;
  const int stays = nu_pcrv_conic_ref(f, t0, t1, tmid, &tmidLeft, &tmidRight, span, &left, &right, bs, &step);
  *status = step;
  if (stays) return;
  nu_cnode* rightStart = start->next->next;
  int nested = 0;
  bs->node = start;
  nu_pcrv_conic_refine(f, t0, tmid, tmidLeft, &left, bs, &nested);
  if (nested) *status = 2;
  bs->node = rightStart;
  nu_pcrv_conic_refine(f, tmid, t1, tmidRight, &right, bs, &nested);
  if (nested) *status = 2;
}

// The two fitted halves of a closed curve as one closed spline; null (both
// destroyed) when a half is missing: half a closed curve marked closed
// would be a wrong curve, not a partial one.
nu_spline* joinClosedHalves(nu_spline* first, nu_spline* second)
{
  if (!first || !second) {
    if (first) nu_db_bs(&first);
    if (second) nu_db_bs(&second);
    return nullptr;
  }
  nu_bs_merge(first, &second);
  first->form = 1;
  return first;
}

}  // namespace

int nu_crv_rev(int flag)
{
  nu_pcrv_backward = flag;
  return flag;
}

void nu_pcrv_span_halves(const nu_pcrv_span* span, nu_pcrv_span* left, nu_pcrv_span* right, double* storage)
{
  *left = nu_pcrv_span{0, span->P0, storage, span->Pm, span->T0, storage + 3, span->Tm, span->s0, storage + 6,
                       span->sm};
  *right = nu_pcrv_span{0, span->Pm, storage + 7, span->P1, span->Tm, storage + 10, span->T1, span->sm,
                        storage + 13, span->s1};
}

nu_spline* nu_bs_pcrv_init(double t0, double t1, nu_pcrv_fn fn, void* data, double tol, double* tmid,
                           nu_pcrv_span* span, int* status)
{
  SpanShape shape;
  const int found = findMiddle(t0, t1, fn, data, span, &shape, tmid);
  if (found < 0) return nullptr;
  if (found > 0) {
    *status = found;
    return nullptr;
  }
  *span->s0 = 0.0;
  *span->s1 = nu_v_dist(span->P0, span->Pm, 3) + nu_v_dist(span->Pm, span->P1, 3);
  *span->sm = *span->s1 / 2;
  classifySpan(span, &shape, tol);
  double first[4], second[4];
  innerPoints(span, &shape, first, second);
  nu_spline* bs = nu_bs_cub_rB(span->P0, first, second, span->P1, first[3], second[3], *span->s0, *span->s1, 3);
  if (bs) bs->node = bs->node0;
  return bs;
}

int nu_pcrv_ref(double t0, double t1, nu_pcrv_fn fn, void* data, double tol, double tmid, double* tmid_left,
                double* tmid_right, int type, nu_pcrv_span* left, nu_pcrv_span* right, nu_spline* spline,
                int* status)
{
  *status = 0;
  nu_pcrv_span* halves[2] = {left, right};
  const double ends[3] = {t0, tmid, t1};
  double* tmids[2] = {tmid_left, tmid_right};
  SpanShape shape[2];
  for (int i = 0; i < 2; ++i) {
    if (findMiddle(ends[i], ends[i + 1], fn, data, halves[i], &shape[i], tmids[i]) != 0) {
      *status = i + 1;
      return 0;
    }
    classifySpan(halves[i], &shape[i], tol);
  }

  nu_cnode* c = spline->node;
  if (type == 1 && left->type == 1 && right->type == 1) {
    const double third = nu_v_dist(left->P0, right->P1, 3) / 3;
    double X[3];
    nu_V_ApbB(left->P0, third, left->T0, X, 3);
    setPoint(c->next->Pw, X, 1.0);
    nu_V_AmbB(right->P1, third, right->T1, X, 3);
    setPoint(c->next->next->Pw, X, 1.0);
    nu_boxdel(O(spline));
    return 1;
  }
  if (type >= 2) {
    const int meetsLeft = spanMeetsHalf(spline, left, 0.8 * tol);
    if (meetsLeft < 0) *status = 3;
    if (meetsLeft != 0) {
      const int meetsRight = spanMeetsHalf(spline, right, 0.8 * tol);
      if (meetsRight < 0) *status = 3;
      if (meetsRight != 0) return 1;
    }
  }

  double a[4], b[4], e[4], rightFirst[4], rightSecond[4];
  innerPoints(left, &shape[0], a, b);
  innerPoints(right, &shape[1], rightFirst, rightSecond);
  nu_V_copy(rightFirst, c->next->Pw, 4);
  nu_V_copy(rightSecond, c->next->next->Pw, 4);
  setPoint(e, left->P1, 1.0);
  const double* inserted[3] = {a, b, e};
  insertSharedKnotNodes(c, 4, inserted, 3, *left->s1);
  spline->n += 3;
  nu_boxdel(O(spline));
  return 0;
}

nu_spline* nu_bs_fit_pcrv(double t0, double t1, nu_pcrv_fn fn, void* data, double tol, int* status)
{
  *status = 0;
  if (!fn) return nullptr;
  if (tol < NU_tol_dist) tol = 1000 * NU_tol_dist;
  nu_crv_rev(t1 < t0 ? 1 : 0);
  double P0[3], T0[3], Pm[3], Tm[3], P1[3], T1[3];
  if (!curvePoint(fn, data, t0, P0, T0)) *status = 1;
  if (!curvePoint(fn, data, t1, P1, T1)) *status = 2;

  if (nu_v_dist2(P0, P1, 3) <= NU_tol_dist2) {
    const double tm = (t0 + t1) / 2;
    if (!curvePoint(fn, data, tm, Pm, Tm)) *status = 7;
    if (nu_v_dist2(Pm, P0, 3) <= NU_tol_dist2 && nu_v_dist2(Pm, P1, 3) <= NU_tol_dist2) {
      *status = 8;
      return nullptr;
    }
    int half = 0;
    nu_spline* first = nu_bs_fit_pcrv(t0, tm, fn, data, tol, &half);
    if (half) *status = 3;
    nu_spline* second = nu_bs_fit_pcrv(tm, t1, fn, data, tol, &half);
    if (half) *status = 4;
    nu_spline* closed = joinClosedHalves(first, second);
    if (!closed) *status = 6;
    return closed;
  }

  const double fitTol = 0.75 * tol;
  double s0 = 0, sm = 0, s1 = 0;
  nu_pcrv_span span{0, P0, Pm, P1, T0, Tm, T1, &s0, &sm, &s1};
  double tmid = 0;
  int step = 0;
  nu_spline* bs = nu_bs_pcrv_init(t0, t1, fn, data, fitTol, &tmid, &span, &step);
  if (step) *status = 5;
  if (!bs) return nullptr;
  nu_pcrv_refine(t0, t1, fn, data, fitTol, tmid, &span, bs, &step);
  if (step) *status = 6;
  bs->node = bs->node0;
  return bs;
}

nu_spline* nu_bs_fit_pcrv_conic(double t0, double t1, nu_pcrv_fn fn, void* data, const double* normal, double tol,
                                int* status)
{
  *status = 0;
  if (!fn) return nullptr;
  if (tol < NU_tol_dist) tol = 1000 * NU_tol_dist;
  const int dim = normal ? 3 : 2;
  nu_crv_rev(t1 < t0 ? 1 : 0);
  double P0[3] = {}, T0[3] = {}, Pm[3] = {}, Tm[3] = {}, P1[3] = {}, T1[3] = {};
  if (!curvePoint(fn, data, t0, P0, T0, dim) || !curvePoint(fn, data, t1, P1, T1, dim)) {
    *status = 1;
    return nullptr;
  }

  if (nu_v_dist(P0, P1, dim) < NU_tol_dist) {
    const double tm = (t0 + t1) / 2;
    curvePoint(fn, data, tm, Pm, Tm, dim);
    if (nu_v_dist(P0, Pm, dim) + nu_v_dist(Pm, P1, dim) < NU_tol_dist) return nullptr;
    int half = 0, other = 0;
    nu_spline* first = nu_bs_fit_pcrv_conic(t0, tm, fn, data, normal, tol, &half);
    nu_spline* second = nu_bs_fit_pcrv_conic(tm, t1, fn, data, normal, tol, &other);
    if (half || other) *status = 2;
    nu_spline* closed = joinClosedHalves(first, second);
    if (!closed) *status = 2;
    return closed;
  }

  const ConicFit f{fn, data, normal, dim, 0.75 * tol};
  double s0 = 0, sm = 0, s1 = 0;
  nu_pcrv_span span{0, P0, Pm, P1, T0, Tm, T1, &s0, &sm, &s1};
  double tmid = 0;
  nu_spline* bs = nullptr;
  *status = nu_pcrv_conic_init(f, t0, t1, &span, &tmid, &bs);
  if (!bs) return nullptr;
  int step = 0;
  nu_pcrv_conic_refine(f, t0, t1, tmid, &span, bs, &step);
  if (step) *status = step;
  bs->node = bs->node0;
  return bs;
}
