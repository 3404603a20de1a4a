/*
 * Pairs loose intersection points into point segments of two. Starts that stay within both domains
 * first move from the undistributed ring into a candidate ring, so the mate search sees only the
 * points left behind. joinOne then tests one candidate at a time against its mate, settles their
 * span pair and hands both to the segment ring. A point must be out of its old ring before it is
 * linked into a new one, which fixes the order of extraction and insertion throughout.
 */
#include "nurbs/ssi/orphan_join.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/ray_helpers.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/point_comparisons.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/point_segments.h"
#include "nurbs/ssi/span_pair_placement.h"

#include <cmath>
#include <initializer_list>

namespace {

// How far a start's parameter direction must point out of the domain.
constexpr double kLeaving = 0.08725;

// Makes b..d a point segment; both must be out of every ring.
void makeSegment(nu_xssd* b, nu_xssd* d, nu_xss_ptseg** segs)
{
  nu_xssd* chain = nu_xssd_insert(b, d);
  nu_new_seg(&chain, b, d, segs);
}

// Gives b and d the span pair at the middle of their parameters.
void pairAtMiddle(nu_Hspsp* H, nu_xssd* b, nu_xssd* d)
{
  // The lookups leave their spans in the surfaces' current nodes, which the pair search reads, so
  // they come first. A plain average serves because the points share a constant-parameter line on
  // both surfaces.
  nu_find_snode((b->pdA.pV[0] + d->pdA.pV[0]) / 2, (b->pdA.pV[1] + d->pdA.pV[1]) / 2, H->srfA);
  nu_find_snode((b->pdB.pV[0] + d->pdB.pV[0]) / 2, (b->pdB.pV[1] + d->pdB.pV[1]) / 2, H->srfB);
  nu_spAspB* pair = nullptr;
  nu_xss_find_AB(H, H->srfA->node, H->srfB->node, &pair);
  b->spAspB = d->spAspB = pair;
}

// Tries to join the candidate start b to its mate in H's ring: 1 joined,
// 0 not (status may be set).
int joinOne(nu_Hspsp* H, nu_xssd* b, nu_xss_ptseg** segs, int* status)
{
  nu_xssd* d = nu_find_xssd_mate(b, H->xssd0);
  if (!d) return 0;
  int codeA = 0, codeB = 0;
  const int r = nu_xssd_const_pc(H->srfA, H->srfB, b, d, &codeA, &codeB, status);
  if (*status) return 0;
  // The ring still holds the starts that leave a domain, so a mate need not be an end.
  const bool isEnd = nu_q_xssd_soe(d) > 0;
  if (r == 1 && isEnd && codeA != 0 && codeB != 0) {
    nu_xssd_extract(&H->xssd0, d, d);
    pairAtMiddle(H, b, d);
    makeSegment(b, d, segs);
    return 1;
  }
  // A constant-parameter line on one surface only does not link by itself:
  // the chord decides then, as it does without any line.
  if (!isEnd) return 0;
  double c0 = 0, c1 = 0, c01 = 0;
  // The limits are cosines: 0.7 and 0.6 pass, 0.7 and 0.5 (exactly 60 degrees) do not. c01 plays
  // no part.
  if (nu_xssd2_cos(b, d, &c0, &c1, &c01) != 0 || c0 <= 0.5 || c1 <= 0.5) return 0;
  // If the placement fails, d goes back here, while b is put back by nu_xss_join_orphans.
  nu_xssd_extract(&H->xssd0, d, d);
  nu_xssd_pair_adj(H, b, d, status);
  if (*status) {
    H->xssd0 = nu_xssd_insert(H->xssd0, d);
    return 0;
  }
  makeSegment(b, d, segs);
  return 1;
}

}  // namespace

int nu_q_xssd_out_start(const nu_xssd* x, const nu_surface* srf, int surface)
{
  if (!x || !srf || !srf->node0 || !srf->noden) return 0;
  const nu_xss_pdat& p = surface == 0 ? x->pdA : x->pdB;
  const double u0 = *srf->node0->u, u1 = *srf->noden->u, v0 = *srf->node0->v, v1 = *srf->noden->v;
  const double u = p.pV[0], v = p.pV[1], du = p.dpV[0], dv = p.dpV[1];
  // Position and direction must match at the same edge: at v0, dv = -0.5 leaves, while dv = -0.05
  // keeps the start a candidate.
  return (std::fabs(v - v0) <= NU_tol_knot && dv < -kLeaving) || (std::fabs(u - u1) <= NU_tol_knot && du > kLeaving) ||
                 (std::fabs(v - v1) <= NU_tol_knot && dv > kLeaving) ||
                 (std::fabs(u - u0) <= NU_tol_knot && du < -kLeaving)
             ? 1
             : 0;
}

void nu_xssd_pair_adj(nu_Hspsp* H, nu_xssd* b, nu_xssd* d, int* status)
{
  double X1[3], X2[3], mid[3];
  // With ray points this is a cubic Bezier curve at one half, weights 1, 3, 3, 1: heights 0, 1, 1,
  // 0 give 0.75, where the chord gives 0.
  if (nu_quad_rayray(b->V, b->dV, d->V, d->dV, X1, X2))
    for (int c = 0; c < 3; ++c) mid[c] = (b->V[c] + 3 * X1[c] + 3 * X2[c] + d->V[c]) / 8;
  else
    for (int c = 0; c < 3; ++c) mid[c] = (b->V[c] + d->V[c]) / 2;
  double uvA[2] = {0, 0}, uvB[2] = {0, 0};
  int st = 0;
  const int foundA = nu_cls_pt_srf(H->srfA, mid, uvA, &st);
  if (st) {
    *status = st;
    return;
  }
  const int foundB = nu_cls_pt_srf(H->srfB, mid, uvB, &st);
  if (st) {
    *status = st;
    return;
  }
  // Returning without a status lets joinOne still make the segment, with the points' present pairs
  // and parameters.
  if (!foundA || !foundB) return;
  nu_find_snode(uvA[0], uvA[1], H->srfA);
  nu_find_snode(uvB[0], uvB[1], H->srfB);
  nu_spAspB* pair = nullptr;
  nu_xss_find_AB(H, H->srfA->node, H->srfB->node, &pair);
  if (!pair) return;
  nu_xss_node* leafA = nullptr;
  nu_xss_node* leafB = nullptr;
  nu_xss_tree_find_Anode(H->treeA, H->srfA->node, &leafA);
  nu_xss_tree_find_Anode(H->treeB, H->srfB->node, &leafB);
  if (!leafA || !leafB || !leafA->biply || !leafB->biply) return;
  nu_surface* patchA = nu_Bez_biply(leafA->biply);
  nu_surface* patchB = nu_Bez_biply(leafB->biply);
  for (nu_xssd* x : {b, d}) {
    nu_xssd_adj_to_spsp(H->srfA, H->srfB, patchA, patchB, x, pair, NU_tol_dist, status);
    if (*status) return;
  }
}

void nu_xss_join_orphans(nu_Hspsp* H, nu_xss_ptseg** segs, int* status)
{
  *status = 0;
  if (!H || !segs || !H->xssd0 || H->xssd0->next == H->xssd0) return;
  int n = 0;
  for (nu_xssd* x = H->xssd0; x; x = x->next == H->xssd0 ? nullptr : x->next) ++n;
  nu_xssd* candidates = nullptr;
  nu_xssd* x = H->xssd0;
  // Extraction can move the ring head and insertion rewrites x->next, so the walk relies on the
  // count taken beforehand and on next saved first.
  for (int i = 0; i < n; ++i) {
    nu_xssd* const next = x->next;
    if (nu_q_xssd_soe(x) < 0 && !nu_q_xssd_out_start(x, H->srfA, 0) && !nu_q_xssd_out_start(x, H->srfB, 1)) {
      nu_xssd_extract(&H->xssd0, x, x);
      candidates = nu_xssd_insert(candidates, x);
    }
    x = next;
  }
  nu_xssd* left = nullptr;
  // Also ends once the ring has no mates left; candidates not yet tried are spliced back below, as
  // after a failure.
  while (candidates && H->xssd0 && !*status) {
    nu_xssd* b = candidates;
    nu_xssd_extract(&candidates, b, b);
    if (!joinOne(H, b, segs, status)) left = nu_xssd_insert(left, b);
  }
  if (left) H->xssd0 = nu_xssd_insert(H->xssd0, left);
  if (candidates) H->xssd0 = nu_xssd_insert(H->xssd0, candidates);
}
