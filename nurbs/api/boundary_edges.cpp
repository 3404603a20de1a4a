#include "nurbs/api/boundary_edges.h"

#include "nurbs/api/face_rings.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/brep/pcurve_sides.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

using nu_ring::members;

// The first spline of a pedge held as a spline or a curve.
const nu_spline* firstSpline(nu_ob* pedge)
{
  if (!pedge) return nullptr;
  if (pedge->id == NU_SPLINE_ID) return reinterpret_cast<const nu_spline*>(pedge);
  if (pedge->id == NU_CURVE_ID) return reinterpret_cast<const nu_curve*>(pedge)->bs0;
  return nullptr;
}

// The start and end of a one-parameter object; false on a failed
// evaluation.
bool endsOf(nu_ob* crv, double* start, double* end)
{
  double dom[2];
  return nu_domain(crv, dom) >= 0 && nu_eval1_0(dom[0], crv, start) >= 0 && nu_eval1_0(dom[1], crv, end) >= 0;
}

// The surface points of a pedge's ends.
bool surfaceEnds(nu_surface* srf, nu_ob* pedge, double* start, double* end)
{
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  return endsOf(pedge, a, b) && nu_eval2_0(a[0], a[1], O(srf), start) >= 0 && nu_eval2_0(b[0], b[1], O(srf), end) >= 0;
}

std::vector<nu_link*> linksOf(nu_list* list)
{
  std::vector<nu_link*> links;
  nu_link* l = list->link0;
  for (int k = 0; k < list->length && l; ++k, l = l->next) links.push_back(l);
  return links;
}

void removeLink(nu_list* list, nu_link* link)
{
  list->link = link;
  nu_del_link(list);
}

bool near(const double* p, const double* q, int dim, double tol) { return nu_v_dist(p, q, dim) <= tol; }

}  // namespace

int NUI_findEdgeAlongSeam(nu_face* face, nu_list* list)
{
  if (!list) return 0;
  nu_surface* srf = face ? face->srf : nullptr;
  if (!srf || !face->ob || !srf->node0 || !srf->noden || (srf->formu <= 0 && srf->formv <= 0)) return list->length;
  const double first[2] = {*srf->node0->u, *srf->node0->v};
  const double last[2] = {*srf->noden->u, *srf->noden->v};
  const bool closed[2] = {srf->formu > 0, srf->formv > 0};
  for (nu_tedge* te : members(face->ob->te0)) {
    const nu_spline* bs = firstSpline(te->pedge);
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    if (!bs || bs->m != 1 || !endsOf(te->pedge, a, b)) continue;
    for (int k = 0; k < 2; ++k) {
      if (!closed[k] || std::fabs(a[k] - b[k]) > NU_tol_knot) continue;
      if (std::fabs(a[k] - first[k]) <= NU_tol_knot) nu_add_link(list, O(te), 0);
      if (std::fabs(a[k] - last[k]) <= NU_tol_knot) nu_add_link(list, O(te), 0);
    }
  }
  return list->length;
}

int NUI_findCommonEdges(nu_surface* srf, nu_list* a, nu_list* b)
{
  if (!srf || !a || !b) return 0;
  double tol = 0;
  NUI_getDistanceTolerance(&tol);
  const int dim = srf->dim;
  int found = 0;
  for (nu_link* la : linksOf(a)) {
    auto* ta = reinterpret_cast<nu_tedge*>(la->object);
    std::vector<double> sa(dim + 1), ea(dim + 1);
    if (!ta || ta->id != NU_TEDGE_ID || !surfaceEnds(srf, ta->pedge, sa.data(), ea.data())) continue;
    for (nu_link* lb : linksOf(b)) {
      auto* tb = reinterpret_cast<nu_tedge*>(lb->object);
      std::vector<double> sb(dim + 1), eb(dim + 1);
      if (!tb || tb->id != NU_TEDGE_ID || !surfaceEnds(srf, tb->pedge, sb.data(), eb.data())) continue;
      const bool same = near(sa.data(), sb.data(), dim, tol) && near(ea.data(), eb.data(), dim, tol);
      const bool opposite = near(sa.data(), eb.data(), dim, tol) && near(ea.data(), sb.data(), dim, tol);
      if (!same && !opposite) continue;
      removeLink(a, la);
      removeLink(b, lb);
      found = 1;
      break;
    }
  }
  return found;
}

int NUI_reverseBoundary(nu_boundary* bnd)
{
  if (!bnd) return 0;
  for (nu_tedge* te : members(bnd->te0)) {
    std::swap(te->next, te->prev);
    if (te->pedge && te->pedge->id == NU_CURVE_ID) nu_crv_rev_dir(reinterpret_cast<nu_curve*>(te->pedge));
    if (te->pedge && te->pedge->id == NU_SPLINE_ID) nu_bs_rev_dir(reinterpret_cast<nu_spline*>(te->pedge));
    if (te->revedge == 0 || te->revedge == 1) te->revedge = 1 - te->revedge;
  }
  if (bnd->btype == 0 || bnd->btype == 1) bnd->btype = 1 - bnd->btype;
  return 0;
}

int NUI_extract2dBoundaries(nu_face* first, nu_list* list)
{
  if (!first || !list) return -1;
  for (nu_face* face : members(first))
    for (nu_boundary* b : members(face->ob))
      for (nu_tedge* te : members(b->te0)) {
        if (!te->pedge || nu_q_pcrv_on_srf_bnd(te->pedge, face->srf) != 0) continue;
        nu_spline* bs = nullptr;
        if (te->pedge->id == NU_CURVE_ID) bs = nu_bs_crv(reinterpret_cast<nu_curve*>(te->pedge));
        if (te->pedge->id == NU_SPLINE_ID) bs = nu_bs_copy(reinterpret_cast<nu_spline*>(te->pedge), nullptr, nullptr);
        if (bs) nu_add_link(list, O(bs), 0);
      }
  return 0;
}
