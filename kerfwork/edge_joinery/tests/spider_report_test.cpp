/*
 * Prints computed spiders into a temporary folder and reads the results back: a text file of hinge
 * and spin angles, one of board lengths, and cutting sheets in the format asked for. Some tests
 * alter the computed arms or boards before printing, to get angles known in advance or to provoke
 * a failure. The last tests skip printing and check the outlines, fold lines and slots of a single
 * part, and the polygon helpers, by their coordinates.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/spider_joinery.h"
#include "kerfwork/edge_joinery/spider_parts.h"
#include "kerfwork/edge_joinery/tests/report_fixture.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using test::make_mesh;
using ::testing::HasSubstr;

// The headers are compared character for character, including the blank line at the end, so a
// change to the printed wording must be repeated here.
const std::string incidence_header =
  "Vertex Connectivity:\n"
  "For each vertex, we give the list of incident edges in counterclockwise order.\n"
  "For each vertex-edge pair, we give the two spider hinge angles (in outwards order\n"
  "from the spider center) and the spin angle between the spider arm and the board.\n"
  "The hinge angles are zero for no bend, positive for bent downwards, and negative for\n"
  "bent upwards.  The spin angle is positive if the board is rotated to the left\n"
  "looking outward along the arm, and negative otherwise.  All angles are in degrees.\n\n";
const std::string boards_header =
  "Board lengths:\n"
  "For each board, we give its length in inches (or whatever other unit you're using).\n"
  "Note that the ends of boards should be flush with the edge of the circle of the\n"
  "spider arm it attaches to.\n\n";

mesh_t tetrahedron()
{
  return make_mesh({{5, 5, 5}, {5, -5, -5}, {-5, 5, -5}, {-5, -5, 5}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}});
}

mesh_t square_pyramid()
{
  return make_mesh({{0, 0, 6}, {-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}},
                   {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 3, 2}, {1, 4, 3}});
}

class SpiderReportTest : public report_test {
protected:
  std::unique_ptr<spider_joinery_t> spider(const mesh_t& mesh)
  {
    auto kind = std::make_unique<spider_joinery_t>(mesh, props_);
    // Swallows what the computation logs. It ends with this function, so a test can still capture
    // the log of its own print call.
    log_capture quiet;
    kind->compute();
    return kind;
  }
};

TEST_F(SpiderReportTest, IncidenceGivesHingeAndSpinAnglesOfEveryArm)
{
  // Laid flat, an arm reports no bend; its board's spin is read against the
  // arm's end frame: along the arm 0, across it to the left 90, to the right -90.
  auto kind = spider(tetrahedron());
  const int v = kind->vertex_order[0];
  spider_t& s = kind->spiders.at(v);
  // Seen outward along the arm with the normal up, normal x direction points left. With both
  // hinges flat the end frame keeps the spider's own axes, so these directions give exactly 0, 90
  // and -90 degrees.
  const vec_t<3> across_directions[3] = {s.arms[0].direction, cross(s.normal, s.arms[1].direction),
                                         -cross(s.normal, s.arms[2].direction)};
  for (int i = 0; i < 3; ++i) {
    spider_arm_t& arm = s.arms[i];
    arm.angle1 = arm.angle2 = 0;
    board_t& board = kind->board_map.at(arm.outgoing / 2);
    // A board's direction follows its own halfedge. If that one runs towards this vertex, the
    // direction is negated so that it still reads as intended going outward.
    board.direction = board.halfedge == arm.outgoing ? across_directions[i] : -across_directions[i];
  }
  kind->print(base("tetra"), "none");
  const std::string text = readText(base("tetra") + "-incidence.txt");
  // Must stop the test on failure, because the header is cut off by its length next.
  ASSERT_EQ(text.rfind(incidence_header, 0), 0u);
  const std::vector<std::string> lines = lines_starting(text.substr(incidence_header.size()), "");
  // Each of the four vertices takes a heading, three arms and a blank line.
  ASSERT_EQ(lines.size(), 4u * 5);
  EXPECT_EQ(lines[0], "vertex 0 : degree 3");
  const std::regex arm_line("  edge +([0-9]+), hinge1 (.{6}), hinge2 (.{6}), rotation (.{6})");
  const char* spins[3] = {"   0.0", "  90.0", " -90.0"};
  std::set<int> edges;
  for (int i = 0; i < 3; ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1 + i], m, arm_line)) << lines[1 + i];
    EXPECT_EQ(m[2], "   0.0");
    EXPECT_EQ(m[3], "   0.0");
    EXPECT_EQ(m[4], spins[i]) << lines[1 + i];
    // The printed edge number is an index into boards, not a mesh edge index. Halving the
    // halfedges compares edges whichever way the board runs.
    const int k = std::stoi(m[1]);
    EXPECT_EQ(kind->boards[k]->halfedge / 2, s.arms[i].outgoing / 2);
    edges.insert(k);
  }
  EXPECT_EQ(edges.size(), 3u);
  EXPECT_EQ(lines[4], "");
}

TEST_F(SpiderReportTest, BoardLengthsWithTheirEndVertices)
{
  props_->set("length_digits", 3);
  const auto kind = spider(tetrahedron());
  kind->print(base("tetra"), "none");
  std::string want = boards_header;
  for (std::size_t k = 0; k < kind->boards.size(); ++k) {
    const auto h = mesh_t::HalfedgeHandle(kind->boards[k]->halfedge);
    char line[100];
    // Vertices are named by their rank in the printed order, not by mesh index, and listed in the
    // direction of the board's halfedge.
    std::snprintf(line, sizeof line, "board %d : length %.3f, vertices %d %d\n", static_cast<int>(k),
                  kind->boards[k]->length, kind->vertex_ranks[kind->mesh.from_vertex_handle(h).idx()],
                  kind->vertex_ranks[kind->mesh.to_vertex_handle(h).idx()]);
    want += line;
  }
  EXPECT_EQ(readText(base("tetra") + "-boards.txt"), want);
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"tetra-incidence.txt", "tetra-boards.txt"}));
}

TEST_F(SpiderReportTest, NoBoardsGivesHeadersAndDegreesOnly)
{
  // Without faces there are no edges, so no arms or boards; even with eps asked for, no sheet is
  // written.
  spider(make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}))->print(base("bare"), "eps");
  EXPECT_EQ(readText(base("bare") + "-incidence.txt"),
            incidence_header + "vertex 0 : degree 0\n\nvertex 1 : degree 0\n\nvertex 2 : degree 0\n\n");
  EXPECT_EQ(readText(base("bare") + "-boards.txt"), boards_header);
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"bare-incidence.txt", "bare-boards.txt"}));
}

TEST_F(SpiderReportTest, ABoardOnAnotherEdgeFailsTheAssertion)
{
  auto kind = spider(tetrahedron());
  const spider_arm_t& arm = kind->spiders.at(kind->vertex_order[0]).arms[0];
  // Adding 2 lands on the next edge, never on the same edge or its opposite halfedge. The
  // tetrahedron has 6 edges and so 12 halfedges; 11 wraps round to 1.
  kind->board_map.at(arm.outgoing / 2).halfedge = (arm.outgoing + 2) % 12;
  log_capture log;
  try {
    kind->print(base("broken"), "none");
    ADD_FAILURE() << "a board on another edge was reported";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("board.halfedge == arm.outgoing || board.halfedge == "
                                    "mesh.opposite_halfedge_handle(arm.outgoing)"));
  }
  EXPECT_THAT(log.text(), HasSubstr("assertion failed"));
  // The incidence file is already open when the check fails, so it stays behind, while the boards
  // file is never started.
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"broken-incidence.txt"}));
}

TEST_F(SpiderReportTest, SpidersOfOneArmCountShareAPart)
{
  // Three spiders of four arms and two of three: two shapes, five placements.
  const auto kind = spider(square_pyramid());
  const auto parts = spider_parts(*kind, spider_part_sizes(*kind));
  ASSERT_EQ(parts.size(), 5u);
  // Equal pointers mean a shared part, so counting distinct ones counts shapes.
  EXPECT_EQ(std::set<part_t*>({parts[0].get(), parts[1].get(), parts[2].get(), parts[3].get(), parts[4].get()}).size(),
            2u);
  for (const auto& part : parts)
    EXPECT_TRUE(part->errors.empty());

  kind->print(base("pyramid"), "eps");
  const std::set<std::string> files = filesIn(folder_.path());
  EXPECT_EQ(files, (std::set<std::string>{"pyramid-incidence.txt", "pyramid-boards.txt", "pyramid-spiders-0.eps"}));
  if (toolInstalled("gs")) {
    EXPECT_EQ(epsProblems(base("pyramid") + "-spiders-0.eps"), "");
  }
}

TEST_F(SpiderReportTest, SpiderSheetsConvertToPdf)
{
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  spider(tetrahedron())->print(base("tetra"), "pdf");
  std::vector<std::pair<double, double>> pages;
  EXPECT_EQ(pdfProblems(base("tetra") + "-spiders-0.pdf", pages), "");
  EXPECT_EQ(pages.size(), 1u);
}

// One arm, unit wide: the first hinge across it at 1, the second from its
// corner there to the far side at 3, sqrt(5) long.
spider_t one_arm_spider()
{
  spider_arm_t arm;
  arm.direction = {1, 0, 0};
  arm.length = 4;
  arm.hinge1 = 1;
  arm.hinge2 = 2;
  return spider_t{{0, 0, 0}, {0, 0, 1}, {arm}, {}};
}

// Measures straight from end to end, which is the true length only for a line of two points, as
// the fold lines are.
double polyline_length(const poly_t& p) { return length(p.back() - p.front()); }

TEST_F(SpiderReportTest, HingesAreFoldLinesAroundAFlexureSlot)
{
  // Each hinge is two red fold lines with the middle fraction left out; a
  // slot of the flexure width is cut there (none for width 0, one of no
  // length for fraction 0, the whole hinge for fraction 1).
  struct row {
    double fraction, width;
    double fold1;  // length of each fold line of the first (unit long) hinge
    int polygons;  // outline, disc hole, slots
  };
  const double hinge2_length = std::sqrt(2 * 2 + 1 * 1);
  // Each fold line is (1 - fraction) / 2 of its hinge: a third leaves 1/3 on either side of the
  // gap, 0 leaves halves that meet, and 1 leaves nothing. Only the first row has a flexure width,
  // so its two hinges add two slots to the outline and the disc hole, making 4.
  for (const row& r : std::vector<row>{
         {1.0 / 3, 0.1, 1.0 / 3, 4},
         {1.0 / 3, 0, 1.0 / 3, 2},
         {0, 0, 0.5, 2},
         {1, 0, 0, 2},
       }) {
    spider_part_sizes_t sizes;
    sizes.width = 1;
    sizes.disc_radius = 1;
    sizes.hole_radius = 0.25;
    sizes.flexure_width = r.width;
    sizes.flexure_fraction = r.fraction;
    const auto part = spider_part(one_arm_spider(), sizes);
    // Two fold lines per hinge, the first hinge's pair before the second's.
    ASSERT_EQ(part->labels.size(), 4u);
    for (const vec_t<3>& color : part->label_colors)
      EXPECT_EQ(color, vec_t<3>(1, 0, 0));
    EXPECT_NEAR(polyline_length(part->labels[0]), r.fold1, 1e-12) << "fraction " << r.fraction;
    EXPECT_NEAR(polyline_length(part->labels[1]), r.fold1, 1e-12) << "fraction " << r.fraction;
    EXPECT_NEAR(polyline_length(part->labels[2]), r.fold1 * hinge2_length, 1e-12) << "fraction " << r.fraction;
    EXPECT_EQ(part->polygons.size(), static_cast<std::size_t>(r.polygons))
      << "fraction " << r.fraction << ", width " << r.width;
    EXPECT_EQ(part->colors[0], vec_t<3>(0, 0, 1));
  }
  // Without a hole the disc stays whole.
  spider_part_sizes_t plain;
  plain.width = 1;
  plain.disc_radius = 1;
  EXPECT_EQ(spider_part(one_arm_spider(), plain)->polygons.size(), 1u);
}

TEST_F(SpiderReportTest, ShapeHelpers)
{
  // The strip starts at the middle of its short side: from (1, 1) it reaches 1 to either side and
  // 3 upward. Corners run counterclockwise from the right of the start.
  const poly_t strip = strip_polygon({1, 1}, {0, 1}, 2, 3);
  EXPECT_EQ(strip, (poly_t{{2, 1}, {2, 4}, {0, 4}, {0, 1}}));
  const poly_t inscribed = circle_polygon({1, 2}, 1, false, 0);
  ASSERT_EQ(inscribed.size(), 30u);
  EXPECT_NEAR(length(inscribed[0] - vec_t<2>(2, 2)), 0, 1e-12);
  // The closed form repeats its first corner as a 31st point. To touch the circle from outside,
  // its corners lie at 1 / cos(6 degrees), about 1.0055.
  const poly_t closed = circle_polygon({0, 0}, 1, true, 1);
  ASSERT_EQ(closed.size(), 31u);
  EXPECT_NEAR(length(closed.front() - closed.back()), 0, 1e-12);
  // Circumscribed: the edge midpoints touch the circle.
  EXPECT_NEAR(length((closed[0] + closed[1]) * 0.5), 1, 1e-12);
}

}  // namespace
}  // namespace kerfwork::edge_joinery
