#include "nurbs/ssi/segment_edges.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/point_comparisons.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <cmath>

namespace {

// Whether the surface at uv reaches its edge: the point there and the point
// with parameter q moved to the limit are within NU_tol_dist.
bool reachesEdge(nu_surface* s, const double* uv, int q, double limit)
{
  double at[2] = {uv[0], uv[1]}, P[3], E[3];
  at[q] = limit;
  return nu_eval_srf_0(uv[0], uv[1], s, P) >= 0 && nu_eval_srf_0(at[0], at[1], s, E) >= 0 &&
         nu_q_dist(P, E, NU_tol_dist, 3);
}

// The edge of surface s that the point datum lies on, with code the shared
// parameter (±1 u, ±2 v).
int edgeOf(nu_surface* s, const nu_xss_pdat& d, int code)
{
  double dom[2][2];
  nu_dom_def_srf(s, dom[0], dom[1]);
  if (code == 0) return -1;
  const int q = std::abs(code) == 1 ? 0 : 1;
  const double margin = 0.001 * (dom[q][1] - dom[q][0]);
  const int atMin = q == 0 ? 3 : 0, atMax = q == 0 ? 1 : 2;
  if (std::fabs(d.pV[q] - dom[q][0]) < margin && reachesEdge(s, d.pV, q, dom[q][0])) return atMin;
  if (std::fabs(d.pV[q] - dom[q][1]) < margin && reachesEdge(s, d.pV, q, dom[q][1])) return atMax;
  return -1;
}

// The edge a segment follows on one surface from the edges its n tested
// pairs gave (count[e] of them on edge e).
int commonEdge(const nu_surface* s, const int count[4], int n)
{
  if (n <= 0) return -1;
  if (count[0] == n) return 0;
  if (count[1] == n) return s->formu > 0 ? 3 : 1;
  if (count[2] == n) return s->formv > 0 ? 0 : 2;
  if (count[3] == n) return 3;
  if (count[1] + count[3] == n && s->formu > 0) return 3;
  if (count[0] + count[2] == n && s->formv > 0) return 0;
  return -1;
}

// The node of the span along edge e reached from node across the grid.
nu_snode* spanAlongEdge(nu_snode* node, int edge, const nu_surface* s)
{
  switch (edge) {
    case 0:
      while (node->vprev && *node->v > *s->node0->v) node = node->vprev;
      break;
    case 1:
      while (node->unext && *node->unext->u < *s->noden->u) node = node->unext;
      break;
    case 2:
      while (node->vnext && *node->vnext->v < *s->noden->v) node = node->vnext;
      break;
    default:
      while (node->uprev && *node->u > *s->node0->u) node = node->uprev;
      break;
  }
  return node;
}

}  // namespace

void nu_xssds_on_edge(nu_surface* srfA, nu_surface* srfB, nu_xssd* x0, nu_xssd* x1, int* edgeA, int* edgeB,
                      int* status)
{
  *edgeA = *edgeB = -1;
  int codeA = 0, codeB = 0, st = 0;
  if (nu_xssd_const_pc(srfA, srfB, x0, x1, &codeA, &codeB, &st) != 1 || st) {
    if (st && status) *status = st;
    return;
  }
  *edgeA = edgeOf(srfA, x0->pdA, codeA);
  *edgeB = edgeOf(srfB, x0->pdB, codeB);
  if (*edgeA >= 0) nu_xssd_set_pcons(x0, 0, 1);
  if (*edgeB >= 0) nu_xssd_set_pcons(x0, 1, 1);
}

void nu_ptseg_on_edge(nu_surface* srfA, nu_surface* srfB, nu_xss_ptseg* seg, int* edgeA, int* edgeB, int* status)
{
  *edgeA = *edgeB = -1;
  if (!seg || !seg->xssd0 || !seg->xssd1) return;
  int countA[4] = {0, 0, 0, 0}, countB[4] = {0, 0, 0, 0}, nA = 0, nB = 0;
  nu_xssd* const first = seg->xssd0;
  nu_xssd* q = first;
  do {
    int a = -1, b = -1, st = 0;
    nu_xssds_on_edge(srfA, srfB, q, q->next, &a, &b, &st);
    if (st) {
      if (status) *status = st;
      return;
    }
    if (a < 0 && b < 0) return;
    if (a >= 0) ++countA[a], ++nA;
    if (b >= 0) ++countB[b], ++nB;
    // After an end point the pair across the span boundary is skipped.
    nu_xssd* next = q->next->s_e_i > 0 ? q->next->next : q->next;
    const bool round = q->next == first || next == first;
    q = next;
    if (round) break;
  } while (true);
  *edgeA = commonEdge(srfA, countA, nA);
  *edgeB = commonEdge(srfB, countB, nB);
}

void nu_pseg_to_e_no(nu_Hspsp* H, nu_xss_ptseg* seg, int surface, int edge)
{
  if (!H || !seg || edge < 0 || edge > 3) return;
  nu_surface* s = surface == 0 ? H->srfA : H->srfB;
  if (!s || !s->node0 || !s->noden) return;
  const int q = edge == 1 || edge == 3 ? 0 : 1;
  const double limit = edge == 0 ? *s->node0->v : edge == 1 ? *s->noden->u : edge == 2 ? *s->noden->v : *s->node0->u;
  nu_xssd* const ring = seg->xssd0;
  for (nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next) {
    (surface == 0 ? x->pdA : x->pdB).pV[q] = limit;
    nu_spAspB* p = x->spAspB;
    if (!p || !p->owner) continue;
    nu_snode* nodeA = p->owner->snodeA;
    nu_snode* nodeB = p->snodeB;
    if (surface == 0)
      nodeA = spanAlongEdge(nodeA, edge, s);
    else
      nodeB = spanAlongEdge(nodeB, edge, s);
    nu_spAspB* found = nullptr;
    nu_xss_find_AB(H, nodeA, nodeB, &found);
    if (found) x->spAspB = found;
  }
}
