#pragma once
// Small helpers of the circle and sphere/cylinder pair tests (besides the
// placed analytic fixtures of analytic_pair_fixtures.h): plane grids with
// and without their analytic type, sample points of curves, the points of
// a point list.

#include "nurbs/core/curve.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace circle_pair_test {

using common_normal_test::Vec;
using nurbs_test::SurfaceFixture;

inline double distance(const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// A plane patch of nu x nv spans: origin + s a + t b for s, t in [0, 1].
inline SurfaceFixture plane(const Vec& origin, const Vec& a, const Vec& b, int nu = 1, int nv = 1, int stype = NU_PLANE)
{
  SurfaceFixture f = nurbs_test::flatGrid("plane", nu, nv, {origin[0], origin[1], origin[2]}, {a[0], a[1], a[2]},
                                          {b[0], b[1], b[2]});
  f.stype = stype;
  return f;
}

// How far P lies from the patch, at most: the smaller of the grid and
// Gauss-Newton oracle (which cannot cross a seam) and the distance to the
// reference point at the parameters the kernel finds for P (when inside
// the domain). Both bound the true distance from above.
inline double patchDistance(nu_surface* srf, const SurfaceFixture& f, const Vec& P)
{
  const double grid = analytic_pair_test::distanceTo(f, P);
  double u = 0.5 * (f.umin() + f.umax()), v = 0.5 * (f.vmin() + f.vmax());
  int status = 0;
  double Q[3] = {P[0], P[1], P[2]};
  if (!nu_pt_on_srf_uv(srf, Q, &u, &v, 1e-4, &status) || status) return grid;
  const double e = 1e-9 * (1 + f.umax() - f.umin() + f.vmax() - f.vmin());
  if (u < f.umin() - e || u > f.umax() + e || v < f.vmin() - e || v > f.vmax() + e) return grid;
  const std::vector<double> R = nurbs_test::ReferenceSurface(f).point(u, v);
  return std::min(grid, distance(P.data(), R.data()));
}

// Sample points of every spline of a curve (the span ends and inner
// points of each span).
inline std::vector<Vec> samples(nu_curve* crv, int perSpan = 6)
{
  std::vector<Vec> out;
  nu_spline* bs = crv->bs0;
  do {
    for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
      if (c->t == c->next->t) continue;
      for (int i = 0; i <= perSpan; ++i) {
        const double t = *c->t + (*c->next->t - *c->t) * i / perSpan;
        Vec P;
        nu_eval_bs_0(t, bs, P.data());
        out.push_back(P);
      }
    }
    bs = bs->next;
  } while (bs != crv->bs0);
  return out;
}

// The points of a point list.
inline std::vector<std::vector<double>> listPoints(const nu_cp_list* list)
{
  std::vector<std::vector<double>> out;
  if (!list) return out;
  const nu_cpoint* c = list->cp1;
  for (int k = 0; k < list->n && c; ++k, c = c->next) out.emplace_back(c->P, c->P + list->dim);
  return out;
}

}  // namespace circle_pair_test
