/*
 * Turns the edge crossings stored in the two bispan trees into inactive points and data points of
 * the span pairs. The kind passes over both trees come first, because the data passes look up the
 * inactive points to decide whether a crossing is ordinary or belongs to a recorded coincidence.
 * Ordinary crossings go to the pairs beside the crossed edge, while points seeded at a coincidence
 * go to the header's own ring. All passes share one identifier counter, so points with equal V_id
 * stem from the same place.
 */
#include "nurbs/ssi/crossing_distribution.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/singular_points.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_point_iteration.h"
#include "nurbs/ssi/crossing_descriptor.h"
#include "nurbs/ssi/crossing_points.h"
#include "nurbs/ssi/nearest_to_crossing.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/singular_branch_points.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/surfaces/node_access.h"

#include <cmath>

namespace {

constexpr int kFailed = 2;

// The span pair of the descriptor's leaf and candidate, A's span first.
nu_spAspB* pairOf(nu_Hspsp* H, const nu_exbidat& d)
{
  nu_snode* own = d.leaf->snode;
  nu_snode* other = d.candidate->node->snode;
  nu_spAspB* pair = nullptr;
  // The lookup wants A's span first, whichever tree the leaf comes from. The result stays null
  // when no pair is found, and callers skip the crossing then.
  nu_xss_find_AB(H, d.side == 1 ? own : other, d.side == 1 ? other : own, &pair);
  return pair;
}

// The search leaves its answer in srf->node, so this call changes the surface's current span.
nu_snode* spanHolding(nu_surface* srf, const double* uv)
{
  nu_find_snode(uv[0], uv[1], srf);
  return srf->node;
}

// Visits a circular list from its head until it is back there or visit returns false. A null ring
// has no visits.
template <class Visit>
void forEachCrossing(nu_csxd_eps* ring, Visit visit)
{
  if (!ring) return;
  nu_csxd_eps* c = ring;
  do {
    nu_csxd_eps* next = c->next;
    if (!visit(c)) return;
    c = next;
  } while (c != ring);
}

// ---- inactive points -------------------------------------------------------

// Where one coincidence is recorded: the crossing's points, its
// identifier and kind.
struct Coincidence {
  double Va[3], Vb[3];
  int V_id, type;
};

void addInactive(nu_Hspsp* H, const Coincidence& k, nu_snode* sA, nu_snode* sB, const double* pVa,
                 const double* pVb, int cornerA, int edgeA, int cornerB, int edgeB, int type)
{
  nu_spAspB* pair = nullptr;
  nu_xss_find_AB(H, sA, sB, &pair);
  if (!pair) return;
  nu_inactd* p = nu_bld_inactd(pair->inact0, pair);
  if (!p) return;
  // The first point of a pair becomes the head of its ring; later ones are built with that head
  // and leave it in place.
  if (!pair->inact0) pair->inact0 = p;
  p->V_id = k.V_id;
  nu_V_copy(k.Va, p->Va, 3);
  nu_V_copy(k.Vb, p->Vb, 3);
  nu_V_copy(pVa, p->pVa, 2);
  nu_V_copy(pVb, p->pVb, 2);
  p->dist = nu_v_dist(k.Va, k.Vb, 3);
  p->cornerA = cornerA, p->edgeA = edgeA;
  p->cornerB = cornerB, p->edgeB = edgeB;
  p->singA = nu_q_srf_singular_pt(H->srfA, pVa, nullptr);
  p->singB = nu_q_srf_singular_pt(H->srfB, pVb, nullptr);
  p->type = type;
}

// Every span along edge (0 to 3) of the surface's domain, in order.
template <class Visit>
void forEachSpanAlong(nu_surface* srf, int edge, Visit visit)
{
  // Edges 0 and 2 run along u, edges 1 and 3 along v. node0 already lies on edges 0 and 3; for
  // edge 1 the walk first goes to the last span in u, for edge 2 to the last in v. With 3 by 2
  // spans, edge 1 visits 2 spans and edge 2 visits 3.
  nu_snode* s = srf->node0;
  const int acrossU = edge == 1 ? 1 : 0;  // walk to the last column first
  if (edge == 1 || edge == 2)
    for (nu_snode* n = s; n; n = nu_srf_next_node(srf, n, acrossU)) s = n;
  const int alongU = edge == 0 || edge == 2 ? 1 : 0;
  for (nu_snode* n = s; n; n = nu_srf_next_node(srf, n, alongU)) visit(n);
}

// A surface point's representations in the spans touching it.
struct Representations {
  nu_snode* nodes[4];
  double u[4], v[4];
  int count;
  // count must stay the last member: members are initialised in declaration order, and
  // nu_equiv_uv_nodes needs the first entries of the arrays set before it adds the others.
  Representations(nu_surface* srf, nu_snode* node, const double* uv)
      : nodes{node}, u{uv[0]}, v{uv[1]}, count(nu_equiv_uv_nodes(srf, nodes, u, v))
  {
  }
};

// One pole against a regular point: every span along each flagged edge of
// the singular surface G with every representation of the regular point.
void poleAgainstPoint(nu_Hspsp* H, const Coincidence& k, bool singularA, const int* flags, nu_snode* nodeR,
                      const double* uvR)
{
  nu_surface* G = singularA ? H->srfA : H->srfB;
  nu_surface* R = singularA ? H->srfB : H->srfA;
  const Representations reps(R, nodeR, uvR);
  for (int e = 0; e < 4; ++e) {
    if (!flags[e]) continue;
    for (int r = 0; r < reps.count; ++r) {
      const double uv[2] = {reps.u[r], reps.v[r]};
      int corner = -1, edge = -1;
      nu_set_uv_corner_edge(reps.nodes[r], uv[0], uv[1], &corner, &edge);
      forEachSpanAlong(G, e, [&](nu_snode* s) {
        // The whole edge collapses to one point, so no parameter along it is special; the middle
        // of the span's edge stands for it. The corner is therefore -1 while the edge number is
        // kept.
        double mid[2];
        nu_get_e_uvmid(s, e, &mid[0], &mid[1]);
        if (singularA)
          addInactive(H, k, s, reps.nodes[r], mid, uv, -1, e, corner, edge, k.type);
        else
          addInactive(H, k, reps.nodes[r], s, uv, mid, corner, edge, -1, e, k.type);
      });
    }
  }
}

void recordCoincidence(nu_Hspsp* H, const nu_exbidat& d, int V_id)
{
  nu_snode *nodesA[2], *nodesB[2];
  double uvA[2][2], uvB[2][2];
  int edges[2];
  Coincidence k{};
  k.V_id = V_id;
  k.type = d.kind;
  // Only entry 0 is used below. The spans across the edge are reached through the equivalent
  // representations or the walks along a pole's edge.
  nu_xss_exbi_get_uv(H, &d, nodesA, nodesB, uvA, uvB, k.Va, k.Vb, edges);
  int flagsA[4] = {0, 0, 0, 0}, flagsB[4] = {0, 0, 0, 0};
  const bool singA = nu_q_srf_singular_pt(H->srfA, uvA[0], flagsA);
  const bool singB = nu_q_srf_singular_pt(H->srfB, uvB[0], flagsB);
  if (singA && singB) {
    // Two poles meeting count as the most special kind, whatever kind the crossing itself had.
    k.type = 1;
    for (int ea = 0; ea < 4; ++ea)
      for (int eb = 0; eb < 4; ++eb) {
        if (!flagsA[ea] || !flagsB[eb]) continue;
        // Every span along A's collapsed edge is paired with every span along B's: 4 spans against
        // 3 give up to 12 inactive points, all with the same V_id.
        forEachSpanAlong(H->srfA, ea, [&](nu_snode* s) {
          double midA[2];
          nu_get_e_uvmid(s, ea, &midA[0], &midA[1]);
          forEachSpanAlong(H->srfB, eb, [&](nu_snode* t) {
            double midB[2];
            nu_get_e_uvmid(t, eb, &midB[0], &midB[1]);
            addInactive(H, k, s, t, midA, midB, -1, ea, -1, eb, 1);
          });
        });
      }
  } else if (singA) {
    poleAgainstPoint(H, k, true, flagsA, nodesB[0], uvB[0]);
  } else if (singB) {
    poleAgainstPoint(H, k, false, flagsB, nodesA[0], uvA[0]);
  } else {
    // At regular points every span touching the place on A is combined with every one on B. A
    // corner shared by 4 spans on A and an edge point shared by 2 on B give up to 8 records.
    const Representations repsA(H->srfA, nodesA[0], uvA[0]), repsB(H->srfB, nodesB[0], uvB[0]);
    for (int a = 0; a < repsA.count; ++a)
      for (int b = 0; b < repsB.count; ++b) {
        const double pa[2] = {repsA.u[a], repsA.v[a]}, pb[2] = {repsB.u[b], repsB.v[b]};
        int cornerA, edgeA, cornerB, edgeB;
        nu_set_uv_corner_edge(repsA.nodes[a], pa[0], pa[1], &cornerA, &edgeA);
        nu_set_uv_corner_edge(repsB.nodes[b], pb[0], pb[1], &cornerB, &edgeB);
        addInactive(H, k, repsA.nodes[a], repsB.nodes[b], pa, pb, cornerA, edgeA, cornerB, edgeB, k.type);
      }
  }
}

// One crossing in the pass of kind j: recorded when it is of that kind,
// close, and its pair holds no inactive point of kind 1 to j nor a
// touching common normal near it.
void inactiveStep(nu_Hspsp* H, int* id, nu_exbidat& d, nu_spAspB* pair, nu_spline* edgeCurve, nu_surface* patch)
{
  const nu_csxd_eps* c = d.crossing;
  // The negated comparison also turns away a distance that is not a number.
  if (nu_xss_get_exbi_type(c, edgeCurve, patch) != d.kind || !(std::fabs(c->dist) < NU_tol_dist)) return;
  double dist = 0;
  // A point of an equal or more special kind already covers this place, so a second record would
  // give one coincidence two identifiers.
  if (nu_find_near_inact_to_exbi(pair->inact0, d.kind, &d, &dist) && dist < NU_tol_dist) return;
  if (nu_find_near_cnorm_to_csxd(pair->cnorm0, c, &dist) && dist < 10 * NU_tol_dist) return;
  recordCoincidence(H, d, ++*id);
}

void kindPass(nu_Hspsp* H, int side, int* id)
{
  for (nu_xss_node* leaf = nu_xss_tree_init_leaf(side == 1 ? H->treeA : H->treeB); leaf;
       leaf = nu_xss_tree_next_leaf(leaf))
    for (nu_xss_tnode* t = leaf->tnode0; t; t = t->next) {
      // Edge 0 and the null crossing are placeholders: pairOf reads only the side, leaf and
      // candidate.
      nu_exbidat d{};
      nu_set_exbidat(&d, side, leaf, t, 0, nullptr, 0);
      nu_spAspB* pair = pairOf(H, d);
      if (!pair) continue;
      nu_surface* patch = nu_Bez_biply(t->node->biply);
      for (int i = 0; i < 4; ++i) {
        if (!t->ecsx[i]) continue;
        nu_spline* edgeCurve = nu_Bez_ply(leaf->eply[i]);
        // The ring is walked once per kind, from the most special on, so that a corner hit (1) is
        // on record before a patch edge hit (4) at the same place is examined. Kind 0 matches no
        // pass and is left to dataPass.
        for (int j = 1; j <= 5; ++j)
          forEachCrossing(t->ecsx[i], [&](nu_csxd_eps* c) {
            nu_set_exbidat(&d, side, leaf, t, i, c, j);
            inactiveStep(H, id, d, pair, edgeCurve, patch);
            return true;
          });
      }
    }
}

// ---- data points -------------------------------------------------------------

void raiseOnBoundary(nu_xssd* ring, int V_id)
{
  if (!ring) return;
  nu_xssd* x = ring;
  do {
    // Keeps the sign and sets the size to 2, so -1 becomes -2 and 1 becomes 2; a zero stays.
    if (x->V_id == V_id && x->s_e_i != 0) x->s_e_i = x->s_e_i < 0 ? -2 : 2;
    x = x->next;
  } while (x != ring);
}

// One start/end pair at the common point of the surfaces near p.
void pairAtCommonPoint(nu_Hspsp* H, const nu_exbidat& d, const nu_inactd* p, int* err)
{
  const nu_csxd_eps* c = d.crossing;
  // Start points on A and B for the iteration, tried in turn until one converges within tolerance:
  // the recorded points, then A's point for both, B's point for both, and last the crossing's own
  // points.
  const double* starts[4][2] = {{p->Va, p->Vb}, {p->Va, p->Va}, {p->Vb, p->Vb}, {c->C, c->S}};
  double uvA[2], uvB[2], PA[3], PB[3], dist = 0;
  int found = 0;
  for (const auto& s : starts) {
    found = nu_uvuv_to_ss_it(H->srfA, H->srfB, p->pVa, p->pVb, s[0], s[1], uvA, uvB, PA, PB, &dist);
    if (found > 0 && dist < NU_tol_dist) break;
  }
  // The loop may also end with all four starts used up, so the last result is tested again.
  if (found <= 0 || !(dist < NU_tol_dist)) return;
  nu_snode* nA = spanHolding(H->srfA, uvA);
  nu_snode* nB = spanHolding(H->srfB, uvB);
  // Side -1 and the null crossing make the builder set the neutral indicator 4, replaced below.
  // The null pair leaves the point undistributed. A null result without an error, as at a
  // tangential point, adds nothing.
  nu_xssd* x = nu_bld_xssd_exbi(H->srfA, H->srfB, nA, nB, -1, -1, nullptr, uvA, uvB, nullptr, p->V_id, err);
  if (!x) return;
  // One curve ends and another begins here, so the same point is needed twice, with opposite
  // indicators.
  nu_xssd* y = nu_xssd_copy(x);
  if (!y) {
    nu_db_xssdl(&x);
    *err = kFailed;
    return;
  }
  const int onBoundary = nu_q_exbi_on_bound(H, &d);
  x->s_e_i = onBoundary ? -2 : -1;
  y->s_e_i = onBoundary ? 2 : 1;
  H->xssd0 = nu_xssd_insert(H->xssd0, x);
  H->xssd0 = nu_xssd_insert(H->xssd0, y);
}

// A crossing at the inactive point p: the curves through p are seeded once,
// from the first crossing that meets it.
void crossingAtInactive(nu_Hspsp* H, const nu_exbidat& d, const nu_inactd* p, int* err)
{
  // Several crossings can meet one inactive point. The first one seeds it; a later one can only
  // raise the indicators, when its edge lies on the domain boundary and neither surface has a pole
  // there.
  if (nu_q_Vid_in_xssdl(H->xssd0, p->V_id)) {
    if (nu_q_exbi_on_bound(H, &d) && !p->singA && !p->singB) raiseOnBoundary(H->xssd0, p->V_id);
    return;
  }
  if (!p->singA && !p->singB) {
    pairAtCommonPoint(H, d, p, err);
    return;
  }
  nu_xssd* ring = nullptr;
  // The branch builder depends on which side is singular. With one pole, the regular surface
  // supplies the span and parameters and the singular one only its collapsed edge.
  if (p->singA && p->singB)
    ring = nu_bld_xssd_singAB(H->srfA, H->srfB, p->edgeA, p->edgeB, nullptr, p->V_id);
  else if (p->singB)
    ring = nu_bld_xssd_sing1(0, H->srfA, H->srfB, spanHolding(H->srfA, p->pVa), p->edgeB, p->pVa, nullptr, p->V_id);
  else
    ring = nu_bld_xssd_sing1(1, H->srfA, H->srfB, spanHolding(H->srfB, p->pVb), p->edgeA, p->pVb, nullptr, p->V_id);
  if (ring) H->xssd0 = nu_xssd_insert(H->xssd0, ring);
}

// An ordinary crossing: a data point in the span pair on each side of the
// crossed edge, unless a touching common normal or an inactive point is
// there.
void crossingStep(nu_Hspsp* H, const nu_exbidat& d, int* id, int* err)
{
  const nu_csxd_eps* c = d.crossing;
  // Ten times stricter than the limit for inactive points: a gap of half of NU_tol_dist can still
  // record a coincidence but gives no data point.
  if (std::fabs(c->dist) > 0.1 * NU_tol_dist) return;
  nu_spAspB* pair = pairOf(H, d);
  if (!pair) return;
  double dist = 0;
  if (nu_find_near_cnorm_to_csxd(pair->cnorm0, c, &dist) && dist < 10 * NU_tol_dist) return;
  // The limit 5 admits inactive points of all special kinds, since this descriptor carries kind 0
  // itself.
  if (const nu_inactd* p = nu_find_near_inact_to_exbi(pair->inact0, 5, &d, &dist); p && dist < NU_tol_dist) {
    crossingAtInactive(H, d, p, err);
    return;
  }
  // One identifier serves both sides of the edge, which ties the two data points together. It is
  // used up even if no point can be built.
  const int V_id = ++*id;
  nu_snode *nodesA[2], *nodesB[2];
  double uvA[2][2], uvB[2][2], PA[3], PB[3];
  int edges[2];
  const int count = nu_xss_exbi_get_uv(H, &d, nodesA, nodesB, uvA, uvB, PA, PB, edges);
  for (int k = 0; k < count; ++k) {
    nu_spAspB* here = nullptr;
    nu_xss_find_AB(H, nodesA[k], nodesB[k], &here);
    nu_xssd* x = nu_bld_xssd_exbi(H->srfA, H->srfB, nodesA[k], nodesB[k], d.side, edges[k], c, uvA[k], uvB[k], here,
                                  V_id, err);
    // An error on the second side leaves the first side's point in its pair.
    if (*err) return;
    if (!x) continue;
    // Doubles an indicator of -1 or 1 when the edge lies on the domain boundary; other values pass
    // unchanged.
    x->s_e_i = nu_xss_upd_sei_exbi_bnd(H->srfA, H->srfB, nodesA[k], nodesB[k], d.side, edges[k], x->s_e_i);
    nu_xssd_add_to_spAspB(x, here);
  }
}

bool allFootPointFlags(const nu_csxd_eps* c) { return c->md_C_to_su && c->md_C_to_sv && c->md_S_to_C; }

void dataPass(nu_Hspsp* H, int side, int* id, int* err)
{
  for (nu_xss_node* leaf = nu_xss_tree_init_leaf(side == 1 ? H->treeA : H->treeB); leaf;
       leaf = nu_xss_tree_next_leaf(leaf))
    for (nu_xss_tnode* t = leaf->tnode0; t; t = t->next)
      for (int i = 0; i < 4; ++i) {
        forEachCrossing(t->ecsx[i], [&](nu_csxd_eps* c) {
          // Returning true skips this crossing and goes on with the ring; false would end the
          // walk.
          if (!allFootPointFlags(c)) return true;
          nu_exbidat d{};
          nu_set_exbidat(&d, side, leaf, t, i, c, 0);
          crossingStep(H, d, id, err);
          return *err == 0;
        });
        // The visitor's false ends only the current ring, so the outer loops need their own exit.
        if (*err) return;
      }
}

// Asks the abort hook and, on a stop, stores -1, so that callers only have to return.
bool stopped(int* err)
{
  if (!nu_check_abort()) return false;
  *err = -1;
  return true;
}

}  // namespace

void nu_xss_dstrb_exbi(nu_Hspsp* H, int* id, int* err)
{
  *err = 0;
  if (!H) return;
  if (stopped(err)) return;
  // Both trees' special crossings must be recorded before the first data pass, as a crossing of
  // A's edge may coincide with one found from B's. The order also fixes how identifiers are handed
  // out.
  kindPass(H, 1, id);
  if (stopped(err)) return;
  kindPass(H, 0, id);
  if (stopped(err)) return;
  dataPass(H, 1, id, err);
  // An error from the data pass is tested first, so that a stop request cannot overwrite its
  // status with -1.
  if (*err || stopped(err)) return;
  dataPass(H, 0, id, err);
}
