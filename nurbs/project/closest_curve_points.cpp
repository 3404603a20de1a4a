/*
 * Finds the nearest point on a curve by narrowing from curve to spline to span. nu_cls_crv and
 * nu_cls_bs rank their parts by a lower bound on the distance, nu_cls_sp turns one span into power
 * form, and nu_cls_pow measures the candidate parameters a hook supplies. One squared bound passes
 * by pointer through these levels, shrinks with each accepted candidate and ends the ranked
 * searches early. The last two functions instead refine a given start parameter by Newton steps, a
 * measure and a step callback sharing one data record.
 */
#include "nurbs/project/closest_curve_points.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/iteration_drivers.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/procedural_splines.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/project/polynomial_spans.h"

#include <algorithm>
#include <cmath>
#include <vector>

int nu_cls_dflt_fn(nu_spline*, void*, double**) { return -1; }

int nu_cls_prp_fn(nu_spline* pow, void* data, double** candidates)
{
  auto* d = static_cast<nu_cls_prp_data*>(data);
  // The roots go into a fixed array of 64. Counted as 3m, degree 21 takes 63 places and passes;
  // degree 22 would take 66, so such a span offers no candidates at all.
  if (3 * pow->m > 64) return 0;
  const double range[2] = {0, 1};
  const int n = nu_prp_pow(d->X, pow, range, d->roots);
  *candidates = d->roots;
  return n > 0 ? n : 0;
}

namespace {

double distance2(nu_spline* pow, double t, const double* P)
{
  // Room for the span's whole point: wide splines reach this search too.
  double small[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<double> wide;
  double* X = small;
  if (pow->dim + 1 > 8) {
    wide.assign(static_cast<std::size_t>(pow->dim) + 1, 0.0);
    X = wide.data();
  }
  nu_cpoint chain[1];
  chain[0].next = chain[0].prev = nullptr;
  chain[0].P = X;
  nu_eval_pow(t, 0, pow, chain);
  return nu_v_dist2(X, P, pow->dim);
}

// Squared distance from P to the box of count control points from node
// (real coordinates, first dim of each).
double controlBound(const nu_spline* bs, const nu_cnode* node, int count, const double* P)
{
  double lo[4], hi[4];
  // At most the first four coordinates are compared. Leaving others out can only make the sum
  // smaller, so the result stays usable as a lower bound.
  const int dim = std::min(bs->dim, 4);
  for (int i = 0; i < count && node && node->Pw; ++i, node = node->next) {
    const double w = bs->rat == -1 && node->Pw[bs->dim] != 0 ? node->Pw[bs->dim] : 1.0;
    for (int k = 0; k < dim; ++k) {
      const double x = node->Pw[k] / w;
      lo[k] = i ? std::min(lo[k], x) : x;
      hi[k] = i ? std::max(hi[k], x) : x;
    }
  }
  double d2 = 0;
  for (int k = 0; k < dim; ++k) {
    const double g = P[k] < lo[k] ? lo[k] - P[k] : (P[k] > hi[k] ? P[k] - hi[k] : 0.0);
    d2 += g * g;
  }
  return d2;
}

bool active(const double* bound) { return *bound > -1; }

struct Ranked {
  double lower;
  int order;
  void* item;
};

void rank(std::vector<Ranked>& v)
{
  // Stable, so items with equal bounds keep the order in which they were met; the earlier one is
  // searched first and a later one must be strictly nearer to replace it.
  std::stable_sort(v.begin(), v.end(), [](const Ranked& a, const Ranked& b) { return a.lower < b.lower; });
}

}  // namespace

int nu_cls_pow(nu_spline* pow, nu_cls_fn fn, void* data, const double* P, double* bound, double* t)
{
  double* given = nullptr;
  const int count = fn(pow, data, &given);
  std::vector<double> candidates;
  if (count == -1) {
    candidates.push_back(0);
    std::vector<double> roots(static_cast<std::size_t>(3 * pow->m + 2));
    const double range[2] = {0, 1};
    const int n = nu_prp_pow(P, pow, range, roots.data());
    // A negative root count leaves the span's start as the only candidate; the end is added only
    // along with a valid, possibly empty, root set.
    if (n >= 0) {
      candidates.insert(candidates.end(), roots.begin(), roots.begin() + n);
      candidates.push_back(1);
    }
  } else if (count > 0) {
    candidates.assign(given, given + count);
  } else {
    return 0;
  }
  int accepted = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0 && candidates[i] == candidates[i - 1]) continue;
    const double d2 = distance2(pow, candidates[i], P);
    // Starting from -2, squared distances 9, 4 and 4 at t = 0, 0.3 and 1 accept the first two and
    // refuse the third, so t ends at 0.3.
    if (*bound < -1 || d2 < *bound) {
      *bound = d2;
      *t = candidates[i];
      accepted = 1;
    }
  }
  return accepted;
}

int nu_cls_pt_pow(nu_spline* pow, const double* P, double* t)
{
  double bound = -2;
  return nu_cls_pow(pow, nu_cls_dflt_fn, nullptr, P, &bound, t);
}

int nu_cls_pt_powab(nu_spline* pow, const double* P, double* t)
{
  const int ctype = pow->ctype;
  const double ta = *pow->node0->t, tb = *pow->noden->t;
  // The default search works on [0, 1], so the type and, for a non-procedural span, the end knots
  // are overwritten in place; whatever else reads those knots before the restore sees 0 and 1.
  pow->ctype = NU_POWER01;
  int found = 0;
  if (nu_q_bs_prc(pow)) {
    double foot = 0;
    found = nu_prp_prc(P, pow, ta, tb, &foot, 1) > 0;
    if (found) *t = foot;
  } else {
    *pow->node0->t = 0;
    *pow->noden->t = 1;
    double s = 0;
    found = nu_cls_pt_pow(pow, P, &s);
    *pow->node0->t = ta;
    *pow->noden->t = tb;
    if (found) *t = ta + (tb - ta) * s;
  }
  pow->ctype = ctype;
  return found;
}

int nu_cls_sp(nu_spline* bs, nu_cls_fn fn, void* data, const double* P, double* bound, double* t, int* status)
{
  *status = 0;
  nu_spline* bez = nu_bs_sp_to_Bez(bs, nullptr);
  if (!bez) return 0;
  const double ta = *bez->node0->t, tb = *bez->noden->t;
  int accepted = 0;
  // This test must come before the conversion below: it reads control points, which bound the
  // curve in Bezier form, whereas power coefficients do not.
  if (!active(bound) || controlBound(bez, bez->node0, bez->m + 1, P) <= *bound) {
    nu_bs_Bez_to_pow(bez);
    bez->ctype = NU_POWER01;
    double s = 0;
    accepted = nu_cls_pow(bez, fn, data, P, bound, &s);
    if (accepted) *t = std::min(ta + (tb - ta) * s, tb);
  }
  nu_Bez_ret(&bez);
  return accepted;
}

int nu_cls_bs(nu_spline* bs, nu_cls_fn fn, void* data, const double* P, double* bound, double* t, int* status)
{
  *status = 0;
  if (!bs || !bs->node0) return 0;
  std::vector<Ranked> spans;
  nu_cnode* node = bs->node0;
  while (node->next && node->next != bs->noden && *node->next->t == *node->t) node = node->next;
  for (int k = 0;; ++k) {
    spans.push_back({controlBound(bs, node, bs->m + 1, P), k, node});
    if (!nu_cnd_bs_next(bs, &node, 1)) break;
  }
  rank(spans);
  nu_cnode* saved = bs->node;
  nu_cnode* winner = nullptr;
  for (const Ranked& r : spans) {
    if (active(bound) && r.lower > *bound) break;
    bs->node = static_cast<nu_cnode*>(r.item);
    if (nu_cls_sp(bs, fn, data, P, bound, t, status)) winner = bs->node;
  }
  bs->node = winner ? winner : saved;
  return winner ? 1 : 0;
}

int nu_cls_crv(nu_curve* crv, nu_cls_fn fn, void* data, const double* P, double* bound, double* t, int* status)
{
  *status = 0;
  if (!crv || !crv->bs0) return 0;
  std::vector<Ranked> splines;
  nu_spline* bs = crv->bs0;
  int k = 0;
  do {
    nu_mmbox* box = nu_box(O(bs));
    // Without a valid box the bound is 0, so the spline goes to the front and is never skipped.
    const double lower = box && nu_q_box_valid(box) ? nu_box_Vld2(box, P, bs->dim) : 0.0;
    splines.push_back({lower, k++, bs});
    bs = bs->next;
  } while (bs && bs != crv->bs0);
  rank(splines);
  nu_spline* winner = nullptr;
  for (const Ranked& r : splines) {
    if (active(bound) && r.lower > *bound) break;
    auto* s = static_cast<nu_spline*>(r.item);
    // A spline that was accepted and later beaten keeps its cursor at its own best span; only
    // crv->bs tells which spline won.
    if (nu_cls_bs(s, fn, data, P, bound, t, status)) winner = s;
  }
  if (winner) crv->bs = winner;
  return winner ? 1 : 0;
}

int nu_cls_pt_bs(nu_spline* bs, const double* P, double* t, int* status)
{
  double bound = -2;
  return nu_cls_bs(bs, nu_cls_dflt_fn, nullptr, P, &bound, t, status);
}

int nu_cls_pt_crv(nu_curve* crv, const double* P, double* t, int* status)
{
  double bound = -2;
  return nu_cls_crv(crv, nu_cls_dflt_fn, nullptr, P, &bound, t, status);
}

int nu_cls_nrm_bs(nu_spline* bs, const double* X, const double* P, double* t, int* status)
{
  nu_cls_prp_data data{X, bs ? bs->dim : 0, {}};
  double bound = -2;
  return nu_cls_bs(bs, nu_cls_prp_fn, &data, P, &bound, t, status);
}

int nu_cls_nrm_crv(nu_curve* crv, const double* X, const double* P, double* t, int* status)
{
  nu_cls_prp_data data{X, crv ? crv->dim : 0, {}};
  double bound = -2;
  return nu_cls_crv(crv, nu_cls_prp_fn, &data, P, &bound, t, status);
}

namespace {

// Point and two derivatives of the current span at t, zero-padded to 3-D.
bool spanAt(nu_spline* bs, double t, double* R, double* R1, double* R2)
{
  for (double* v : {R, R1, R2}) v[0] = v[1] = v[2] = 0;
  return nu_eval_span_2(t, bs, R, R1, R2) == 0;
}

// normalMeasure fills g = (X - R).R', r1 = |R'|^2, d2 = |X - R|^2 and dR2 = (X - R).R'';
// normalStep reads them for the Newton step.
struct NormalData {
  const double* X;
  int dim;
  double g, r1, d2, dR2;
};

double normalMeasure(nu_spline* bs, double t, void* data, int* error)
{
  auto* d = static_cast<NormalData*>(data);
  double R[3], R1[3], R2[3], D[3];
  if (!spanAt(bs, t, R, R1, R2)) return *error = 1, 0;
  double X[3] = {0, 0, 0};
  nu_V_copy(d->X, X, d->dim);
  nu_V_AmB(X, R, D, 3);
  d->g = nu_v_dot(D, R1, 3);
  d->r1 = nu_v_len2(R1, 3);
  d->d2 = nu_v_len2(D, 3);
  d->dR2 = nu_v_dot(D, R2, 3);
  if (d->r1 == 0) return *error = 1, 0;
  // g^2 / (d2 r1) is the squared cosine of the angle between X - R and the tangent, so a result of
  // 1 stands for a squared cosine of NU_tol_machsqrt. X on the curve gives scale 0 and counts as
  // met.
  const double scale = d->d2 * d->r1 * NU_tol_machsqrt;
  return scale > 0 ? d->g * d->g / scale : 0;
}

double normalStep(nu_spline* bs, double t, void* data, int* error)
{
  auto* d = static_cast<NormalData*>(data);
  int e = 0;
  normalMeasure(bs, t, data, &e);
  const double denominator = d->r1 - d->dR2;
  if (e || denominator == 0) return *error = 1, t;
  // Since g' = dR2 - r1, this is t - g / g'. For R = (t, 0, 0), X = (5, 2, 0) and t = 1, g is 4
  // and r1 is 1, and one step reaches the foot at 5.
  return t + d->g / denominator;
}

struct TangentData {
  const double* X;
  const double* D;
  int dim;
  double next;
};

double tangentMeasure(nu_spline* bs, double t, void* data, int* error)
{
  auto* d = static_cast<TangentData*>(data);
  double R[3], R1[3], R2[3], E[3], X[3] = {0, 0, 0}, c1[3], c2[3];
  if (!spanAt(bs, t, R, R1, R2)) return *error = 1, 0;
  nu_V_copy(d->X, X, d->dim);
  nu_V_AmB(X, R, E, 3);
  nu_V_AxB(R1, d->D, c1);
  nu_V_AxB(R2, d->D, c2);
  // The full derivative of h also holds -R'.(R' x D), which is zero because a cross product is
  // perpendicular to its factors, so the R'' term suffices.
  const double h = nu_v_dot(E, c1, 3), dh = nu_v_dot(E, c2, 3);
  const double scale = nu_v_len2(E, 3) * nu_v_len2(c1, 3) * NU_tol_machsqrt;
  // Fails when X lies on the curve or the tangent is parallel to D, as well as where h is
  // stationary; next then keeps its former value, at first the start parameter.
  if (dh == 0 || !(scale > 0)) return *error = 1, 0;
  d->next = t - h / dh;
  return h * h / scale;
}

double tangentStep(nu_spline* bs, double t, void* data, int* error)
{
  tangentMeasure(bs, t, data, error);
  return static_cast<TangentData*>(data)->next;
}

}  // namespace

int nu_pt_nrm_bs_it(nu_spline* bs, const double* X, double* t)
{
  if (!bs || !X || !t) return -1;
  nu_cnode* saved = bs->node;
  NormalData data{X, std::min(bs->dim, 3), 0, 0, 0, 0};
  const int r = nu_bs_it(bs, t, normalStep, normalMeasure, &data, 20, 2);
  bs->node = saved;
  return r;
}

int nu_pt_tan_bs_it(nu_spline* bs, const double* X, const double* D, double* t)
{
  if (!bs || !X || !D || !t) return -1;
  TangentData data{X, D, std::min(bs->dim, 3), *t};
  return nu_bs_it(bs, t, tangentStep, tangentMeasure, &data, 15, 1);
}
