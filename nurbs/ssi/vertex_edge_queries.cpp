/*
 * Answers whether corners, edges and patches of two leaves coincide within a tolerance, and keeps
 * the answers in the vertex/edge records. Both corner queries build two keys, look the record up
 * and compute only on a miss; aSide tells which surface supplies the corner. The edge/edge query
 * collects four corner/edge results first and hands them to the intersector as known ends.
 * nu_xss_exbi_ebea intersects nothing and takes over rings stored by nu_xss_exbi_eaeb, so the pass
 * over A's edges has to come first.
 */
#include "nurbs/ssi/vertex_edge_queries.h"

#include "nurbs/cci/polynomial_span_pairs.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/project/point_on_curves.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/edge_curve_types.h"
#include "nurbs/ssi/edge_patch_screening.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/vertex_edge_lookup.h"

#include <cmath>

namespace {

// The end hit and the perpendicular foot are judged separately, each by its own distance. The
// comparison is strict: a distance equal to eps does not qualify.
bool qualifies(const nu_poncrv& p, double eps)
{
  return (p.at_knot && std::fabs(p.dS) < eps) || (p.perp && std::fabs(p.dT) < eps);
}

// The cached pattern: the stored answer when computed; otherwise compute
// (true: found, value filled) and store a copy, or mark computed with null.
template <class T, class Slot, class Compute>
T* cachedQuery(nu_Hspsp* H, const nu_ve_key& a, const nu_ve_key& b, int flag, Slot slot, Compute compute,
               int* status)
{
  // Looking up without making keeps misses from filling the tree with empty records. The price is
  // that a miss with no record is not remembered and is computed again next time.
  nu_ve_vb* r = nu_ve_find(H, &a, &b, 0);
  if (r && nu_ve_q_flag(r, flag)) return slot(r);
  T value{};
  const bool found = compute(&value);
  // Leaving before any flag is set keeps a failed computation marked as not computed, so a later
  // call tries again.
  if (*status) return nullptr;
  if (!found) {
    if (r) nu_ve_set_flag(r, flag);
    return nullptr;
  }
  // The record is searched anew because compute may have made it meanwhile: edge 0 of a span
  // normally has the same two knots as the span, so a corner/edge result can share the record of
  // the corner/span result.
  r = nu_ve_find(H, &a, &b, 1);
  T*& stored = slot(r);
  // A slot that already owns a block is overwritten in place, so no second block is allocated and
  // the first is not lost.
  if (!stored) stored = static_cast<T*>(nu_al_mem(sizeof(T)));
  *stored = value;
  nu_ve_set_flag(r, flag);
  return stored;
}

// Corner c of leaf V (of the surface on the vertex side) on edge e of leaf
// E; aSide: V is of A.
const nu_poncrv* vertexOnEdge(nu_Hspsp* H, nu_xss_node* V, int c, nu_xss_node* E, int e, double eps, bool aSide,
                              int* status)
{
  const double* P = V->corner[c];
  nu_ply* edge = E->eply[e];
  if (!P || !edge) return nullptr;
  const int near = nu_q_pt_ply_near(P, edge, eps, status);
  if (*status || !near) return nullptr;
  nu_ve_key kv, ke;
  nu_ve_vertex_key(aSide ? H->srfA : H->srfB, V->snode, c, &kv);
  nu_ve_edge_key(aSide ? H->srfB : H->srfA, E->snode, e, &ke);
  const int dir = ke.dir;
  // Returns a reference to the pointer inside the record, which lets cachedQuery both read the
  // slot and fill it.
  auto slot = [aSide, dir](nu_ve_vb* r) -> nu_poncrv*& { return aSide ? r->VAonEB[dir] : r->VBonEA[dir]; };
  auto compute = [&](nu_poncrv* out) {
    nu_pt_on_hit hit{};
    // The search reaches slightly beyond eps, and qualifies then decides with eps itself. A hit
    // between the two limits is seen but rejected.
    nu_pt_on_Bez_eps(P, nu_Bez_ply(edge), eps + NU_tol_dist, &hit);
    nu_poncrv_from_hit(&hit, out);
    return qualifies(*out, eps);
  };
  const int flag = (aSide ? NU_VE_Q_VAEB : NU_VE_Q_VBEA) + dir;
  // Records are keyed with A's element first, whichever side the corner is on, so the two keys
  // change places for a corner of B.
  return aSide ? cachedQuery<nu_poncrv>(H, kv, ke, flag, slot, compute, status)
               : cachedQuery<nu_poncrv>(H, ke, kv, flag, slot, compute, status);
}

// The range test relies on the type constants from NU_PLANE to NU_TORUS being consecutive.
bool analyticPatch(int stype) { return (stype >= NU_PLANE && stype <= NU_TORUS) || stype == NU_PLNQUAD; }

void ponsrfFromHit(const nu_srf_hit& hit, nu_ponsrf* out)
{
  out->at_u_knot = hit.uline;
  out->u = hit.uline_value;
  nu_poncrv_from_hit(&hit.uline_hit, &out->at_u);
  out->at_v_knot = hit.vline;
  out->v = hit.vline_value;
  nu_poncrv_from_hit(&hit.vline_hit, &out->at_v);
  out->perp = hit.on_surface;
  out->uv[0] = hit.uv[0];
  out->uv[1] = hit.uv[1];
  for (int k = 0; k < 3; ++k) out->P[k] = hit.point[k];
  // Only the size of the distance is kept. nu_srf_hit_from_ponsrf therefore gives back a value
  // that is never negative, even if the original hit was signed.
  out->dP = std::fabs(hit.distance);
}

const nu_ponsrf* vertexOnSpan(nu_Hspsp* H, nu_xss_node* V, int c, nu_xss_node* S, double eps, bool aSide,
                              int* status)
{
  const double* P = V->corner[c];
  nu_surface* patch = nu_Bez_biply(S->biply);
  if (!P || !patch) return nullptr;
  nu_ve_key kv, ks;
  nu_ve_vertex_key(aSide ? H->srfA : H->srfB, V->snode, c, &kv);
  nu_ve_span_key(S->snode, &ks);
  auto slot = [aSide](nu_ve_vb* r) -> nu_ponsrf*& { return aSide ? r->VAonSB : r->VBonSA; };
  auto compute = [&](nu_ponsrf* out) {
    nu_srf_hit hit{};
    if (analyticPatch(patch->stype)) {
      double uv[2];
      nu_pt_on_srf_eps(P, patch, eps, uv, &hit, status);
    } else {
      nu_pt_on_hit edges[4];
      const nu_pt_on_hit* e[4] = {nullptr, nullptr, nullptr, nullptr};
      // The edge results come through the cache, so this loop also prepares the answers that
      // intersectEdges asks for later. An entry left null tells the span test that the corner has
      // no qualifying hit on that edge.
      for (int k = 0; k < 4 && !*status; ++k) {
        const nu_poncrv* on = vertexOnEdge(H, V, c, S, k, eps, aSide, status);
        if (on) {
          nu_hit_from_poncrv(on, &edges[k]);
          e[k] = &edges[k];
        }
      }
      if (*status) return false;
      nu_pt_on_sply_ge(P, S->biply, eps, e[0], e[1], e[2], e[3], &hit, status);
    }
    ponsrfFromHit(hit, out);
    return (out->at_u_knot && qualifies(out->at_u, eps)) || (out->at_v_knot && qualifies(out->at_v, eps)) ||
           (out->perp && out->dP < eps);
  };
  const int flag = aSide ? NU_VE_Q_VASB : NU_VE_Q_VBSA;
  return aSide ? cachedQuery<nu_ponsrf>(H, kv, ks, flag, slot, compute, status)
               : cachedQuery<nu_ponsrf>(H, ks, kv, flag, slot, compute, status);
}

// True when the span across B's edge j is a candidate of LA listed before tB.
bool metBefore(nu_Hspsp* H, nu_xss_node* LA, nu_xss_tnode* tB, int j)
{
  nu_snode* nbr = nullptr;
  int nbrEdge = -1;
  // Without a neighbour across the edge, no other span of B can have brought this edge up earlier.
  if (!nu_get_neighbor_snode(H->srfB, tB->node->snode, j, &nbr, &nbrEdge)) return false;
  for (nu_xss_tnode* t = LA->tnode0; t && t != tB; t = t->next)
    if (t->node->snode == nbr) return true;
  return false;
}

void typeEdgeCurve(nu_spline* bs, int edge, int stype)
{
  // Edges 0 and 2 run in u and pass 1, edges 1 and 3 pass 0. Curves that nu_q_bs_prc accepts keep
  // the type they have.
  if (bs && !nu_q_bs_prc(bs)) nu_Bez_from_biBez_set_type(bs, edge == 0 || edge == 2 ? 1 : 0, stype);
}

// The first pair of the record takes the perpendicular foot, the second the end hit. Each is
// flagged by its own distance, because a cached result may qualify through only one of them.
const nu_ply_end_rec* endRecord(const nu_poncrv* on, double eps, nu_ply_end_rec* rec)
{
  if (!on) return nullptr;
  rec->found1 = on->perp && std::fabs(on->dT) < eps ? 1 : 0;
  rec->t1 = on->t;
  rec->found2 = on->at_knot && std::fabs(on->dS) < eps ? 1 : 0;
  rec->t2 = on->s;
  return rec;
}

// The edges' intersection ring (null when empty).
nu_ccxd_eps* intersectEdges(nu_Hspsp* H, nu_xss_node* LA, int i, nu_xss_node* LB, int j, double eps, int* status)
{
  nu_spline* bezA = nu_Bez_ply(LA->eply[i]);
  nu_spline* bezB = nu_Bez_ply(LB->eply[j]);
  // The types are set before the corner queries, which measure against the curves of these same
  // edge pieces.
  typeEdgeCurve(bezA, i, H->srfA->stype);
  typeEdgeCurve(bezB, j, H->srfB->stype);
  // After a failure the remaining queries are skipped, so one status test below covers all four.
  const nu_poncrv* aStart = nu_xss_exbi_vaeb(H, LA, nu_edge_start_corner(i), LB, j, eps, status);
  const nu_poncrv* aEnd = *status ? nullptr : nu_xss_exbi_vaeb(H, LA, nu_edge_end_corner(i), LB, j, eps, status);
  const nu_poncrv* bStart = *status ? nullptr : nu_xss_exbi_vbea(H, LB, nu_edge_start_corner(j), LA, i, eps, status);
  const nu_poncrv* bEnd = *status ? nullptr : nu_xss_exbi_vbea(H, LB, nu_edge_end_corner(j), LA, i, eps, status);
  if (*status) return nullptr;
  nu_plyd plyd{NU_tol_dist + eps, LA->eply[i], LB->eply[j], nullptr, 0};
  const int endOn = nu_x_ply_ply_end_on(&plyd, status);
  if (*status) {
    nu_db_ccxdl_eps(&plyd.head);
    return nullptr;
  }
  // The cheap tests go first. An end test answering 1 settles the matter; an answer of -1 allows
  // the check for identical edges, provided nu_q_bs_prc rejects both curves. Everything else goes
  // to the general intersector. The ring is emptied between stages so that partial results of one
  // do not mix with the next.
  bool done = endOn == 1;
  if (!done && endOn == -1 && !nu_q_bs_prc(bezA) && !nu_q_bs_prc(bezB)) {
    nu_db_ccxdl_eps(&plyd.head);
    done = nu_x_ply_ply_q_same(&plyd, status) != 0;
    if (!done) nu_db_ccxdl_eps(&plyd.head);
  }
  if (!done) {
    nu_db_ccxdl_eps(&plyd.head);
    nu_ply_end_rec rec[4];
    const nu_ply_end_rec* recs[4] = {endRecord(aStart, eps, &rec[0]), endRecord(aEnd, eps, &rec[1]),
                                     endRecord(bStart, eps, &rec[2]), endRecord(bEnd, eps, &rec[3])};
    nu_x_ply_ply_ge(&plyd, recs, status);
  }
  if (*status) nu_db_ccxdl_eps(&plyd.head);
  return plyd.head;
}

}  // namespace

// The end hit goes to the members s, dS and S, the perpendicular foot to t, dT and T.
void nu_poncrv_from_hit(const nu_pt_on_hit* hit, nu_poncrv* out)
{
  out->at_knot = hit->end_hit;
  out->s = hit->end_t;
  out->dS = hit->end_dist;
  out->perp = hit->in_hit;
  out->t = hit->in_t;
  out->dT = hit->in_dist;
  for (int k = 0; k < 3; ++k) {
    out->S[k] = hit->end_pt[k];
    out->T[k] = hit->in_pt[k];
  }
}

// Exact inverse of nu_poncrv_from_hit, so a cached corner/edge result can be fed to a span test as
// if just computed.
void nu_hit_from_poncrv(const nu_poncrv* in, nu_pt_on_hit* hit)
{
  hit->end_hit = in->at_knot;
  hit->end_t = in->s;
  hit->end_dist = in->dS;
  hit->in_hit = in->perp;
  hit->in_t = in->t;
  hit->in_dist = in->dT;
  for (int k = 0; k < 3; ++k) {
    hit->end_pt[k] = in->S[k];
    hit->in_pt[k] = in->T[k];
  }
}

void nu_srf_hit_from_ponsrf(const nu_ponsrf* in, nu_srf_hit* hit)
{
  hit->uline = in->at_u_knot;
  hit->uline_value = in->u;
  nu_hit_from_poncrv(&in->at_u, &hit->uline_hit);
  hit->vline = in->at_v_knot;
  hit->vline_value = in->v;
  nu_hit_from_poncrv(&in->at_v, &hit->vline_hit);
  hit->on_surface = in->perp;
  hit->uv[0] = in->uv[0];
  hit->uv[1] = in->uv[1];
  for (int k = 0; k < 3; ++k) hit->point[k] = in->P[k];
  hit->distance = in->dP;
}

const nu_poncrv* nu_xss_exbi_vaeb(nu_Hspsp* H, nu_xss_node* LA, int c, nu_xss_node* LB, int j, double eps,
                                  int* status)
{
  return vertexOnEdge(H, LA, c, LB, j, eps, true, status);
}

const nu_poncrv* nu_xss_exbi_vbea(nu_Hspsp* H, nu_xss_node* LB, int c, nu_xss_node* LA, int i, double eps,
                                  int* status)
{
  return vertexOnEdge(H, LB, c, LA, i, eps, false, status);
}

const nu_ponsrf* nu_xss_exbi_vasb(nu_Hspsp* H, nu_xss_node* LA, int c, nu_xss_node* LB, double eps, int* status)
{
  return vertexOnSpan(H, LA, c, LB, eps, true, status);
}

const nu_ponsrf* nu_xss_exbi_vbsa(nu_Hspsp* H, nu_xss_node* LB, int c, nu_xss_node* LA, double eps, int* status)
{
  return vertexOnSpan(H, LB, c, LA, eps, false, status);
}

nu_ccxd_eps* nu_xss_exbi_eaeb(nu_Hspsp* H, nu_xss_node* LA, int i, nu_xss_tnode* tB, int j, double eps,
                              int* status)
{
  nu_xss_node* LB = tB->node;
  nu_ve_key a, b;
  nu_ve_edge_key(H->srfA, LA->snode, i, &a);
  nu_ve_edge_key(H->srfB, LB->snode, j, &b);
  // For an edge of A running in v and one of B running in u, the directions are 1 and 0 and the
  // flag is 6 + 2 + 0 = 8. The second pass uses 10 + 2 + 0 = 12 for the same pair.
  const int flag = NU_VE_Q_EAEB + 2 * a.dir + b.dir;
  if (metBefore(H, LA, tB, j)) {
    nu_ve_vb* r = nu_ve_find(H, &a, &b, 0);
    // An empty intersection makes no record, so finding none here means that the earlier candidate
    // had no crossing.
    if (!r) return nullptr;
    if (nu_ve_q_flag(r, flag)) return r->EAxEB[a.dir][b.dir];
    nu_ve_set_flag(r, flag);
    return nullptr;
  }
  nu_ccxd_eps* ring = intersectEdges(H, LA, i, LB, j, eps, status);
  if (*status || !ring) return nullptr;
  nu_ve_vb* r = nu_ve_find(H, &a, &b, 1);
  // Folded keys can lead different edges to this slot. A ring already there is freed first, so a
  // ring returned earlier for the same keys must not be used after this call.
  nu_db_ccxdl_eps(&r->EAxEB[a.dir][b.dir]);
  r->EAxEB[a.dir][b.dir] = ring;
  nu_ve_set_flag(r, flag);
  return ring;
}

nu_ccxd_eps* nu_xss_exbi_ebea(nu_Hspsp* H, nu_xss_node* LB, int j, nu_xss_node* LA, int i)
{
  nu_ve_key a, b;
  nu_ve_edge_key(H->srfA, LA->snode, i, &a);
  nu_ve_edge_key(H->srfB, LB->snode, j, &b);
  nu_ve_vb* r = nu_ve_find(H, &a, &b, 0);
  if (!r) return nullptr;
  const int flag = NU_VE_Q_EBEA + 2 * a.dir + b.dir;
  nu_ccxd_eps*& moved = r->EBxEA[a.dir][b.dir];
  if (nu_ve_q_flag(r, flag)) return moved;
  // Marked before the move, so a repeated call returns the moved ring and does not exchange its
  // sides a second time.
  nu_ve_set_flag(r, flag);
  if (nu_ve_q_flag(r, NU_VE_Q_EAEB + 2 * a.dir + b.dir)) {
    moved = r->EAxEB[a.dir][b.dir];
    // The first slot gives up the ring, leaving it with a single owner when the records are freed.
    r->EAxEB[a.dir][b.dir] = nullptr;
    nu_ccxdl_swap_ab(moved);
  }
  return moved;
}
