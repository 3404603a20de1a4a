/*
 * Tests the sampler that spreads points over the cells and edges of a surface, and the smoothing
 * equations added to a least-squares system. nu_haze_srf_init adds a level and returns its index,
 * after which repeated nu_haze_srf calls step through the levels in the order they were added
 * until 0 comes back. The last test sets up a full solve that changes the surface in place.
 */
#include "nurbs/surfaces/lsq_surface_smoothing.h"

#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using LsqSurfaceSmoothingTest = nurbs_test::KernelTest;

// Two spans each way give four cells and a net of 5 x 5 control points.
nurbs_test::SurfaceFixture twoByTwo()
{
  return nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(3, {1}, 0, 2));
}

struct Sample {
  double u, v;
  int r;
};

// The limit of 1000 stops a sampler that never ends. The extra call afterwards checks that a
// finished sampler keeps returning 0.
std::vector<Sample> walk(nu_haze_srf_sampler* hz)
{
  std::vector<Sample> out;
  for (int r; (r = nu_haze_srf(hz)) != 0 && out.size() < 1000;) out.push_back({hz->u, hz->v, r});
  EXPECT_EQ(nu_haze_srf(hz), 0);
  return out;
}

TEST_F(LsqSurfaceSmoothingTest, CellsAreSampledRowByRowWithVFastest)
{
  nu_surface* s = nurbs_test::buildSurface(twoByTwo());
  nu_haze_srf_sampler hz;
  ASSERT_EQ(nu_haze_srf_init(s, 0, 2, &hz, 1), 0);  // a = (2 + 3 - 1) / 2 + 1 = 3 along u
  auto got = walk(&hz);
  ASSERT_EQ(got.size(), 24u);
  std::size_t n = 0;
  for (int row = 0; row < 2; ++row)
    for (int cell = 0; cell < 2; ++cell)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j, ++n) {
          // Samples sit at the middle of equal parts of a cell, so u = 0.083, 0.25, 0.417 in the
          // first one. Sample 6 opens the second cell at u = 0.583, v = 0.25.
          EXPECT_NEAR(got[n].u, 0.5 * cell + (i + 0.5) / 6, 1e-12) << n;
          EXPECT_NEAR(got[n].v, row + (j + 0.5) / 2, 1e-12) << n;
          // -2 marks the first sample of a level, -1 the first of a later cell, and 1 the rest. A
          // new row is just another cell.
          int want = n == 0 ? -2 : (i == 0 && j == 0 ? -1 : 1);
          EXPECT_EQ(got[n].r, want) << n;
        }
  nurbs_test::drop(s);
}

TEST_F(LsqSurfaceSmoothingTest, EdgeLevelsFollowTheirCellLevel)
{
  // The double knot leaves a span of zero length between the two real ones; it must produce no
  // samples.
  auto f = nurbs_test::makeSurface("with an empty span", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5, 0.5}, 0, 1),
                                   nurbs_test::clamped(3, {}, 0, 2));
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_haze_srf_sampler hz;
  EXPECT_EQ(nu_haze_srf_init(s, 1, 1, &hz, 1), 0);
  EXPECT_EQ(nu_haze_srf_init(s, 2, 1, &hz, -10), 1);
  EXPECT_EQ(nu_haze_srf_init(s, 2, 3, &hz, -11), 2);
  // The refused request takes no index and leaves the three levels already added as they were.
  EXPECT_EQ(nu_haze_srf_init(s, 2, 1, &hz, -7), -1);
  auto got = walk(&hz);
  // Two cells, then two u spans of two points at v = 0, then three points
  // up the u = 1 edge.
  const std::vector<Sample> want = {{0.25, 1, -2},  {0.75, 1, -1},    {0.125, 0, -2}, {0.375, 0, 1},
                                    {0.625, 0, -1}, {0.875, 0, 1},    {1, 1.0 / 3, -2}, {1, 1, 1},
                                    {1, 5.0 / 3, 1}};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].u, want[i].u, 1e-12) << i;
    EXPECT_NEAR(got[i].v, want[i].v, 1e-12) << i;
    EXPECT_EQ(got[i].r, want[i].r) << i;
  }
  // Levels can still be added after a walk. Indices 3 to 9 fill the ten places, so the next
  // request returns -1.
  for (int level = 3; level < 10; ++level) EXPECT_EQ(nu_haze_srf_init(s, 1, 1, &hz, -13), level);
  EXPECT_EQ(nu_haze_srf_init(s, 1, 1, &hz, -13), -1) << "ten levels at most";
  nurbs_test::drop(s);
}

TEST_F(LsqSurfaceSmoothingTest, ThinPlateBetweenFixedEdgesRestoresAnAffineSurface)
{
  auto f = twoByTwo();
  const int cu = f.nu() + 3, cv = f.nv() + 3;
  // A control point's abscissa is the mean of three successive knots. For u these are 0, 1/6, 1/2,
  // 5/6 and 1. Placing control points of an affine map there reproduces the map exactly, which
  // makes the wanted net known in advance.
  auto greville = [](const std::vector<double>& k, int j) { return (k[j] + k[j + 1] + k[j + 2]) / 3; };
  std::vector<double> want;
  for (int j = 0; j < cv; ++j)
    for (int i = 0; i < cu; ++i) {
      double u = greville(f.uknots, i), v = greville(f.vknots, j);
      double P[3] = {1 + 2 * u - v, 0.5 * u + 3 * v, -u + 0.25 * v};
      for (int x = 0; x < 3; ++x) {
        want.push_back(P[x]);
        bool inner = i > 0 && j > 0 && i < cu - 1 && j < cv - 1;
        // The outer ring stays exact and the inner 3 x 3 points are disturbed. An affine surface
        // has no second derivatives, hence no bending energy, so smoothing with the edges held
        // must bring these points back.
        f.points[static_cast<std::size_t>((j * cu + i) * 3 + x)] = P[x] + (inner ? 0.3 * std::sin(i + 2 * j + x) : 0);
      }
    }
  nu_surface* s = nurbs_test::buildSurface(f);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(s), 0, &st);
  // The boundary is constrained before nu_mvls_fix, and the smoothing equations are added after
  // it.
  nu_mvls_con_srf_bnd(ls, 0, &st);
  nu_mvls_fix(ls, &st);
  nu_haze_srf_smooth(ls, 0, 1.0, &st);
  EXPECT_EQ(st, 0);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  // Steps with vnext between rows and unext within one, matching the order in which want was
  // filled.
  nu_snode* row = s->node0;
  for (int j = 0; j < cv; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i < cu; ++i, n = n->unext)
      for (int x = 0; x < 3; ++x)
        EXPECT_NEAR(n->Pw[x], want[static_cast<std::size_t>((j * cu + i) * 3 + x)], 1e-9) << i << " " << j;
  }
  // The system was built on s, so it is released first.
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(s);
}

}  // namespace
