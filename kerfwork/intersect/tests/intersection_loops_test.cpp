/*
 * Checks intersection_loops and next_on_curve on records written by hand, without any geometry.
 * make_records turns short tables of kinds, neighbours and through pairs into records. The walk
 * returns the loops and also writes their numbers into the records, so the tests compare both
 * results.
 */
#include "kerfwork/intersect/intersection_loops.h"

#include <gtest/gtest.h>

namespace kerfwork {
namespace {

struct hand_record {
  int kind;
  std::vector<int> neighbours;
  std::vector<std::pair<int, int>> through = {};  // both directions are listed
};

intersections_t make_records(const std::vector<hand_record>& hand)
{
  intersections_t records(hand.size());
  for (std::size_t i = 0; i < hand.size(); ++i) {
    records[i].kind = hand[i].kind;
    // Neighbours go in exactly as listed, with no reverse link added, so a table has to name each
    // link at both ends.
    records[i].neighbours.insert(hand[i].neighbours.begin(), hand[i].neighbours.end());
    for (const auto& [from, to] : hand[i].through)
      records[i].through[from] = to;
  }
  return records;
}

struct expected_loop {
  bool closed;
  int loop_vertex_count;
  int length;
};

TEST(IntersectionLoops, Table)
{
  struct row {
    const char* name;
    std::vector<hand_record> records;
    std::vector<expected_loop> loops;
    std::vector<std::set<int>> numbers;  // `loops` of every record afterwards
  };
  // Kind 1 ends a curve: 3-0-1-2-4 is open with two loop vertices and length 5, while 3-0-1-2 and
  // back to 3 is closed with one and length 4. Kind 2 never starts a loop, so a ring of crossings
  // alone gives none. In the three-curve row record 0 counts in every loop, so the lengths add up
  // to 9 for 7 records.
  const std::vector<row> rows = {
    {"closed ring", {{0, {4, 1}}, {0, {0, 2}}, {0, {1, 3}}, {0, {2, 4}}, {0, {3, 0}}}, {{true, 0, 5}},
     {{0}, {0}, {0}, {0}, {0}}},
    {"between two loop vertices", {{0, {3, 1}}, {0, {0, 2}}, {0, {1, 4}}, {1, {0}}, {1, {2}}}, {{false, 2, 5}},
     {{0}, {0}, {0}, {0}, {0}}},
    {"from one loop vertex back to it", {{0, {3, 1}}, {0, {0, 2}}, {0, {1, 3}}, {1, {0, 2}}}, {{true, 1, 4}},
     {{0}, {0}, {0}, {0}}},
    {"only crossings", {{2, {1, 2}, {{1, 2}, {2, 1}}}, {2, {0, 2}, {{0, 2}, {2, 0}}}, {2, {0, 1}, {{0, 1}, {1, 0}}}},
     {}, {{}, {}, {}}},
    {"crossing without a through entry", {{0, {1}}, {2, {0}}}, {{false, 0, 2}}, {{0}, {0}}},
    {"crossing pairing with none", {{0, {1}}, {2, {0}, {{0, -1}}}}, {{false, 0, 2}}, {{0}, {0}}},
    {"three curves through one point",
     {{2, {1, 2, 3, 4, 5, 6}, {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}, {6, 5}}},
      {0, {0, 2}}, {0, {1, 0}}, {0, {0, 4}}, {0, {3, 0}}, {0, {0, 6}}, {0, {5, 0}}},
     {{true, 0, 3}, {true, 0, 3}, {true, 0, 3}},
     {{0, 1, 2}, {0}, {0}, {1}, {1}, {2}, {2}}},
    {"empty", {}, {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    intersections_t records = make_records(r.records);
    // The mesh is empty, so everything checked here must follow from the records alone.
    const auto loops = intersection_loops(mesh_t(), records);
    ASSERT_EQ(loops.size(), r.loops.size());
    for (std::size_t k = 0; k < loops.size(); ++k) {
      EXPECT_EQ(loops[k].closed, r.loops[k].closed) << k;
      EXPECT_EQ(loops[k].loop_vertex_count, r.loops[k].loop_vertex_count) << k;
      EXPECT_EQ(loops[k].length, r.loops[k].length) << k;
      EXPECT_FALSE(loops[k].inverted);
    }
    for (std::size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(records[i].loops, r.numbers[i]) << "record " << i;
  }
}

// Record 1 branches into a cycle 1-2-3 that never leads back to the start;
// the walk must still end.
TEST(IntersectionLoops, BranchingCurveEnds)
{
  intersections_t records = make_records({{0, {1}}, {0, {0, 2, 3}}, {0, {1, 3}}, {0, {2, 1}}});
  const auto loops = intersection_loops(mesh_t(), records);
  ASSERT_EQ(loops.size(), 1u);
  // For four records the bound is 1 + 2 * 4 = 9. The exact length is left open, but every record
  // must still be numbered.
  EXPECT_LE(loops[0].length, 1 + 2 * int(records.size()));
  for (const intersection_t& r : records)
    EXPECT_EQ(r.loops, std::set<int>{0});
}

TEST(IntersectionLoops, NextOnCurve)
{
  const intersections_t records =
    make_records({{0, {1, 2}}, {1, {0}}, {2, {0, 3}, {{0, 3}, {3, 0}}}, {0, {2}}, {2, {0}, {}}});
  // The second argument is the record the walk comes from, the third the one it stands on: coming
  // from 1 to 0, the other neighbour is 2. The result is -1 where the curve ends.
  EXPECT_EQ(next_on_curve(records, 1, 0), 2);
  EXPECT_EQ(next_on_curve(records, 2, 0), 1);
  EXPECT_EQ(next_on_curve(records, 0, 1), -1);
  EXPECT_EQ(next_on_curve(records, 0, 2), 3);
  EXPECT_EQ(next_on_curve(records, 2, 3), -1);
  // Record 4 is of kind 2 with no through entry, so the walk stops there.
  EXPECT_EQ(next_on_curve(records, 0, 4), -1);
}

}  // namespace
}  // namespace kerfwork
