#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/spider_arms.h"
#include "kerfwork/edge_joinery/spider_joinery.h"
#include "testing/joinery_fixtures.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using test::make_mesh;

mesh_t tetrahedron()
{
  return make_mesh({{5, 5, 5}, {5, -5, -5}, {-5, 5, -5}, {-5, -5, 5}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}});
}

// A pyramid on a square base: the apex and one diagonal's ends meet four
// boards, the other two base corners three.
mesh_t square_pyramid()
{
  return make_mesh({{0, 0, 6}, {-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}},
                   {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 3, 2}, {1, 4, 3}});
}

class SpiderJoineryTest : public ::testing::Test {
protected:
  void SetUp() override { props_->set("verbose", false); }

  std::unique_ptr<computed<spider_joinery_t>> spider(const mesh_t& mesh)
  {
    auto kind = std::make_unique<computed<spider_joinery_t>>(mesh, props_);
    kind->compute();
    return kind;
  }

  std::shared_ptr<prop_manager> props_ = joinery_manager();
};

TEST_F(SpiderJoineryTest, ArmSizesFollowTheArmCount)
{
  // hinge1 is the larger of the fraction of the arm length and the inradius
  // of the regular polygon of the arm width; the slanted hinge adds half the
  // width times tan(angle); the arm is never shorter than spider_length.
  struct row {
    int count;
    double fraction, angle, disc;
    double hinge1, hinge2, length;
  };
  const double third_inradius = 1 / (2 * std::tan(std::numbers::pi / 3));
  for (const row& r : std::vector<row>{
         {3, 0, 45, 2, third_inradius, third_inradius + 0.5, 4},
         {4, 0, 45, 2, 0.5, 1, 4},
         {1, 0.25, 45, 2, 1, 1.5, 4},  // one arm: the polygon bound is negative
         {3, 0, 0, 2, third_inradius, third_inradius, 4},
         {3, 0.9, 45, 2, 3.6, 4.1, 5.6},  // the arm grows past both hinges and the disc
       }) {
    props_->set("spider_hinge_fraction", r.fraction);
    props_->set("spider_angle", r.angle);
    props_->set("spider_diameter_over_width", r.disc);
    const laid_out<spider_joinery_t> kind(tetrahedron(), props_);
    const spider_arm_size_t size = spider_arm_size(r.count, kind);
    EXPECT_NEAR(size.hinge1, r.hinge1, 1e-12) << r.count << " arms, fraction " << r.fraction;
    EXPECT_NEAR(size.hinge2, r.hinge2, 1e-12) << r.count << " arms, angle " << r.angle;
    EXPECT_NEAR(size.length, r.length, 1e-12) << r.count << " arms, fraction " << r.fraction;
  }
}

TEST_F(SpiderJoineryTest, ArmsOfARegularTetrahedronRunAlongItsEdges)
{
  // Every vertex of a regular tetrahedron sees its three edges evenly spread
  // around its direction, so the fan's best turn puts each arm exactly over
  // the edge it serves.
  const auto kind = spider(tetrahedron());
  ASSERT_EQ(kind->spiders.size(), 4u);
  for (const auto& [v, s] : kind->spiders) {
    ASSERT_EQ(s.arms.size(), 3u) << "vertex " << v;
    EXPECT_NEAR(length(s.normal - normalized(s.position)), 0, 1e-6) << "vertex " << v;
    for (std::size_t i = 0; i < 3; ++i) {
      const spider_arm_t& arm = s.arms[i];
      EXPECT_EQ(arm.outgoing, kind->vertex_halfedges.at(v)[i]);
      const vec_t<3> edge =
        vertex_point(kind->mesh, kind->mesh.to_vertex_handle(mesh_t::HalfedgeHandle(arm.outgoing))) - s.position;
      const vec_t<3> across = normalized(edge - dot(edge, s.normal) * s.normal);
      EXPECT_NEAR(length(arm.direction - across), 0, 1e-6) << "vertex " << v << " arm " << i;
      EXPECT_NEAR(arm.hinge1, 0.2887, 1e-4);
      EXPECT_NEAR(arm.hinge2, 0.7887, 1e-4);
      EXPECT_EQ(arm.length, 4);
    }
  }
}

TEST_F(SpiderJoineryTest, BoardsRunBetweenTheArmEndsAndPastThemByTheDisc)
{
  // After the adjustment every board lies between the ends of the two arms
  // that hold it, offset half its height off the spiders and lengthened by
  // one disc diameter; without discs neither the length nor the surface gets
  // them: 2 + 1 + 2 triangles per arm, 20 more with a disc.
  struct row {
    double disc;
    bool outside;
  };
  for (const row& r : std::vector<row>{{2, true}, {0, true}, {1.5, false}}) {
    props_->set("spider_diameter_over_width", r.disc);
    props_->set("spider_outside", r.outside);
    log_capture quiet;
    const auto kind = spider(square_pyramid());
    const double height = props_->get<double>("board_height");
    for (const auto e : kind->mesh.edges()) {
      const board_t& board = kind->board_map.at(e.idx());
      const vec_t<3> p = kind->arm_ends.at(board.halfedge);
      const vec_t<3> q = kind->arm_ends.at(board.halfedge ^ 1);
      EXPECT_NEAR(board.length, length(q - p) + r.disc, 1e-9) << "disc " << r.disc;
      const vec_t<3> offset = board.center - (p + q) * 0.5;
      EXPECT_NEAR(length(offset - (r.outside ? -0.5 : 0.5) * height * board.up), 0, 1e-9) << "disc " << r.disc;
      ASSERT_EQ(board.end_cuts[0].size(), 1u);
      EXPECT_NEAR(length(board.end_cuts[0][0].n + board.direction), 0, 1e-12);
      EXPECT_FALSE(board.solid.empty());
    }
    for (const auto& [v, s] : kind->spiders)
      EXPECT_EQ(s.triangles.size(), s.arms.size() * (r.disc == 0 ? 5 : 25)) << "disc " << r.disc;
  }
}

TEST_F(SpiderJoineryTest, ArmEndsFaceTheirBoardsOnceAdjusted)
{
  log_capture log;
  const auto kind = spider(tetrahedron());
  const auto spiders = lines_starting(log.text(), "  spiders: direction error ");
  const auto boards = lines_starting(log.text(), "  boards:  direction error ");
  ASSERT_EQ(lines_starting(log.text(), "adjusting spiders").size(), 1u);
  ASSERT_EQ(spiders.size(), boards.size());
  EXPECT_GE(boards.size(), 1u);
  double direction = 1;
  double line = 1;
  kind->spider_errors(direction, line);
  EXPECT_LT(direction, 0.0001);
  // The boards' centre lines run through the arm ends until the boards are
  // moved half their height off the spiders.
  EXPECT_NEAR(line, 0.5 * props_->get<double>("board_height"), 1e-6);
}

TEST_F(SpiderJoineryTest, AdjustmentStopsAfterThirtyRounds)
{
  // Arms too short to bend flat onto steep boards never settle.
  props_->set("spider_angle", 1.0);
  log_capture log;
  const auto kind = spider(square_pyramid());
  EXPECT_EQ(lines_starting(log.text(), "  boards:  direction error ").size(), 30u);
  double direction = 0;
  double line = 0;
  kind->spider_errors(direction, line);
  EXPECT_GE(direction, 0.0001);
}

TEST_F(SpiderJoineryTest, SizesThatAreNotNumbersAreRefusedBeforeAnythingIsBuilt)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    const char* key;
    double value;
    const char* message;
  };
  for (const row& r : std::vector<row>{
         {"spider_width", nan, "spider joinery: spider sizes must be finite"},
         {"spider_length", inf, "spider joinery: spider sizes must be finite"},
         {"spider_angle", -inf, "spider joinery: spider sizes must be finite"},
         {"board_width", 0, "spider joinery: board width 0 and height"},
         {"board_height", nan, "must be positive"},
       }) {
    const auto props = joinery_manager();
    props->set(r.key, r.value);
    computed<spider_joinery_t> kind(tetrahedron(), props);
    try {
      kind.compute();
      ADD_FAILURE() << r.key << " " << r.value << " accepted";
    } catch (const data_error& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(r.message)) << r.key;
    }
    EXPECT_TRUE(kind.spiders.empty());
    EXPECT_TRUE(kind.board_map.empty());
  }
}

}  // namespace
}  // namespace kerfwork::edge_joinery
