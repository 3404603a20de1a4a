// Point on curves: box rejection, then span by span the end points and a
// closed-form or polynomial test of the span's interior.

#include "nurbs/project/point_on_curves.h"

#include "nurbs/core/bezier_roots.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_predicates.h"
#include "nurbs/curves/point_on_conic.h"
#include "nurbs/curves/procedural_data.h"
#include "nurbs/curves/procedural_splines.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/project/bezier_polynomials.h"
#include "nurbs/project/closest_curve_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// ---- boxes of control points ----

void realPoint(const nu_spline* bs, const double* Pw, double* X)
{
  // Only rat == -1 stores weighted coordinates that need dividing: with dim 2, Pw = (2, 4, 2)
  // gives (1, 2). For other values of rat the coordinates are copied as they are.
  const double w = bs->rat ? Pw[bs->dim] : 1.0;
  for (int i = 0; i < bs->dim; ++i) X[i] = bs->rat == -1 ? Pw[i] / w : Pw[i];
}

// Whether P lies within sqrt(eps2) of the box of count control points from c.
bool nearControlBox(const nu_spline* bs, const nu_cnode* c, int count, const double* P, double eps2)
{
  // The work arrays hold three coordinates, so bs->dim must not exceed 3 here.
  double lo[3], hi[3], X[3];
  for (int k = 0; k < count && c; ++k, c = c->next) {
    // A node without a control point leaves the box unknown, so the answer is "near" and the finer
    // tests decide.
    if (!c->Pw) return true;
    realPoint(bs, c->Pw, X);
    for (int i = 0; i < bs->dim; ++i) {
      lo[i] = k == 0 ? X[i] : std::min(lo[i], X[i]);
      hi[i] = k == 0 ? X[i] : std::max(hi[i], X[i]);
    }
  }
  // Squared distance from P to the box, each axis adding its gap or 0 when P lies between the
  // bounds. For the unit square and P = (4, 5) the gaps are 3 and 4, so d2 = 25. With positive
  // weights the curve stays inside this box, so a rejection here loses no hit.
  double d2 = 0;
  for (int i = 0; i < bs->dim; ++i) {
    const double d = P[i] < lo[i] ? lo[i] - P[i] : P[i] > hi[i] ? P[i] - hi[i] : 0.0;
    d2 += d * d;
  }
  return d2 <= eps2;
}

// Is P within sqrt(eps2) of the control points of the span at c?
bool nu_sp_cp_box_eps2(const nu_spline* bs, const nu_cnode* c, const double* P, double eps2)
{
  return nearControlBox(bs, c, bs->m + 1, P, eps2);
}

bool nearObjectBox(nu_ob* ob, const double* P, double eps2, int dim)
{
  nu_mmbox* box = nu_box(ob);
  // An object without a box cannot be rejected and counts as near.
  return !box || nu_box_pt_eps2(box, P, eps2, dim);
}

bool nearBezier(const nu_spline* Z, const double* P, double eps2)
{
  return nearControlBox(Z, Z->node0, Z->m + 1, P, eps2);
}

// Calls visit(node, bezier) for each span of non-zero length whose control
// points lie near P, with the span's pooled Bezier; stops when visit
// returns true. The span cursor is restored.
template <class Visit>
bool eachNearSpan(nu_spline* bs, const double* P, double eps2, Visit visit)
{
  nu_cnode* saved = bs->node;
  bool stopped = false;
  for (nu_cnode* c = bs->node0; c && c != bs->noden && !stopped; c = c->next) {
    // Repeated knots, whether shared by pointer or merely equal in value, bound a span of no
    // length, which has no Bezier to test.
    if (c->t == c->next->t || *c->t == *c->next->t) continue;
    if (!nu_sp_cp_box_eps2(bs, c, P, eps2)) continue;
    // The conversion takes its span from the cursor, so the cursor must be set first.
    bs->node = c;
    nu_spline* Z = nu_bs_sp_to_Bez(bs, nullptr);
    if (!Z) continue;
    stopped = visit(c, Z);
    // Z goes back to the pool as soon as visit returns, so a visitor must copy what it needs and
    // keep no pointer into Z.
    nu_Bez_ret(&Z);
  }
  bs->node = saved;
  return stopped;
}

double startKnot(const nu_spline* Z) { return *Z->node0->t; }
double endKnot(const nu_spline* Z) { return *Z->noden->t; }

double distanceTo(nu_spline* Z, double t, const double* P, double* X)
{
  nu_eval_bs_0(t, Z, X);
  return std::sqrt(nu_v_dist2(X, P, Z->dim));
}

void copy3(const double* X, double* out, int dim)
{
  for (int i = 0; i < 3; ++i) out[i] = i < dim ? X[i] : 0.0;
}

}  // namespace

int nu_pt_on_line(nu_spline* span, const double* P, double* t, double tol)
{
  const nu_cnode* last = nu_bs_node_at(span, span->m);
  double P0[3], P1[3];
  realPoint(span, span->node0->Pw, P0);
  realPoint(span, last->Pw, P1);
  const double len2 = nu_v_dist2(P1, P0, span->dim);
  // Fraction of the chord by length, taken from distances alone, so P need not be on the line yet;
  // the evaluation below settles that. A chord of zero length gives the start.
  double a = len2 > 0 ? std::sqrt(nu_v_dist2(P, P0, span->dim) / len2) : 0.0;
  if (span->rat) {
    const double w0 = span->node0->Pw[span->dim], w1 = last->Pw[span->dim];
    // Turns the fraction of length into the rational parameter. With w0 = 1, w1 = 3 and a = 0.25,
    // den is 2.5 and a becomes 0.1; on knots 0 to 10 that is u = 1.
    const double den = a * w0 + (1 - a) * w1;
    if (den != 0) a = a * w0 / den;
  }
  a = std::clamp(a, 0.0, 1.0);
  const double u = (1 - a) * startKnot(span) + a * endKnot(span);
  double X[3];
  nu_eval_bs_0(u, span, X);
  if (nu_v_dist2(X, P, span->dim) > tol * tol) return 0;
  *t = u;
  return 1;
}

// Takes the squared tolerance, unlike nu_pt_on_line. If P = C(t), then (P - C(t)) . D = 0 for the
// chord D, so the zeros of that polynomial are the only parameters to try. The condition is
// necessary but not sufficient, hence the distance check on each root.
int nu_pt_on_Bez(nu_spline* span, const double* P, double* t, double tol2)
{
  const int m = span->m, dim = span->dim;
  double S[3], E[3], D[3] = {0, 0, 0};
  realPoint(span, span->node0->Pw, S);
  realPoint(span, nu_bs_node_at(span, m)->Pw, E);
  nu_V_AmB(E, S, D, dim);
  std::vector<double> c(static_cast<std::size_t>(m) + 1), roots(static_cast<std::size_t>(m) + 1);
  const nu_cnode* node = span->node0;
  for (int i = 0; i <= m; ++i, node = node->next) {
    double X[3];
    realPoint(span, node->Pw, X);
    const double w = span->rat ? node->Pw[dim] : 1.0;
    // Multiplying by the weight clears the rational denominator, leaving plain Bezier
    // coefficients. For a cubic with control points at x = 0, 1, 2, 3 on the x axis and P at x =
    // 1.5, they are 4.5, 1.5, -1.5, -4.5, with the zero at mid-span.
    c[i] = (nu_v_dot(P, D, dim) - nu_v_dot(X, D, dim)) * w;
  }
  const int count = nu_Bez_zero(c.data(), m, startKnot(span), 0, endKnot(span), 0, roots.data());
  for (int i = 0; i < count; ++i) {
    double X[3];
    nu_eval_bs_0(roots[i], span, X);
    if (nu_v_dist2(X, P, dim) <= tol2) {
      *t = roots[i];
      return 1;
    }
  }
  return 0;
}

int nu_pt_on_bs(nu_spline* bs, const double* P, double* t, double tol, int* status)
{
  *status = 0;
  const double tol2 = tol * tol;
  if (!nearObjectBox(O(bs), P, tol2, bs->dim)) return 0;
  double X[3];
  // The walk below tests only the far end of each span, so the curve's start needs its own test.
  nu_eval_bs_0(*bs->node0->t, bs, X);
  if (nu_v_dist2(X, P, bs->dim) <= tol2) {
    *t = *bs->node0->t;
    return 1;
  }
  return eachNearSpan(bs, P, tol2, [&](nu_cnode* c, nu_spline* Z) {
    double E[3];
    realPoint(Z, nu_bs_node_at(Z, Z->m)->Pw, E);
    if (nu_v_dist2(E, P, bs->dim) <= tol2) {
      *t = *c->next->t;
      return true;
    }
    // The span's own Bezier points bound it more tightly than the spline's control points, so this
    // rejects more before the costlier tests.
    if (!nearBezier(Z, P, tol2)) return false;
    if (Z->m == 1) return nu_pt_on_line(Z, P, t, tol) == 1;
    if (Z->m == 2) {
      int conicStatus = 0;
      const int on = nu_pt_on_conic(Z, nullptr, P, t, tol, &conicStatus);
      if (conicStatus == 1) *status = 1;
      return on == 1;
    }
    return nu_pt_on_Bez(Z, P, t, tol2) == 1;
  });
}

int nu_pt_on_crv(nu_curve* crv, const double* P, double* t, double tol, int* status)
{
  *status = 0;
  if (!crv->bs0 || !nearObjectBox(O(crv), P, tol * tol, crv->dim)) return 0;
  nu_spline* bs = crv->bs0;
  do {
    // nu_pt_on_bs resets its status on entry; a separate variable keeps a later spline from
    // erasing one already raised.
    int s = 0;
    const int on = nu_pt_on_bs(bs, P, t, tol, &s);
    if (s) *status = 1;
    if (on) return 1;
    bs = bs->next;
  } while (bs && bs != crv->bs0);
  return 0;
}

int nu_pt_on_Bez_eps(const double* P, nu_spline* span, double tol, nu_pt_on_hit* hit)
{
  tol = std::max(tol, NU_tol_dist);
  hit->end_hit = hit->in_hit = 0;
  if (span->dim > 3) return 0;  // the work points hold three coordinates
  const int dim = span->dim;
  double X[3];

  // The nearer end, the start on a tie.
  for (double end : {startKnot(span), endKnot(span)}) {
    const double d = distanceTo(span, end, P, X);
    // The start is stored unconditionally, as end_dist holds nothing usable yet; the strict
    // comparison then keeps it on a tie.
    if (end == startKnot(span) || d < hit->end_dist) {
      hit->end_t = end;
      hit->end_dist = d;
      copy3(X, hit->end_pt, dim);
    }
  }

  std::vector<double> candidates(static_cast<std::size_t>(4 * span->m + 10));
  int count = 0;
  if (nu_get_bs_prc(span)) {
    count = nu_prp_prc(P, span, startKnot(span), endKnot(span), candidates.data(), 10);
  } else {
    std::vector<double> stationary(static_cast<std::size_t>(4 * span->m + 1));
    int hits = 0, still = 0;
    nu_x_Bez_isph_eps(span, P, 0.0, candidates.data(), &hits, stationary.data(), &still);
    // Stationary parameters are used only when there is no direct hit, and of several hits just
    // the first is measured.
    if (hits > 0) {
      count = 1;
    } else if (still > 0) {
      count = still;
      std::copy(stationary.begin(), stationary.begin() + still, candidates.begin());
    }
  }
  for (int i = 0; i < count; ++i) {
    const double d = distanceTo(span, candidates[i], P, X);
    if (!hit->in_hit || d < hit->in_dist) {
      hit->in_hit = 1;
      hit->in_t = candidates[i];
      hit->in_dist = d;
      copy3(X, hit->in_pt, dim);
    }
  }
  hit->end_hit = hit->end_dist < tol;
  // in_hit says only that an interior candidate exists, so its distance must be tested too: with
  // tol 0.01 and a candidate 0.5 away, in_hit is 1 but does not make the result 1.
  return hit->end_hit || (hit->in_hit && hit->in_dist <= tol);
}

int nu_pt_on_bs_eps(const double* P, nu_spline* bs, double tol, nu_pt_on_hit* hit)
{
  hit->end_hit = hit->in_hit = 0;
  if (bs->dim > 3) return 0;  // the work points hold three coordinates
  tol = std::max(tol, NU_tol_dist);
  const double tol2 = tol * tol;
  if (!nearObjectBox(O(bs), P, tol2, bs->dim)) return 0;
  bool found = false;
  bool anyEnd = false;
  eachNearSpan(bs, P, tol2, [&](nu_cnode*, nu_spline* Z) {
    if (!nearBezier(Z, P, tol2)) return false;
    nu_pt_on_hit local{};
    if (nu_pt_on_Bez_eps(P, Z, tol, &local)) found = true;
    // The nearest end and the nearest interior point are tracked separately over the spans. anyEnd
    // marks the first one, since only the flags, not end_dist, were cleared on entry.
    if (!anyEnd || local.end_dist < hit->end_dist) {
      anyEnd = true;
      hit->end_hit = local.end_hit;
      hit->end_t = local.end_t;
      hit->end_dist = local.end_dist;
      copy3(local.end_pt, hit->end_pt, 3);
    }
    if (local.in_hit && (!hit->in_hit || local.in_dist < hit->in_dist)) {
      hit->in_hit = 1;
      hit->in_t = local.in_t;
      hit->in_dist = local.in_dist;
      copy3(local.in_pt, hit->in_pt, 3);
    }
    // Never stops early: a later span may come closer than one already within tol.
    return false;
  });
  return found;
}

int nu_pt_on_crv_eps(const double* P, nu_curve* crv, const double* hint, double tol, nu_pt_on_hit* hit)
{
  tol = std::max(tol, NU_tol_dist);
  hit->end_hit = hit->in_hit = 0;
  if (!crv->bs0 || !nearObjectBox(O(crv), P, tol * tol, crv->dim)) return 0;
  // crv->bs is read only after nu_find_bs has succeeded for the hint. A miss there falls through
  // to the full walk, which starts again from bs0.
  if (hint && nu_find_bs(*hint, crv) && nu_pt_on_bs_eps(P, crv->bs, tol, hit)) return 1;
  nu_spline* bs = crv->bs0;
  do {
    if (nu_pt_on_bs_eps(P, bs, tol, hit)) return 1;
    bs = bs->next;
  } while (bs && bs != crv->bs0);
  return 0;
}

int nu_q_pt_on_crv(const double* P, nu_curve* crv, double tol, double* t, int* status)
{
  *status = 0;
  if (!crv || !P || !t) return 0;
  if (nu_q_pt_on_crv_soe(P, crv, tol, t)) return 1;
  // The bound is a squared distance. The result goes through found, so *t stays untouched when the
  // search fails.
  double bound = tol * tol, found = 0;
  if (!nu_cls_crv(crv, nu_cls_dflt_fn, nullptr, P, &bound, &found, status)) return 0;
  *t = found;
  return 1;
}
