#include "kerfwork/plate_joinery/dovetail_joinery.h"

#include "kerfwork/base/error.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

std::shared_ptr<plate_set_t> set_of(const plates_t& plates) { return std::make_shared<plate_set_t>(plates); }

plate_join_ptr join_of(const plate_set_t& set, int id0, int id1)
{
  for (const plate_join_ptr& join : set.joins) {
    const auto plates = join->unique_plates();
    if (plates.size() == 2 && ((plates[0]->id == id0 && plates[1]->id == id1) ||
                               (plates[0]->id == id1 && plates[1]->id == id0)))
      return join;
  }
  return nullptr;
}

TEST(DovetailJoinery, Refusals)
{
  struct case_t {
    const char* name;
    plates_t plates;
    const char* message;
  };
  const case_t cases[] = {
      {"three crossings",
       {box_plate(0, {0, 0, 4.5}, {10, 10, 5.5}, 2), box_plate(1, {4.5, 0, 0}, {5.5, 10, 10}, 0),
        box_plate(2, {0, 4.5, 0}, {10, 5.5, 10}, 1)},
       "dovetail_joinery_t: multiple x joins incident on a corner"},
      // a and b cross along y; c stands on a beside b, in the middle of the
      // crossing.
      {"corner inside a crossing",
       {box_plate(0, {0, 0, 4}, {10, 10, 5}, 2), box_plate(1, {4, 0, 0}, {5, 10, 10}, 0),
        box_plate(2, {4, 4, 4}, {10, 5, 10}, 1)},
       "dovetail_joinery_t: x join has an interior corner"},
  };
  for (const case_t& c : cases) {
    try {
      dovetail_joinery_t dovetails(set_of(c.plates));
      ADD_FAILURE() << c.name;
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
}

TEST(DovetailJoinery, LongestTeeKeepsItsDovetail)
{
  // Three plates meeting at a corner, each passing through the next: three
  // tees. The tee of plates 0 and 1 is the longest (12 against 10).
  const auto set = set_of({box_plate(0, {-5, 0, 0}, {10, 12, 1}, 2), box_plate(1, {0, -5, 0}, {1, 12, 10}, 0),
                           box_plate(2, {0, 0, -5}, {10, 1, 10}, 1)});
  ASSERT_EQ(set->corners.size(), 1u);
  const dovetail_joinery_t dovetails(set);
  const plate_join_ptr kept = join_of(*set, 0, 1), skipped1 = join_of(*set, 1, 2), skipped2 = join_of(*set, 0, 2);
  ASSERT_TRUE(kept && skipped1 && skipped2);
  for (const plate_join_ptr& tee : {kept, skipped1, skipped2})
    EXPECT_TRUE(tee->is_t());
  EXPECT_FALSE(dovetails.skip.count(kept.get()));
  EXPECT_TRUE(dovetails.skip.count(skipped1.get()));
  EXPECT_TRUE(dovetails.skip.count(skipped2.get()));
  EXPECT_EQ(dovetails.owner.at(set->corners[0].get()), kept);
  EXPECT_TRUE(dovetails.supports(kept));
  EXPECT_EQ(dovetails.tail_slope, 7.0);
  EXPECT_EQ(dovetails.tail_count, 2);
}

TEST(DovetailJoinery, TailPlateOfAnLJoin)
{
  // Plates 2 (horizontal) and 4 (standing on its left end) meet in an L;
  // plate 0, standing further right, makes 2 the through plate of a tee.
  const plate_ptr floor = box_plate(2, {0, 0, 0}, {20, 10, 1}, 2), wall = box_plate(4, {0, 0, 0}, {1, 10, 10}, 0);
  const plate_ptr post = box_plate(0, {15, 0, 0}, {16, 10, 10}, 0);
  struct case_t {
    plates_t plates;
    int tails;
  };
  const case_t cases[] = {{{floor, wall}, 2}, {{floor, wall, post}, 4}};
  for (const case_t& c : cases) {
    const auto set = set_of(c.plates);
    const dovetail_joinery_t dovetails(set);
    const plate_join_ptr l = join_of(*set, 2, 4);
    ASSERT_TRUE(l && l->is_l());
    EXPECT_EQ(dovetails.tail_plates.at(l.get())->id, c.tails) << c.plates.size();
  }
}

TEST(DovetailJoinery, BoxCornersGoToTheirFemales)
{
  const auto set = set_of(test::box_walls());
  const dovetail_joinery_t dovetails(set);
  EXPECT_TRUE(dovetails.skip.empty());
  EXPECT_EQ(dovetails.tail_plates.size(), 12u);
  for (const plate_corner_ptr& corner : set->corners) {
    const auto owner = std::dynamic_pointer_cast<plate_t>(dovetails.owner.at(corner.get()));
    ASSERT_TRUE(owner);
    // The owner is female in at least one of the corner's joins.
    int female = 0;
    for (const plate_join_ptr& join : corner->joins)
      female += join->plates.contains(owner.get()) && dovetails.tail_plates.at(join.get()) != owner;
    EXPECT_GE(female, 1);
  }
}

}  // namespace
}  // namespace kerfwork::plate_joinery
