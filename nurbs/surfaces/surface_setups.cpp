/*
 * Brings a surface's derived flags back in line with its control points, and offers two edits of
 * the edge points that need this afterwards. Welding and pole fitting both walk the edges through
 * edgeNodes, change coordinates in place and, if anything changed, call refreshFlags for poles,
 * forms and the box. The form flags come before the plane type, because nu_set_stype accepts only
 * a surface whose formu and formv are 0.
 */
#include "nurbs/surfaces/surface_setups.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <vector>

namespace {

// The control-point nodes of an edge: 0 v-min row, 1 u-max column, 2 v-max
// row, 3 u-min column (the side numbers of nu_q_srf_sing).
std::vector<nu_snode*> edgeNodes(const nu_surface* s, int side)
{
  std::vector<nu_snode*> nodes;
  nu_snode* ur = nu_snd_ur(s);
  // Sides 0 and 3 start at node0, sides 1 and 2 at the opposite corner and run backwards, so every
  // edge is listed away from one of these two corners.
  nu_snode* n = side == 0 || side == 3 ? s->node0 : ur;
  for (; n && n->Pw; n = side == 0 ? n->unext : side == 3 ? n->vnext : side == 2 ? n->uprev : n->vprev)
    nodes.push_back(n);
  return nodes;
}

// formv (u false) or formu from the iso-curves at both ends.
int closedForm(nu_surface* s, bool u)
{
  const double us = *s->node0->u, ue = *s->noden->u, vs = *s->node0->v, ve = *s->noden->v;
  const int d = s->dim;
  std::vector<double> A(static_cast<std::size_t>(d)), B(static_cast<std::size_t>(d)),
      C(static_cast<std::size_t>(d)), D(static_cast<std::size_t>(d));
  if (u) {
    nu_eval_srf_0(us, vs, s, A.data());
    nu_eval_srf_0(ue, vs, s, B.data());
    nu_eval_srf_0(us, ve, s, C.data());
    nu_eval_srf_0(ue, ve, s, D.data());
  } else {
    nu_eval_srf_0(us, vs, s, A.data());
    nu_eval_srf_0(us, ve, s, B.data());
    nu_eval_srf_0(ue, vs, s, C.data());
    nu_eval_srf_0(ue, ve, s, D.data());
  }
  // Comparing the end points first avoids building two iso-curves for a surface that is plainly
  // open.
  if (nu_v_dist2(A.data(), B.data(), d) > NU_tol_dist2 || nu_v_dist2(C.data(), D.data(), d) > NU_tol_dist2)
    return 0;
  nu_spline* first = u ? nu_bs_srf_u(us, s, nullptr) : nu_bs_srf_v(vs, s, nullptr);
  nu_spline* last = u ? nu_bs_srf_u(ue, s, nullptr) : nu_bs_srf_v(ve, s, nullptr);
  int form = 0;
  if (first && last) {
    // A curve at constant u runs along v, so ratv decides for formu. Unit end weights let two
    // curves match that differ only by a common weight factor.
    if (u ? s->ratv : s->ratu) {
      nu_bs_wtab(first, 1, 1);
      nu_bs_wtab(last, 1, 1);
    }
    int direction = 0;
    form = nu_q_bs_same(first, last, NU_tol_dist, &direction) == 1 ? 1 : 0;
  }
  nu_db_bs(&first);
  nu_db_bs(&last);
  return form;
}

void refreshFlags(nu_surface* s)
{
  nu_set_poleuv(s);
  nu_set_formuv(s);
  nu_db_mmbox(&s->box, s->dim);
}

}  // namespace

int nu_set_poleuv(nu_surface* srf)
{
  if (!srf) return -1;
  // Cleared first so that nu_q_srf_sing sees no old pole flag. Both u edges collapsed give poleu =
  // 1 + 2 = 3.
  srf->poleu = 0;
  srf->polev = 0;
  const int poleu = (nu_q_srf_sing(srf, 3) ? 1 : 0) + (nu_q_srf_sing(srf, 1) ? 2 : 0);
  const int polev = (nu_q_srf_sing(srf, 0) ? 1 : 0) + (nu_q_srf_sing(srf, 2) ? 2 : 0);
  srf->poleu = poleu;
  srf->polev = polev;
  return 0;
}

int nu_set_stype(nu_surface* srf)
{
  if (!srf || srf->stype != 0) return 0;
  if (srf->mu != 1 || srf->mv != 1 || srf->nu != 1 || srf->nv != 1 || nu_srf_rational(srf) ||
      srf->formu != 0 || srf->formv != 0 || srf->dim != 3)
    return 1;
  const double* P00 = nu_snd_ij(srf, 0, 0)->Pw;
  const double* P10 = nu_snd_ij(srf, 1, 0)->Pw;
  const double* P11 = nu_snd_ij(srf, 1, 1)->Pw;
  const double* P01 = nu_snd_ij(srf, 0, 1)->Pw;
  if (!nu_q_copln_4pt(P00, P10, P11, P01)) return 0;
  srf->stype = nu_q_pln_prll(srf) ? NU_PLANE : NU_PLNQUAD;
  return srf->stype;
}

void nu_set_formuv(nu_surface* srf)
{
  if (!srf || !srf->node0 || !srf->noden) return;
  if (srf->formv != 2) srf->formv = closedForm(srf, false);
  if (srf->formu != 2) srf->formu = closedForm(srf, true);
  nu_set_stype(srf);
}

int nu_weld_srf_pts(nu_surface* srf, double d)
{
  if (!srf || !srf->node0) return 0;
  int changed = 0;
  for (int side : {0, 3, 2, 1}) {
    const std::vector<nu_snode*> nodes = edgeNodes(srf, side);
    for (std::size_t k = 1; k < nodes.size(); ++k) {
      double* a = nodes[k - 1]->Pw;
      double* b = nodes[k]->Pw;
      // The distance is taken from the point as already welded, so a run cannot drift: positions
      // 0, 0.8 and 1.6 with d = 1 become 0, 0 and 1.6. Points already equal are not counted.
      if (nu_v_dist(a, b, srf->dim) <= d && !std::equal(a, a + srf->dim, b)) {
        nu_V_copy(a, b, srf->dim);
        ++changed;
      }
    }
  }
  if (changed) refreshFlags(srf);
  return changed;
}

int nu_srf_fit_pole(nu_surface* srf, double d)
{
  if (!srf || !srf->node0) return 0;
  int last = 0;
  const int dim = srf->dim;
  for (int side : {0, 3, 1, 2}) {
    const std::vector<nu_snode*> nodes = edgeNodes(srf, side);
    if (nodes.size() < 2) continue;
    bool collapse = true;
    // Here the points are compared before any of this edge moves, so 0, 0.8 and 1.6 with d = 1 do
    // collapse, to 0.8. A corner moved by an earlier edge is seen at its new place.
    for (std::size_t k = 1; k < nodes.size() && collapse; ++k)
      collapse = nu_q_dist(nodes[k - 1]->Pw, nodes[k]->Pw, d, dim) != 0;
    if (!collapse) continue;
    std::vector<double> mean(static_cast<std::size_t>(dim), 0.0);
    for (nu_snode* n : nodes) nu_V_peq(1.0 / static_cast<double>(nodes.size()), n->Pw, mean.data(), dim);
    for (nu_snode* n : nodes) nu_V_copy(mean.data(), n->Pw, dim);
    last = side + 1;
  }
  if (last) refreshFlags(srf);
  return last;
}
