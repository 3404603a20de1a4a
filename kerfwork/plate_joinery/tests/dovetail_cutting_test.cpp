#include "kerfwork/plate_joinery/dovetail_joinery.h"

#include "kerfwork/base/error.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

std::shared_ptr<plate_set_t> set_of(const plates_t& plates) { return std::make_shared<plate_set_t>(plates); }

// Every edge has its twin and every face is reachable from the first: one
// closed shell.
void expect_closed_shell(const polymesh_t& mesh)
{
  for (auto* e : mesh.edges)
    ASSERT_NE(e->opposite, nullptr);
  std::vector<const polymesh_t::face_t*> seen{mesh.faces.empty() ? nullptr : *mesh.faces.begin()};
  std::set<const polymesh_t::face_t*> reached(seen.begin(), seen.end());
  while (!seen.empty()) {
    const polymesh_t::face_t* f = seen.back();
    seen.pop_back();
    for (auto* e : mesh.edges)
      if (e->face == f && reached.insert(e->opposite->face).second)
        seen.push_back(e->opposite->face);
  }
  EXPECT_EQ(reached.size(), mesh.faces.size());
}

// An L of a floor (id 0, 1 thick, [0, 10] wide) and a wall standing on its
// left end, `thick` thick, both running `span` along y: the floor carries
// the two tails, the wall their sockets. A tail is 0.7 of its slot s wide
// at the wide end and narrows by 1/7 of the depth on each side, but never
// below 0.3 s.
TEST(DovetailCutting, ThroughDovetailsOfAnLJoin)
{
  struct case_t {
    const char* name;
    double span, thick;
    double narrow;  // narrow end as a fraction of the slot
  };
  const case_t cases[] = {
    {"sloped sides", 10, 1, 0.7 - 2.0 / 7 / 5},
    {"neck held", 2, 2, 0.3},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    test::log_capture quiet;
    const plate_ptr floor = box_plate(0, {0, 0, 0}, {10, c.span, 1}, 2);
    const plate_ptr wall = box_plate(1, {0, 0, 0}, {c.thick, c.span, 10}, 0);
    dovetail_joinery_t joinery(set_of({floor, wall}));
    ASSERT_EQ(joinery.tail_plates.size(), 1u);
    ASSERT_EQ(joinery.tail_plates.begin()->second, floor);
    const auto pieces = joinery.cut();
    ASSERT_EQ(pieces.size(), 2u);
    const double slot = c.span / 2, tails = 2 * (0.7 + c.narrow) / 2 * slot * c.thick;
    const double overlap = c.span * c.thick;
    EXPECT_NEAR(pieces[0]->volume(), floor->mesh()->volume() - overlap + tails, 0.05);
    EXPECT_NEAR(pieces[1]->volume(), wall->mesh()->volume() - tails, 0.05);
    for (const polymesh_ptr& piece : pieces)
      expect_closed_shell(*piece);
    EXPECT_EQ(pieces[0]->tag, 0);
    EXPECT_EQ(pieces[1]->tag, 1);
  }
}

// A wall (stem, id 1) standing in a floor (through plate, id 0). The key,
// half the floor deep, narrows from 0.7 of the wall's thickness by 1/7 of
// its depth on each side; the floor loses it as a groove and the wall keeps
// it. A wall stopping short of both floor edges could never slide out.
TEST(DovetailCutting, SlidingKeyOfATee)
{
  test::log_capture quiet;
  const plate_ptr floor = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  const plate_ptr wall = box_plate(1, {4, 0, 0}, {5, 10, 10}, 0);
  const auto pieces = dovetail_joinery_t(set_of({floor, wall})).cut();
  ASSERT_EQ(pieces.size(), 2u);
  const double key = (0.7 + 0.7 - 2 * 0.5 / 7) / 2 * 0.5 * 10;
  EXPECT_NEAR(pieces[0]->volume(), 100 - key, 0.05);
  EXPECT_NEAR(pieces[1]->volume(), 100 - 10 + key, 0.05);
  for (const polymesh_ptr& piece : pieces)
    expect_closed_shell(*piece);

  const plate_ptr inner = box_plate(1, {4, 2, 0}, {5, 8, 10}, 0);
  try {
    dovetail_joinery_t(set_of({floor, inner})).cut();
    ADD_FAILURE() << "no error";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "dovetail_joinery_t: T join doesn't reach the end of both plates in at least one direction");
  }
}

// A skipped tee is a plain housing: the stem loses the whole overlap block
// and the through plate keeps it.
TEST(DovetailCutting, SkippedTeeIsAHousing)
{
  test::log_capture quiet;
  const plate_ptr floor = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  const plate_ptr wall = box_plate(1, {4, 0, 0}, {5, 10, 10}, 0);
  dovetail_joinery_t joinery(set_of({floor, wall}));
  joinery.skip.insert(joinery.plate_set->joins.at(0).get());
  const auto pieces = joinery.cut();
  EXPECT_NEAR(pieces[0]->volume(), 100, 0.05);
  EXPECT_NEAR(pieces[1]->volume(), 90, 0.05);
}

// Crossing plates each lose one half of the crossing, notch_start's plate
// the upper half along the axis.
TEST(DovetailCutting, HalfLapOfACrossing)
{
  test::log_capture quiet;
  const plate_ptr flat = box_plate(0, {0, 0, 4.5}, {10, 10, 5.5}, 2);
  const plate_ptr upright = box_plate(1, {4.5, 0, 0}, {5.5, 10, 10}, 0);
  dovetail_joinery_t joinery(set_of({flat, upright}));
  const plate_ptr start = joinery.notch_start(joinery.plate_set->joins.at(0));
  const auto pieces = joinery.cut();
  for (const polymesh_ptr& piece : pieces) {
    SCOPED_TRACE(piece->tag);
    EXPECT_NEAR(piece->volume(), 95, 0.05);
    expect_closed_shell(*piece);
    const box_t<3> box = piece->bounding_box();
    EXPECT_NEAR(box.max.y() - box.min.y(), 10, 1e-6);
  }
  // Losing the upper half along the axis moves the centre of mass down it.
  const vec_t<3> axis = joinery.plate_set->joins.at(0)->axis, middle(5, 5, 5);
  for (const polymesh_ptr& piece : pieces) {
    const double shift = dot(piece->center_of_mass() - middle, axis);
    EXPECT_EQ(shift < 0, piece->tag == start->id) << piece->tag;
  }
}

}  // namespace
}  // namespace kerfwork::plate_joinery
