/*
 * Carries knot values between surfaces and splines so that a refit can start on the knots of an
 * existing boundary. Two readers walk a surface's node links, one listing knots and one counting a
 * run. The building path runs from a boundary spline through its distinct knots to a new knot
 * spline, and two such splines then span a zeroed surface. Knots are doubles shared between nodes,
 * so some loops compare addresses and others values.
 */
#include "nurbs/surfaces/surface_fit_knots.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/reparametrisation.h"

#include <algorithm>

#include <vector>

namespace {

// The distinct knot values of the spline's domain, node0 to noden.
std::vector<double> distinctKnots(const nu_spline* bs)
{
  std::vector<double> k;
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    // Compares values exactly, without a tolerance: 0, 1, 1, 2 gives 0, 1, 2, whether or not the
    // two 1s share a double.
    if (k.empty() || *c->t != k.back()) k.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return k;
}

// The node `steps` along the chain (negative: back); null past an end.
nu_cnode* walk(nu_cnode* c, int steps)
{
  for (; c && steps > 0; --steps) c = c->next;
  for (; c && steps < 0; ++steps) c = c->prev;
  return c;
}

// A periodic spline's outer knots repeat the spacings across the seam.
void continuePeriodic(nu_spline* bs)
{
  const int m = bs->m;
  for (int k = 1; k < m; ++k) {
    nu_cnode *out = walk(bs->noden, k), *prev = walk(bs->noden, k - 1);
    nu_cnode *a = walk(bs->node0, k), *b = walk(bs->node0, k - 1);
    // Works outwards, since each step adds to the knot written just before. With degree 3 and
    // domain knots 0, 1, 3, the knots after 3 become 4 and 6.
    if (out && prev && a && b) *out->t = *prev->t + (*a->t - *b->t);
  }
  for (int k = 1; k < m; ++k) {
    nu_cnode *out = walk(bs->node0, -k), *next = walk(bs->node0, 1 - k);
    nu_cnode *a = walk(bs->noden, 1 - k), *b = walk(bs->noden, -k);
    // The mirror image before the start: the same knots give -2, then -3.
    if (out && next && a && b) *out->t = *next->t - (*a->t - *b->t);
  }
}

}  // namespace

void nu_kn_srf_to_ary(const nu_surface* srf, double* a, int dir)
{
  if (!srf || !srf->node0 || !a) return;
  const bool u = dir == 0;
  const int m = u ? srf->mu : srf->mv;
  const nu_snode* n = srf->node0;
  while (nu_snode_prev(n, u)) n = nu_snode_prev(n, u);
  for (int i = 1 - m; n; n = nu_snode_next(n, u), ++i) a[i] = *nu_snode_knot(n, u);
}

int nu_mlt_kn_srf(const nu_snode* node, int dir)
{
  const bool u = dir == 0;
  if (!node || !nu_snode_knot(node, u)) return 0;
  // Runs are told by address, so equal values held in separate doubles count as separate knots.
  const double* k = nu_snode_knot(node, u);
  while (nu_snode_prev(node, u) && nu_snode_knot(nu_snode_prev(node, u), u) == k) node = nu_snode_prev(node, u);
  int count = 0;
  for (; node && nu_snode_knot(node, u) == k; node = nu_snode_next(node, u)) ++count;
  return count;
}

void nu_reset_knots(nu_spline* source, int domain_only, nu_spline* target)
{
  if (!source || !target || !source->node0 || !target->node0) return;
  if (domain_only) {
    nu_bs_chv_ln(target, *source->node0->t, *source->noden->t);
  } else {
    const std::vector<double> k = distinctKnots(source);
    std::size_t i = 0;
    const double* last = nullptr;
    for (nu_cnode* c = target->node0; c && i < k.size(); c = c->next) {
      if (c->t != last) *c->t = k[i++];  // a run of shared knots takes one value
      last = c->t;
      if (c == target->noden) break;
    }
  }
  // Must come last, because the outer knots are derived from the domain knots just set.
  if (nu_get_form_bs(target) == 2) continuePeriodic(target);
}

nu_spline* nu_knot_bs_from_boundary(nu_spline* boundary, int degree, int uniform)
{
  if (!boundary || !boundary->node0 || degree < 1) return nullptr;
  // Repeated knots add no span: 0, 1, 1, 2 makes two.
  const int spans = static_cast<int>(distinctKnots(boundary).size()) - 1;
  if (spans < 1) return nullptr;
  // A negative form is passed on as 0.
  nu_spline* ks = nu_bld_bs_kn(3, nullptr, nullptr, 0, degree, spans, 0, std::max(nu_get_form_bs(boundary), 0), 1);
  if (ks) nu_reset_knots(boundary, uniform, ks);
  return ks;
}

nu_surface* nu_srf_zero_from_knot_bs(nu_spline* su, nu_spline* sv)
{
  if (!su || !sv) return nullptr;
  nu_surface* s = nu_bld_srf_uv_bs(3, su, sv);
  if (!s) return nullptr;
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext)
      if (n->Pw) std::fill(n->Pw, n->Pw + 3, 0.0);
  return s;
}
