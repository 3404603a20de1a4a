#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/octopus_joinery.h"
#include "testing/joinery_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using ::testing::HasSubstr;

TEST(OctopusJoineryTest, ParametersItRefusesOrWarnsAbout)
{
  auto props = joinery_manager();
  props->set("inner_diameter", 2.5);
  computed<octopus_joinery_t> refused(equilateral(), props);
  log_capture log;
  try {
    refused.compute();
    FAIL() << "a tube thicker inside than outside was built";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "octopus joinery: edge diameter 2 < inner diameter 2.5");
  }
  EXPECT_TRUE(refused.spiders.empty());
  EXPECT_TRUE(refused.cylinders.empty());
  EXPECT_EQ(log.text(), "");

  // The defaults put a tube of 2 on spider arms of 1: a warning only.
  computed<octopus_joinery_t> narrow(equilateral(), joinery_manager());
  narrow.compute();
  EXPECT_THAT(log.text(), ::testing::StartsWith("octopus joinery warning: edge diameter 2 > spider width 1\n"
                                               "\noctopus joinery:\napproximate max angle = "));
  EXPECT_EQ(narrow.cylinders.size(), 3u);
}

TEST(OctopusJoineryTest, ExtraSidesCloseTheCores)
{
  auto props = joinery_manager();
  props->set("spider_width", 2.0);
  props->set("max_iterations", 1);
  // Each corner of a triangle has its two arms 60 degrees apart, in one
  // half-plane: the extra side closes the core across the sum of the arms.
  computed<octopus_joinery_t> triangle(equilateral(), props);
  log_capture log;
  triangle.compute();
  for (const octopus_connector_t& spider : triangle.spiders) {
    EXPECT_NEAR(length(spider.extra_side), 2 * std::sqrt(3.0), 1e-9);
    ASSERT_EQ(spider.core.size(), 3u);
    EXPECT_GE(spider.extra_index, 0);
  }
  // Each vertex of an octahedron has four arms in a cross: they sum to zero,
  // so the extra side has no length and the core repeats a corner.
  computed<octopus_joinery_t> cross(octahedron_mesh(5), props);
  cross.compute();
  for (const octopus_connector_t& spider : cross.spiders) {
    EXPECT_NEAR(length(spider.extra_side), 0, 1e-9);
    ASSERT_EQ(spider.core.size(), 5u);
    const std::size_t e = static_cast<std::size_t>(spider.extra_index);
    EXPECT_NEAR(length(spider.core[e] - spider.core[e + 1]), 0, 1e-9);
  }
  // One iteration ran each time.
  EXPECT_EQ(lines_starting(log.text(), "axis error = ").size(), 2u);
  EXPECT_EQ(lines_starting(log.text(), "convergence errors = ").size(), 2u);
}

TEST(OctopusJoineryTest, TheSolveSettlesOrReports)
{
  // Thin tubes on wide arms: adjacent tubes at a vertex stay clear.
  auto props = joinery_manager();
  props->set("spider_width", 2.0);
  props->set("edge_diameter", 0.5);
  props->set("inner_diameter", 0.4);
  computed<octopus_joinery_t> settled(octahedron_mesh(5), props);
  log_capture log;
  settled.compute();
  // The centres start at the origin, so the first iteration never stops it.
  EXPECT_GT(lines_starting(log.text(), "axis error = ").size(), 1u);
  EXPECT_LT(lines_starting(log.text(), "axis error = ").size(), 100u);
  EXPECT_THAT(log.text(), HasSubstr("convergence errors = 0, intersection errors = 0\n\n"));
  // Every tube keeps its direction and is shorter than its edge by the
  // connectors.
  for (const octopus_cylinder_t& c : settled.cylinders) {
    const vec_t<3> edge = settled.mesh->points[c.second_vertex] - settled.mesh->points[c.first_vertex];
    EXPECT_NEAR(length(c.axis - normalized(edge)), 0, 1e-6);
    EXPECT_LT(c.length, length(edge));
    EXPECT_GT(c.length, 0);
  }

  // Stopped after one iteration, every tube still moves.
  props->set("max_iterations", 1);
  computed<octopus_joinery_t> stopped(octahedron_mesh(5), props);
  log_capture once;
  stopped.compute();
  EXPECT_THAT(once.text(), HasSubstr("convergence errors = 12, intersection errors = 0\n\n"));
  EXPECT_EQ(stopped.errors.size(), 12u);

  // Thick tubes on the same arms run into each other at every vertex: each
  // arm with its two neighbours around the cross.
  props->set("edge_diameter", 2.0);
  props->set("max_iterations", 100);
  computed<octopus_joinery_t> thick(octahedron_mesh(5), props);
  log_capture crowded;
  thick.compute();
  EXPECT_THAT(crowded.text(), HasSubstr("convergence errors = 0, intersection errors = 24\n\n"));
  for (const auto& error : thick.errors) {
    const auto* small = dynamic_cast<const small_angle_error_t*>(error.get());
    ASSERT_NE(small, nullptr);
    EXPECT_NEAR(small->angle, std::acos(0.5), 1e-6);  // edges of a face
  }
}

TEST(OctopusJoineryTest, VerticesWithoutTubesGetNoConnector)
{
  // Leave out two edges of a triangle: one vertex keeps no edge, the other two
  // keep one each.
  const mesh_t mesh = equilateral();
  auto props = joinery_manager();
  props->set("spider_width", 2.0);
  props->set("skip_edges", std::vector<int>{0, 1});
  computed<octopus_joinery_t> octopus(mesh, props);
  log_capture log;
  octopus.compute();
  ASSERT_EQ(octopus.cylinders.size(), 1u);
  int lonely = 0;
  for (int v = 0; v < octopus.mesh->n_vertices(); ++v) {
    const octopus_connector_t& spider = octopus.spiders[v];
    if (octopus.mesh->neighbors[v].empty()) {
      ++lonely;
      EXPECT_TRUE(spider.core.empty());
      EXPECT_EQ(spider.extra_index, -1);
      continue;
    }
    // One arm: two corners, the extra side running back along the arm's side.
    ASSERT_EQ(spider.core.size(), 2u);
    const vec_t<2>& d = spider.arms[0].direction;
    EXPECT_NEAR(length(spider.extra_side - 2.0 * vec_t<2>(d.y(), -d.x())), 0, 1e-9);
    EXPECT_TRUE(is_finite(spider.centroid));
  }
  EXPECT_EQ(lonely, 1);
  const octopus_cylinder_t& c = octopus.cylinders[0];
  EXPECT_TRUE(is_finite(c.ends[0]) && is_finite(c.ends[1]));
  EXPECT_GT(c.length, 0);
}

}  // namespace
}  // namespace kerfwork::edge_joinery
