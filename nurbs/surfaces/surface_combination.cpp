/*
 * Builds a 3-D surface whose points a callback computes from pairs of spline control points. The
 * points are gathered as borrowed pointers, the grid is built from both splines, and pole and form
 * flags are set last because they need the finished net.
 */
#include "nurbs/surfaces/surface_combination.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/spline.h"
#include "nurbs/surfaces/surface_setups.h"

#include <vector>

namespace {

std::vector<const double*> controlPoints(const nu_spline* bs)
{
  std::vector<const double*> points;
  const int count = bs->n + bs->m;
  for (nu_cnode* c = bs->node0; c && static_cast<int>(points.size()) < count; c = c->next) points.push_back(c->Pw);
  return points;
}

}  // namespace

nu_surface* nu_srf_aff(nu_spline* su, nu_spline* sv, nu_srf_aff_fn fn, void* data)
{
  if (!su || !sv || !fn) return nullptr;
  const std::vector<const double*> pu = controlPoints(su), pv = controlPoints(sv);
  nu_surface* srf = nu_bld_srf_uv_bs(3, su, sv);
  if (!srf) return nullptr;
  srf->ratu = su->rat ? 1 : 0;
  srf->ratv = sv->rat ? 1 : 0;
  for (std::size_t j = 0; j < pv.size(); ++j)
    for (std::size_t i = 0; i < pu.size(); ++i) {
      nu_snode* node = nu_snode_step(srf->node0, static_cast<int>(i), static_cast<int>(j));
      if (!node || !node->Pw || !pu[i] || !pv[j]) {
        nu_db_srf(&srf);
        return nullptr;
      }
      fn(data, pu[i], pv[j], node->Pw);
      // Runs after fn, so the weight replaces anything fn left at index 3. Each weight sits at its
      // own spline's dimension; weights 2 and 0.5 give 1.
      if (su->rat && sv->rat)
        node->Pw[3] = pu[i][su->dim] * pv[j][sv->dim];
      else if (su->rat)
        node->Pw[3] = pu[i][su->dim];
      else if (sv->rat)
        node->Pw[3] = pv[j][sv->dim];
    }
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
  return srf;
}
