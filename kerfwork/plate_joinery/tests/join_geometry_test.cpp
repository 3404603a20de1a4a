#include "kerfwork/plate_joinery/join_geometry.h"

#include "kerfwork/base/error.h"
#include "kerfwork/plate_joinery/joinery.h"
#include "kerfwork/plate_joinery/plate_joins.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

void expect_error(const std::function<void()>& call, const std::string& text)
{
  try {
    call();
    ADD_FAILURE() << "no error, expected " << text;
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
  }
}

// A horizontal plate a (z in [0, 1]) and a vertical plate b (normal x) on
// its left end, 10 deep in y: an L join along y.
struct l_join_t {
  plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  plate_ptr b = box_plate(1, {0, 0, 0}, {1, 10, 10}, 0);
  plate_join_ptr join;
  l_join_t()
  {
    std::vector<plate_join_ptr> joins;
    find_plate_joins(joins, a, b);
    join = joins.at(0);
  }
};

TEST(JoinGeometry, StripIsTheOtherPlate)
{
  const l_join_t l;
  EXPECT_EQ(join_direction(l.join, l.a), l.a->to_frame({0, 1, 0}));
  // In a's frame, b occupies one unit across the join (x in [0, 1]).
  const box_t<1> strip = join_strip(l.join, l.a);
  EXPECT_NEAR(strip.max.x() - strip.min.x(), 1, 1e-12);
  const vec_t<2> d = join_direction(l.join, l.a);
  const vec_t<2> inside = 5.0 * d + (strip.min.x() + 0.5) * vec_t<2>(-d.y(), d.x());
  EXPECT_NEAR(dot(l.a->bottom_point(inside), {1, 0, 0}), 0.5, 1e-12);

  const plate_ptr stranger = box_plate(2, {0, 0, 0}, {10, 1, 10}, 1);
  expect_error([&] { join_strip(l.join, stranger); }, "join_strip: invalid join detected");
  auto lonely = std::make_shared<plate_join_t>(*l.join);
  lonely->plates = {{l.a, nullptr, l.a, nullptr}};
  EXPECT_TRUE(join_strip(lonely, l.a).empty());
}

TEST(JoinGeometry, PlateEnds)
{
  const l_join_t l;
  const vec_t<2> d = join_direction(l.join, l.a);
  const box_t<1> strip = join_strip(l.join, l.a);
  const box_t<2> box({l.join->box.min.x(), strip.min.x()}, {l.join->box.max.x(), strip.max.x()});
  // Along the join a ends at both ends (y = 0, 10); across it ends beyond b
  // (x < 0) and continues on the other side.
  const bool ends_towards_minus_x = plate_ends(l.join, l.a, {-1, 0, 0});
  EXPECT_TRUE(ends_towards_minus_x);
  EXPECT_FALSE(plate_ends(l.join, l.a, {1, 0, 0}));
  EXPECT_TRUE(plate_ends(l.join, l.a, {0, 1, 0}));
  EXPECT_TRUE(plate_ends(l.join, l.a, {0, -1, 0}));
  EXPECT_TRUE(plate_ends(l.a, d, box, {1, 0}));
  expect_error([&] { plate_ends(l.a, d, box, {1, 1}); }, "sqr_len(direction)==1");
  expect_error([&] { plate_ends(l.join, l.a, normalized(vec_t<3>(1, 1, 0))); }, "plate_ends: invalid direction");
  expect_error([&] { plate_ends(l.join, l.a, {2, 0, 0}); }, "abs(sqr_len(direction)-1) < 1e-8");
  // An empty box stands for its centre, the frame's origin, here on an edge
  // of c: just beyond it towards -y c ends, towards +y it does not.
  const plate_ptr c = box_plate(5, {-5, 0, 0}, {5, 10, 1}, 2);
  EXPECT_TRUE(plate_ends(c, {1, 0}, box_t<2>(), {0, 1}));
  EXPECT_FALSE(plate_ends(c, {1, 0}, box_t<2>(), {0, -1}));
}

TEST(JoinGeometry, ExtendToPlateEnds)
{
  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 2}, 2);
  const vec_t<2> d = normalized(a->to_frame({0, 1, 0}));
  // In the join frame of d the plate spans along (y) 0..10 and across some
  // 10 wide range; find it from a corner.
  const vec_t<2> origin = a->to_frame({0, 0, 0});
  const double along0 = dot(origin, d), across0 = cross(d, origin);
  const double across_lo = std::min(across0, across0 + cross(d, a->to_frame({10, 0, 0}) - origin));
  const box_t<2> middle({along0 + 4, across_lo + 4}, {along0 + 6, across_lo + 6});
  EXPECT_EQ(extend_to_plate_ends(a, d, middle), middle);
  const box_t<2> through({along0, across_lo + 4}, {along0 + 10, across_lo + 6});
  const box_t<2> grown = extend_to_plate_ends(a, d, through);
  EXPECT_NEAR(grown.min.x(), through.min.x() - 0.002, 1e-12);
  EXPECT_NEAR(grown.max.x(), through.max.x() + 0.002, 1e-12);
  EXPECT_EQ(grown.min.y(), through.min.y());
  EXPECT_EQ(grown.max.y(), through.max.y());
}

TEST(JoinGeometry, DovetailTail)
{
  struct case_t {
    double slope;
    double narrow;  // width of the narrow end
  };
  // along [0, 10], across [0, 2], wide end 0.7 of 10, least narrow end 0.3.
  // A steep inset (slope 0.5, 0.1) turns the narrow end over; it is held
  // at the least width, centred.
  const case_t cases[] = {{1e7, 7.0}, {7, 7.0 - 2 * 2.0 / 7}, {1, 3.0}, {0.5, 3.0}, {0.1, 3.0}};
  for (const case_t& c : cases) {
    const poly_t tail = dovetail_tail({1, 0}, box_t<1>(0, 10), box_t<1>(0, 2), c.slope, 0.7, 0.3, 1.0);
    ASSERT_EQ(tail.size(), 4u);
    EXPECT_NEAR(tail[1].x() - tail[0].x(), c.narrow, 1e-6) << c.slope;
    EXPECT_NEAR(tail[2].x() - tail[3].x(), 7, 1e-12);
    EXPECT_NEAR(tail[0].y(), 0, 1e-12);
    EXPECT_NEAR(tail[2].y(), 2, 1e-12);
    EXPECT_NEAR(tail[0].x() + tail[1].x(), 10, 1e-12);  // centred
  }
  // Turned with the direction.
  const poly_t turned = dovetail_tail({0, 1}, box_t<1>(0, 10), box_t<1>(0, 2), 7, 0.7, 0.3, 0.5);
  EXPECT_NEAR(turned[0].x(), 0, 1e-12);
  EXPECT_NEAR(turned[2].x(), -1, 1e-12);
}

TEST(JoinGeometry, IntervalAndSegments)
{
  // A join along x over [0, 10] with corners of the given x stretches.
  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 1, 10}, 1), b = box_plate(1, {0, 0, 0}, {10, 10, 1}, 2);
  plate_corner_t low, middle, high;
  low.plates = {a, b, box_plate(2, {0, 0, 0}, {1, 10, 10}, 0)};
  middle.plates = {a, b, box_plate(3, {4, 0, 0}, {5, 10, 10}, 0)};
  high.plates = {a, b, box_plate(4, {9, 0, 0}, {10, 10, 10}, 0)};
  auto join = std::make_shared<plate_join_t>();
  join->axis = {1, 0, 0};
  join->box = box_t<1>(0, 10);
  join->plates = {{nullptr, b, a, nullptr}};

  EXPECT_EQ(join_interval(join), box_t<1>(0, 10));
  EXPECT_EQ(join_segments(join), std::vector<box_t<1>>{box_t<1>(0, 10)});
  join->ends = {&low, &high};
  EXPECT_EQ(join_interval(join), box_t<1>(1, 9));
  EXPECT_EQ(join_segments(join), std::vector<box_t<1>>{box_t<1>(1, 9)});
  join->middles = {&middle};
  EXPECT_EQ(join_segments(join), (std::vector<box_t<1>>{box_t<1>(1, 4), box_t<1>(5, 9)}));

  auto corner = std::make_shared<plate_corner_t>(low);
  corner->joins = {join};
  const poly_t square = corner_box(corner, a);
  ASSERT_EQ(square.size(), 4u);
  for (const vec_t<2>& p : square) {
    const vec_t<3> x = a->bottom_point(p);
    EXPECT_GE(x.x(), -1e-12);
    EXPECT_LE(x.x(), 1 + 1e-12);
    EXPECT_GE(x.z(), -1e-12);
    EXPECT_LE(x.z(), 1 + 1e-12);
  }
  EXPECT_NEAR(std::abs(signed_poly_area(square)), 1, 1e-12);
  corner->joins.clear();
  expect_error([&] { corner_box(corner, a); }, "corner_box: no join found");

  const plate_ptr copy = plate_with_polygons(a, {});
  EXPECT_EQ(copy->id, 0);
  EXPECT_EQ(copy->plane.o, a->plane.o);
  EXPECT_EQ(copy->axes, a->axes);
  EXPECT_TRUE(copy->polygons.empty());
}

// Plate a horizontal (z in [4, 5]) over y in [a_lo, a_hi], plate b vertical
// (x in [4, 5]) over y in [0, 10]: a crossing join along +y.
struct cross_t {
  std::shared_ptr<plate_set_t> set;
  plate_join_ptr join;
  cross_t(double a_lo, double a_hi, double b_lo = 0, double b_hi = 10)
  {
    set = std::make_shared<plate_set_t>(
        plates_t{box_plate(0, {0, a_lo, 4}, {10, a_hi, 5}, 2), box_plate(1, {4, b_lo, 0}, {5, b_hi, 10}, 0)});
    join = set->joins.at(0);
  }
};

TEST(JoinGeometry, NotchStart)
{
  struct case_t {
    double a_lo, a_hi, b_lo, b_hi;
    double join_lo;  // the join's low end, when it starts later than found
    int start;       // plate id, or -1 for an error
  };
  const case_t cases[] = {
      {0, 12, 0, 10, 0, 1},   // a continues past the high end: b opens there
      {-2, 10, 0, 10, 0, 0},  // a continues past the low end
      {0, 10, 0, 12, 0, 0},
      {0, 10, -2, 10, 0, 1},
      {-2, 12, 0, 10, 0, -1},  // a continues on both sides
      {0, 10, 0, 10, 1, -1},   // both continue past the low end
  };
  for (const case_t& c : cases) {
    const cross_t x(c.a_lo, c.a_hi, c.b_lo, c.b_hi);
    ASSERT_TRUE(x.join->is_x());
    x.join->box.min[0] = std::max(x.join->box.min.x(), c.join_lo);
    const joinery_t joinery(x.set);
    if (c.start < 0) {
      EXPECT_THROW(joinery.notch_start(x.join), data_error);
      continue;
    }
    EXPECT_EQ(joinery.notch_start(x.join)->id, c.start) << c.a_lo << " " << c.a_hi << " " << c.b_lo << " " << c.b_hi;
  }

  // Both end at both ends: the fixed direction decides, alike for a copy
  // of the set and for the opposite direction.
  const cross_t both(0, 10);
  const joinery_t joinery(both.set);
  EXPECT_EQ(joinery.generic_direction, vec_t<3>(11, 13, 17));
  const int first = joinery.notch_start(both.join)->id;
  const auto copy = both.set->copy();
  EXPECT_EQ(joinery_t(copy).notch_start(copy->joins[0])->id, first);
  joinery_t reversed(both.set);
  reversed.generic_direction = -reversed.generic_direction;
  EXPECT_EQ(reversed.notch_start(both.join)->id, first);

  auto t = std::make_shared<plate_join_t>(*both.join);
  t->plates[3] = nullptr;
  expect_error([&] { joinery.notch_start(t); }, "!join->is_split() && join->is_x()");
}

TEST(JoinGeometry, GroupCenter)
{
  const polymesh_ptr a = test::make_polymesh(test::cube()), b = test::make_polymesh(test::cube(1, {2, 0, 0}));
  const std::unordered_map<polymesh_ptr, vec_t<3>> centers = {{a, {0.5, 0.5, 0.5}}, {b, {2.5, 0.5, 0.5}}};
  EXPECT_EQ(group_center({a, b}, {{a, 1}, {b, 3}}, centers), vec_t<3>(2, 0.5, 0.5));
  EXPECT_EQ(group_center({a, b}, {{a, 0}, {b, 0}}, centers), vec_t<3>(0, 0, 0));
  EXPECT_EQ(group_center({}, {}, {}), vec_t<3>(0, 0, 0));
}

}  // namespace
}  // namespace kerfwork::plate_joinery
