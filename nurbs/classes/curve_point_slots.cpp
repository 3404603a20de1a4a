// The point_on and close_point slots of NU_SPLINE and NU_CURVE: a box
// test, then span by span through the polynomial piece test; the nearest
// point through the best-first span search.

#include "nurbs/classes/spline_class.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/polynomial_spans.h"

namespace {

// A one-span Bezier through a piece record that borrows it: the forms the
// record derives go back to the pool, the spline itself stays.
int onBezier(nu_spline* bez, const double* P, double* t)
{
  // The record is borrowed around bez for one test. The rat value decides which of its slots the
  // spline enters.
  nu_ply* ply = nu_bld_ply(bez->dim);
  if (bez->rat == -1)
    ply->Bezh = bez;
  else
    ply->Bez = bez;
  int err = 0;
  const int on = nu_pt_on_ply(ply, P, t, &err);
  nu_spline* forms[3] = {ply->Bez, ply->Bezh, ply->pow};
  for (int i = 0; i < 3; ++i) {
    // A form is returned to the pool once: the caller's own spline is passed over, and so is a
    // form already met in an earlier slot.
    bool seen = forms[i] == bez;
    for (int j = 0; j < i; ++j) seen = seen || forms[j] == forms[i];
    if (!seen) nu_Bez_ret(&forms[i]);
  }
  // The slots are cleared before the record goes, so that its release cannot reach the borrowed
  // spline or forms already returned.
  ply->Bez = ply->Bezh = ply->pow = nullptr;
  nu_db_ply(&ply);
  // An error in the piece test counts as not on the curve.
  return err ? 0 : on;
}

// The parameter of the segment's point nearest to P.
double segmentParameter(const nu_spline* bs, const double* P, double* X)
{
  const double* P0 = bs->node0->Pw;
  const double* P1 = bs->node0->next->Pw;
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  const int d = bs->dim;
  // v has room for four coordinates, so callers test dim <= 4 first.
  double v[4], a = 0, b = 0, vv = 0;
  for (int k = 0; k < d; ++k) {
    v[k] = P1[k] - P0[k];
    vv += v[k] * v[k];
    a += (P[k] - P0[k]) * v[k];
    b += (P1[k] - P[k]) * v[k];
  }
  double t;
  // a and b measure the projection from either end and add up to vv. For P0 (0,0), P1 (4,0), P
  // (1,3) and t in 0..2, a is 4, b is 12 and vv is 16, so t is 0.5 and X is (1,0). Beyond an end t
  // is clamped, and a segment of no length gives t0.
  if (vv == 0 || a <= 0)
    t = t0;
  else if (b <= 0)
    t = t1;
  else
    t = (a * t1 + b * t0) / vv;
  const double f = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
  for (int k = 0; k < d; ++k) X[k] = P0[k] + f * v[k];
  return t;
}

}  // namespace

// Returns -1 without a valid box or nodes, and 0 when the point is farther than eps from the box.
// The segment case sets *params even when it answers 0, so callers should read it on 1 alone.
int nu__spline_point_on(nu_ob* ob, const double* point, double eps, double* params)
{
  auto* bs = reinterpret_cast<nu_spline*>(ob);
  nu_mmbox* box = nu_box(ob);
  if (!box || !nu_q_box_valid(box) || !bs->node0) return -1;
  if (!nu_box_pt_eps2(box, point, eps * eps, bs->dim)) return 0;
  if (bs->rat == 0 && bs->n == 1 && bs->m == 1 && bs->dim <= 4) {
    double X[4];
    *params = segmentParameter(bs, point, X);
    return nu_v_dist2(X, point, bs->dim) <= eps * eps ? 1 : 0;
  }
  if (bs->n == 1 && nu_q_Bez(bs)) return onBezier(bs, point, params);
  // The loop moves bs->node to select the span to convert, so the caller's position is kept here
  // and put back after the loop.
  nu_cnode* saved = bs->node;
  int answer = 0;
  nu_cnode* span = bs->node0;
  for (;;) {
    bs->node = span;
    nu_spline* bez = nu_bs_sp_to_Bez(bs, nullptr);
    if (bez) {
      nu_mmbox* b = nu_box(O(bez));
      if (b && nu_q_box_valid(b) && nu_box_pt_eps2(b, point, eps * eps, bs->dim))
        answer = onBezier(bez, point, params);
      nu_Bez_ret(&bez);
    }
    // The walk stops at the first hit, or before the last node, which starts no span.
    if (answer == 1 || span == bs->noden || !span->next || span->next == bs->noden) break;
    span = span->next;
  }
  bs->node = saved;
  return answer;
}

int nu__curve_point_on(nu_ob* ob, const double* point, double eps, double* params)
{
  auto* crv = reinterpret_cast<nu_curve*>(ob);
  if (!crv->bs0) return -1;
  nu_mmbox* box = nu_box(ob);
  // A missing or invalid box decides nothing here; the splines are then asked one by one.
  if (box && nu_q_box_valid(box) && !nu_box_pt_eps2(box, point, eps * eps, crv->dim)) return 0;
  nu_spline* bs = crv->bs0;
  do {
    const int r = nu_point_on(O(bs), point, eps, params);
    // A failure of one spline ends the search just as a hit does.
    if (r != 0) return r;
    bs = bs->next;
  } while (bs && bs != crv->bs0);
  return 0;
}

int nu__spline_close_point(nu_ob* ob, const double* point, double* params)
{
  auto* bs = reinterpret_cast<nu_spline*>(ob);
  if (!bs->node0 || !point || !params) return -1;
  if (bs->rat == 0 && bs->n == 1 && bs->m == 1 && bs->dim <= 4) {
    double X[4];
    *params = segmentParameter(bs, point, X);
    return 0;
  }
  nu_mmbox* box = nu_box(ob);
  if (!box) return -1;
  int status = 0;
  double t = 0;
  // The result goes to a local first, so *params keeps its old value on failure.
  if (!nu_cls_pt_bs(bs, point, &t, &status)) return -1;
  *params = t;
  return 0;
}

int nu__curve_close_point(nu_ob* ob, const double* point, double* params)
{
  auto* crv = reinterpret_cast<nu_curve*>(ob);
  if (!crv->bs0 || !point || !params) return -1;
  int status = 0;
  double t = 0;
  if (!nu_cls_pt_crv(crv, point, &t, &status)) return -1;
  *params = t;
  return 0;
}
