#include "kerfwork/plate_joinery/flat_joinery.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

TEST(FingerJoinery, CornersOfABoxBelongToTheirFirstPlate)
{
  auto set = std::make_shared<plate_set_t>(test::box_walls());
  const finger_joinery_t fingers(set);
  EXPECT_EQ(fingers.finger_count, 3);
  EXPECT_EQ(fingers.finger_width, 0);
  ASSERT_EQ(fingers.owner.size(), 8u);
  for (const plate_corner_ptr& corner : set->corners)
    EXPECT_EQ(fingers.owner.at(corner.get()), corner->plates[0]);
  for (const plate_join_ptr& join : set->joins) {
    EXPECT_TRUE(join->middles.empty());
    EXPECT_TRUE(fingers.supports(join));
  }
}

TEST(FingerJoinery, CrossingJoinOwnsItsEnds)
{
  // a (horizontal) and b (vertical) cross along y; the walls c0 and c1 close
  // both ends of the crossing.
  const plate_ptr a = box_plate(0, {0, 0, 4}, {10, 10, 5}, 2), b = box_plate(1, {4, 0, 0}, {5, 10, 10}, 0);
  const plate_ptr c0 = box_plate(2, {0, 0, 0}, {10, 1, 10}, 1), c1 = box_plate(3, {0, 9, 0}, {10, 10, 10}, 1);
  auto set = std::make_shared<plate_set_t>(plates_t{a, b, c0, c1});
  const finger_joinery_t fingers(set);
  plate_join_ptr crossing;
  for (const plate_join_ptr& join : set->joins)
    if (join->is_x())
      crossing = join;
  ASSERT_TRUE(crossing);
  ASSERT_TRUE(crossing->ends[0] && crossing->ends[1]);
  const plate_ptr start = fingers.notch_start(crossing);
  EXPECT_EQ(fingers.owner.at(crossing->ends[0]), start);
  EXPECT_EQ(fingers.owner.at(crossing->ends[1]), crossing->other(start.get()));
}

TEST(FingerJoinery, TwoCrossingsAtACornerAreRefused)
{
  // Three plates crossing each other in the middle of a box.
  auto set = std::make_shared<plate_set_t>(plates_t{box_plate(0, {0, 0, 4.5}, {10, 10, 5.5}, 2),
                                                    box_plate(1, {4.5, 0, 0}, {5.5, 10, 10}, 0),
                                                    box_plate(2, {0, 4.5, 0}, {10, 5.5, 10}, 1)});
  ASSERT_EQ(set->corners.size(), 1u);
  try {
    finger_joinery_t fingers(set);
    FAIL();
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "finger_joinery_t: multiple x joins incident on a corner");
  }
}

TEST(FlatParts, NumberedByAssemblyOrder)
{
  // Plates 0, 3, 1, 2; 3 leaves first, then 1 and 2 together, then 0: read
  // backwards, 0 goes in first and 3 second; 1 and 2 only move together and
  // are numbered on after them in plate order, each with a number of its own.
  plates_t plates;
  for (int id : {0, 3, 1, 2})
    plates.push_back(box_plate(id, {20.0 * id, 0, 0}, {20.0 * id + 10, 10, 1}, 2));
  const std::vector<assembly_step_t> steps = {{{3}, {1, 0, 0}}, {{1, 2}, {0, 1, 0}}, {{0}, {0, 0, 1}}};
  const auto parts = flat_joinery_t::parts(plates, 0.2, steps);
  ASSERT_EQ(parts.size(), 4u);
  const char* names[] = {"0", "1", "2", "3"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parts[i]->name, names[i]) << plates[i]->id;
    // Grown by half the kerf all round.
    EXPECT_NEAR(signed_area(parts[i]->polygons), 10.2 * 10.2, 1e-6);
  }
  // Without steps the plates are numbered in plate order.
  const auto unordered = flat_joinery_t::parts(plates, 0, {});
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(unordered[i]->name, names[i]);
}

TEST(FlatParts, OutlineMustStayInOnePiece)
{
  const plate_ptr square = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  auto islands = std::make_shared<plate_t>(*square);
  islands->polygons.push_back(test::box_outline(*square, {20, 0, 0}, {30, 10, 1}, 2));
  auto empty = std::make_shared<plate_t>(*square);
  empty->polygons.clear();
  struct case_t {
    plate_ptr plate;
    double kerf;
  };
  const case_t cases[] = {{islands, 0.1}, {empty, 0.1}};
  for (const case_t& c : cases) {
    try {
      flat_joinery_t::parts({c.plate}, c.kerf, {});
      ADD_FAILURE() << c.kerf;
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), "flat_joinery_t::parts: polygons are split into multiple components");
    }
  }
}

}  // namespace
}  // namespace kerfwork::plate_joinery
