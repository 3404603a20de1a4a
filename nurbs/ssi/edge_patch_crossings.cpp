/*
 * Crosses the edges of one tree's leaves with the candidate patches of the other and stores each
 * ring of crossings in the candidate's ecsx entry for that edge. The walk narrows from surface
 * overlap to patch overlap to polygon nearness, then collects edge/edge and corner hits as known
 * data for the span/patch intersection. One Walk carries the settings and result pointers through
 * the helpers for either side.
 */
#include "nurbs/ssi/edge_patch_crossings.h"

#include "nurbs/cci/span_patch_intersection.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/polynomial_spans.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/edge_curve_types.h"
#include "nurbs/ssi/edge_patch_screening.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/surface_overlap.h"
#include "nurbs/ssi/vertex_edge_queries.h"

namespace {

struct Walk {
  nu_Hspsp* H;
  double eps, tol;
  bool sideA;  // the walking leaves are A's
  int findOne;
  int* found;
  double* uvA;
  double* uvB;
  int* status;
};

// Corner c of the walking leaf L on the other leaf's patch, as a hit record
// for the span/patch intersection (null when not on it).
const nu_srf_hit* cornerHit(Walk& w, nu_xss_node* L, int c, nu_xss_node* O, nu_srf_hit* hit)
{
  const double* P = L->corner[c];
  if (!P) return nullptr;
  // The nearness test spares the vertex query for corners that are clearly off the patch.
  const int near = nu_q_pt_biply_near(P, O->biply, w.tol, w.status);
  if (*w.status || !near) return nullptr;
  const nu_ponsrf* on = w.sideA ? nu_xss_exbi_vasb(w.H, L, c, O, w.eps, w.status)
                                : nu_xss_exbi_vbsa(w.H, L, c, O, w.eps, w.status);
  if (!on) return nullptr;
  nu_srf_hit_from_ponsrf(on, hit);
  return hit;
}

nu_ccxd_eps* edgeEdge(Walk& w, nu_xss_node* L, int i, nu_xss_tnode* t, int j)
{
  nu_xss_node* O = t->node;
  const int near = nu_q_ply_ply_near(L->eply[i], O->eply[j], w.tol, w.status);
  if (*w.status || !near) return nullptr;
  return w.sideA ? nu_xss_exbi_eaeb(w.H, L, i, t, j, w.eps, w.status) : nu_xss_exbi_ebea(w.H, L, i, O, j);
}

// True when the crossing ends a find-one walk (results written).
bool reportFirstCrossing(Walk& w, nu_xss_node* L, int i, nu_csxd_eps* ring)
{
  nu_csxd_eps* x = nu_xss_find_ecsx(ring, w.eps);
  if (!x) return false;
  double edgePoint[2];
  nu_get_uv_from_t(L->snode, i, x->t, edgePoint);
  // The walking side gets the edge point and the other side the patch point: in a walk over A, uvA
  // comes from t and uvB from x->uv.
  double* onEdge = w.sideA ? w.uvA : w.uvB;
  double* onPatch = w.sideA ? w.uvB : w.uvA;
  onEdge[0] = edgePoint[0];
  onEdge[1] = edgePoint[1];
  onPatch[0] = x->uv[0];
  onPatch[1] = x->uv[1];
  *w.found = 1;
  return true;
}

// Edge i of L against the candidate t's patch; true when the walk ends.
bool crossEdge(Walk& w, nu_xss_node* L, int i, nu_xss_tnode* t)
{
  nu_xss_node* O = t->node;
  const int near = nu_q_ply_biply_near(O->biply, L->eply[i], w.tol, w.status);
  // True covers failure as well as a find-one result; the caller tells them apart by *status.
  if (*w.status) return true;
  if (!near) return false;
  nu_ccxd_eps* E[4];
  for (int j = 0; j < 4; ++j) {
    E[j] = edgeEdge(w, L, i, t, j);
    if (*w.status) return true;
  }
  // start and end point into these two records, so they must live until the intersection call is
  // done.
  nu_srf_hit startHit{}, endHit{};
  const nu_srf_hit* start = cornerHit(w, L, nu_edge_start_corner(i), O, &startHit);
  const nu_srf_hit* end = *w.status ? nullptr : cornerHit(w, L, nu_edge_end_corner(i), O, &endHit);
  if (*w.status) return true;
  nu_ply_biply_x x{w.tol, L->eply[i], O->biply, nullptr};
  const int closedForm = nu_q_Bez_biBez_spec(nu_Bez_ply(L->eply[i]), nu_Bez_biply(O->biply));
  nu_x_ply_biply_eps_ge(&x, start, end, E, closedForm, w.status);
  nu_csxdl_set_dist(x.ring);
  // The previous ring is given up before the entry is overwritten, so a repeated walk replaces
  // crossings. The new ring is stored ahead of the status test, which keeps it attached to the
  // candidate even after a failure.
  nu_db_csxdl_eps(&t->ecsx[i]);
  t->ecsx[i] = x.ring;
  if (*w.status) return true;
  return w.findOne && reportFirstCrossing(w, L, i, x.ring);
}

void walkLeaves(Walk& w)
{
  // Cleared first, so a walk that fails or finds nothing reports 0.
  if (w.found) *w.found = 0;
  nu_xss_node* tree = w.sideA ? w.H->treeA : w.H->treeB;
  nu_surface* other = w.sideA ? w.H->srfB : w.H->srfA;
  for (nu_xss_node* L = nu_xss_tree_init_leaf(tree); L; L = nu_xss_tree_next_leaf(L)) {
    // Testing against the whole other surface once can spare the leaf all its candidates.
    if (!L->biply || !nu_xss_q_srf2_ov(nu_Bez_biply(L->biply), other, w.tol)) continue;
    if (nu_check_abort()) {
      *w.status = -1;
      return;
    }
    for (nu_xss_tnode* t = L->tnode0; t; t = t->next) {
      nu_xss_node* O = t->node;
      if (!O->biply || !nu_xss_q_srf2_ov(nu_Bez_biply(L->biply), nu_Bez_biply(O->biply), w.tol)) continue;
      for (int i = 0; i < 4; ++i) {
        // Edges with eown 0 are passed over and their ecsx entries stay as they were.
        if (!L->eply[i] || !L->eown[i]) continue;
        if (crossEdge(w, L, i, t)) return;
      }
    }
  }
}

void runWalk(nu_Hspsp* H, double eps, bool sideA, int find_one, int* found, double* uvA, double* uvB, int* status)
{
  // Screening uses the wider NU_tol_dist + eps, while the vertex and edge queries get eps itself.
  Walk w{H, eps, NU_tol_dist + eps, sideA, find_one, found, uvA, uvB, status};
  walkLeaves(w);
}

}  // namespace

void nu_xss_g_exbi_eA(nu_Hspsp* H, double eps, int find_one, int* found, double* uvA, double* uvB, int* status)
{
  runWalk(H, eps, true, find_one, found, uvA, uvB, status);
}

void nu_xss_g_exbi_eB(nu_Hspsp* H, double eps, int find_one, int* found, double* uvA, double* uvB, int* status)
{
  runWalk(H, eps, false, find_one, found, uvA, uvB, status);
}

void nu_xss_g_exbi_all(nu_Hspsp* H, double eps, int* status)
{
  nu_xss_db_ve(&H->ve);
  H->ve = static_cast<nu_xss_ve*>(nu_al_mem(sizeof(nu_xss_ve)));
  *H->ve = nu_xss_ve{};
  // The null result pointers are fine because find_one is 0, so reportFirstCrossing is not
  // reached.
  nu_xss_g_exbi_eA(H, eps, 0, nullptr, nullptr, nullptr, status);
  // A walk that meets no leaves leaves *status untouched, so it must be 0 on entry for the B walk
  // to run.
  if (*status == 0) nu_xss_g_exbi_eB(H, eps, 0, nullptr, nullptr, nullptr, status);
}
