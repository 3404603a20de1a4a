#include "nurbs/api/surface_weights_and_flips.h"

#include "nurbs/brep/face_orientation.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_reversal.h"
#include "nurbs/surfaces/surface_setups.h"

#include <set>
#include <vector>

namespace {

using nu_ring::members;

// Weight 1 for one control point of width dim + 1; true when it changed.
bool fixWeight(double* Pw, int dim, bool homogeneous, int force)
{
  double& w = Pw[dim];
  if (w == 1.0 || !(force || w <= 0.0)) return false;
  if (homogeneous && w > 0.0)
    for (int x = 0; x < dim; ++x) Pw[x] /= w;
  w = 1.0;
  return true;
}

// The control points of the line of the grid through node0's column (u
// min edge), the last column (u max), node0's row (v min) or the last row.
std::vector<double*> edgePoints(nu_surface* S, bool along_v_line, bool max_edge)
{
  nu_snode* n = S->node0;
  if (max_edge)
    while (n && nu_snode_next(n, along_v_line)) n = nu_snode_next(n, along_v_line);
  std::vector<double*> P;
  for (; n && n->Pw; n = nu_snode_next(n, !along_v_line)) P.push_back(n->Pw);
  return P;
}

// Every point of the edge moves to their mean (in Euclidean coordinates,
// written back in the surface's weight form).
void collapse(nu_surface* S, const std::vector<double*>& P)
{
  if (P.empty()) return;
  const int d = S->dim;
  const bool homogeneous = nu_srf_homogeneous(S);
  std::vector<double> mean(static_cast<std::size_t>(d), 0.0);
  for (const double* p : P)
    for (int x = 0; x < d; ++x) mean[static_cast<std::size_t>(x)] += homogeneous ? p[x] / p[d] : p[x];
  for (double& c : mean) c /= static_cast<double>(P.size());
  for (double* p : P)
    for (int x = 0; x < d; ++x) p[x] = homogeneous ? mean[static_cast<std::size_t>(x)] * p[d] : mean[static_cast<std::size_t>(x)];
}

void reverseCurve(nu_ob* ob)
{
  if (!ob) return;
  if (ob->id == NU_CURVE_ID) nu_crv_rev_dir(reinterpret_cast<nu_curve*>(ob));
  if (ob->id == NU_SPLINE_ID) nu_bs_rev_dir(reinterpret_cast<nu_spline*>(ob));
}

// The pedge mirrored by u -> -u, then run the other way.
void mirrorPedge(nu_ob* pedge)
{
  if (!pedge) return;
  double r0[] = {-1, 0, 0}, r1[] = {0, 1, 0}, r2[] = {0, 0, 1};
  double* rows[] = {r0, r1, r2};
  nu_transform(pedge, rows);
  reverseCurve(pedge);
}

}  // namespace

int NUI_fixWeights(nu_surface* S, int force)
{
  if (!S || !nu_srf_rational(S)) return 0;
  const bool homogeneous = nu_srf_homogeneous(S);
  bool changed = false;
  for (nu_snode* row = S->node0; row; row = row->vnext)
    for (nu_snode* n = row; n && n->Pw; n = n->unext) changed |= fixWeight(n->Pw, S->dim, homogeneous, force);
  if (changed) nu_boxdel(O(S));
  return changed ? 1 : 0;
}

int NUI_fixCurveWeights(nu_spline* bs, int force)
{
  if (!bs || !bs->rat) return -1;
  bool changed = false;
  for (nu_cnode* n = bs->node0; n && n->Pw; n = n->next) changed |= fixWeight(n->Pw, bs->dim, bs->rat == -1, force);
  if (changed) nu_boxdel(O(bs));
  return changed ? 1 : 0;
}

int NUI_flipSurface(nu_ob* X)
{
  if (!X) return -1;
  if (X->id == NU_SURFACE_ID) {
    nu_srf_trns(reinterpret_cast<nu_surface*>(X));
    return 0;
  }
  if (X->id != NU_FACE_ID) return -1;
  // Faces sharing a surface transpose it once; a face on a surface of its
  // own transposes that one.
  std::set<const nu_surface*> transposed;
  for (nu_face* f : members(reinterpret_cast<nu_face*>(X))) {
    const bool first = transposed.insert(f->srf).second;
    nu_face_transpose_u_and_v(f, first ? 1 : 0);
  }
  return 0;
}

int NUI_reverseFaceInU(nu_face* F)
{
  if (!F || !F->srf) return -1;
  nu_srf_rev_dir_u(F->srf);
  for (nu_boundary* b : members(F->ob)) {
    for (nu_tedge* te : members(b->te0)) {
      mirrorPedge(te->pedge);
      reverseCurve(te->edge);
    }
    for (nu_tedge* te : members(b->te0)) std::swap(te->next, te->prev);
    nu_boxdel(O(b));
  }
  return 0;
}

int NUI_forcePoles(nu_surface* S, int ucode, int vcode)
{
  if (!S || (ucode == 0 && vcode == 0)) return 0;
  // The u-min and u-max edges are columns (lines along v).
  if (ucode & 1) collapse(S, edgePoints(S, true, false));
  if (ucode & 2) collapse(S, edgePoints(S, true, true));
  if (vcode & 1) collapse(S, edgePoints(S, false, false));
  if (vcode & 2) collapse(S, edgePoints(S, false, true));
  nu_boxdel(O(S));
  nu_set_formuv(S);
  nu_set_poleuv(S);
  return 1;
}
