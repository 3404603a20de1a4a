/*
 * Supplies the steps with which procedural surfaces are built and evaluated. The distinct knots of
 * a base become two linear splines and then a surface whose control points the caller still has to
 * fill. Other helpers pair the bi-spans of skeleton and base, walk them, and translate between two
 * derivative layouts with opposite status conventions. The evaluation and pairing helpers move
 * current nodes and leave them moved.
 */
#include "nurbs/surfaces/procedural_skeletons.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

std::vector<double> nu__prc_distinct_knots(const nu_surface* srf, bool u)
{
  std::vector<double> knots;
  if (!srf || !srf->node0 || !srf->noden) return knots;
  const double end = *nu_snode_knot(srf->noden, u);
  for (const nu_snode* n = srf->node0; n; n = nu_snode_next(n, u)) {
    const double k = *nu_snode_knot(n, u);
    // Repeated knots are dropped, so 0, 0, 1, 1, 2 gives 0, 1, 2.
    if (knots.empty() || k > knots.back()) knots.push_back(k);
    if (k >= end) break;
  }
  return knots;
}

nu_spline* nu__prc_linear_spline(const std::vector<double>& knots)
{
  const int n = static_cast<int>(knots.size()) - 1;
  if (n < 1) return nullptr;
  nu_spline* bs = nu_bld_bs(1, nullptr, nullptr, 0, 1, n, 0, 0);
  nu_cnode* c = bs->node0;
  for (int k = 0; k <= n; ++k, c = c->next) {
    nu_cnode_bld_t(c, knots[k]);
    // The control value is the knot itself: knots 0, 1, 3 give n = 2 and control points 0, 1, 3.
    c->Pw[0] = knots[k];
  }
  return bs;
}

nu_surface* nu__prc_skeleton_of(nu_spline* bsu, nu_spline* bsv)
{
  if (!bsu || !bsv) return nullptr;
  const int ratu = bsu->rat, ratv = bsv->rat;
  // The flags are cleared just for the build and restored afterwards, because the splines belong
  // to the caller.
  bsu->rat = bsv->rat = 0;
  nu_surface* srf = nu_bld_srf_uv_bs(3, bsu, bsv);
  bsu->rat = ratu, bsv->rat = ratv;
  if (srf) srf->stype = 0, srf->poleu = srf->polev = 0;
  return srf;
}

nu_surface* nu__prc_skeleton(const nu_surface* base)
{
  nu_spline* bsu = nu__prc_linear_spline(nu__prc_distinct_knots(base, true));
  nu_spline* bsv = nu__prc_linear_spline(nu__prc_distinct_knots(base, false));
  nu_surface* srf = nu__prc_skeleton_of(bsu, bsv);
  if (bsu) nu_db_bs(&bsu);
  if (bsv) nu_db_bs(&bsv);
  return srf;
}

// Reads the control net and not the evaluate slot, so a slot can fall back on it without calling
// itself.
int nu__prc_skeleton_eval(double u, double v, int nu, int nv, nu_surface* srf, double** out)
{
  if (!srf || !srf->node0) return 0;
  if (nu_snode* c = nu_snd_srf_uv(srf, u, v)) srf->node = c;
  return nu__eval_bisp_net(u, v, nu, nv, srf, out) == 1 ? 1 : 0;
}

void nu__prc_clamp(const nu_surface* srf, double* u, double* v)
{
  *u = std::clamp(*u, *srf->node0->u, *srf->noden->u);
  *v = std::clamp(*v, *srf->node0->v, *srf->noden->v);
}

void nu__prc_base_span(nu_surface* srf, nu_surface* base, double u, double v)
{
  nu_snode* c = nu_snd_srf_uv(srf, u, v);
  if (!c) c = srf->node0;
  srf->node = c;
  // The centre settles which side of a knot is meant: for u = 1 in the bi-span 1 to 2 the base is
  // looked up at 1.5.
  const double uc = c->unext ? (*c->u + *c->unext->u) / 2 : u;
  const double vc = c->vnext ? (*c->v + *c->vnext->v) / 2 : v;
  if (nu_snode* b = nu_snd_srf_uv(base, uc, vc)) base->node = b;
}

bool nu__prc_bounds_on_knots(const nu_surface* srf, const nu_surface* base)
{
  auto on = [](double x, const std::vector<double>& knots) {
    return std::any_of(knots.begin(), knots.end(), [&](double k) { return std::fabs(k - x) <= NU_tol_knot; });
  };
  const std::vector<double> ku = nu__prc_distinct_knots(base, true), kv = nu__prc_distinct_knots(base, false);
  return on(*srf->node0->u, ku) && on(*srf->noden->u, ku) && on(*srf->node0->v, kv) && on(*srf->noden->v, kv);
}

// The walk keeps its own pointers, so fn may change srf->node.
void nu__prc_for_each_bispan(nu_surface* srf, const std::function<void(nu_snode*)>& fn)
{
  const double uend = *srf->noden->u, vend = *srf->noden->v;
  for (nu_snode* cu = srf->node0; cu && cu->unext && *cu->u < uend; cu = cu->unext) {
    if (*cu->unext->u <= *cu->u) continue;
    for (nu_snode* c = cu; c && c->vnext && *c->v < vend; c = c->vnext)
      if (*c->vnext->v > *c->v) fn(c);
  }
}

int nu__prc_rect_from_triangle(nu_prc_triangle_fn fn, double u, double v, int uorder, int vorder,
                               nu_surface* srf, double** out)
{
  if (uorder < 0 || vorder < 0) return 1;
  // Null entries do not raise n: orders 1 and 1 with a null last entry give n = 1, and three
  // values are computed.
  int n = 0;  // the highest total order asked for
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j)
      if (out[i * (vorder + 1) + j]) n = std::max(n, i + j);
  if (n > 3) return 1;
  double values[4][4][3];
  // With n at most 3 the triangle has 4 + 3 + 2 + 1 = 10 entries.
  double* slots[10];
  int count = 0;
  for (int k = 0; k <= n; ++k)
    for (int i = 0; i <= n - k; ++i) slots[count++] = values[i][k];
  if (fn(u, v, n, n, srf, slots) != 1) return 1;
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j)
      if (double* o = out[i * (vorder + 1) + j]; o && i + j <= n) std::copy(values[i][j], values[i][j] + 3, o);
  return 0;
}
