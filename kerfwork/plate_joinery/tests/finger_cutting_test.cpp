#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/plate_joinery/flat_joinery.h"
#include "kerfwork/plate_joinery/join_geometry.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

// Whether the slab of the plate holds the point.
bool holds(const plate_t& plate, const vec_t<3>& p)
{
  const double h = dot(p - plate.plane.o, plate.plane.n);
  return h > 0 && h < plate.height && inside_polygons(plate.polygons, plate.to_frame(p));
}

int holders(const plates_t& plates, const vec_t<3>& p)
{
  return static_cast<int>(std::count_if(plates.begin(), plates.end(), [&](const plate_ptr& q) { return holds(*q, p); }));
}

plates_t copies(const plates_t& plates)
{
  plates_t result;
  for (const plate_ptr& plate : plates)
    result.push_back(std::make_shared<plate_t>(*plate));
  return result;
}

// The join between the plates of the two ids.
plate_join_ptr join_of(const plate_set_t& set, int a, int b)
{
  for (const plate_join_ptr& join : set.joins) {
    const auto plates = join->unique_plates();
    if (plates.size() == 2 && std::min(plates[0]->id, plates[1]->id) == std::min(a, b) &&
        std::max(plates[0]->id, plates[1]->id) == std::max(a, b))
      return join;
  }
  return nullptr;
}

struct finger_t {
  double lo;
  int keeper;  // index among the join's unique plates
};

// The fingers that subtract lays out on the join, from the rectangles it
// records: each rectangle is a finger the other plate keeps.
std::vector<finger_t> fingers_of(const finger_joinery_t& joinery, const plate_join_ptr& join)
{
  flat_joinery_t::cuts_t cuts;
  joinery.subtract(join, cuts);
  const auto plates = join->unique_plates();
  std::vector<finger_t> fingers;
  for (int h = 0; h < 2; ++h) {
    const vec_t<2> u = join_direction(join, plates[h]);
    for (const poly_t& rectangle : cuts[plates[h]]) {
      double lo = 1e300;
      for (const vec_t<2>& p : rectangle)
        lo = std::min(lo, dot(p, u));
      fingers.push_back({lo, 1 - h});
    }
  }
  std::sort(fingers.begin(), fingers.end(), [](const finger_t& a, const finger_t& b) { return a.lo < b.lo; });
  return fingers;
}

// After the cut every point of the solid belongs to exactly one plate.
void expect_partition(const plates_t& before, const plates_t& after)
{
  const box_t<3> box = [&] {
    box_t<3> b;
    for (const plate_ptr& plate : before)
      b.extend(plate->bounding_box());
    return b;
  }();
  int solid = 0;
  for (double x = box.min.x() + 0.23; x < box.max.x(); x += 0.5)
    for (double y = box.min.y() + 0.19; y < box.max.y(); y += 0.5)
      for (double z = box.min.z() + 0.27; z < box.max.z(); z += 0.5) {
        const vec_t<3> p(x, y, z);
        if (!holders(before, p)) {
          EXPECT_EQ(holders(after, p), 0) << p;
          continue;
        }
        ++solid;
        EXPECT_EQ(holders(after, p), 1) << p;
      }
  EXPECT_GT(solid, 0);
}

TEST(FingerCutting, EveryPointOfTheSolidStaysInExactlyOnePlate)
{
  // The six walls of a box, all corners full; and two plates crossing in a
  // box open at the top and bottom.
  const plate_ptr a = box_plate(0, {0, 0, 4}, {10, 10, 5}, 2), b = box_plate(1, {4, 0, 0}, {5, 10, 10}, 0);
  const plates_t crossing = {a, b, box_plate(2, {0, 0, 0}, {10, 1, 10}, 1), box_plate(3, {0, 9, 0}, {10, 10, 10}, 1)};
  struct case_t {
    const char* name;
    plates_t plates;
    int count;
    double width;
  };
  const case_t cases[] = {
      {"box", test::box_walls(), 3, 0},
      {"box, 0.7 wide", test::box_walls(), 0, 0.7},
      {"crossing", crossing, 3, 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const plates_t before = copies(c.plates);
    auto set = std::make_shared<plate_set_t>(c.plates);
    finger_joinery_t fingers(set);
    fingers.finger_count = c.count;
    fingers.finger_width = c.width;
    fingers.cut();
    expect_partition(before, set->plates);
    // Fingers and slots, mortises where a plate runs into another's face,
    // but every plate stays in one piece.
    for (const plate_ptr& plate : set->plates)
      EXPECT_EQ(std::count_if(plate->polygons.begin(), plate->polygons.end(),
                              [](const poly_t& poly) { return signed_poly_area(poly) > 0; }),
                1)
          << plate->id;
  }
}

TEST(FingerCutting, FingerCountsAndEndOwners)
{
  // The join of the box's walls 2 (y = 0) and 4 (z = 0) runs along x from 0
  // to 10; its end corners (at x in [0, 1] and [9, 10]) belong to walls 0
  // and 1, so neither end has an owner among its plates unless a case sets
  // one. Fingers fill [1, 9] between the corners.
  struct case_t {
    int count;
    double width;
    int owner0, owner1;  // -1: leave the corner's owner as it is
    int fingers, first, last;
  };
  const case_t cases[] = {
      {3, 0, -1, -1, 3, 0, 0},  // default count
      {1, 0, -1, -1, 3, 0, 0},  // raised to 3
      {2, 0, -1, -1, 3, 0, 0},
      {6, 0, -1, -1, 6, 0, 1},
      {0, 2, -1, -1, 4, 0, 1},    // 8 / 2
      {0, 1.5, -1, -1, 5, 0, 0},  // 5.33 rounds down
      {0, 3.2, -1, -1, 3, 0, 0},  // 2.5 rounds up to 3
      {0, 5, -1, -1, 3, 0, 0},    // 1.6 rounds to 2, raised to 3
      {3, 0, 1, 0, 4, 1, 0},      // owners differ: one more finger
      {3, 0, 0, 1, 4, 0, 1},
      {3, 0, 1, 1, 3, 1, 1},  // same owner at both ends
      {3, 0, -1, 1, 3, 1, 1},  // only the high end owned: counted back from it
      {4, 0, -1, 0, 4, 1, 0},
      {3, 0, 1, -1, 3, 1, 1},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.width << " " << c.owner0 << " " << c.owner1);
    auto set = std::make_shared<plate_set_t>(test::box_walls());
    finger_joinery_t joinery(set);
    joinery.finger_count = c.count;
    joinery.finger_width = c.width;
    const plate_join_ptr join = join_of(*set, 2, 4);
    ASSERT_TRUE(join && join->ends[0] && join->ends[1]);
    const auto plates = join->unique_plates();
    if (c.owner0 >= 0)
      joinery.owner[join->ends[0]] = plates[c.owner0];
    if (c.owner1 >= 0)
      joinery.owner[join->ends[1]] = plates[c.owner1];
    const std::vector<finger_t> fingers = fingers_of(joinery, join);
    ASSERT_EQ(static_cast<int>(fingers.size()), c.fingers);
    EXPECT_EQ(fingers.front().keeper, c.first);
    EXPECT_EQ(fingers.back().keeper, c.last);
    for (std::size_t k = 1; k < fingers.size(); ++k)
      EXPECT_NE(fingers[k].keeper, fingers[k - 1].keeper) << k;
    // The end fingers reach through the corners, the others share the
    // stretch between them evenly.
    const box_t<1> between = join_interval(join);
    EXPECT_NEAR(between.max.x() - between.min.x(), 8, 1e-9);
    EXPECT_NEAR(fingers.front().lo, join->box.min.x(), 0.002);
    for (std::size_t k = 1; k < fingers.size(); ++k)
      EXPECT_NEAR(fingers[k].lo, between.min.x() + 8.0 * k / c.fingers, 1e-9) << k;
  }
}

TEST(FingerCutting, CrossingJoinIsTwoHalvesStartingWithTheNotchPlate)
{
  const plate_ptr a = box_plate(0, {0, 0, 4}, {10, 10, 5}, 2), b = box_plate(1, {4, 0, 0}, {5, 10, 10}, 0);
  auto set = std::make_shared<plate_set_t>(
      plates_t{a, b, box_plate(2, {0, 0, 0}, {10, 1, 10}, 1), box_plate(3, {0, 9, 0}, {10, 10, 10}, 1)});
  for (int count : {3, 8}) {
    finger_joinery_t joinery(set);
    joinery.finger_count = count;
    const plate_join_ptr join = join_of(*set, 0, 1);
    ASSERT_TRUE(join && join->is_x());
    const std::vector<finger_t> fingers = fingers_of(joinery, join);
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_EQ(join->unique_plates()[fingers[0].keeper], joinery.notch_start(join));
    const box_t<1> between = join_interval(join);
    EXPECT_NEAR(fingers[1].lo, (between.min.x() + between.max.x()) / 2, 1e-9);
  }
}

TEST(FingerCutting, SingleCornerJoinGoesWholeToTheCornerOwner)
{
  // The join of walls 2 and 4 shortened to its first corner: both its ends
  // are that corner. Its owner keeps its outline exactly; the other wall
  // loses the corner's square; no other plate changes.
  auto set = std::make_shared<plate_set_t>(test::box_walls());
  finger_joinery_t joinery(set);
  const plate_join_ptr whole = join_of(*set, 2, 4);
  ASSERT_TRUE(whole && whole->ends[0]);
  auto single = std::make_shared<plate_join_t>(*whole);
  single->box = box_t<1>(0, 1);
  single->ends = {whole->ends[0], whole->ends[0]};
  ASSERT_TRUE(single->is_single_corner());
  const auto plates = single->unique_plates();
  for (int keeper = 0; keeper < 2; ++keeper) {
    SCOPED_TRACE(keeper);
    for (const plate_ptr& plate : set->plates)
      plate->polygons = test::box_walls()[plate->id]->polygons;
    const plates_t before = copies(set->plates);
    joinery.owner[single->ends[0]] = plates[keeper];
    joinery.finger_count = 0;  // ignored on a single corner
    set->joins = {single};
    joinery.cut();
    for (const plate_ptr& plate : set->plates) {
      if (plate == plates[1 - keeper])
        EXPECT_NEAR(signed_area(plate->polygons), 99, 1e-4);
      else
        EXPECT_EQ(plate->polygons, before[plate->id]->polygons) << plate->id;
    }
  }
}

TEST(FingerCutting, RunawayOrMissingFingerSizesAreRefusedBeforeAnyCut)
{
  struct case_t {
    int count;
    double width;
    const char* message;
  };
  const char* missing = "finger_joinery: one of finger_count and finger_width must be nonzero";
  const char* runaway = "finger_joinery: too many fingers on a join";
  const case_t cases[] = {
      {0, 0, missing},
      {0, 1e-9, runaway},
      {0, std::numeric_limits<double>::quiet_NaN(), runaway},
      {2000000000, 0, runaway},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.width);
    auto set = std::make_shared<plate_set_t>(test::box_walls());
    const plates_t before = copies(set->plates);
    finger_joinery_t joinery(set);
    joinery.finger_count = c.count;
    joinery.finger_width = c.width;
    try {
      joinery.cut();
      ADD_FAILURE();
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(set->plates[i]->polygons, before[i]->polygons) << i;
  }
}

}  // namespace
}  // namespace kerfwork::plate_joinery
