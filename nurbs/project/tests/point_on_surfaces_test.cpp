#include "nurbs/project/point_on_surfaces.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using PointOnSurfaceTest = nurbs_test::KernelTest;

// Points on each three-dimensional catalogue surface are placed at
// parameters that give them back; points a little off the surface along
// its normal are refused by a tighter tolerance and accepted by a looser
// one.
TEST_F(PointOnSurfaceTest, PointsOnAndOffTheCatalogueSurfaces)
{
  for (const auto& f : nurbs_test::surfaceCatalogue()) {
    if (f.dim != 3) continue;
    SCOPED_TRACE(f.name);
    nu_surface* s = nurbs_test::buildSurface(f);
    for (auto [a, b] : {std::pair{0.3, 0.7}, std::pair{0.65, 0.35}, std::pair{0.5, 0.5}}) {
      const double u0 = f.umin() + a * (f.umax() - f.umin()), v0 = f.vmin() + b * (f.vmax() - f.vmin());
      double P[3], N[3];
      ASSERT_GE(nu_eval_srf_0_n(u0, v0, s, P, N), 0);
      double u = 0, v = 0, S[3];
      int status = -7;
      EXPECT_EQ(nu_pt_on_srf(s, P, &u, &v, NU_tol_dist, &status), 1);
      nu_eval_srf_0(u, v, s, S);
      EXPECT_LT(nu_v_dist(S, P, 3), NU_tol_dist);
      const double off[3] = {P[0] + 1e-3 * N[0], P[1] + 1e-3 * N[1], P[2] + 1e-3 * N[2]};
      EXPECT_EQ(nu_pt_on_srf(s, off, &u, &v, 1e-4, &status), 0);
      EXPECT_EQ(nu_pt_on_srf(s, off, &u, &v, 1e-2, &status), 1);
      nu_eval_srf_0(u, v, s, S);
      EXPECT_NEAR(nu_v_dist(S, off, 3), 1e-3, 1e-6);
    }
    nurbs_test::drop(s);
  }
}

TEST_F(PointOnSurfaceTest, NullSurfaceAndNullListAreRefused)
{
  const double P[3] = {0, 0, 0};
  double u = 5, v = 6;
  int status = 3, failures = 9, flag = 9;
  EXPECT_EQ(nu_pt_on_srf(nullptr, P, &u, &v, 1, &status), 0);
  EXPECT_EQ(u, 5);
  EXPECT_EQ(v, 6);
  nu_pt_on_srf_cpl(nullptr, nullptr, &failures, &flag);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(flag, 0);
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::cylinder());
  failures = flag = 9;
  nu_pt_on_srf_cpl(s, nullptr, &failures, &flag);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(flag, 0);
  nurbs_test::drop(s);
}

// Points going twice round the closed cylinder (u period 4 over [0, 4])
// become parameter points whose u keeps rising past the period, in either
// direction of travel; a point off the surface is counted and left alone.
TEST_F(PointOnSurfaceTest, ParameterPointsStayContinuousAcrossTheSeam)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::cylinder());
  constexpr int kSteps = 40;
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, kSteps + 2, 3);
    nu_cpoint* p = list->cp1;
    std::vector<double> heights;
    for (int k = 0; k <= kSteps; ++k, p = p->next) {
      const double angle = direction * 4 * M_PI * k / kSteps + 0.1, z = 0.2 + 1.5 * k / kSteps;
      p->P[0] = std::cos(angle), p->P[1] = std::sin(angle), p->P[2] = z;
      heights.push_back(z);
    }
    p->P[0] = 3, p->P[1] = 0, p->P[2] = 1;  // off the surface
    int failures = -1, flag = -1;
    nu_pt_on_srf_cpl(s, list, &failures, &flag);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(p->P[0], 3);
    EXPECT_EQ(p->P[2], 1);
    p = list->cp1;
    const double first = p->P[0];
    double previous = first;
    for (int k = 0; k <= kSteps; ++k, p = p->next) {
      EXPECT_EQ(p->P[2], 0);
      EXPECT_NEAR(p->P[1], heights[static_cast<std::size_t>(k)], 1e-7);
      if (k > 0) {
        const double step = direction * (p->P[0] - previous);
        EXPECT_GT(step, 0.1) << k;
        EXPECT_LT(step, 0.4) << k;
      }
      previous = p->P[0];
    }
    EXPECT_NEAR(direction * (previous - first), 8.0, 0.05);
    nu_db_cpl(&list);
  }
  nurbs_test::drop(s);
}

}  // namespace
