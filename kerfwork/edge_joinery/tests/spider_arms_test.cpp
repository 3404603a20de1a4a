/*
 * Checks the geometry of spider arms against positions worked out by hand: where a bent arm ends,
 * which hinge angles turn its end to a given normal, and how boards are fitted to and measured
 * against arm ends. Spiders, arms and boards are filled in directly and the full computation is
 * never run, so each test sees one step alone. Hinge angles are in radians, but the spider angle
 * passed beside them is in degrees.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/spider_arms.h"
#include "kerfwork/edge_joinery/spider_joinery.h"
#include "testing/joinery_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using ::testing::HasSubstr;

constexpr double quarter = std::numbers::pi / 2;

void expect_near(const vec_t<3>& got, const vec_t<3>& want, double tolerance = 1e-12)
{
  EXPECT_NEAR(length(got - want), 0, tolerance) << "got (" << got.x() << ", " << got.y() << ", " << got.z()
                                                << "), want (" << want.x() << ", " << want.y() << ", " << want.z()
                                                << ")";
}

spider_t flat_spider() { return spider_t{{1, 2, 3}, {0, 0, 1}, {}, {}}; }

spider_arm_t arm_along_x(double angle1, double angle2)
{
  spider_arm_t arm;
  arm.direction = {1, 0, 0};
  arm.length = 4;
  arm.hinge1 = 1;
  arm.hinge2 = 2;
  arm.angle1 = angle1;
  arm.angle2 = angle2;
  return arm;
}

TEST(SpiderArmTest, FramesComposeHingeAfterHinge)
{
  // The arm runs along x from (1, 2, 3) in the plane z = 3; the first hinge
  // axis is n x d = y. With a spider angle of 0 both hinges turn about y, so
  // a quarter turn at either folds the rest of the arm straight down, and
  // opposite turns at both step it down and along again.
  struct row {
    double angle1, angle2, spider_angle;
    vec_t<3> end;
    vec_t<3> end_normal;
  };
  // A quarter turn at the first hinge takes the arm 1 along to (2, 2, 3) and its other 3 down to
  // (2, 2, 0). Opposite turns take it 1 along, 1 down and 2 along, to (4, 2, 2). The angle of 45
  // appears only where the second hinge stays flat, since a slanted bend would also turn the arm
  // sideways.
  for (const row& r : std::vector<row>{
         {0, 0, 45, {5, 2, 3}, {0, 0, 1}},
         {quarter, 0, 45, {2, 2, 0}, {1, 0, 0}},
         {0, quarter, 0, {3, 2, 1}, {1, 0, 0}},
         {quarter, -quarter, 0, {4, 2, 2}, {0, 0, 1}},
       }) {
    const frame_t end = arm_frame(flat_spider(), arm_along_x(r.angle1, r.angle2), r.spider_angle);
    expect_near(end.translation, r.end);
    expect_near(end.rotation.rotate({0, 0, 1}), r.end_normal);
  }
  const frame_t straight = arm_frame(flat_spider(), arm_along_x(0, 0), 45);
  EXPECT_EQ(straight.rotation.w, 1);
  EXPECT_EQ(straight.rotation.v, vec_t<3>());

  const frame_t shifted(vec_t<3>(1, 0, 0), quat::from_angle_axis(quarter, {0, 0, 1}));
  const frame_t moved(vec_t<3>(1, 0, 0));
  // The right-hand frame acts first: the origin moves to (1, 0, 0), turns to (0, 1, 0) and then
  // shifts to (1, 1, 0).
  expect_near((shifted * moved).translation, {1, 1, 0});
  expect_near((shifted * moved).apply({1, 0, 0}), {1, 2, 0});
}

TEST(SpiderArmTest, AnglesReachTheTargetOrReportTheMiss)
{
  const spider_t spider = flat_spider();
  {
    log_capture log;
    spider_arm_t arm = arm_along_x(0.7, -0.4);
    // Angles left from before must not survive: a normal already on target resets both to exactly
    // zero.
    solve_arm_angles(spider, arm, spider.normal, 45);
    EXPECT_EQ(arm.angle1, 0);
    EXPECT_EQ(arm.angle2, 0);
    EXPECT_EQ(log.text(), "");
  }
  {
    // A direction that bends reached: the solved angles carry the normal onto it.
    const vec_t<3> target = arm_frame(spider, arm_along_x(0.3, 0.2), 45).rotation.rotate(spider.normal);
    log_capture log;
    spider_arm_t arm = arm_along_x(0, 0);
    solve_arm_angles(spider, arm, target, 45);
    expect_near(arm_frame(spider, arm, 45).rotation.rotate(spider.normal), target, 1e-9);
    EXPECT_EQ(log.text(), "");
  }
  for (const double side : {1.0, -1.0}) {
    // Along the first hinge axis (y): beyond what the second hinge can bend to.
    log_capture log;
    spider_arm_t arm = arm_along_x(0, 0);
    // Turning about y leaves the normal's y part alone, so only the second hinge can help. Slanted
    // at 45 degrees, it brings that part to at most sin 45 = 0.71 at a quarter turn, short of the
    // 1 asked for.
    solve_arm_angles(spider, arm, {0, side, 0}, 45);
    EXPECT_NEAR(std::abs(arm.angle2), quarter, 1e-15) << side;
    EXPECT_LE(std::abs(arm.angle1), quarter);
    EXPECT_THAT(log.text(), HasSubstr("    angles "));
    EXPECT_THAT(log.text(), HasSubstr(", max/goal "));
  }
}

mesh_t flat_triangle()
{
  mesh_t mesh;
  mesh.add_face(mesh.add_vertex(to_point({0, 0, 0})), mesh.add_vertex(to_point({4, 0, 0})),
                mesh.add_vertex(to_point({0, 4, 0})));
  return mesh;
}

TEST(SpiderArmTest, WorstNormalDotTakesEitherEndOfEveryBoard)
{
  // No dot product of unit vectors reaches 2, so it marks a mesh without edges.
  EXPECT_EQ(worst_normal_dot(mesh_t(), {}), 2);

  mesh_t mesh = flat_triangle();
  mesh.request_vertex_normals();
  for (const auto v : mesh.vertices())
    mesh.set_normal(v, to_point({0, 0, 1}));
  mesh.set_normal(mesh_t::VertexHandle(2), to_point(normalized(vec_t<3>(0, 1, 1))));
  std::unordered_map<int, board_t> boards;
  for (const auto e : mesh.edges())
    boards[e.idx()].up = {0, 0, 1};
  EXPECT_NEAR(worst_normal_dot(mesh, boards), std::sqrt(0.5), 1e-15);
  // An edge without a board counts as 0 instead of being passed over.
  boards.erase(0);
  EXPECT_EQ(worst_normal_dot(mesh, boards), 0);

  // Vertex normals were never requested on this mesh, which is refused.
  EXPECT_THROW(worst_normal_dot(flat_triangle(), boards), data_error);
}

TEST(SpiderArmTest, BoardsRefitBetweenTheirArmEnds)
{
  laid_out<spider_joinery_t> spider(flat_triangle(), joinery_manager());
  spider.board_map[1].halfedge = 2;
  spider.arm_ends[0] = {1, 1, 1};
  spider.arm_ends[1] = {1, 1, 1};
  spider.arm_ends[2] = {0, 0, 2};
  spider.arm_ends[3] = {0, 3, 6};
  spider.refit_boards();
  ASSERT_EQ(spider.board_map.size(), 3u);
  // Coinciding ends give no direction to normalise, so the board falls back to x.
  const board_t& coincident = spider.board_map.at(0);
  EXPECT_EQ(coincident.halfedge, 0);
  EXPECT_EQ(coincident.direction, vec_t<3>(1, 0, 0));
  EXPECT_EQ(coincident.length, 0);
  EXPECT_EQ(coincident.center, vec_t<3>(1, 1, 1));
  const board_t& apart = spider.board_map.at(1);
  expect_near(apart.direction, {0, 0.6, 0.8});
  EXPECT_EQ(apart.length, 5);
  expect_near(apart.center, {0, 1.5, 4});
  EXPECT_EQ(spider.board_map.at(2).halfedge, 4);
}

TEST(SpiderArmTest, ErrorsMeasureArmEndsAgainstTheirBoards)
{
  laid_out<spider_joinery_t> spider(flat_triangle(), joinery_manager());
  spider_t& s = spider.spiders[0];
  s = flat_spider();
  spider_arm_t arm = arm_along_x(0, 0);
  arm.outgoing = 4;  // edge 2
  s.arms.push_back(arm);
  board_t& board = spider.board_map[2];
  board.direction = {1, 0, 0};
  board.up = {0, 0, 1};
  board.center = {9, 2, 3};
  // Starting at -1 proves that both results are written even when they are zero.
  double normal_error = -1, line_error = -1;
  spider.spider_errors(normal_error, line_error);
  EXPECT_EQ(normal_error, 0);
  EXPECT_EQ(line_error, 0);

  // The arm still ends at (5, 2, 3) with normal z. The board's line now passes 0.5 above that end,
  // and its up differs from the normal by (0, 1, -1), which is sqrt(2) long.
  board.center = {9, 2, 3.5};
  board.up = {0, 1, 0};
  spider.spider_errors(normal_error, line_error);
  EXPECT_NEAR(normal_error, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(line_error, 0.5, 1e-15);
}

}  // namespace
}  // namespace kerfwork::edge_joinery
