/*
 * Collects places at open surface boundaries where two surfaces come within tolerance but no
 * segment point lies. nu_xss_near_pts walks the leaves of tree A with their candidate spans of B,
 * discards pairs away from such boundaries, and passes the inactive points that sit on one to
 * keepNearPoint. That function compares each point with the segments and reference points already
 * in the header, so the segments must be complete before the call, and what it adds affects the
 * points that follow.
 */
#include "nurbs/ssi/near_points.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

bool closedBothWays(const nu_surface* s) { return s->formu > 0 && s->formv > 0; }

// These four tests compare the addresses of knots, not their values: a span counts only when its
// node shares the knot storage of the surface's first or last node.
bool atFirstV(const nu_surface* s, const nu_snode* span) { return span->v == s->node0->v; }
bool atFirstU(const nu_surface* s, const nu_snode* span) { return span->u == s->node0->u; }
bool atLastU(const nu_surface* s, const nu_snode* span) { return span->unext && span->unext->u == s->noden->u; }
bool atLastV(const nu_surface* s, const nu_snode* span) { return span->vnext && span->vnext->v == s->noden->v; }

// The span lies on an edge of the domain that is neither collapsed nor
// joined to the opposite edge.
bool touchesOpenBoundary(const nu_surface* s, const nu_snode* span)
{
  if (closedBothWays(s)) return false;
  // A pole value of 1 marks the first side as collapsed, 2 the last and 3 both. With polev 1, for
  // example, the first v edge is ruled out here and the last one still counts.
  return (atFirstV(s, span) && (s->polev == 0 || s->polev == 2) && s->formv == 0) ||
         (atLastU(s, span) && s->poleu <= 1 && s->formu == 0) ||
         (atLastV(s, span) && s->polev <= 1 && s->formv == 0) ||
         (atFirstU(s, span) && (s->poleu == 0 || s->poleu == 2) && s->formu == 0);
}

// The span's edge k lies on the domain boundary of an open direction.
bool openDomainEdge(const nu_surface* s, const nu_snode* span, int k)
{
  // Edges are numbered 0 first v, 1 last u, 2 last v, 3 first u. Collapsed sides are not looked at
  // here.
  switch (k) {
  case 0: return atFirstV(s, span) && s->formv == 0;
  case 1: return atLastU(s, span) && s->formu == 0;
  case 2: return atLastV(s, span) && s->formv == 0;
  default: return atFirstU(s, span) && s->formu == 0;
  }
}

// Edges 0 and 2 run in u, across v; 1 and 3 across u.
bool acrossOpenDirection(const nu_surface* s, int k) { return k % 2 == 0 ? s->formv == 0 : s->formu == 0; }

// Whether an inactive point (corner, edge, singular flag of one surface)
// lies on an open boundary of that surface.
bool onOpenBoundary(const nu_surface* s, const nu_snode* span, bool open, int corner, int edge, int sing)
{
  if (!open) return false;
  if (sing == 0) {
    if (edge < 0 && corner < 0) return false;
    // Corner k joins edges k and k - 1, so corner 0 is tested against edges 0 and 3; one open edge
    // is enough.
    if (edge < 0) return openDomainEdge(s, span, corner) || openDomainEdge(s, span, (corner + 3) % 4);
    return openDomainEdge(s, span, edge);
  }
  // On a collapsed edge the two neighbouring edges decide: for edge 0 these are 1 and 3, which
  // depend on formu.
  if (sing == 1 && edge >= 0) return acrossOpenDirection(s, (edge + 1) % 4) || acrossOpenDirection(s, (edge + 3) % 4);
  return false;
}

void midPoint(const double* a, const double* b, double* m)
{
  for (int k = 0; k < 3; ++k) m[k] = 0.5 * (a[k] + b[k]);
}

bool within(const double* a, const double* b, double eps)
{
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < eps;
}

bool nearSegmentPoint(const nu_xss_header* hs, const double* M, double eps)
{
  const nu_xss_ptseg* seg = hs->pseg0;
  if (!seg) return false;
  do {
    const nu_xssd* p = seg->xssd0;
    if (p) do {
        // The distance must be strictly below eps, as in the test on the point's own gap.
        if (within(p->V, M, eps)) return true;
        p = p->next;
      } while (p && p != seg->xssd0);
    seg = seg->next;
  } while (seg && seg != hs->pseg0);
  return false;
}

// Returns the first reference point in ring order that is near enough, which need not be the
// nearest one.
nu_xss_refpt* nearReference(const nu_xss_header* hs, const double* M, double eps)
{
  nu_xss_refpt* r = hs->refpt0;
  if (!r) return nullptr;
  do {
    double R[3];
    midPoint(r->Va, r->Vb, R);
    if (within(R, M, eps)) return r;
    r = r->next;
  } while (r && r != hs->refpt0);
  return nullptr;
}

bool tangentOrFailed(const nu_Hspsp* hp, const nu_inactd* p)
{
  double P[3], NA[3], NB[3];
  // A failed evaluation counts as tangent, so the point is dropped rather than kept with unknown
  // normals.
  if (nu_eval_srf_0_n(p->pVa[0], p->pVa[1], hp->srfA, P, NA) < 0) return true;
  if (nu_eval_srf_0_n(p->pVb[0], p->pVb[1], hp->srfB, P, NB) < 0) return true;
  // The absolute value treats opposite normals like equal ones; 0.999 corresponds to an angle of
  // about 2.6 degrees.
  return std::fabs(NA[0] * NB[0] + NA[1] * NB[1] + NA[2] * NB[2]) >= 0.999;
}

void keepNearPoint(nu_xss_header* hs, const nu_Hspsp* hp, const nu_inactd* p)
{
  const double eps = hp->eps;
  if (!(p->dist < eps)) return;
  double M[3];
  midPoint(p->Va, p->Vb, M);
  if (nearSegmentPoint(hs, M, eps)) return;
  nu_xss_refpt* found = nearReference(hs, M, eps);
  if (found && !(found->dist > p->dist)) return;
  // The surface evaluations come last, after the cheaper distance tests have dropped what they
  // can.
  if (tangentOrFailed(hp, p)) return;
  if (!found) {
    nu_xss_refpt* made = nu_bld_xss_seg_refpt(hs->refpt0, p->V_id, p->Va, p->Vb, p->pVa, p->pVb, p->dist, 0);
    if (!hs->refpt0) hs->refpt0 = made;
    return;
  }
  // The record is overwritten in place, so its links and the header's refpt0 stay valid.
  found->V_id = p->V_id;
  for (int k = 0; k < 3; ++k) {
    found->Va[k] = p->Va[k];
    found->Vb[k] = p->Vb[k];
  }
  for (int k = 0; k < 2; ++k) {
    found->pVa[k] = p->pVa[k];
    found->pVb[k] = p->pVb[k];
  }
  found->dist = p->dist;
  found->ptype = 0;
}

}  // namespace

void nu_xss_near_pts(nu_xss_header* hs, nu_Hspsp* hp)
{
  if (!hs || !hp || !hp->srfA || !hp->srfB) return;
  nu_surface* A = hp->srfA;
  nu_surface* B = hp->srfB;
  if (closedBothWays(A) && closedBothWays(B)) return;
  for (nu_xss_node* leaf = nu_xss_tree_init_leaf(hp->treeA); leaf; leaf = nu_xss_tree_next_leaf(leaf))
    for (nu_xss_tnode* t = leaf->tnode0; t; t = t->next) {
      nu_snode* spanA = leaf->snode;
      nu_snode* spanB = t->node->snode;
      const bool openA = touchesOpenBoundary(A, spanA), openB = touchesOpenBoundary(B, spanB);
      if (!openA && !openB) continue;
      nu_spAspB* pair = nullptr;
      nu_xss_find_AB(hp, spanA, spanB, &pair);
      nu_inactd* p = pair ? pair->inact0 : nullptr;
      if (!p) continue;
      do {
        // A corner on either surface is enough. A point with cornerA -1 on edge 2 of A still
        // counts when cornerB is 1, and A's edge is then tested.
        const bool atCorner = !(p->cornerA == -1 && p->cornerB == -1);
        if (atCorner && (onOpenBoundary(A, spanA, openA, p->cornerA, p->edgeA, p->singA) ||
                         onOpenBoundary(B, spanB, openB, p->cornerB, p->edgeB, p->singB)))
          keepNearPoint(hs, hp, p);
        p = p->next;
      } while (p && p != pair->inact0);
    }
}
