#include "nurbs/api/iges_tabulated_params.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_parameters.h"

namespace {

// The affine map x -> a + b x in each of the two parameters.
struct AffineMap {
  double a[2], b[2];
};

// Moves every control point of the loop by the map (rational points are
// mapped as points: their weighted coordinates move with the weight).
void mapLoop(nu_curve* loop, const AffineMap& map)
{
  nu_spline* bs = loop->bs0;
  for (int k = 0; k < loop->nbs && bs; ++k, bs = bs->next) {
    const int width = nu_bs_width(bs);
    nu_cnode* node = bs->node0;
    for (int j = 0; j < bs->n + bs->m && node; ++j, node = node->next) {
      double* P = node->Pw;
      if (!P) continue;
      const double w = bs->rat == -1 && P[width - 1] != 0 ? P[width - 1] : 1.0;
      for (int c = 0; c < 2; ++c) P[c] = (map.a[c] + map.b[c] * P[c] / w) * w;
    }
    nu_boxdel(O(bs));
  }
  nu_boxdel(O(loop));
}

}  // namespace

bool nu__iges_tabulated_loop(nu_surface* srf, nu_curve* loop)
{
  if (!srf || !loop || loop->dim < 2 || !loop->bs0) return false;
  double u[2] = {0, 0}, v[2] = {0, 0};
  nu_dom_def_srf(srf, u, v);
  mapLoop(loop, {{u[0], v[0]}, {u[1] - u[0], v[1] - v[0]}});
  return true;
}

bool nu__iges_move_loop_between_domains(nu_surface* from, nu_surface* to, nu_curve* loop)
{
  if (!from || !to || !loop || loop->dim < 2 || !loop->bs0) return false;
  double fu[2] = {0, 0}, fv[2] = {0, 0}, tu[2] = {0, 0}, tv[2] = {0, 0};
  nu_dom_def_srf(from, fu, fv);
  nu_dom_def_srf(to, tu, tv);
  if (fu[0] == tu[0] && fu[1] == tu[1] && fv[0] == tv[0] && fv[1] == tv[1]) return true;
  if (fu[1] == fu[0] || fv[1] == fv[0]) return false;
  const double bu = (tu[1] - tu[0]) / (fu[1] - fu[0]), bv = (tv[1] - tv[0]) / (fv[1] - fv[0]);
  mapLoop(loop, {{tu[0] - bu * fu[0], tv[0] - bv * fv[0]}, {bu, bv}});
  return true;
}
