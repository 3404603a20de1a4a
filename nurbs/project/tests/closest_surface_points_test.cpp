#include "nurbs/project/closest_surface_points.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ClosestSurfacePointTest = nurbs_test::KernelTest;

double distanceAt(nu_surface* s, double u, double v, const double* P)
{
  double X[3];
  nu_eval_srf_0(u, v, s, X);
  return nu_v_dist(X, P, 3);
}

// The least distance by a dense grid and a shrinking pattern search.
double bruteDistance(nu_surface* s, const nurbs_test::SurfaceFixture& f, const double* P)
{
  const int N = 80;
  double best = 1e300, bu = 0, bv = 0;
  const double du = (f.umax() - f.umin()) / N, dv = (f.vmax() - f.vmin()) / N;
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const double u = f.umin() + du * i, v = f.vmin() + dv * j;
      const double d = distanceAt(s, u, v, P);
      if (d < best) best = d, bu = u, bv = v;
    }
  double hu = du, hv = dv;
  for (int it = 0; it < 200; ++it) {
    bool moved = false;
    for (auto [a, b] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const double u = std::clamp(bu + a * hu, f.umin(), f.umax()), v = std::clamp(bv + b * hv, f.vmin(), f.vmax());
      const double d = distanceAt(s, u, v, P);
      if (d < best) best = d, bu = u, bv = v, moved = true;
    }
    if (!moved) hu /= 2, hv /= 2;
  }
  return best;
}

TEST_F(ClosestSurfacePointTest, TheNearestPointMatchesDenseSamplingOverTheCatalogue)
{
  auto wide = nurbs_test::makeSurface("seven by five spans", 3, 2, 3, 0,
                                      nurbs_test::clamped(3, {1, 2, 3, 4, 5, 6}, 0, 7),
                                      nurbs_test::clamped(2, {1, 2, 3, 4}, 0, 5));
  std::vector<nurbs_test::SurfaceFixture> catalogue = nurbs_test::surfaceCatalogue();
  catalogue.push_back(wide);
  const std::vector<std::vector<double>> points = {{0.3, 0.2, 1.5}, {2.5, -1.5, 0.4}, {-0.7, 2, -1}};
  for (const auto& f : catalogue) {
    if (f.dim != 3) continue;
    nu_surface* s = nurbs_test::buildSurface(f);
    for (const auto& P : points) {
      double uv[2] = {-99, -99};
      int status = -1;
      ASSERT_EQ(nu_cls_pt_srf(s, P.data(), uv, &status), 1) << f.name;
      EXPECT_EQ(status, 0) << f.name;
      EXPECT_GE(uv[0], f.umin() - NU_tol_knot) << f.name;
      EXPECT_LE(uv[0], f.umax() + NU_tol_knot) << f.name;
      EXPECT_NEAR(distanceAt(s, uv[0], uv[1], P.data()), bruteDistance(s, f, P.data()), 1e-6) << f.name;
      double slot[2] = {0, 0};
      EXPECT_EQ(nu_close_point(reinterpret_cast<nu_ob*>(s), P.data(), slot), 0) << f.name;
      EXPECT_NEAR(slot[0], uv[0], 1e-9) << f.name;
      EXPECT_NEAR(slot[1], uv[1], 1e-9) << f.name;
    }
    nurbs_test::drop(s);
  }
}

TEST_F(ClosestSurfacePointTest, NearEdgeResultsSnapToTheEdge)
{
  const auto f = nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                         nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  // A point far outside beyond the u = 0 edge projects onto that edge.
  double S[3], Su[3], Sv[3];
  nu_eval_srf_1(0, 0.5, s, S, Su, Sv);
  double P[3];
  nu_V_ApbB(S, -5 / nu_v_len(Su, 3), Su, P, 3);
  double uv[2];
  int status = 0;
  ASSERT_EQ(nu_cls_pt_srf(s, P, uv, &status), 1);
  EXPECT_EQ(uv[0], 0.0);
  nurbs_test::drop(s);
}

}  // namespace
