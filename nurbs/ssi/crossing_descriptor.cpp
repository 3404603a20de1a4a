#include "nurbs/ssi/crossing_descriptor.h"

#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/ssi/crossing_points.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/working_records.h"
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
  return std::fabs(nu_v_dot(T, N, 3)) < kTangency;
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
  for (int k = 0; k < count; ++k) {
    patchNodes[k] = d->candidate->node->snode;
    patchUV[k][0] = c->uv[0];
    patchUV[k][1] = c->uv[1];
  }
  return count;
}

int nu_q_exbi_on_bound(const nu_Hspsp* H, const nu_exbidat* d)
{
  return nu_q_span_edge_on_bound(d->side == 1 ? H->srfA : H->srfB, d->leaf->snode, d->edge);
}
