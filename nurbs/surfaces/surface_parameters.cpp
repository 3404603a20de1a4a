// Domain, transposition, linear re-parametrisation and knot snapping of
// surfaces.

#include "nurbs/surfaces/surface_parameters.h"

#include "nurbs/core/sub_structures.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Maps every distinct knot of the direction through the node0 line, then
// pins the domain ends.
int changeVariable(nu_surface* srf, bool u, double a, double b)
{
  // The tests run before nu_sub_str_clr, so a call that returns 0 leaves the attached data alone
  // as well as the knots.
  if (!srf || !srf->node0 || !srf->noden) return 0;
  // Both ends are read by value here because the loop below overwrites the doubles they came from.
  const double lo = *nu_snode_knot(srf->node0, u), hi = *nu_snode_knot(srf->noden, u);
  if (!(hi > lo)) return 0;
  nu_sub_str_clr(&srf->sub);
  const int degree = u ? srf->mu : srf->mv;
  nu_snode* first = nu_snode_step(srf->node0, u ? 1 - degree : 0, u ? 0 : 1 - degree);
  // Nodes of a run share one knot double, so comparing addresses with the previous node skips it.
  // Without this test a double knot would be mapped twice.
  const double* previous = nullptr;
  for (nu_snode* n = first; n; n = nu_snode_next(n, u)) {
    double* k = nu_snode_knot(n, u);
    if (!k || k == previous) continue;
    // The fraction is below 0 before node0 and above 1 after noden, so outer knots are
    // extrapolated by the same line. With domain [0, 2] mapped to [10, 14], a knot at 0.5 has f =
    // 0.25 and becomes 7.5 + 3.5 = 11.
    const double f = (*k - lo) / (hi - lo);
    *k = a * (1 - f) + b * f;
    previous = k;
  }
  *nu_snode_knot(srf->node0, u) = a;
  *nu_snode_knot(srf->noden, u) = b;
  return 1;
}

void shift(nu_surface* srf, bool u, double t)
{
  if (!srf || !srf->node0 || !srf->noden) return;
  const double lo = *nu_snode_knot(srf->node0, u), hi = *nu_snode_knot(srf->noden, u);
  // A domain [2, 5] shifted to t = 10 becomes [10, 13].
  changeVariable(srf, u, t, t + hi - lo);
}

double snap(const nu_surface* srf, bool u, double t, double fraction)
{
  if (!srf || !srf->node0 || !srf->noden) return t;
  const int spans = u ? srf->nu : srf->nv;
  double best = 1e100, knot = t;
  const nu_snode* n = srf->node0;
  // Stops at spans + 1 nodes, so the knots beyond noden are never candidates.
  for (int k = 0; k <= spans && n; ++k, n = nu_snode_next(n, u)) {
    const double d = std::fabs(*nu_snode_knot(n, u) - t);
    // The strict comparison keeps the earlier of two equally near knots.
    if (d < best) {
      best = d;
      knot = *nu_snode_knot(n, u);
    }
  }
  const double length = *nu_snode_knot(srf->noden, u) - *nu_snode_knot(srf->node0, u);
  // With a domain of length 10 and fraction 0.01 the reach is 0.1: t = 2.95 snaps to a knot at 3,
  // t = 2.8 stays as it is.
  return best < fraction * length ? knot : t;
}

}  // namespace

void nu_dom_def_srf(const nu_surface* srf, double* u, double* v)
{
  if (!srf || !srf->node0 || !srf->noden) return;
  if (u) {
    u[0] = *srf->node0->u;
    u[1] = *srf->noden->u;
  }
  if (v) {
    v[0] = *srf->node0->v;
    v[1] = *srf->noden->v;
  }
}

void nu_srf_trns(nu_surface* srf)
{
  if (!srf) return;
  nu_sub_str_clr(&srf->sub);
  // Collect first: the walk must not follow links that are being swapped.
  std::vector<nu_snode*> nodes;
  for (nu_snode* row = nu_srf_first_node(srf); row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) nodes.push_back(n);
  for (nu_snode* n : nodes) {
    // Only pointers are exchanged, here and for the knots, so nodes that shared a knot double
    // before still share it afterwards.
    std::swap(n->unext, n->vnext);
    std::swap(n->uprev, n->vprev);
    std::swap(n->u, n->v);
  }
  // The header has to follow the links: node counts and steps elsewhere are computed from these
  // degrees and spans, for example nu + mu points along a u edge.
  std::swap(srf->mu, srf->mv);
  std::swap(srf->nu, srf->nv);
  std::swap(srf->ratu, srf->ratv);
  std::swap(srf->formu, srf->formv);
  std::swap(srf->poleu, srf->polev);
}

int nu_srf_chv_lnu(nu_surface* srf, double a, double b) { return changeVariable(srf, true, a, b); }
int nu_srf_chv_lnv(nu_surface* srf, double a, double b) { return changeVariable(srf, false, a, b); }

int nu_srf_prm_ab(nu_surface* srf, int direction, double a, double b)
{
  return direction == 0 ? nu_srf_chv_lnu(srf, a, b) : nu_srf_chv_lnv(srf, a, b);
}

void nu_srf_re_par_u(double t, nu_surface* srf) { shift(srf, true, t); }
void nu_srf_re_par_v(double t, nu_surface* srf) { shift(srf, false, t); }

double nu_srf_adjust_u_param(const nu_surface* srf, double t, double fraction) { return snap(srf, true, t, fraction); }
double nu_srf_adjust_v_param(const nu_surface* srf, double t, double fraction) { return snap(srf, false, t, fraction); }
