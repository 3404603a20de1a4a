/*
 * Checks how plates are found to meet and how the resulting joins are tied to corners.
 * find_plate_joins turns a pair of plates into joins, one per stretch, and plate_set_t gathers
 * joins and corners for a whole set. split_joins then cuts joins at their corners and records ends
 * and middles, on which the corners' join lists depend. The split tests use a hand-built fixture,
 * so positions along the join can be chosen freely, and the last test checks that a copied set
 * refers to its own objects.
 */
#include "kerfwork/plate_joinery/plate_joins.h"

#include "kerfwork/base/error.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace kerfwork {
namespace {

using test::box_plate;
using test::box_walls;

// A horizontal plate a (z in [0, 1] unless given) and a vertical plate b
// (normal x), both 10 deep in y.
TEST(PlateJoins, KindOfTwoPlates)
{
  struct case_t {
    const char* name;
    vec_t<3> a_lo, a_hi, b_lo, b_hi;
    char kind;  // 'l', 't' or 'x'
  };
  // A plate that runs on past the other on both sides fills two opposite arms, and one that stops
  // there fills a single arm. In "b stands on a", b sits at x 4 to 5, so a continues both ways
  // while b goes up only: three arms, a T. In "cross" both continue both ways, which fills four
  // arms and gives an X.
  const case_t cases[] = {
      {"both end", {0, 0, 0}, {10, 10, 1}, {0, 0, 0}, {1, 10, 10}, 'l'},
      {"b stands on a", {0, 0, 0}, {10, 10, 1}, {4, 0, 0}, {5, 10, 10}, 't'},
      {"a ends on b", {0, 0, 4}, {10, 10, 5}, {9, 0, 0}, {10, 10, 10}, 't'},
      {"cross", {0, 0, 4}, {10, 10, 5}, {4, 0, 0}, {5, 10, 10}, 'x'},
  };
  for (const case_t& c : cases) {
    const plate_ptr a = box_plate(0, c.a_lo, c.a_hi, 2), b = box_plate(1, c.b_lo, c.b_hi, 0);
    std::vector<plate_join_ptr> joins;
    find_plate_joins(joins, a, b);
    ASSERT_EQ(joins.size(), 1u) << c.name;
    const plate_join_t& j = *joins[0];
    // The order of the arguments matters: a's normal comes first in the cross product, so swapping
    // the plates would reverse the axis. The join's box is measured along this axis, here y, where
    // both plates are 10 deep.
    EXPECT_EQ(j.axis, cross(a->plane.n, b->plane.n)) << c.name;
    EXPECT_NEAR(j.box.max.x() - j.box.min.x(), 10, 1e-9) << c.name;
    EXPECT_EQ(j.is_l(), c.kind == 'l') << c.name;
    EXPECT_EQ(j.is_t(), c.kind == 't') << c.name;
    EXPECT_EQ(j.is_x(), c.kind == 'x') << c.name;
    EXPECT_FALSE(j.is_split()) << c.name;
    // Even arms hold a, odd arms b.
    for (int i = 0; i < 4; ++i) {
      if (j.plates[i]) {
        EXPECT_EQ(j.plates[i], i % 2 ? b : a) << c.name;
      }
    }
  }

  // The arms say on which side each plate continues: a past b towards +x
  // (+n_b, arm 2), b above a (+n_a, arm 1).
  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), b = box_plate(1, {0, 0, 0}, {1, 10, 10}, 0);
  std::vector<plate_join_ptr> joins;
  find_plate_joins(joins, a, b);
  // Arms 0 and 3 are null because neither plate extends beyond the other on those sides.
  EXPECT_EQ(joins[0]->plates, (plate_arms_t{{nullptr, b, a, nullptr}}));
}

TEST(PlateJoins, StretchesAndPairs)
{
  // A hole in a under b's middle plane splits the trace into two stretches.
  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), b = box_plate(1, {4, 0, 0}, {5, 10, 10}, 0);
  // The corners are converted from space because the plate's frame need not line up with x and y.
  // The hole covers x 3 to 6 and y 4 to 6, so b's middle plane x = 4.5 passes through it.
  const vec_t<2> h0 = a->to_frame({3, 4, 0}), h1 = a->to_frame({6, 6, 0});
  poly_t hole = {h0, {h1.x(), h0.y()}, h1, {h0.x(), h1.y()}};
  // A hole must wind opposite to the outline, with negative area. The frame decides how these four
  // points turn, so the sign is tested instead of assumed.
  if (signed_poly_area(hole) > 0)
    std::reverse(hole.begin(), hole.end());
  a->polygons.push_back(hole);
  std::vector<plate_join_ptr> joins;
  find_plate_joins(joins, a, b);
  ASSERT_EQ(joins.size(), 2u);
  // The trace runs over 10 in y and loses the 2 between 4 and 6, which leaves two stretches of 4
  // each. They are expected in ascending order along the axis.
  EXPECT_NEAR(joins[0]->box.max.x() - joins[0]->box.min.x(), 4, 1e-9);
  EXPECT_NEAR(joins[1]->box.max.x() - joins[1]->box.min.x(), 4, 1e-9);
  EXPECT_LT(joins[0]->box.max.x(), joins[1]->box.min.x());

  // Parallel plates are never paired; plates that miss each other give none.
  const plates_t plates = {box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), box_plate(1, {0, 0, 5}, {10, 10, 6}, 2),
                           box_plate(2, {20, 0, 0}, {21, 10, 10}, 0)};
  // Plate 2 is perpendicular to the others but starts at x = 20, while they end at 10.
  EXPECT_TRUE(find_all_plate_joins(plates).empty());
}

TEST(PlateJoins, RangeSideMustBeOne)
{
  const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 10, 1}, 2);
  try {
    // The last argument is the side, and 0 names neither of the two. FAIL records a failure and
    // returns without throwing, so the handler below sees just the exception from the call.
    plate_continuation_range(*a, {1, 0}, box_t<2>({0, 0}, {1, 1}), 0);
    FAIL();
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("abs(side) == 1"), std::string::npos) << e.what();
  }
}

TEST(PlateSet, ClosedBox)
{
  const plate_set_t set(box_walls());
  // Each of the six walls meets the four that are not parallel to it, and 6 * 4 / 2 = 12 joins. A
  // corner takes one wall from each of three parallel pairs, which gives 2 * 2 * 2 = 8.
  EXPECT_EQ(set.joins.size(), 12u);
  for (const plate_join_ptr& j : set.joins)
    EXPECT_TRUE(j->is_l());
  ASSERT_EQ(set.corners.size(), 8u);
  std::set<std::vector<int>> triples;
  for (const plate_corner_ptr& c : set.corners) {
    // Plates within a corner are ordered by rising id. The order of the joins checked below is
    // defined in terms of that order.
    EXPECT_LT(c->plates[0]->id, c->plates[1]->id);
    EXPECT_LT(c->plates[1]->id, c->plates[2]->id);
    // Joins P-Q, P-R, Q-R.
    ASSERT_EQ(c->joins.size(), 3u);
    EXPECT_TRUE(c->joins[0]->plates.contains(c->plates[0].get()) && c->joins[0]->plates.contains(c->plates[1].get()));
    EXPECT_TRUE(c->joins[1]->plates.contains(c->plates[0].get()) && c->joins[1]->plates.contains(c->plates[2].get()));
    EXPECT_TRUE(c->joins[2]->plates.contains(c->plates[1].get()) && c->joins[2]->plates.contains(c->plates[2].get()));
    triples.insert({c->plates[0]->id, c->plates[1]->id, c->plates[2]->id});
  }
  EXPECT_EQ(triples.size(), 8u);  // one wall of each axis pair per corner

  // Each join runs the full edge and has a corner at either end: split
  // keeps it whole.
  plate_set_t split = set;
  split.split_joins();
  EXPECT_EQ(split.joins.size(), 12u);
  for (const plate_join_ptr& j : split.joins) {
    EXPECT_TRUE(j->ends[0] && j->ends[1] && j->ends[0] != j->ends[1]);
    EXPECT_TRUE(j->middles.empty());
  }
  for (const plate_corner_ptr& c : split.corners)
    EXPECT_EQ(c->joins.size(), 3u);
}

// A join along x from 0 to 10 between plates of normals y and z, and corners
// whose third plate (normal x) spans the given stretch of x.
struct split_fixture_t {
  plate_set_t set;
  plate_join_ptr join;

  // The set is filled by hand, so it contains exactly one join and the given corners, with no ends
  // or middles recorded yet. Corners keep the order of the list, which need not be the order along
  // x.
  explicit split_fixture_t(const std::vector<std::pair<double, double>>& stretches)
  {
    const plate_ptr a = box_plate(0, {0, 0, 0}, {10, 1, 10}, 1), b = box_plate(1, {0, 0, 0}, {10, 10, 1}, 2);
    set.plates = {a, b};
    join = std::make_shared<plate_join_t>();
    join->axis = {1, 0, 0};
    join->box = box_t<1>(0, 10);
    join->plates = {{nullptr, b, a, nullptr}};
    set.joins = {join};
    for (auto [lo, hi] : stretches) {
      // Ids continue from the two base plates, so the first corner plate gets id 2. Its thickness
      // along x is the stretch, and this is what places the corner on the join.
      const plate_ptr c = box_plate(static_cast<int>(set.plates.size()), {lo, 0, 0}, {hi, 10, 10}, 0);
      set.plates.push_back(c);
      auto corner = std::make_shared<plate_corner_t>();
      corner->plates = {a, b, c};
      corner->joins = {join};
      set.corners.push_back(corner);
    }
  }
  // The pointer is borrowed: the set owns the corner. at() throws if a test asks for a corner that
  // does not exist.
  plate_corner_t* corner(std::size_t i) const { return set.corners.at(i).get(); }
};

TEST(PlateSet, SplitJoins)
{
  struct piece_t {
    int first, second;  // corner indices, -1 for none
    double lo, hi;
    std::vector<int> middles;
  };
  struct case_t {
    std::vector<std::pair<double, double>> corners;
    bool keep;
    std::vector<piece_t> pieces;
  };
  // A cut leaves both pieces covering the corner. With a corner at 4 to 5, the first piece ends at
  // its far side, 5, and the second starts at its near side, 4. A kept join stays whole at 0 to 10
  // and lists that corner as a middle. Corners given in reverse are still assigned by position, so
  // the second case starts at corner 1.
  const case_t cases[] = {
      {{{0, 1}, {9, 10}}, false, {{0, 1, 0, 10, {}}}},
      {{{9, 10}, {0, 1}}, false, {{1, 0, 0, 10, {}}}},
      {{{4, 5}}, false, {{-1, 0, 0, 5, {}}, {0, -1, 4, 10, {}}}},
      {{{4, 5}}, true, {{-1, -1, 0, 10, {0}}}},
      {{{0, 10}}, false, {{0, 0, 0, 10, {}}}},
      {{{0, 1}, {4, 5}, {9, 10}}, false, {{0, 1, 0, 5, {}}, {1, 2, 4, 10, {}}}},
      {{{0, 1}, {4, 5}, {9, 10}}, true, {{0, 2, 0, 10, {1}}}},
  };
  for (const case_t& c : cases) {
    split_fixture_t f(c.corners);
    plate_set_t::join_set_t keep;
    if (c.keep)
      keep.insert(f.join);
    f.set.split_joins(keep);
    ASSERT_EQ(f.set.joins.size(), c.pieces.size());
    auto corner_at = [&](int i) { return i < 0 ? nullptr : f.corner(static_cast<std::size_t>(i)); };
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const plate_join_t& j = *f.set.joins[i];
      const piece_t& want = c.pieces[i];
      EXPECT_EQ(j.ends[0], corner_at(want.first)) << i;
      EXPECT_EQ(j.ends[1], corner_at(want.second)) << i;
      EXPECT_EQ(j.box, box_t<1>(want.lo, want.hi)) << i;
      std::vector<plate_corner_t*> middles;
      for (int m : want.middles)
        middles.push_back(corner_at(m));
      EXPECT_EQ(j.middles, middles) << i;
      EXPECT_EQ(j.plates, f.join->plates);
    }
    // Every corner lists the pieces that start, end or pass through it,
    // once per such role.
    for (std::size_t k = 0; k < f.set.corners.size(); ++k) {
      // A corner that is both ends of one piece counts twice, as with the stretch 0 to 10. A
      // corner where a join is cut also has two roles, the end of one piece and the start of the
      // next, while a middle has one.
      std::size_t roles = 0;
      for (const plate_join_ptr& j : f.set.joins)
        roles += std::count(j->middles.begin(), j->middles.end(), f.corner(k)) + (j->ends[0] == f.corner(k)) +
                 (j->ends[1] == f.corner(k));
      EXPECT_EQ(f.corner(k)->joins.size(), roles);
    }
  }

  // A join as long as its only corner lies within it.
  split_fixture_t single({{0, 10}});
  single.set.split_joins();
  EXPECT_TRUE(single.set.joins[0]->is_single_corner());
  // The list grows from one entry to two, both for the same join object: a join that is not cut
  // keeps its identity, and it is listed once per end.
  EXPECT_EQ(single.corner(0)->joins, (std::vector<plate_join_ptr>{single.join, single.join}));
}

TEST(PlateSet, SplitJoinsRefusesBadCorners)
{
  struct case_t {
    std::vector<std::pair<double, double>> corners;
    bool twice;
    const char* condition;
  };
  // In the first case the second corner starts at 4, before the first has ended at 5. In the
  // second the corner reaches 11, past the join's end at 10. The third is valid once, but
  // splitting the same set again finds the corner already recorded as a middle.
  const case_t cases[] = {
      {{{2, 5}, {4, 6}}, false, "last < box.min.x + small"},
      {{{8, 11}}, false, "last < join->box.max.x + small"},
      {{{4, 5}}, true, "cs.size() == 2 + join->middles.size()"},
  };
  for (const case_t& c : cases) {
    split_fixture_t f(c.corners);
    plate_set_t::join_set_t keep = {f.join};
    if (c.twice)
      f.set.split_joins(keep);
    // Taken after the optional first split, so the comparison covers the refused call alone. A
    // refusal must leave the joins and all the corners' lists as they were.
    const auto joins = f.set.joins;
    std::vector<std::vector<plate_join_ptr>> lists;
    for (const plate_corner_ptr& corner : f.set.corners)
      lists.push_back(corner->joins);
    try {
      f.set.split_joins(keep);
      FAIL() << c.condition;
    } catch (const data_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.condition), std::string::npos) << e.what();
    }
    EXPECT_EQ(f.set.joins, joins);
    for (std::size_t k = 0; k < f.set.corners.size(); ++k)
      EXPECT_EQ(f.set.corners[k]->joins, lists[k]);
  }
}

TEST(PlateSet, CopyPointsIntoTheCopy)
{
  plate_set_t set(box_walls());
  // Keep one join whole across an extra corner so that middles are copied
  // too: a wall through the middle of the box.
  set.split_joins();
  // The extra corner is a separate object with the contents of the first. middles holds plain
  // pointers, so the corner must also go into set.corners, which keeps it alive and lets the copy
  // find its counterpart.
  auto middle = std::make_shared<plate_corner_t>(*set.corners[0]);
  set.joins[0]->middles.push_back(middle.get());
  set.corners.push_back(middle);

  const std::shared_ptr<plate_set_t> copy = set.copy();
  ASSERT_EQ(copy->plates.size(), set.plates.size());
  ASSERT_EQ(copy->joins.size(), set.joins.size());
  ASSERT_EQ(copy->corners.size(), set.corners.size());
  std::set<const void*> old_objects, new_objects;
  for (const auto& p : set.plates)
    old_objects.insert(p.get());
  for (const auto& c : set.corners)
    old_objects.insert(c.get());
  for (const auto& j : set.joins)
    old_objects.insert(j.get());
  for (const auto& p : copy->plates)
    new_objects.insert(p.get());
  for (const auto& c : copy->corners)
    new_objects.insert(c.get());
  for (const auto& j : copy->joins)
    new_objects.insert(j.get());
  // Null is accepted because arms and ends may be empty. Any other pointer must belong to the copy
  // and not to the source.
  auto is_new = [&](const void* p) { return !p || (new_objects.count(p) && !old_objects.count(p)); };

  for (std::size_t i = 0; i < set.plates.size(); ++i) {
    EXPECT_TRUE(is_new(copy->plates[i].get()));
    EXPECT_EQ(copy->plates[i]->id, set.plates[i]->id);
    EXPECT_EQ(copy->plates[i]->polygons, set.plates[i]->polygons);
  }
  for (std::size_t i = 0; i < set.joins.size(); ++i) {
    const plate_join_t &j = *copy->joins[i], &old = *set.joins[i];
    EXPECT_TRUE(is_new(&j));
    for (const plate_ptr& arm : j.plates)
      EXPECT_TRUE(is_new(arm.get()));
    // Needed because is_new accepts null: an arm lost in copying would otherwise go unnoticed.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(!!j.plates[k], !!old.plates[k]);
    for (plate_corner_t* end : j.ends)
      EXPECT_TRUE(is_new(end));
    ASSERT_EQ(j.middles.size(), old.middles.size());
    for (plate_corner_t* m : j.middles)
      EXPECT_TRUE(is_new(m));
    EXPECT_EQ(j.box, old.box);
  }
  // Being new is not enough, since a pointer to the wrong new corner would also pass. The extra
  // corner was added last, so its counterpart has to be the last one too.
  EXPECT_EQ(copy->joins[0]->middles[0], copy->corners.back().get());
  for (const plate_corner_ptr& c : copy->corners) {
    for (const plate_ptr& p : c->plates)
      EXPECT_TRUE(is_new(p.get()));
    for (const plate_join_ptr& j : c->joins)
      EXPECT_TRUE(is_new(j.get()));
  }
  // The source is unchanged.
  EXPECT_EQ(set.joins[0]->middles[0], middle.get());
}

}  // namespace
}  // namespace kerfwork
