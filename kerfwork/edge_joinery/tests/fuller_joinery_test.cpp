/*
 * Runs fuller_joinery_t on single triangles and checks the tubes it builds, the errors it
 * collects, its log and its text reports. The properties give the dimensions; compute() then fills
 * the tubes, each with a flat at either end, and lengthens colliding flats in repeated passes;
 * print() writes the incidence and edge reports from that state. So compute() has to run before
 * print(), and the report test changes directions and axes between the two to get known angles.
 * Expected values follow from the default diameters 2.0 and 1.8 and the flat length 3.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/fuller_joinery.h"
#include "testing/joinery_fixtures.h"
#include "testing/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A triangle in the plane z = 0 with the given corners.
mesh_t triangle(const vec_t<3>& a, const vec_t<3>& b, const vec_t<3>& c)
{
  mesh_t mesh;
  mesh.add_face(mesh.add_vertex(to_point(a)), mesh.add_vertex(to_point(b)), mesh.add_vertex(to_point(c)));
  return mesh;
}

// A narrow isosceles triangle: its flats at vertex 0 meet at 17 degrees and
// collide; the other corners are wide.
mesh_t narrow() { return triangle({0, 0, 0}, {20, -3, 0}, {20, 3, 0}); }

TEST(FullerJoineryTest, DimensionsFromTheDefaults)
{
  fuller_joinery_t fuller(narrow(), joinery_manager());
  const fuller_dimensions_t d = fuller.dimensions();
  // Outer diameter 2.0 less inner 1.8 leaves 0.2 for two walls. The flat is as wide as half the
  // inner circumference, 1.8 pi / 2 = 2.827, and extra is half that width, 1.414.
  EXPECT_NEAR(2 * d.wall, 0.2, 1e-12);
  EXPECT_NEAR(d.flat_width, 0.9 * std::numbers::pi, 1e-12);
  EXPECT_NEAR(d.flat_width, 2.827, 1e-3);
  EXPECT_NEAR(d.extra, 1.414, 1e-3);
  // Three times the starting flat length of 3; this is the cap that growth stops at.
  EXPECT_EQ(d.longest_flat, 9);
  EXPECT_NEAR(d.crimp_radius, 1.8, 1e-12);
}

TEST(FullerJoineryTest, ThickerInsideThanOutsideIsRefused)
{
  auto props = joinery_manager();
  props->set("inner_diameter", 2.5);
  fuller_joinery_t fuller(narrow(), props);
  // A copy taken before compute(), so the comparison below can show that the refusal came before
  // the normals, the tubes or the log were touched.
  const std::vector<vec_t<3>> normals = fuller.mesh->normals;
  log_capture log;
  try {
    fuller.compute();
    FAIL() << "a tube thicker inside than outside was built";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "fuller joinery: edge diameter 2 < inner diameter 2.5");
  }
  EXPECT_TRUE(fuller.tubes.empty());
  EXPECT_EQ(fuller.mesh->normals, normals);
  EXPECT_EQ(log.text(), "");
}

TEST(FullerJoineryTest, ASingleTube)
{
  // Keep one edge of a triangle: its two vertices have one neighbour each.
  const mesh_t mesh = triangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  auto props = joinery_manager();
  std::vector<int> others;
  for (auto e : mesh.edges()) {
    const auto h = mesh.halfedge_handle(e, 0);
    const vec_t<3> a = to_vec(mesh.point(mesh.from_vertex_handle(h)));
    const vec_t<3> b = to_vec(mesh.point(mesh.to_vertex_handle(h)));
    // Only the edge from the origin to (10, 0, 0) has y values that add up to 0; the other two add
    // up to 10 and are skipped.
    if (a.y() + b.y() != 0)
      others.push_back(e.idx());
  }
  ASSERT_EQ(others.size(), 2u);
  props->set("skip_edges", others);
  fuller_joinery_t fuller(mesh, props);
  log_capture log;
  fuller.compute();
  ASSERT_EQ(fuller.tubes.size(), 1u);
  const tube_t& tube = fuller.tubes[0];
  const edge_mesh_t& graph = *fuller.mesh;
  // Each hole sits at its vertex, on an axis across the edge.
  for (int end = 0; end < 2; ++end) {
    const int v = end == 0 ? tube.first_vertex : tube.second_vertex;
    EXPECT_EQ(tube.flats[end].hole, graph.points[v]);
    EXPECT_NEAR(dot(tube.flats[end].axis, vec_t<3>(1, 0, 0)), 0, 1e-3);
    // Compares addresses, so this fails if the tubes are moved or copied after their flats were
    // linked to them.
    EXPECT_EQ(tube.flats[end].owner, &tube);
  }
  const vec_t<3> along = normalized(graph.points[tube.second_vertex] - graph.points[tube.first_vertex]);
  EXPECT_NEAR(length(tube.direction - along), 0, 1e-6);
  // The round part runs between the bends, each (flat - extra) in from its
  // hole: 10 - 2 (3 - 0.45 pi); the cut adds both flats.
  EXPECT_NEAR(length(tube.flats[1].bend - tube.flats[0].bend), 4 + 0.9 * std::numbers::pi, 1e-6);
  // The round part of 6.827 plus two flats of 3 gives 12.827. That is more than the 10 between the
  // vertices because each flat runs 1.414 past its hole.
  EXPECT_NEAR(tube.length, 10 + 0.9 * std::numbers::pi, 1e-6);
  // The crimp radius 1.8 over the tangent of 30 degrees, about 3.118.
  EXPECT_NEAR(tube.taper, 1.8 / std::tan(std::numbers::pi / 6), 1e-9);
  EXPECT_TRUE(fuller.errors.empty());
  EXPECT_THAT(log.text(), StartsWith("\nfuller joinery:\napproximate max angle = "));
  // With one tube at each vertex there is no pair of flats to compare, and the worst angle is
  // reported as 180.
  EXPECT_THAT(log.text(), HasSubstr("\nfound 0 bad angles\nworst angle = 180 degrees\n"));
}

TEST(FullerJoineryTest, CollidingFlatsGrowOrAreReported)
{
  struct growth_case {
    double growth;
    std::size_t passes;
    double flat;  // the colliding flats' final length
  };
  // Growth 1 (and below, which allows no growth at all) reports at once;
  // growth 3 lengthens the pair by a tenth per pass up to 9, then reports.
  for (const growth_case& c : std::vector<growth_case>{{1, 1, 3}, {0.5, 1, 3}, {3, 13, 9}}) {
    auto props = joinery_manager();
    props->set("flat_length_growth", c.growth);
    fuller_joinery_t fuller(narrow(), props);
    log_capture log;
    fuller.compute();
    const std::vector<std::string> lines = lines_starting(log.text(), "found ");
    // For growth 3, eleven steps of a tenth bring 3 to 8.56 and the twelfth is cut from 9.41 to 9.
    // The thirteenth pass still finds the collision and has no room left, so it reports.
    ASSERT_EQ(lines.size(), c.passes) << c.growth;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_EQ(lines[i], "found 1 bad angle (retrying)");
    EXPECT_EQ(lines.back(), "found 1 bad angle");
    ASSERT_EQ(fuller.errors.size(), 1u) << c.growth;
    const auto* small = dynamic_cast<const small_angle_error_t*>(fuller.errors[0].get());
    ASSERT_NE(small, nullptr);
    // The number comes from the error itself and is tied to the sharp corner by its position, so
    // this test assumes no vertex numbering.
    const int sharp = small->vertex;
    EXPECT_EQ(fuller.mesh->points[sharp], vec_t<3>(0, 0, 0));
    // The x axis halves the corner, and each half has tangent 3 / 20, which gives about 17.06
    // degrees in all.
    EXPECT_NEAR(small->angle, 2 * std::atan(3.0 / 20), 1e-6);
    EXPECT_THAT(log.text(), HasSubstr(format("worst angle = %g degrees\n", small->angle * 180 / std::numbers::pi)));
    // Growth belongs to a flat, not to its tube: a tube leaving the sharp corner keeps length 3 at
    // its far end.
    for (const tube_t& tube : fuller.tubes)
      for (int end = 0; end < 2; ++end) {
        const int v = end == 0 ? tube.first_vertex : tube.second_vertex;
        EXPECT_EQ(tube.flats[end].length, v == sharp ? c.flat : 3.0) << c.growth;
      }
  }
}

TEST(FullerReportTest, FlatTurnsAndTwists)
{
  quillon::test::TempFolder folder;
  fuller_joinery_t fuller(narrow(), joinery_manager());
  {
    log_capture log;
    fuller.compute();
  }
  // Turn vertex 0's flats to opposite sides of its axis, and make tube 0's
  // flats equal.
  const edge_mesh_t& graph = *fuller.mesh;
  const vec_t<3> axis = graph.normals[0];
  const vec_t<3> across = normalized(orthogonal(axis));
  // The key is the vertex followed by its neighbour, so the same tube's other flat is found under
  // the reversed pair.
  fuller.flats.at({0, graph.neighbors[0][0]})->direction = across;
  fuller.flats.at({0, graph.neighbors[0][1]})->direction = -across;
  tube_t& tube = fuller.tubes[1];
  tube.direction = {1, 0, 0};
  // Both flats get the same axis, so the twist starts at zero, and both point along the tube.
  for (flat_t& flat : tube.flats) {
    flat.direction = {1, 0, 0};
    flat.axis = {0, 0, 1};
  }
  const std::string base = (folder / "fuller").string();
  fuller.print(base, "eps");
  const std::string incidence = file_text(base + "-incidence.txt");
  EXPECT_THAT(incidence, StartsWith("Vertex information:\nFor each vertex, we list each incident edges together with "
                                    "(1) L or R indicating\n"));
  EXPECT_THAT(incidence, HasSubstr("\n\nvertex 0 : 0L"));
  // Cuts out the line of vertex 0, so that the angles matched below cannot come from another
  // vertex.
  const std::size_t at = incidence.find("vertex 0 :");
  const std::string line = incidence.substr(at, incidence.find('\n', at) - at);
  EXPECT_THAT(line, HasSubstr("(  0.0), 1L"));
  EXPECT_THAT(line, HasSubstr("(180.0)"));

  const std::string edges = file_text(base + "-edges.txt");
  EXPECT_THAT(edges, HasSubstr("\n\nParameters:\nouter diameter = 2.00\ninner diameter = 1.80\nflat shrinkage = 0.00\n"
                               "distance from end of flat section to center of hole = 1.41\n\nEdges:\n"));
  // Reads the report again on every call, because the second print() replaces it. The leading
  // newline in the search ties the match to the start of a line, and at + 1 then steps over it.
  const auto tube_line = [&] {
    const std::string edges = file_text(base + "-edges.txt");
    const std::size_t at = edges.find("\nedge 1 : ");
    return edges.substr(at + 1, edges.find('\n', at + 1) - at - 1);
  };
  // The two ends measure the shared direction in opposite senses, hence 180 at the first flat and
  // 0 at the second.
  EXPECT_THAT(tube_line(), HasSubstr("bend angles 180.0   0.0, twist angle    0.0"));

  // A quarter turn counter-clockwise about the tube of flat 1.
  tube.flats[1].axis = {0, -1, 0};
  fuller.print(base, "eps");
  // Taking z to -y is +90 degrees about +x by the right-hand rule, and the report gives it the
  // opposite sign. The bend angles stay, since only an axis was changed.
  EXPECT_THAT(tube_line(), HasSubstr("bend angles 180.0   0.0, twist angle  -90.0"));
}

}  // namespace
}  // namespace kerfwork::edge_joinery
