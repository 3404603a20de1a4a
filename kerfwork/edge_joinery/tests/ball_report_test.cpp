#include "kerfwork/base/error.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/edge_joinery/ball_helpers.h"
#include "kerfwork/edge_joinery/ball_joinery.h"
#include "kerfwork/edge_joinery/tests/report_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using ::testing::HasSubstr;

// A graph with its lists as given.
std::shared_ptr<edge_mesh_t> graph(const std::vector<vec_t<3>>& points, const std::vector<std::vector<int>>& lists)
{
  return std::make_shared<edge_mesh_t>(points, lists);
}

// The octahedron with vertices at +-10 on each axis: four rods per ball,
// a right angle between neighbours.
std::shared_ptr<edge_mesh_t> octahedron()
{
  std::vector<vec_t<3>> points{{0, 0, -10}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, {0, -10, 0}, {0, 0, 10}};
  std::vector<std::vector<int>> lists(6);
  for (int v = 0; v < 6; ++v)
    for (int w = 0; w < 6; ++w)
      if (w != v && length(points[v] + points[w]) > 1e-9)
        lists[v].push_back(w);
  return graph(points, lists);
}

// One rod between two balls 20 apart.
std::shared_ptr<edge_mesh_t> one_rod() { return graph({{0, 0, 0}, {20, 0, 0}}, {{1}, {0}}); }

// The twelve directions of an icosahedron's corners: every direction lies
// within 38 degrees of one of them.
std::vector<vec_t<3>> icosahedron_directions()
{
  const double g = (1 + std::sqrt(5.0)) / 2;
  std::vector<vec_t<3>> out;
  for (const double a : {-1.0, 1.0})
    for (const double b : {-g, g}) {
      out.push_back(normalized(vec_t<3>(0, a, b)));
      out.push_back(normalized(vec_t<3>(a, b, 0)));
      out.push_back(normalized(vec_t<3>(b, 0, a)));
    }
  return out;
}

class BallReportTest : public report_test {
protected:
  std::unique_ptr<ball_joinery_t> ball(std::shared_ptr<edge_mesh_t> mesh)
  {
    auto kind = std::make_unique<ball_joinery_t>(std::move(mesh), props_);
    kind->compute();
    return kind;
  }

  std::vector<std::shared_ptr<part_t>> helpers(const ball_joinery_t& kind)
  {
    std::mt19937 generator(21273);
    return ball_helper_parts(kind, ball_edge_labels(kind.edge_pairs()), ball_helper_sizes(kind), generator);
  }
};

TEST_F(BallReportTest, EdgesReportListsEveryRodWithItsVertices)
{
  // Holes 1 deep in balls of 8: each rod is its edge less 6.
  props_->set("length_digits", 1);
  auto kind = ball(graph({{0, 0, 0}, {10, 0, 0}, {10, 10.05, 0}}, {{1, 2}, {0, 2}, {0, 1}}));
  log_capture log;
  kind->print(base("tri"), "none");
  EXPECT_EQ(readText(base("tri") + "-edges.txt"),
            "Edge information:\nFor each edge, we give its length in inches (or whatever other unit you're using) "
            "including the part\nthat penetrates into the balls at vertices.  The edges penetrate into each ball "
            "to a depth of 1.0,\nand each ball has diameter 8.0.\n\n"
            "edge 0 : length 4.0, vertices 0 1\n"
            "edge 1 : length 8.2, vertices 0 2\n"
            "edge 2 : length 4.1, vertices 1 2\n");
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"tri-edges.txt"}));

  // A hole deeper than the ball's radius is reported as the radius.
  props_->set("hole_depth", 5.0);
  kind->print(base("deep"), "none");
  EXPECT_THAT(readText(base("deep") + "-edges.txt"), HasSubstr("to a depth of 4.0,\n"));
}

TEST_F(BallReportTest, CylindersThatAreNotTheEdgesFailTheAssertion)
{
  // Printed before compute(): the edges have no cylinders to report.
  ball_joinery_t kind(one_rod(), props_);
  log_capture log;
  try {
    kind.print(base("early"), "none");
    ADD_FAILURE() << "edges without cylinders were reported";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("label == (int)cylinders.size()"));
  }
}

TEST_F(BallReportTest, HelperSizesFromTheDefaults)
{
  const auto kind = ball(octahedron());
  const ball_helper_sizes_t sizes = ball_helper_sizes(*kind);
  EXPECT_DOUBLE_EQ(sizes.radius, 0.8);
  EXPECT_NEAR(sizes.tip_hole_radius, 0.2667, 1e-4);
  EXPECT_DOUBLE_EQ(sizes.center_bound, std::cos(0.8));
  // The widest vertex number, q high, spans the centre disc's diameter.
  double w = 0;
  for (int v = 0; v < 6; ++v)
    w = std::max(w, text_width(std::to_string(v), 0.3));
  EXPECT_NEAR(sizes.label_size * std::sqrt(1 + w * w), 1.6, 1e-12);

  // Sizes that are not numbers: a fraction that is none, or no ball to
  // bend the helper over.
  props_->set("ball_helper_diameter_over_ball_diameter", std::nan(""));
  EXPECT_THROW(ball_helper_sizes(*kind), data_error);
  props_->set("ball_helper_diameter_over_ball_diameter", 0.2);
  props_->set("ball_diameter", 0.0);
  EXPECT_THROW(ball_helper_sizes(*kind), data_error);
}

TEST_F(BallReportTest, CentreSearchFailsWhenNoDirectionKeepsTheBounds)
{
  struct row {
    const char* what;
    std::vector<vec_t<3>> directions;
    double hi;
    bool found;
  };
  const vec_t<3> x(1, 0, 0);
  for (const row& r : std::vector<row>{
         {"no rods", {}, std::cos(0.8), true},
         {"two opposite rods, default helper", {x, -x}, std::cos(0.8), true},
         {"two nearly opposite rods, wide helper", {x, normalized(vec_t<3>(-1, 0.05, 0))}, std::cos(1.6), false},
         {"rods all around", icosahedron_directions(), std::cos(0.8), false},
       }) {
    std::mt19937 generator(21273);
    if (r.found) {
      const vec_t<3> c = find_center_point(generator, r.directions, -0.95, r.hi);
      EXPECT_NEAR(length(c), 1, 1e-12) << r.what;
      for (const vec_t<3>& s : r.directions) {
        EXPECT_GE(dot(c, s), -0.95) << r.what;
        EXPECT_LE(dot(c, s), r.hi) << r.what;
      }
      continue;
    }
    try {
      find_center_point(generator, r.directions, -0.95, r.hi);
      ADD_FAILURE() << r.what << ": a centre was found";
    } catch (const data_error& e) {
      EXPECT_EQ(e.what(), "failed to find a decent center point, degree " + std::to_string(r.directions.size()))
        << r.what;
    }
  }
}

TEST_F(BallReportTest, CentreSpreadsTheRodsBest)
{
  // Three rods in a plane, 120 degrees apart: the best centre is (nearly) the
  // plane's normal, where their projections stay 120 degrees apart.
  std::vector<vec_t<3>> rods;
  for (int i = 0; i < 3; ++i)
    rods.push_back(vec_t<3>(std::cos(2 * std::numbers::pi * i / 3), std::sin(2 * std::numbers::pi * i / 3), 0));
  std::mt19937 generator(21273);
  const vec_t<3> c = find_center_point(generator, rods, -0.95, std::cos(0.8));
  EXPECT_GT(std::abs(c.z()), 0.9);
}

double farthest(const poly_t& line)
{
  double far = 0;
  for (const vec_t<2>& p : line)
    far = std::max(far, length(p));
  return far;
}

std::vector<poly_t> slits(const part_t& part)
{
  std::vector<poly_t> out;
  for (std::size_t i = 0; i < part.labels.size(); ++i)
    if (part.label_colors[i] == vec_t<3>(0, 0, 1))
      out.push_back(part.labels[i]);
  return out;
}

TEST_F(BallReportTest, SlitsRunBetweenNeighbouringArms)
{
  const double rh = 0.8;
  // One rod: the arm is its own neighbour, so the slit runs along it to the
  // tip, at least 4 helper radii out.
  {
    const auto parts = helpers(*ball(one_rod()));
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& part : parts) {
      const std::vector<poly_t> cuts = slits(*part);
      ASSERT_EQ(cuts.size(), 1u);
      ASSERT_EQ(cuts[0].size(), 2u);
      EXPECT_NEAR(length(cuts[0][0]), rh, 1e-12);
      EXPECT_GT(length(cuts[0][1]), 4 * rh);
      const vec_t<2>& a = cuts[0][0];
      const vec_t<2>& b = cuts[0][1];
      EXPECT_NEAR(a.x() * b.y() - a.y() * b.x(), 0, 1e-9);  // on one ray from the centre
    }
  }
  // Four rods at right angles: the slits end where neighbouring arms meet,
  // near the centre disc.
  const auto kind = ball(octahedron());
  const auto parts = helpers(*kind);
  ASSERT_EQ(parts.size(), 6u);
  for (const auto& part : parts) {
    const std::vector<poly_t> cuts = slits(*part);
    ASSERT_EQ(cuts.size(), 4u);
    for (const poly_t& cut : cuts)
      EXPECT_LT(farthest(cut), 2 * rh);
    // One outline and a hole at each of the four tips.
    EXPECT_EQ(part->polygons.size(), 5u);
    EXPECT_TRUE(part->errors.empty());
  }
  props_->set("ball_helper_tip_hole_diameter_fraction", 0.0);
  for (const auto& part : helpers(*kind))
    EXPECT_EQ(part->polygons.size(), 1u);
}

TEST_F(BallReportTest, RepeatedPrintsGiveIdenticalHelpers)
{
  // Each helper reaches some way round a ball of 8: one per sheet.
  const auto kind = ball(octahedron());
  log_capture log;
  kind->print(base("first"), "eps");
  kind->print(base("again"), "eps");
  EXPECT_EQ(filesIn(folder_.path()).size(), 2u * 7);
  for (int sheet = 0; sheet < 6; ++sheet) {
    const std::string name = "-helpers-" + std::to_string(sheet) + ".eps";
    const std::string first = readText(base("first") + name);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(readText(base("again") + name), first) << name;
    if (toolInstalled("gs")) {
      EXPECT_EQ(epsProblems(base("first") + name), "");
    }
  }
}

TEST_F(BallReportTest, ABallWithoutACentreStopsThePrint)
{
  // A vertex whose rods point all around it.
  std::vector<vec_t<3>> points{{0, 0, -30}};
  std::vector<std::vector<int>> lists(13);
  for (const vec_t<3>& d : icosahedron_directions()) {
    lists[0].push_back(static_cast<int>(points.size()));
    lists.at(points.size()).push_back(0);
    points.push_back(points[0] + 20 * d);
  }
  auto kind = ball(graph(points, lists));
  log_capture log;
  try {
    kind->print(base("star"), "eps");
    ADD_FAILURE() << "helpers were printed";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "failed to find a decent center point, degree 12");
  }
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"star-edges.txt"}));
}

TEST_F(BallReportTest, HelperSheetsConvertToPdf)
{
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  log_capture log;
  ball(octahedron())->print(base("octa"), "pdf");
  std::vector<std::pair<double, double>> pages;
  EXPECT_EQ(pdfProblems(base("octa") + "-helpers-0.pdf", pages), "");
  EXPECT_EQ(pages.size(), 1u);
}

}  // namespace
}  // namespace kerfwork::edge_joinery
