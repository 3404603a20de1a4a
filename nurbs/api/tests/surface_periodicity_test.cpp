#include "nurbs/api/surface_periodicity.h"

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SurfacePeriodicityTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// A quadratic tube periodic in u: six columns of a hexagon around z, the
// last two repeating the first two, on the uniform u knots -1 .. 7.
SurfaceFixture periodicTube()
{
  SurfaceFixture f{"tube", 2, 1, 3, 0, 0, {-1, 0, 1, 2, 3, 4, 5, 6, 7}, {0, 2}, {}};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 8; ++i) {
      const double a = 2 * M_PI * (i % 6) / 6.0;
      f.points.insert(f.points.end(), {std::cos(a), std::sin(a), 2.0 * j});
    }
  f.formu = 2;
  return f;
}

TEST_F(SurfacePeriodicityTest, NearPeriodicDataIsFoundAndRepaired)
{
  nu_surface* S = nurbs_test::buildSurface(periodicTube());
  EXPECT_EQ(NUI_isSurfacePeriodicU(S, 1e-3, 0), 1);
  EXPECT_EQ(NUI_isSurfacePeriodicV(S, 1e-3, 0), 0);
  double* overlap = nu_snd_ij(S, 6, 1)->Pw;  // repeats column 0 of the top row
  overlap[0] += 1e-4;
  EXPECT_EQ(NUI_isSurfacePeriodicU(S, 1e-5, 1), 0);
  EXPECT_NEAR(overlap[0], 1.0 + 1e-4, 1e-15) << "a surface found not periodic is not touched";
  EXPECT_EQ(NUI_isSurfacePeriodicU(S, 1e-3, 0), 2);
  EXPECT_NEAR(overlap[0], 1.0 + 1e-4, 1e-15);
  EXPECT_EQ(NUI_isSurfacePeriodicU(S, 1e-3, 1), 2);
  EXPECT_EQ(overlap[0], 1.0);
  EXPECT_EQ(NUI_isSurfacePeriodicU(S, 1e-3, 0), 1);

  // A knot spacing past the end repaired to the one past the start.
  double* after = nu_snd_ij(S, 7, 0)->u;  // the node after noden
  *after += 5e-4;
  EXPECT_EQ(NUI_isSurfacePeriodicU(S, 1e-3, 1), 2);
  EXPECT_NEAR(*after, 7.0, 1e-12);
  EXPECT_EQ(NUI_isSurfacePeriodicU(nullptr, 1e-3, 0), 0);
  nurbs_test::drop(S);
}

TEST_F(SurfacePeriodicityTest, FormsAreForcedOnlyWhereTheDataAllowIt)
{
  nu_surface* P = nurbs_test::buildSurface(periodicTube());
  EXPECT_EQ(NUI_forceSurfaceFormU(P, 1e-3, 1), -2) << "a periodic surface is not closed";
  EXPECT_EQ(NUI_forceSurfaceFormU(P, 1e-3, 2), 0);
  EXPECT_EQ(P->formu, 2);
  EXPECT_EQ(NUI_forceSurfaceFormU(P, 1e-3, 0), 0);
  EXPECT_EQ(P->formu, 0);
  nurbs_test::drop(P);

  // A clamped tube whose seam is open by 1e-4 closes within 1e-3.
  SurfaceFixture c = nurbs_test::gridSurface("clamped tube", 2, 1, nurbs_test::clamped(2, {1, 2, 3}, 0, 4), {0, 1}, [](int i, int j) {
    const double a = 2 * M_PI * i / 5.0;
    return std::array<double, 3>{std::cos(a) + (i == 5 ? 1e-4 : 0.0), std::sin(a), double(j)};
  });
  nu_surface* C = nurbs_test::buildSurface(c);
  EXPECT_EQ(NUI_forceSurfaceFormU(C, 1e-5, 1), -2) << "edges apart";
  EXPECT_EQ(NUI_forceSurfaceFormU(C, 1e-3, 1), 0);
  EXPECT_EQ(C->formu, 1);
  EXPECT_EQ(nu_snd_ij(C, 5, 0)->Pw[0], 1.0) << "the u-max edge takes the u-min edge's points";
  EXPECT_EQ(NUI_forceSurfaceFormU(C, 1e-3, 2), -4) << "closed, not periodic";
  EXPECT_EQ(NUI_forceSurfaceFormV(C, 1e-3, 2), -4);
  nurbs_test::drop(C);

  nu_surface* four = nurbs_test::buildSurface(nurbs_test::makeSurface("4-D", 2, 2, 4, 0, nurbs_test::clamped(2, {}, 0, 1),
                                                                      nurbs_test::clamped(2, {}, 0, 1)));
  EXPECT_EQ(NUI_forceSurfaceFormU(four, 1e-3, 1), -1);
  nurbs_test::drop(four);
}

}  // namespace
