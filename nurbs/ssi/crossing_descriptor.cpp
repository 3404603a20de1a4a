/*
 * Classifies an edge crossing by its knot flags and tangency, and turns it into spans, parameters
 * and points on both surfaces. A caller fills a descriptor, which only borrows its leaf, candidate
 * and crossing, and then asks for the views from both sides of the edge or for the edge's place on
 * the domain boundary. On procedural surfaces the crossing is first moved from the skeleton to the
 * surfaces themselves; if that does not converge, the skeleton's values stand.
 */
#include "nurbs/ssi/crossing_descriptor.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/ssi/crossing_points.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

// |T . N| below this: the edge runs along the patch.
constexpr double kTangency = 0.0001;

bool edgeAlongPatch(const nu_csxd_eps* c, nu_spline* edge, nu_surface* patch)
{
  if (c->parallel) return true;
  if (!edge || !patch) return false;
  double P[3], T[3], N[3];
  if (nu_eval_bs_0_t(c->t, edge, P, T) < 0) return false;
  if (nu_eval_srf_n(c->uv[0], c->uv[1], patch, N) < 0) return false;
  // T lies in the tangent plane when it is perpendicular to N. With unit vectors the limit is a
  // sine: 0.0001 is about 0.006 degrees between edge and patch.
  return std::fabs(nu_v_dot(T, N, 3)) < kTangency;
}

// ---- crossings on procedural surfaces ------------------------------------

bool inside(double x, double lo, double hi)
{
  // The slack scales with the span, so a crossing on a knot line is not lost to rounding at either
  // end.
  const double slack = NU_tol_knot * (hi - lo);
  return x >= lo - slack && x <= hi + slack;
}

// The edge and patch of a procedural surface are only its skeleton's, so
// a crossing found on them lies off the surface. Moves the crossing to
// where the surface's own edge line meets the other surface (Newton on the
// edge parameter and the patch parameters), keeping both spans; false,
// with nothing changed, when the iteration does not converge there.
bool onTrueSurfaces(nu_surface* E, const nu_snode* edgeNode, int edge, nu_surface* P, const nu_snode* patchNode,
                    double* edgeUV, double* patchUV, double* PE, double* PP)
{
  const int k = edge == 0 || edge == 2 ? 0 : 1;  // the parameter along the edge
  const double lo = k == 0 ? *edgeNode->u : *edgeNode->v;
  const double hi = k == 0 ? *edgeNode->unext->u : *edgeNode->vnext->v;
  // The iteration works on copies, so each failing return leaves the caller's parameters and
  // points as they were.
  double e[2] = {edgeUV[0], edgeUV[1]}, p[2] = {patchUV[0], patchUV[1]};
  for (int step = 0; step < 20; ++step) {
    double XE[3], Eu[3], Ev[3], XP[3], Pu[3], Pv[3];
    if (nu_eval2_1(e[0], e[1], O(E), XE, Eu, Ev) < 0 || nu_eval2_1(p[0], p[1], O(P), XP, Pu, Pv) < 0)
      return false;
    double F[3];
    nu_V_AmB(XP, XE, F, 3);  // the step solves Es ds - Pu dp - Pv dq = XP - XE
    if (nu_v_len(F, 3) < 0.01 * NU_tol_dist) {
      // Convergence alone is not enough: a root beyond either span would contradict the nodes that
      // the caller reports with it.
      if (!inside(e[k], lo, hi) || !inside(p[0], *patchNode->u, *patchNode->unext->u) ||
          !inside(p[1], *patchNode->v, *patchNode->vnext->v))
        return false;
      // Only the parameter along the edge is written, since the other one never changes and stays
      // on its knot line.
      edgeUV[k] = e[k];
      patchUV[0] = p[0], patchUV[1] = p[1];
      nu_V_copy(XE, PE, 3);
      nu_V_copy(XP, PP, 3);
      return true;
    }
    const double* Es = k == 0 ? Eu : Ev;
    double a[3], b[3];
    nu_V_aA(-1.0, Pu, a, 3);
    nu_V_aA(-1.0, Pv, b, 3);
    // Cramer's rule for the 3 by 3 system with columns Es, -Pu and -Pv. The determinant vanishes
    // when the edge is tangent to the patch or a partial is zero, and no step can be computed
    // then.
    const double det = nu_v_trip(Es, a, b);
    if (std::fabs(det) < NU_tol_mach10) return false;
    e[k] += nu_v_trip(F, a, b) / det;
    p[0] += nu_v_trip(Es, F, b) / det;
    p[1] += nu_v_trip(Es, a, F) / det;
  }
  return false;
}

}  // namespace

void nu_set_exbidat(nu_exbidat* d, int side, nu_xss_node* leaf, nu_xss_tnode* candidate, int edge,
                    const nu_csxd_eps* crossing, int kind)
{
  d->side = side;
  d->leaf = leaf;
  d->candidate = candidate;
  d->edge = edge;
  d->crossing = crossing;
  d->kind = kind;
}

int nu_xss_get_exbi_type(const nu_csxd_eps* c, nu_spline* edge, nu_surface* patch)
{
  const bool spanCorner = c->at_t_knot != 0;
  const bool onU = c->at_u_knot != 0, onV = c->at_v_knot != 0;
  const bool patchCorner = onU && onV, patchEdge = onU != onV;
  // The flags decide first; the tangency test, which needs evaluations, is left for inner edge
  // points inside the patch. For example, at_t_knot with at_u_knot alone gives 2, and at_u_knot
  // alone gives 4.
  if (spanCorner) return patchCorner ? 1 : patchEdge ? 2 : 3;
  if (patchCorner) return 2;
  if (patchEdge) return 4;
  return edgeAlongPatch(c, edge, patch) ? 5 : 0;
}

int nu_xss_exbi_get_uv(nu_Hspsp* H, const nu_exbidat* d, nu_snode** nodesA, nu_snode** nodesB, double (*uvA)[2],
                       double (*uvB)[2], double* PA, double* PB, int* edges)
{
  const bool onA = d->side == 1;
  const nu_csxd_eps* c = d->crossing;
  nu_snode** edgeNodes = onA ? nodesA : nodesB;
  nu_snode** patchNodes = onA ? nodesB : nodesA;
  double (*edgeUV)[2] = onA ? uvA : uvB;
  double (*patchUV)[2] = onA ? uvB : uvA;
  // C is the point on the edge and S the one on the patch, so which of them lies on A depends on
  // the side.
  nu_V_copy(onA ? c->C : c->S, PA, 3);
  nu_V_copy(onA ? c->S : c->C, PB, 3);

  edgeNodes[0] = d->leaf->snode;
  edges[0] = d->edge;
  nu_get_uv_from_t(edgeNodes[0], d->edge, c->t, edgeUV[0]);
  int count = 1;
  nu_snode* across = nullptr;
  int acrossEdge = -1;
  if (nu_get_neighbor_snode(onA ? H->srfA : H->srfB, d->leaf->snode, d->edge, &across, &acrossEdge)) {
    edgeNodes[1] = across;
    edges[1] = acrossEdge;
    nu_get_uv_from_t(across, acrossEdge, c->t, edgeUV[1]);
    count = 2;
  }
  patchUV[0][0] = c->uv[0];
  patchUV[0][1] = c->uv[1];
  nu_surface* E = onA ? H->srfA : H->srfB;
  nu_surface* P = onA ? H->srfB : H->srfA;
  // Entry 0 is corrected in place. The point arguments swap with the side because onTrueSurfaces
  // wants the edge's point first.
  const bool moved = (nu_q_srf_prc(E) || nu_q_srf_prc(P)) &&
                     onTrueSurfaces(E, edgeNodes[0], d->edge, P, d->candidate->node->snode, edgeUV[0], patchUV[0],
                                    onA ? PA : PB, onA ? PB : PA);
  // The span across the edge must follow the moved crossing, so its parameters are derived again
  // from the new value along the shared edge (u for edges 0 and 2, v for 1 and 3).
  if (moved && count == 2)
    nu_get_uv_from_t(across, acrossEdge, edgeUV[0][d->edge == 0 || d->edge == 2 ? 0 : 1], edgeUV[1]);
  for (int k = 0; k < count; ++k) {
    patchNodes[k] = d->candidate->node->snode;
    patchUV[k][0] = patchUV[0][0];
    patchUV[k][1] = patchUV[0][1];
  }
  return count;
}

int nu_q_exbi_on_bound(const nu_Hspsp* H, const nu_exbidat* d)
{
  return nu_q_span_edge_on_bound(d->side == 1 ? H->srfA : H->srfB, d->leaf->snode, d->edge);
}
