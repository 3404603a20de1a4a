/*
 * Pins down box arithmetic with small hand-computed cases, then the colour list and the vector
 * helpers used beside it. Boxes are closed, so touching counts as meeting, and a box whose min
 * exceeds its max on an axis is empty. Comparisons are exact except for one square root, so even a
 * change in rounding can fail a test. The tests share no state and can run in any order.
 */
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/segment.h"
#include "kerfwork/geom/triangle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>

namespace kerfwork {
namespace {

using box2 = box_t<2>;
using box3 = box_t<3>;

TEST(Box, EmptyBoxIsTheNeutralElementOfExtend)
{
  const box3 empty;
  EXPECT_TRUE(empty.empty());
  // A min of DBL_MAX gives way to whatever finite point is added first. Such corners describe no
  // real extent, so dims, volume and center have to answer zero instead of computing from them.
  EXPECT_EQ(empty.min, vec_t<3>(DBL_MAX, DBL_MAX, DBL_MAX));
  EXPECT_EQ(empty.dims(), vec_t<3>());
  EXPECT_EQ(empty.volume(), 0.0);
  EXPECT_EQ(empty.center(), vec_t<3>());

  const vec_t<3> p(1, -2, 3);
  EXPECT_EQ(box3().extend(p), box3(p, p));
  const box3 b({-1, 0, 2}, {4, 5, 6});
  EXPECT_EQ(box3().extend(b), b);
  EXPECT_FALSE(box3(p).empty());  // a point box is not empty
  // One inverted axis is enough: min x is 1 and max x is 0, while y and z are ordinary. The
  // constructor must not sort the corners, or this would become a unit cube.
  EXPECT_TRUE(box3({1, 0, 0}, {0, 1, 1}).empty());  // corners kept as given
}

TEST(Box, ClosedIntersectionAndContainment)
{
  const box2 unit({0, 0}, {1, 1});
  struct Case {
    box2 other;
    bool intersects;
  };
  const Case cases[] = {
    {box2({1, 0}, {2, 1}), true},          // shared face
    {box2({1, 1}, {2, 2}), true},          // shared corner
    {box2({0.5, 0.5}, {0.6, 0.6}), true},  // inside
    {box2({1.1, 0}, {2, 1}), false},
    {box2(), false},  // the empty box meets nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(unit.intersects(c.other), c.intersects) << c.other.min << c.other.max;
  // The overlap takes the larger min and the smaller max on each axis. Here that is min (2, 2) and
  // max (1, 1), inverted and therefore empty.
  EXPECT_TRUE(unit.intersect(box2({2, 2}, {3, 3})).empty());
  EXPECT_EQ(unit.intersect(box2({0.5, -1}, {3, 0.5})), box2({0.5, 0}, {1, 0.5}));
  EXPECT_TRUE(unit.contains(vec_t<2>(1, 0.5)));
  EXPECT_TRUE(unit.contains(box2({0, 0}, {1, 0.2})));
  EXPECT_FALSE(unit.contains(box2({0, 0}, {1.1, 0.2})));
}

TEST(Box, Distances)
{
  const box2 unit({0, 0}, {1, 1});
  // The plain distance is the largest gap along one axis, not the sum. The point is 3 - 1 = 2
  // beyond the box in x and 0 - (-2) = 2 below it in y, which gives 2 here and sqrt(4 + 4) for the
  // Euclidean form.
  EXPECT_EQ(unit.distance(vec_t<2>(3, -2)), 2.0);
  EXPECT_DOUBLE_EQ(unit.euclidean_distance(vec_t<2>(3, -2)), std::sqrt(8.0));
  EXPECT_EQ(unit.distance(vec_t<2>(1, 0.3)), 0.0);
  EXPECT_EQ(unit.euclidean_distance(vec_t<2>(1, 1)), 0.0);
  EXPECT_EQ(unit.distance(vec_t<2>(0.5, 4)), 3.0);

  const box_t<1> a(1, 3);
  EXPECT_EQ(a.distance(box_t<1>(5, 6)), 2.0);
  EXPECT_EQ(a.distance(box_t<1>(-2, 0)), 1.0);
  EXPECT_EQ(a.distance(box_t<1>(3, 4)), 0.0);
}

TEST(Box, Arithmetic)
{
  const box_t<1> a(1, 3);
  // A negative factor swaps the ends: 1 becomes -2 and 3 becomes -6, so the result must be
  // reordered to [-6, -2] or it would count as empty.
  EXPECT_EQ(a * -2.0, box_t<1>(-6, -2));
  EXPECT_EQ(a * 0.0, box_t<1>(0, 0));
  EXPECT_EQ(a * 2.0, box_t<1>(2, 6));
  EXPECT_EQ(-a, box_t<1>(-3, -1));
  EXPECT_EQ(a + box_t<1>(10, 20), box_t<1>(11, 23));
  // Subtracting a box pairs opposite ends, 1 - 20 = -19 and 3 - 10 = -7, so the result covers
  // every difference of two members.
  EXPECT_EQ(a - box_t<1>(10, 20), box_t<1>(-19, -7));
  EXPECT_EQ(a + 1.0, box_t<1>(2, 4));
  EXPECT_EQ(a - 1.0, box_t<1>(0, 2));
  EXPECT_TRUE(a != box_t<1>(1, 4));

  const box2 b({0, 0}, {2, 1});
  EXPECT_EQ(b.clamp({3, -1}), vec_t<2>(2, 0));
  EXPECT_EQ(b.clamp({1, 0.5}), vec_t<2>(1, 0.5));
  EXPECT_EQ(b.thickened(1), box2({-1, -1}, {3, 2}));
  EXPECT_EQ(b.volume(), 2.0);
  EXPECT_EQ(b.center(), vec_t<2>(1, 0.5));
  // Projection is the range of dot products over the box. The corners (0, 0), (2, 0), (0, 1) and
  // (2, 1) give 0, 2, -1 and 1, hence [-1, 2].
  EXPECT_EQ(b.project({1, -1}), box_t<1>(-1, 2));
}

TEST(Box, BoundingBoxesOfElementsAndLists)
{
  EXPECT_TRUE(bounding_box(std::vector<vec_t<2>>{}).empty());
  EXPECT_EQ(bounding_box(std::vector<vec_t<2>>{{1, 5}, {-1, 2}}), box2({-1, 2}, {1, 5}));
  EXPECT_TRUE(bounding_box(polys_t{}).empty());
  // A list holding one polygon without points is a different input from an empty list, and must
  // also leave the box empty.
  EXPECT_TRUE(bounding_box(polys_t{{}}).empty());
  EXPECT_EQ(bounding_box(polys_t{{{0, 0}, {1, 3}}, {{-2, 1}}}), box2({-2, 0}, {1, 3}));
  EXPECT_EQ(bounding_box(segment_t{{3, 0}, {1, 2}}), box2({1, 0}, {3, 2}));
  EXPECT_EQ(bounding_box(segment3_t{{3, 0, 1}, {1, 2, 0}}), box3({1, 0, 0}, {3, 2, 1}));
  EXPECT_EQ(bounding_box(triangle_t{{{0, 0, 0}, {1, -1, 0}, {0, 2, 3}}}), box3({0, -1, 0}, {1, 2, 3}));
  EXPECT_TRUE(bounding_box(std::vector<triangle_t>{}).empty());
  EXPECT_EQ(bounding_box(std::vector<tri_t<2>>{{{{0, 0}, {1, 0}, {0, 1}}}, {{{5, 5}, {5, 6}, {6, 5}}}}),
            box2({0, 0}, {6, 6}));
}

TEST(Box, TextForm)
{
  std::ostringstream out;
  out << box3({0, 1, 2}, {3, 4.5, 5});
  EXPECT_EQ(out.str(), "BOX [0,1,2] [3,4.5,5]");
}

TEST(Colors, ListAndFilters)
{
  ASSERT_EQ(all_colors.size(), 6u);
  EXPECT_EQ(all_colors[3], vec_t<3>(1, 1, 0));
  const std::vector<vec_t<3>> no_red = without_point(all_colors, {1, 0, 0});
  EXPECT_EQ(no_red, std::vector<vec_t<3>>(all_colors.begin() + 1, all_colors.end()));
  EXPECT_TRUE(list_contains({0, 1, 1}, all_colors));
  EXPECT_FALSE(list_contains({1, 0, 0}, no_red));
  // Membership is exact. The added 4e-16 is large enough to change the double 1, whereas 1e-16
  // alone would round back to it.
  EXPECT_FALSE(list_contains({0, 1, 1 + 1e-16 * 4}, all_colors));
}

TEST(GeomHelpers, PerpendicularPicksTheSmallestAxisLaterOnTies)
{
  struct Case {
    vec_t<3> v, expected;
  };
  const Case cases[] = {
    {{0, 2, 3}, {0, 3, -2}},   // x smallest: v x e_x
    {{2, 0, 3}, {-3, 0, 2}},   // y smallest: v x e_y
    {{2, 3, 0}, {3, -2, 0}},   // z smallest: v x e_z
    {{1, 1, 2}, {-2, 0, 1}},   // x and y tie: y
    {{1, 1, 1}, {1, -1, 0}},   // all tie: z
  };
  for (const Case& c : cases) {
    EXPECT_EQ(perpendicular(c.v), c.expected) << c.v;
    EXPECT_EQ(orthogonal(c.v), c.expected) << c.v;
    // Exact zero is expected because the two nonzero products cancel: for (0, 2, 3) they are 2 * 3
    // and 3 * -2.
    EXPECT_EQ(dot(perpendicular(c.v), c.v), 0.0);
  }
}

TEST(GeomHelpers, TriangleNormalAndFiniteness)
{
  EXPECT_EQ(triangle_normal({0, 0, 0}, {2, 0, 0}, {0, 3, 0}), vec_t<3>(0, 0, 1));
  // Collinear corners have a zero cross product that cannot be normalized, so callers get the
  // fixed unit vector (1, 0, 0) and not NaN.
  EXPECT_EQ(triangle_normal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), vec_t<3>(1, 0, 0));
  EXPECT_TRUE(is_finite(vec_t<3>(1, 2, 3)));
  EXPECT_FALSE(is_finite(vec_t<3>(1, INFINITY, 3)));
  EXPECT_FALSE(is_finite(vec_t<3>(NAN, 2, 3)));
  EXPECT_EQ(cross(vec_t<2>(1, 0), vec_t<2>(0, 1)), 1.0);
}

}  // namespace
}  // namespace kerfwork
