// Parametric slots of NU_SURFACE: domain, evaluation with one-sided limits
// at knot lines (quadrants), span counts and break values.

#include "nurbs/classes/surface_class.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/caps.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/point_on_patches.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <cmath>
#include <vector>

namespace {

// The start node of the previous non-empty span in the direction, or null
// at the first one.
nu_snode* previousSpan(nu_surface* srf, nu_snode* c, bool u)
{
  if (nu_snode_knot(c, u) == nu_snode_knot(srf->node0, u)) return nullptr;
  nu_snode* p = c;
  while (nu_snode_prev(p, u) && nu_snode_knot(nu_snode_prev(p, u), u) == nu_snode_knot(c, u))
    p = nu_snode_prev(p, u);
  return nu_snode_prev(p, u);
}

// The start node of the last span in the direction, on c's row (column).
nu_snode* lastSpan(nu_surface* srf, nu_snode* c, bool u)
{
  const double* target = nu_snode_knot(nu_snode_prev(srf->noden, u), u);
  while (nu_snode_next(c, u) && nu_snode_knot(c, u) != target) c = nu_snode_next(c, u);
  while (nu_snode_next(c, u) && nu_snode_knot(nu_snode_next(c, u), u) == target) c = nu_snode_next(c, u);
  return c;
}

// Moves to the span on the low side of a knot line the parameter lies on:
// the previous span, or for a closed direction at its start the last span
// with the parameter raised by one period.
nu_snode* fromBelow(nu_surface* srf, nu_snode* c, double* x, bool u, double lo, double hi)
{
  if (nu_snode* p = previousSpan(srf, c, u)) return p;
  if ((u ? srf->formu : srf->formv) > 0) {
    *x += hi - lo;
    return lastSpan(srf, c, u);
  }
  return c;
}

}  // namespace

int nu__surface_domain(nu_ob* ob, double* domain)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (!srf->node0 || !srf->noden || !srf->node0->u || !srf->node0->v || !srf->noden->u ||
      !srf->noden->v) {
    domain[0] = domain[1] = domain[2] = domain[3] = 0.0;
    return -1;
  }
  domain[0] = *srf->node0->u;
  domain[1] = *srf->node0->v;
  domain[2] = *srf->noden->u;
  domain[3] = *srf->noden->v;
  return 0;
}

int nu__surface_eval(double u, double v, nu_ob* ob, int quadrant, int n, double** out)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (n < 0 || !out || !std::isfinite(u) || !std::isfinite(v)) return -1;
  if (n == 0 && nu_q_pln(srf)) {
    if (!out[0]) return 0;
    return nu_eval_pln(u, v, srf, out[0]) >= 0 ? 0 : -1;
  }
  double domain[4];
  if (nu__surface_domain(ob, domain) != 0) return -1;
  const double ua = domain[0], va = domain[1], ub = domain[2], vb = domain[3];
  if (srf->formu > 0) nu_period_shift(ua, ub, &u);
  if (srf->formv > 0) nu_period_shift(va, vb, &v);
  nu_snode* c = nu_snd_srf_uv(srf, u, v);
  if (!c) return -1;
  const bool atU = std::fabs(u - *c->u) <= (ub - ua) * NU_tol_knot;
  const bool atV = std::fabs(v - *c->v) <= (vb - va) * NU_tol_knot;
  if (atU && (quadrant == 2 || quadrant == 3)) c = fromBelow(srf, c, &u, true, ua, ub);
  if (atV && (quadrant == 3 || quadrant == 4)) c = fromBelow(srf, c, &v, false, va, vb);
  srf->node = c;

  // The evaluator orders by v order, then u order; the caller by total
  // order, then rising v order.
  const int count = (n + 1) * (n + 2) / 2;
  std::vector<double*> mapped(static_cast<std::size_t>(count), nullptr);
  int slot = 0;
  for (int k = 0; k <= n; ++k)
    for (int i = 0; i <= n - k; ++i, ++slot) {
      const int total = i + k;
      mapped[static_cast<std::size_t>(slot)] = out[total * (total + 1) / 2 + k];
    }
  if (nu_eval_bisp(u, v, n, n, srf, mapped.data()) != 1) return -1;
  return (atU && srf->mu == 1) || (atV && srf->mv == 1) ? 1 : 0;
}

int nu__surface_span_count(nu_ob* ob, int* count_u, int* count_v)
{
  nu_surface* srf = as<nu_surface>(ob);
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    int* out = u ? count_u : count_v;
    if (!out) continue;
    const int spans = u ? srf->nu : srf->nv;
    int count = spans;
    const nu_snode* c = srf->node0;
    for (int k = 0; k < spans - 1 && c && nu_snode_next(c, u); ++k, c = nu_snode_next(c, u))
      if (nu_snode_knot(nu_snode_next(c, u), u) == nu_snode_knot(c, u)) --count;
    *out = count;
  }
  return 0;
}

int nu__surface_span_vector(nu_ob* ob, double* values_u, double* values_v)
{
  nu_surface* srf = as<nu_surface>(ob);
  if (!srf->node0 || !srf->noden) return -1;
  for (int d = 0; d < 2; ++d) {
    const bool u = d == 0;
    double* out = u ? values_u : values_v;
    if (!out) continue;
    const int spans = u ? srf->nu : srf->nv;
    int written = 0;
    const nu_snode* c = srf->node0;
    for (int k = 0; k < spans && c && nu_snode_next(c, u); ++k, c = nu_snode_next(c, u))
      if (nu_snode_knot(nu_snode_next(c, u), u) != nu_snode_knot(c, u)) out[written++] = *nu_snode_knot(c, u);
    out[written] = *nu_snode_knot(srf->noden, u);
  }
  return 0;
}

int nu__surface_close_point(nu_ob* ob, const double* point, double* params)
{
  auto* srf = reinterpret_cast<nu_surface*>(ob);
  if (!srf->node0 || !point || !params) return -1;
  int status = 0;
  double uv[2] = {0, 0};
  if (!nu_cls_pt_srf(srf, point, uv, &status) || status) return -1;
  params[0] = uv[0];
  params[1] = uv[1];
  return 0;
}

namespace {

int pointOnPatches(nu_surface* srf, const double* point, double eps, double* params);

// One bi-Bezier patch through a span record that borrows it: the forms
// the record derives go back to the pool, the patch itself stays.
int pointOnPatch(nu_surface* patch, const double* point, double eps, double* params)
{
  nu_cake cake;
  if (nu_cake_Bez(patch, &cake) != 0) return -1;
  if (!nu_q_pt_on_cake(&cake, point, eps, nullptr)) return 0;
  nu_biply* record = nu_bld_biply();
  if (nu_srf_homogeneous(patch))
    record->Bezh = patch;
  else
    record->Bez = patch;
  nu_srf_hit hit{};
  int status = 0;
  const int on = nu_pt_on_sply(point, record, eps, &hit, &status);
  nu_surface* forms[3] = {record->Bez, record->Bezh, record->pow};
  for (int i = 0; i < 3; ++i) {
    bool seen = forms[i] == patch;
    for (int j = 0; j < i; ++j) seen = seen || forms[j] == forms[i];
    if (!seen) nu_ret_bi_Bez(&forms[i]);
  }
  record->Bez = record->Bezh = record->pow = nullptr;
  nu_db_biply(&record);
  if (status) return -1;
  if (on) params[0] = hit.uv[0], params[1] = hit.uv[1];
  return on ? 1 : 0;
}

}  // namespace

int nu__surface_point_on(nu_ob* ob, const double* point, double eps, double* params)
{
  auto* srf = reinterpret_cast<nu_surface*>(ob);
  nu_mmbox* box = nu_box(ob);
  if (!box || !nu_q_box_valid(box) || !point || !params) return -1;
  if (!nu_box_pt_eps2(box, point, eps * eps, srf->dim)) return 0;
  const int answer = nu_q_biBez(srf) ? pointOnPatch(srf, point, eps, params) : pointOnPatches(srf, point, eps, params);
  if (answer != 0 || srf->dim != 3) return answer;
  // The span test refuses a point whose Newton step runs into the span's
  // border (a point on a knot line or an edge); the nearest point decides.
  double uv[2], X[3];
  int status = 0;
  if (!nu_cls_pt_srf(srf, point, uv, &status)) return 0;
  nu_eval_srf_0(uv[0], uv[1], srf, X);
  if (nu_v_dist(X, point, 3) > eps) return 0;
  params[0] = uv[0];
  params[1] = uv[1];
  return 1;
}

namespace {

int pointOnPatches(nu_surface* srf, const double* point, double eps, double* params)
{
  nu_snode* saved = srf->node;
  nu_surface* patch = nu_get_bi_Bez(srf->mu, srf->mv, srf->ratu, srf->ratv, srf->dim);
  int answer = 0;
  for (nu_snode* row = srf->node0; row && row->v != srf->noden->v && answer != 1 && answer != -1; row = row->vnext) {
    if (row->vnext->v == row->v) continue;
    for (nu_snode* n = row; n && n->u != srf->noden->u; n = n->unext) {
      if (n->unext->u == n->u) continue;
      srf->node = n;
      int status = 0;
      if (!nu_srf_sp_to_Bez(srf, patch, &status) || status) {
        answer = -1;
        break;
      }
      answer = pointOnPatch(patch, point, eps, params);
      if (answer != 0) break;
    }
  }
  nu_ret_bi_Bez(&patch);
  srf->node = saved;
  return answer;
}

}  // namespace
