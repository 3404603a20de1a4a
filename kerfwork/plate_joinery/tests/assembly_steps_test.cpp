#include "kerfwork/plate_joinery/assembly_steps.h"

#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;
using test::make_polymesh;

polymesh_ptr tagged(polymesh_ptr mesh, int tag)
{
  mesh->tag = tag;
  return mesh;
}

// The cube [0, 3]^3 with the cube [1, 2]^3 taken out (inner faces facing
// the cavity), and the cube that fills the cavity: locked in every
// direction.
std::vector<polymesh_ptr> caged_cube(vec_t<3> at = {}, int first_tag = 0)
{
  test::solid_t cage = test::cube(3, at);
  const test::solid_t inner = test::cube(1, at + vec_t<3>(1, 1, 1));
  for (const vec_t<3>& p : inner.points)
    cage.points.push_back(p);
  for (auto face : inner.faces) {
    std::reverse(face[0].begin(), face[0].end());
    for (int& i : face[0])
      i += 8;
    cage.faces.push_back(face);
  }
  return {tagged(make_polymesh(cage), first_tag), tagged(make_polymesh(inner), first_tag + 1)};
}

TEST(AssemblySteps, OnePieceLeavesAlongTheLargestX)
{
  const auto steps = assembly_steps({tagged(make_polymesh(test::cube()), 7)});
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].ids, std::vector<int>{7});
  EXPECT_EQ(steps[0].direction, vec_t<3>(1, 0, 0));
  EXPECT_TRUE(assembly_steps({}).empty());
}

TEST(AssemblySteps, TwoPlatesComeApart)
{
  // b stands on a: a cannot move up while b is there, b cannot move down.
  const plates_t plates = {box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), box_plate(1, {0, 0, 1}, {1, 10, 10}, 0)};
  const auto steps = plate_assembly_steps(plates);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].ids.size(), 1u);
  EXPECT_EQ(steps[1].ids.size(), 1u);
  EXPECT_NE(steps[0].ids, steps[1].ids);
  const vec_t<3> blocked_way = steps[0].ids[0] == 0 ? vec_t<3>(0, 0, 1) : vec_t<3>(0, 0, -1);
  EXPECT_LE(dot(steps[0].direction, blocked_way), 0.001) << steps[0].direction;
  EXPECT_NEAR(length(steps[0].direction), 1, 1e-12);
}

TEST(AssemblySteps, InterlockedPiecesStayTogether)
{
  EXPECT_TRUE(assembly_steps(caged_cube()).empty());

  // A third piece away from the cage is still freed.
  auto pieces = caged_cube();
  pieces.push_back(tagged(make_polymesh(test::cube(1, {10, 0, 0})), 2));
  const auto steps = assembly_steps(pieces);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].ids, std::vector<int>{2});
}

// A sub-assembly leaves as a whole: two caged cubes 10 apart along x, each
// cage locked with its inner cube in every direction, so no single piece
// can leave; each pair is free to leave, away from the other. The pairs
// tie on size, clearance and score, so the lower first id wins: the first
// cage and its cube leave together along -x; what remains of either pair
// cannot be split and is dropped.
TEST(AssemblySteps, ALockedPairLeavesAsAWhole)
{
  auto pieces = caged_cube();
  for (polymesh_ptr& p : caged_cube({10, 0, 0}, 2))
    pieces.push_back(p);
  const auto steps = assembly_steps(pieces);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].ids, (std::vector<int>{0, 1}));
  EXPECT_EQ(steps[0].direction, vec_t<3>(-1, 0, 0));
}

TEST(AssemblySteps, CandidatePreference)
{
  struct case_t {
    assembly_candidate_t a, b;
    bool a_first;
  };
  const case_t cases[] = {
      {{{1}, 0, false, 0.0}, {{0, 2}, 0, true, 1.0}, true},       // fewer pieces
      {{{3}, 5, true, 0.0}, {{0}, 0, false, 1.0}, true},           // clear
      {{{3}, 0, true, 0.6}, {{0}, 0, true, 0.5}, true},            // higher score
      {{{3}, 0, true, 0.5}, {{1}, 0, true, 0.5005}, false},        // equal scores: lower id
      {{{1}, 0, true, 0.5}, {{3}, 0, true, 0.5005}, true},
      {{{1}, 2, true, 0.5}, {{1}, 4, true, 0.5}, true},            // then lower direction
      {{{1}, 2, true, 0.5}, {{1}, 2, true, 0.5}, false},           // tie: the first found stays
  };
  for (const case_t& c : cases)
    EXPECT_EQ(candidate_preferred(c.a, c.b), c.a_first) << c.a.score << " " << c.b.score;
}

}  // namespace
}  // namespace kerfwork::plate_joinery
