#include "kerfwork/slicer/clearance.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace kerfwork::slicer {
namespace {

using test::square;

TEST(HalfBoxScale, GrowsUntilTheOutlineOrATakenBox)
{
  // The square [0, 10]^2; half boxes from (5, 2) growing along +y, 2 long
  // and 1 to each side per unit of scale.
  const auto outline = polygon_segment_tree({square(0, 0, 10, 10)});
  const vec_t<2> anchor(5, 2), up(0, 1), extents(2, 1);
  EXPECT_EQ(half_box_scale(*outline, anchor, up, extents, 1), 1);  // nothing near
  // The top edge at 8 along the axis is 4 units away; the side edges at 5.
  EXPECT_DOUBLE_EQ(half_box_scale(*outline, anchor, up, extents, 100), 4);
  // Behind the anchor does not count: the bottom edge is ignored.
  EXPECT_DOUBLE_EQ(half_box_scale(*outline, anchor, -up, extents, 100), 1);
  // Sideways the nearer wall decides: x = 9 is 4 away across, 2 = 4 / 2 along.
  EXPECT_DOUBLE_EQ(half_box_scale(*outline, {9, 5}, up, extents, 100), 1);

  const std::vector<box_t<2>> taken = {box_t<2>({4, 5}, {6, 6})};
  EXPECT_DOUBLE_EQ(half_box_scale(*outline, anchor, up, extents, 100, taken), 1.5);
  EXPECT_EQ(half_box_scale(*outline, anchor, up, extents, 100, {box_t<2>({4, 1}, {6, 3})}), 0);
  // A box behind the anchor only counts with its front part at u = 0.
  EXPECT_DOUBLE_EQ(half_box_scale(*outline, anchor, up, extents, 100, {box_t<2>({8, 0}, {9, 1})}), 3);
  try {
    half_box_scale(*outline, anchor, normalized(vec_t<2>(1, 1)), extents, 100, taken);
    FAIL() << "diagonal axis accepted";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = abs(axis.x)+abs(axis.y)==1"), std::string::npos);
  }
}

// The walls given as the segments near a box, taken from two trees, size the
// half box exactly as one tree of all of them does, on random segments.
TEST(HalfBoxScale, SegmentsNearABoxActAsOneTreeOfThem)
{
  std::mt19937 random(3);
  std::uniform_real_distribution<double> coordinate(0, 10), step(-1, 1);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<segment_t> first, second;
    for (int i = 0; i < 40; ++i) {
      const vec_t<2> p(coordinate(random), coordinate(random));
      (i % 3 ? first : second).push_back({p, p + vec_t<2>(step(random), step(random))});
    }
    std::vector<segment_t> all = first;
    all.insert(all.end(), second.begin(), second.end());
    const abb_tree_t<2, 1> one(all), a(first), b(second);
    const segments_near_t near = [&](const box_t<2>& q, std::vector<segment_t>& out) {
      std::vector<const abb_leaf_t<2, 1>*> leaves;
      a.query_box(q, leaves);
      b.query_box(q, leaves);
      for (const auto* leaf : leaves)
        out.push_back(leaf->element);
    };
    const vec_t<2> anchor(coordinate(random), coordinate(random));
    const double angle = 2 * std::numbers::pi * coordinate(random) / 10;
    const vec_t<2> axis(std::cos(angle), std::sin(angle)), extents(1.5, 0.4);
    for (const double limit : {0.5, 2.0, 20.0})
      ASSERT_EQ(half_box_scale(near, anchor, axis, extents, limit), half_box_scale(one, anchor, axis, extents, limit))
        << trial << " " << limit;
  }
}

TEST(PartContaining, FirstPartHoldingThePoint)
{
  std::vector<std::shared_ptr<part_t>> parts;
  for (const poly_t& p : {square(0, 0, 1, 1), square(2, 0, 5, 3), square(2, 0, 4, 2)}) {
    parts.push_back(std::make_shared<part_t>(4.0, 0.002));
    parts.back()->install_polygon(p, {0, 0, 1}, 0);
  }
  EXPECT_EQ(part_containing(parts, {3, 1}), parts[1]);
  EXPECT_EQ(part_containing(parts, {0.5, 0.5}), parts[0]);
  try {
    part_containing(parts, {7, 7});
    FAIL() << "no exception";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "part_containing: no part found");
  }
}

}  // namespace
}  // namespace kerfwork::slicer
