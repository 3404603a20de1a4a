/*
 * Checks two searches for a point on a surface: nu_point_on over whole spatial fixtures, and
 * nu_pt_on_sply_ge on one span whose edge hits are already known. The points come from evaluating
 * the surface itself, so the expected answer is known before the search runs.
 */
#include "nurbs/project/point_on_patches.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using PointOnPatchTest = nurbs_test::KernelTest;

TEST_F(PointOnPatchTest, PointsOnSurfacesAreFoundAndPointsOffThemAreNot)
{
  auto catalogue = nurbs_test::surfaceCatalogue();
  for (const auto& f : catalogue) {
    // X, N and off hold three coordinates, so fixtures of another dimension are passed over.
    if (f.dim != 3) continue;
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_ob* ob = O(s);
    for (double a : {0.13, 0.5, 0.77})
      for (double b : {0.21, 0.64}) {
        const double u = f.umin() + a * (f.umax() - f.umin()), v = f.vmin() + b * (f.vmax() - f.vmin());
        double X[3], N[3], uv[2] = {-9, -9};
        nu_eval_srf_0_n(u, v, s, X, N);
        ASSERT_EQ(nu_point_on(ob, X, 1e-6, uv), 1) << f.name << " " << a << " " << b;
        double Y[3];
        nu_eval_srf_0(uv[0], uv[1], s, Y);
        // Points are compared, not parameters, because a closed surface can reach one point from
        // two parameter pairs.
        EXPECT_LT(nu_v_dist(X, Y, 3), 2e-6) << f.name;
        double off[3];
        // The lift of 1e-3 along the normal is a thousand times the search tolerance, so the
        // refusal below is no borderline case.
        nu_V_ApbB(X, 1e-3, N, off, 3);
        EXPECT_EQ(nu_point_on(ob, off, 1e-6, uv), 0) << f.name << " " << a << " " << b;
      }
    nurbs_test::drop(s);
  }
}

TEST_F(PointOnPatchTest, KnownEdgesStartTheSearchAtTheCorner)
{
  const auto f = nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                         nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  s->node = s->node0;
  nu_biply* span = nullptr;
  int status = 0;
  nu_pdat_srf(s, &span, &status);
  double corner[3];
  nu_eval_srf_0(1, 0, s, corner);
  // On the edge at the first v (its end) and on the edge at the last u (its start).
  nu_pt_on_hit e0{1, 0, 1, {corner[0], corner[1], corner[2]}, 0, 0, {0, 0, 0}, 0};
  // The third value is the parameter along the edge: 1 on the edge running in u, 0 on the one
  // running in v. Both name the corner (1, 0).
  nu_pt_on_hit e1{1, 0, 0, {corner[0], corner[1], corner[2]}, 0, 0, {0, 0, 0}, 0};
  nu_srf_hit hit{};
  EXPECT_EQ(nu_pt_on_sply_ge(corner, span, 1e-6, &e0, &e1, nullptr, nullptr, &hit, &status), 1);
  EXPECT_EQ(hit.uline, 1);
  EXPECT_EQ(hit.vline, 1);
  EXPECT_DOUBLE_EQ(hit.uline_value, 1);
  EXPECT_DOUBLE_EQ(hit.vline_value, 0);
  EXPECT_NEAR(hit.uv[0], 1, 1e-9);
  EXPECT_NEAR(hit.uv[1], 0, 1e-9);
  nu_db_biply(&span);
  nurbs_test::drop(s);
}

}  // namespace
