#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/fuller_joinery.h"
#include "kerfwork/edge_joinery/sphere_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

const std::vector<vec_t<3>> axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(SphereSearchTest, AnOptimalStartStays)
{
  // (1, 1, 1)/sqrt(3) is the most central direction of the three axes.
  const vec_t<3> start = normalized(vec_t<3>(1, 1, 1));
  vec_t<3> d = start;
  EXPECT_DOUBLE_EQ(maximize_on_sphere(d, min_dot{axes}, 0.001), 1 / std::sqrt(3.0));
  EXPECT_EQ(d, start);
}

TEST(SphereSearchTest, ASearchThatCannotImproveNeverMoves)
{
  const std::vector<vec_t<3>> none;
  const vec_t<3> start = normalized(vec_t<3>(0.3, -0.5, 0.8));
  vec_t<3> d = start;
  EXPECT_EQ(maximize_on_sphere(d, min_dot{none}, 1e-6), 1e10);
  EXPECT_EQ(d, start);
  EXPECT_EQ(maximize_on_sphere(d, neg_max_abs_dot{none}, 1e-6), 0);
  EXPECT_EQ(d, start);

  // A tolerance at or above the first step returns the start's value at once,
  // however poor it is.
  const std::vector<vec_t<3>> up{{0, 0, 1}};
  for (double tolerance : {0.2, 1.0}) {
    d = {0, 0, 1};
    EXPECT_EQ(maximize_on_sphere(d, neg_max_abs_dot{up}, tolerance), -1);
    EXPECT_EQ(d, vec_t<3>(0, 0, 1));
  }
}

TEST(SphereSearchTest, SearchesReachTheirOptimum)
{
  // Most nearly perpendicular to one vector: driven into its plane.
  const std::vector<vec_t<3>> up{{0, 0, 1}};
  vec_t<3> d = normalized(vec_t<3>(0.2, 0.1, 1));
  EXPECT_GT(maximize_on_sphere(d, neg_max_abs_dot{up}, 1e-6), -1e-5);
  EXPECT_NEAR(d.z(), 0, 1e-5);
  EXPECT_NEAR(length(d), 1, 1e-12);

  // Starts along each coordinate axis, where the frame uses another axis.
  for (const vec_t<3>& start : axes) {
    const std::vector<vec_t<3>> target{normalized(vec_t<3>(1, 2, 2))};
    d = start;
    EXPECT_GT(maximize_on_sphere(d, min_dot{target}, 1e-8), 1 - 1e-6) << start;
    EXPECT_NEAR(length(d - target[0]), 0, 2e-3) << start;
  }
}

TEST(SphereSearchTest, ANegativeToleranceIsRefused)
{
  vec_t<3> d{0, 0, 1};
  EXPECT_THROW(maximize_on_sphere(d, min_dot{axes}, -1e-3), data_error);
}

tube_t tube(const vec_t<3>& axis0, const vec_t<3>& axis1, double length0, double length1)
{
  tube_t t;
  t.flats[0].hole = {0, 0, 0};
  t.flats[0].axis = axis0;
  t.flats[0].length = length0;
  t.flats[1].hole = {10, 0, 0};
  t.flats[1].axis = axis1;
  t.flats[1].length = length1;
  return t;
}

TEST(SphereSearchTest, TubeAxisFit)
{
  // Bolts along z at both ends, holes 10 apart along x: the axis through the
  // bend points is x, and only x implies itself.
  const tube_t level = tube({0, 0, 1}, {0, 0, 1}, 3, 3);
  const tube_axis_fit fit{level, 1};
  EXPECT_EQ(fit({1, 0, 0}), 0);
  EXPECT_NEAR(fit(normalized(vec_t<3>(1, 1, 0))), -1.2032699249422762, 1e-12);
  // Flats of different lengths on bolts along z and y: each flat takes the
  // direction projected into its own plane, the second flat runs back from
  // its hole, and the hole offset shortens both.
  const tube_t skew = tube({0, 0, 1}, {0, 1, 0}, 3, 5);
  EXPECT_NEAR((tube_axis_fit{skew, 1}({0.6, 0, 0.8})), -1.7519305308215836, 1e-12);

  vec_t<3> d = normalized(vec_t<3>(1, 0.3, 0.2));
  EXPECT_GT(maximize_on_sphere(d, fit, 1e-8), -1e-8);
  EXPECT_NEAR(length(d - vec_t<3>(1, 0, 0)), 0, 1e-3);
}

}  // namespace
}  // namespace kerfwork::edge_joinery
