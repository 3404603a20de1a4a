#include "kerfwork/plate_joinery/dowel_joinery.h"

#include "kerfwork/base/error.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

std::shared_ptr<plate_set_t> set_of(const plates_t& plates) { return std::make_shared<plate_set_t>(plates); }

// An L of a floor and a wall standing on its left end, both 0.5 thick and
// `span` long along y; ids as given.
plates_t l_pair(int floor_id, int wall_id, double span)
{
  return {box_plate(floor_id, {0, 0, 0}, {5, span, 0.5}, 2), box_plate(wall_id, {0, 0, 0}, {0.5, span, 5}, 0)};
}

// The female (higher id of an L join) is cut back and drilled; the male is
// only drilled, by the same merged row of dowels.
TEST(DowelJoinery, FemaleByIdIsCutBack)
{
  for (bool floor_is_female : {false, true}) {
    SCOPED_TRACE(floor_is_female);
    const plates_t plates = floor_is_female ? l_pair(7, 3, 8) : l_pair(3, 7, 8);
    dowel_joinery_t joinery(set_of(plates));
    joinery.dowel_diameter = 0.1;
    joinery.dowel_length = 1.0;
    joinery.dowel_density = 0.0025;
    nonflat_joinery_t::meshes_t meshes;
    joinery.subtract(joinery.plate_set->joins.at(0), meshes);
    const plate_ptr female = plates[floor_is_female ? 0 : 1], male = plates[floor_is_female ? 1 : 0];
    ASSERT_EQ(meshes[female].size(), 2u);
    ASSERT_EQ(meshes[male].size(), 1u);
    EXPECT_EQ(meshes[female][1], meshes[male][0]);
    EXPECT_EQ(joinery.dowel_count, 1);
    // The cut-back is the overlap block.
    EXPECT_NEAR(meshes[female][0]->volume(), 8 * 0.5 * 0.5, 1e-9);
  }
}

// One dowel sits in the middle of the join, on the female's mid-plane,
// starting at the male's outer face and pointing into the female.
TEST(DowelJoinery, OneDowelInTheMiddle)
{
  const plates_t plates = l_pair(0, 1, 8);  // wall 1 is the female
  dowel_joinery_t joinery(set_of(plates));
  joinery.dowel_diameter = 0.1;
  joinery.dowel_length = 1.0;
  joinery.dowel_density = 0.0025;
  nonflat_joinery_t::meshes_t meshes;
  joinery.subtract(joinery.plate_set->joins.at(0), meshes);
  const polymesh_ptr row = meshes[plates[0]].at(0);
  const box_t<3> box = row->bounding_box();
  EXPECT_NEAR(box.center().y(), 4, 1e-9);
  EXPECT_NEAR(box.center().x(), 0.25, 1e-9);  // the wall's mid-plane
  EXPECT_NEAR(box.min.z(), 0, 1e-9);          // the floor's outer face
  EXPECT_NEAR(box.max.z(), 1, 1e-9);
  EXPECT_NEAR(box.max.y() - box.min.y(), 0.1, 1e-9);
  // A prism of the default 20 sides.
  EXPECT_NEAR(row->volume(), 20 / 2.0 * std::sin(2 * M_PI / 20) * 0.05 * 0.05, 1e-9);
}

// With 0.5-inch plates the margins at the ends decide: no room gives the
// warning, a dowel that reaches too little into the female or a female too
// thin for it fail.
TEST(DowelJoinery, RoomAndThickness)
{
  struct case_t {
    const char* name;
    double span, diameter, length;
    const char* error;  // empty: no error
    const char* log;
  };
  const case_t cases[] = {
    {"no room", 2, 0.5, 0.5, "",
     "warning: dowel_joinery_t: join has no room for any dowels\n"
     "  join has length 2\n"
     "  dowel centers should be at least 2.5*(dowel_diameter 0.5) = 1.25 from the ends for good measure\n"
     "  dowel centers should be at least .5*(dowel_diameter 0.5) + 1.05*(dowel_length 0.5 - male_height 0.5) = "
     "0.25 away from the ends to avoid collisions\n"
     "  length remaining for dowels = -0.5\n"},
    {"too thin", 4, 0.5, 0.5,
     "dowel_joinery_t: plate is too thin for dowels: female height 0.5 < 1.5 = 3*(dowel_diameter 0.5)", ""},
    {"too thick", 4, 0.1, 0.5,
     "dowel_joinery_t: plate is too thick for dowels: 0.4 = dowel_depth 0 + .8*(dowel_length 0.5) < 0.5", ""},
    {"runaway count", 4, 0.1, 1.0, "dowel_joinery_t: too many dowels on a join", ""},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    test::log_capture log;
    dowel_joinery_t joinery(set_of(l_pair(0, 1, c.span)));
    joinery.dowel_diameter = c.diameter;
    joinery.dowel_length = c.length;
    joinery.dowel_density = std::string(c.name) == "runaway count" ? 1e12 : 0.0025;
    nonflat_joinery_t::meshes_t meshes;
    std::string error;
    try {
      joinery.subtract(joinery.plate_set->joins.at(0), meshes);
    } catch (const data_error& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(log.text(), c.log);
  }
}

// A corner of two tees whose common stem is plate 0: the stem scores
// lowest and the lower id of the others keeps the block.
TEST(DowelJoinery, CornerOwnerAvoidsTheStem)
{
  test::log_capture quiet;
  const plate_ptr stem = box_plate(0, {0, 0, 0}, {1, 10, 10}, 0);
  const plate_ptr floor = box_plate(1, {-5, 0, 0}, {10, 10, 1}, 2);
  const plate_ptr back = box_plate(2, {-5, 0, 0}, {10, 1, 10}, 1);
  dowel_joinery_t joinery(set_of({stem, floor, back}));
  ASSERT_EQ(joinery.owner.size(), 1u);
  EXPECT_EQ(joinery.owner.begin()->second, floor);
}

}  // namespace
}  // namespace kerfwork::plate_joinery
