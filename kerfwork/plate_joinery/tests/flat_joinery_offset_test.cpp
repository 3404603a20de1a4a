#include "kerfwork/base/error.h"
#include "kerfwork/geom/interval.h"
#include "kerfwork/geom/line_fitting.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/plate_joinery/flat_joinery.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

// The stretches of the line p + t d that lie in the plate's outline.
intervals_t along(const plate_t& plate, const vec_t<3>& p, const vec_t<3>& d)
{
  return polygon_line_intervals(plate.polygons, plate.to_frame(p), plate.to_frame(d));
}

// A plate of normal +e_axis with its bottom at `at` and the outline through
// the given 3-D points (any orientation).
plate_ptr outline_plate(int id, int axis, double at, double height, const std::vector<vec_t<3>>& points)
{
  const vec_t<3> n = test::unit_axis(axis);
  auto plate = std::make_shared<plate_t>(id, plane_t{at * n, n}, plane_axes(n), height, polys_t{});
  poly_t outline;
  for (const vec_t<3>& p : points)
    outline.push_back(plate->to_frame(p));
  if (signed_poly_area(outline) < 0)
    std::reverse(outline.begin(), outline.end());
  plate->polygons = {outline};
  return plate;
}

// Two plates in an L (one lying, one standing on its edge at x = 0), cut
// with three fingers along y.
std::shared_ptr<plate_set_t> finger_pair()
{
  auto set = std::make_shared<plate_set_t>(
      plates_t{box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), box_plate(1, {0, 0, 0}, {1, 10, 10}, 0)});
  finger_joinery_t(set).cut();
  return set;
}

TEST(FlatJoineryOffset, GrippingFingersOverlapByTheFitAndFreeEndsMove)
{
  // Along the middle of the fingers (x = z = 0.5): the two plates overlap by
  // the fit at each of the two finger boundaries (a negative fit leaves
  // gaps there), and the free ends at y = 0 and y = 10 move by the free
  // offset.
  struct case_t {
    double fit, free, overlap, covered;
  };
  const case_t cases[] = {
      {0.1, 0, 0.2, 10},
      {0.1, 0.25, 0.2, 10.5},
      {-0.1, 0, 0, 9.8},
      {0, -0.2, 0, 9.6},
  };
  const vec_t<3> p(0.5, 0, 0.5), d(0, 1, 0);
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fit << " " << c.free);
    auto set = finger_pair();
    const intervals_t a0 = along(*set->plates[0], p, d), b0 = along(*set->plates[1], p, d);
    ASSERT_EQ(a0.size() + b0.size(), 3u);
    finger_joinery_t(set).offset(c.fit, c.free);
    const intervals_t a = along(*set->plates[0], p, d), b = along(*set->plates[1], p, d);
    ASSERT_EQ(a.size(), a0.size());
    ASSERT_EQ(b.size(), b0.size());
    // The cut leaves 1e-5 of clearance at each finger side.
    EXPECT_NEAR(intervals_length(intervals_intersection(a, b)), c.overlap, 1e-4);
    EXPECT_NEAR(intervals_length(intervals_union(a, b)), c.covered, 1e-4);
    // The slot bottoms rest on the other plate's faces and stay: the slots
    // in the lying plate still end at x = 1, the ones in the standing plate
    // at z = 1.
    EXPECT_EQ(along(*set->plates[0], {1.01, 0, 0.5}, d).size(), 1u);
    EXPECT_EQ(along(*set->plates[0], {0.99, 0, 0.5}, d).size(), a0.size());
    EXPECT_EQ(along(*set->plates[1], {0.5, 0, 1.01}, d).size(), 1u);
    EXPECT_EQ(along(*set->plates[1], {0.5, 0, 0.99}, d).size(), b0.size());
  }
}

TEST(FlatJoineryOffset, PlatesThatDoNotTouchMoveOnlyTheirFreeFaces)
{
  struct case_t {
    double fit, free;
  };
  for (const case_t& c : {case_t{0.3, 0.2}, case_t{0, -0.5}, case_t{-1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.fit << " " << c.free);
    auto set = std::make_shared<plate_set_t>(
        plates_t{box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), box_plate(1, {20, 0, 0}, {30, 5, 2}, 2)});
    finger_joinery_t(set).offset(c.fit, c.free);
    const double g = 2 * c.free;
    EXPECT_NEAR(signed_area(set->plates[0]->polygons), (10 + g) * (10 + g), 1e-9);
    EXPECT_NEAR(signed_area(set->plates[1]->polygons), (10 + g) * (5 + g), 1e-9);
  }
}

TEST(FlatJoineryOffset, ConflictingContactsAreRefusedAndNoPlateChanges)
{
  // A standing plate with a slot open at y = 0, z in [4, 5]: one lying plate
  // fills the slot's full height over y in [0, 2.5] (the slot's sides must
  // grip it), a thinner one lies in it over [2.5, 5] touching only the
  // slot's upper side (which must then stay): the upper side cannot do
  // both.
  const plate_ptr slotted = outline_plate(0, 0, 0, 1,
                                          {{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 10}, {0, 0, 5}, {0, 5, 5},
                                           {0, 5, 4}, {0, 0, 4}});
  auto set = std::make_shared<plate_set_t>(plates_t{slotted, box_plate(1, {-5, 0, 4}, {6, 2.5, 5}, 2),
                                                    box_plate(2, {-5, 2.5, 4.5}, {6, 5, 5}, 2)});
  std::vector<polys_t> before;
  for (const plate_ptr& plate : set->plates)
    before.push_back(plate->polygons);
  try {
    finger_joinery_t(set).offset(0.1, 0.1);
    ADD_FAILURE();
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(),
                 "flat_joinery_t::offset: unable to find globally consistent set of offsets to get desired overlap");
  }
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(set->plates[i]->polygons, before[i]) << i;
}

TEST(FlatJoineryOffset, OffsetsThatAreNotNumbersAreRefused)
{
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct case_t {
    double fit, free;
  };
  for (const case_t& c : {case_t{nan, 0}, case_t{0, nan}, case_t{inf, 0}, case_t{0, -inf}}) {
    auto set = finger_pair();
    const polys_t before = set->plates[1]->polygons;
    try {
      finger_joinery_t(set).offset(c.fit, c.free);
      ADD_FAILURE() << c.fit << " " << c.free;
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), "flat_joinery_t::offset: offsets must be finite numbers");
    }
    EXPECT_EQ(set->plates[1]->polygons, before);
  }
}

TEST(FlatJoineryOffset, AFailureWhileWritingOutlinesLeavesEveryPlateAsItWas)
{
  // The second plate's outline is a square and a reversed square beside it:
  // its faces' normals cancel, so its mesh has no face along the plate's
  // normal and its new outline cannot be found. The first plate, which
  // would grow by the free offset, must not be left changed alone.
  const plate_ptr square = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  const plate_ptr broken = outline_plate(1, 0, 30, 1, {{30, 0, 0}, {30, 4, 0}, {30, 4, 4}, {30, 0, 4}});
  broken->plane.n = -broken->plane.n;
  broken->axes = plane_axes(broken->plane.n);
  poly_t reversed;
  for (const vec_t<3>& p : std::vector<vec_t<3>>{{30, 10, 0}, {30, 10, 4}, {30, 14, 4}, {30, 14, 0}})
    reversed.push_back(broken->to_frame(p));
  broken->polygons = {test::box_outline(*broken, {30, 0, 0}, {31, 4, 4}, 0), reversed};
  if (signed_poly_area(reversed) > 0)
    std::reverse(broken->polygons[1].begin(), broken->polygons[1].end());
  auto set = std::make_shared<plate_set_t>();
  set->plates = {square, broken};
  const polys_t before = square->polygons;
  try {
    finger_joinery_t(set).offset(0, 0.5);
    ADD_FAILURE();
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = face"), std::string::npos) << e.what();
  }
  EXPECT_EQ(square->polygons, before);
}

}  // namespace
}  // namespace kerfwork::plate_joinery
