#include "kerfwork/edge_joinery/angle_helpers.h"
#include "kerfwork/edge_joinery/cylinder_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

constexpr double pi = std::numbers::pi;

TEST(AngleHelpersTest, CircleArithmetic)
{
  struct distance_case {
    double a, b, expected;
  };
  for (const distance_case& c : std::vector<distance_case>{
         {0.1, 2 * pi - 0.1, 0.2}, {1.5, 1.5, 0}, {0, pi, pi}, {0, 3, 3}, {-3, 3, 2 * pi - 6}})
    EXPECT_NEAR(angle_distance(c.a, c.b), c.expected, 1e-12) << c.a << " " << c.b;

  struct order_case {
    double a, b, c;
    bool expected;
  };
  for (const order_case& c : std::vector<order_case>{{0, pi / 2, pi / 2, true},
                                                     {1, -2, -2, true},
                                                     {0, pi / 2, pi / 4, false},
                                                     {0, pi / 4, pi / 2, true},
                                                     // past the wrap from a = 3pi/2
                                                     {3 * pi / 2, 0.1, 2 * pi - 0.1, false},
                                                     {3 * pi / 2, 0.1, 0.2, true},
                                                     {3 * pi / 2, 0.1, 0.2 - 2 * pi, true}})
    EXPECT_EQ(ccw_at_or_after(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;

  EXPECT_NEAR(half_angle_tan(std::cos(1.2)), std::tan(0.6), 1e-12);
  EXPECT_EQ(half_angle_tan(1), 0);
}

TEST(AngleHelpersTest, MakeAnglesMonotone)
{
  constexpr double turn = 2 * pi;
  struct monotone_case {
    std::vector<double> angles;
    double raise;
    std::vector<double> expected;
  };
  for (const monotone_case& c : std::vector<monotone_case>{
         // Already increasing: unwrapped into the turn starting in the middle
         // of the widest gap (3 -> 0), nothing raised.
         {{0, 1, 2, 3}, 0, {turn, turn + 1, turn + 2, turn + 3}},
         // The third arm falls behind the second and is raised to it.
         {{0, 2, 1, 3}, 1, {turn, turn + 2, turn + 2, turn + 3}},
         // The widest gap is between 0.5 and 3, so the walk starts at index 3
         // and wraps.
         {{6, 0.2, 0.5, 3, 4.5}, 0, {6, turn + 0.2, turn + 0.5, 3, 4.5}},
         // The walk starts at index 3 (the gap 0.5 -> 4 the other way round)
         // and wraps: index 0 (3.5) falls behind 4 and index 1 (3) further,
         // the largest raise.
         {{3.5, 3, 0.5, 4}, 1, {4, 4, turn + 0.5, 4}},
       }) {
    std::vector<double> angles = c.angles;
    EXPECT_NEAR(make_angles_monotone(angles), c.raise, 1e-12);
    ASSERT_EQ(angles.size(), c.expected.size());
    for (std::size_t i = 0; i < angles.size(); ++i)
      EXPECT_NEAR(angles[i], c.expected[i], 1e-12) << "angle " << i;
  }

  std::vector<double> single{5};
  EXPECT_EQ(make_angles_monotone(single), 0);
  EXPECT_NEAR(std::remainder(single[0] - 5, turn), 0, 1e-12);
  std::vector<double> none;
  EXPECT_EQ(make_angles_monotone(none), 0);
  EXPECT_TRUE(none.empty());
}

octopus_cylinder_t cylinder(const vec_t<3>& center, const vec_t<3>& axis, double length)
{
  octopus_cylinder_t c;
  c.center = center;
  c.axis = axis;
  c.length = length;
  c.ends = {center - (length / 2) * axis, center + (length / 2) * axis};
  return c;
}

TEST(CylinderHelpersTest, DampedEndMove)
{
  struct move_case {
    vec_t<3> last, target, expected;
  };
  for (const move_case& c : std::vector<move_case>{
         {{0, 0, 0}, {-3, 4, 1}, {-3, 4, 1}},  // no last move: all the way
         {{2, 0, 0}, {5, 0, 0}, {5, 0, 0}},    // onwards
         {{2, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},  // back by exactly half the last move
         {{2, 0, 0}, {-3, 0, 0}, {-1, 0, 0}},  // back further: cut to half
         {{2, 0, 0}, {-3, 3, 0}, {-1, 1, 0}},  // the whole move is scaled
       }) {
    octopus_cylinder_t cyl;
    cyl.ends = {vec_t<3>(7, 7, 7), vec_t<3>(0, 0, 0)};
    cyl.last_moves = {vec_t<3>(9, 9, 9), c.last};
    damped_end_move(cyl, 1, c.target);
    EXPECT_EQ(cyl.ends[1], c.expected) << c.last << " " << c.target;
    EXPECT_EQ(cyl.last_moves[1], c.expected);
    EXPECT_EQ(cyl.ends[0], vec_t<3>(7, 7, 7));
    EXPECT_EQ(cyl.last_moves[0], vec_t<3>(9, 9, 9));
  }
}

TEST(CylinderHelpersTest, CylindersMayIntersect)
{
  const vec_t<3> x{1, 0, 0}, y{0, 1, 0};
  struct pair_case {
    const char* what;
    octopus_cylinder_t a, b;
    bool expected;
  };
  for (const pair_case& c : std::vector<pair_case>{
         {"crossing at their centres", cylinder({0, 0, 0}, x, 4), cylinder({0, 0, 0}, y, 4), true},
         {"crossing 3 apart", cylinder({0, 0, 0}, x, 4), cylinder({0, 0, 3}, y, 4), false},
         {"crossing 2 apart, touching", cylinder({0, 0, 0}, x, 4), cylinder({0, 0, 2}, y, 4), true},
         {"side by side", cylinder({0, 0, 0}, x, 4), cylinder({0, 2.5, 0}, x, 4), false},
         {"end to end with a gap", cylinder({0, 0, 0}, x, 4), cylinder({5, 0, 0}, x, 4), false},
         {"T beyond the end", cylinder({0, 0, 0}, x, 4), cylinder({3.5, 0, 0}, y, 4), false},
         {"skew, passing close", cylinder({0, 0, 0}, x, 4), cylinder({0.5, 0, 1.9}, normalized(vec_t<3>(0, 1, 1)), 4),
          true},
       })
    EXPECT_EQ(cylinders_may_intersect(1, c.a, c.b), c.expected) << c.what;

}

TEST(CylinderHelpersTest, PairsWithoutRimAxesAreDecided)
{
  // Cylinders that no axis separates reach the rims of their end circles;
  // parallel ones, and crossing ones whose axes lie in one plane, have pairs
  // of end circles without a rim axis. Those pairs are passed over.
  const vec_t<3> x{1, 0, 0}, y{0, 1, 0};
  const octopus_cylinder_t along_x = cylinder({0, 0, 0}, x, 4);
  EXPECT_TRUE(cylinders_may_intersect(1, along_x, cylinder({0, 2.5, 0}, y, 4)));
  EXPECT_TRUE(cylinders_may_intersect(1, along_x, cylinder({0, 2, 0}, x, 4)));
  EXPECT_TRUE(cylinders_may_intersect(1, along_x, cylinder({4, 0, 0}, x, 4)));
  EXPECT_TRUE(cylinders_may_intersect(1, along_x, cylinder({1, 0.5, 0}, x, 4)));
}

}  // namespace
}  // namespace kerfwork::edge_joinery
