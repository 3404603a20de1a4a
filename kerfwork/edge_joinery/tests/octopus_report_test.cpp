/*
 * Checks what an octopus joinery prints, from tab sizes and text reports to arm labels, connector
 * parts and their sheets. A helper solves a joinery on a small mesh; a test then calls the part
 * functions directly or prints into the fixture's folder and reads the files back. The joinery
 * shares the test's properties, so a value set after it is built still reaches later calls. What
 * changes the solve itself, such as skipped edges, has to be set first. Drawings are checked with
 * Ghostscript only where it is installed.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/octopus_joinery.h"
#include "kerfwork/edge_joinery/octopus_parts.h"
#include "kerfwork/edge_joinery/tests/report_fixture.h"
#include "kerfwork/geom/polygon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class OctopusReportTest : public report_test {
protected:
  void SetUp() override
  {
    // Thin tubes on wide arms: the solve settles without errors.
    props_->set("spider_width", 2.0);
    // The tube's outer diameter has to stay at or above the inner one, or compute() refuses the
    // joinery.
    props_->set("edge_diameter", 0.5);
    props_->set("inner_diameter", 0.4);
  }

  // Solves before returning. The capture ends with this helper, so a capture a test opens
  // afterwards holds only what print() logs.
  std::unique_ptr<octopus_joinery_t> octopus(const mesh_t& mesh)
  {
    auto kind = std::make_unique<octopus_joinery_t>(mesh, props_);
    log_capture quiet;
    kind->compute();
    return kind;
  }
};

TEST_F(OctopusReportTest, TabAndFreeWidths)
{
  props_->set("inner_diameter", 1.8);
  props_->set("spider_width", 1.0);
  // Built directly and never computed: an inner diameter of 1.8 in the fixture's 0.5 tube would be
  // refused by compute(), while the sizes need only the properties.
  octopus_joinery_t kind(equilateral(), props_);
  const octopus_part_sizes_t sizes = octopus_part_sizes(kind);
  // 3.23 is 1.8^2 - 0.1^2, so the tab is half the widest strip 0.1 thick that fits inside the
  // tube. The free width is what remains on each side of it: (1 - 0.8986) / 2 = 0.0507.
  EXPECT_NEAR(sizes.tab_width, 0.5 * std::sqrt(3.23), 1e-12);
  EXPECT_NEAR(sizes.tab_width, 0.8986, 1e-4);
  EXPECT_NEAR(sizes.free_width, 0.0507, 1e-4);
  EXPECT_DOUBLE_EQ(sizes.flexure_width, 0.1);

  // An arm side shorter than the tab: the tab overhangs it.
  props_->set("spider_width", 0.5);
  // (0.5 - 0.8986) / 2 is about -0.199. The negative value is returned as it is, not clamped to 0.
  EXPECT_LT(octopus_part_sizes(kind).free_width, 0);
}

TEST_F(OctopusReportTest, StockAsThickAsTheTubeIsRefusedBeforeAnyFile)
{
  auto kind = octopus(octahedron_mesh(5));
  // Equality is refused too: at 0.4 the tab width would be half the root of 0.4^2 - 0.4^2 = 0, and
  // at 0.5 the root would be of a negative number.
  for (const double depth : {0.4, 0.5}) {
    props_->set("stock_depth", depth);
    log_capture log;
    try {
      kind->print(base("thick"), "eps");
      ADD_FAILURE() << "stock " << depth << " deep was printed";
    } catch (const data_error& e) {
      EXPECT_EQ(e.what(), kerfwork::format("octopus joinery: stock depth %g >= inner diameter 0.4", depth));
    }
    // An empty log shows that the refusal comes before the width lines print() starts with.
    EXPECT_EQ(log.text(), "");
  }
  EXPECT_TRUE(filesIn(folder_.path()).empty());
}

TEST_F(OctopusReportTest, ReportsListEdgesAndBends)
{
  auto kind = octopus(octahedron_mesh(5));
  log_capture log;
  kind->print(base("octa"), "eps");
  // Half the root of 0.4^2 - 0.1^2 = 0.15 gives 0.193649, and (2 - 0.193649) / 2 gives 0.903175.
  EXPECT_THAT(log.text(), ::testing::StartsWith("spider width = 2\ntab width = 0.193649\nfree width = 0.903175\n"));

  const std::string edges = readText(base("octa") + "-edges.txt");
  const std::string edges_head =
    "Edge information:\nFor each edge, we give its length in inches (or whatever other unit you're\nusing) and "
    "the two vertices it touches.\n\nParameters:\nouter diameter = 0.50\ninner diameter = 0.40\n\nEdges:\n";
  // rfind from position 0 matches only at the very start. This has to be an ASSERT, because the
  // next line cuts the text at the header's length.
  ASSERT_EQ(edges.rfind(edges_head, 0), 0u) << edges;
  const std::vector<std::string> lines = lines_starting(edges.substr(edges_head.size()), "edge");
  ASSERT_EQ(lines.size(), 12u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Lines follow the order of the cylinders, so a tube's number is its index. Lengths are
    // rounded half up before formatting: 2.125 becomes 2.13, where a plain %.2f can give 2.12.
    const octopus_cylinder_t& c = kind->cylinders[k];
    EXPECT_EQ(lines[k], kerfwork::format("edge %2d : vertices %d %d, length %.2f", static_cast<int>(k),
                                         c.first_vertex, c.second_vertex, std::floor(c.length * 100 + 0.5) / 100));
  }

  // Each vertex of the octahedron: four tubes, each bent 45 degrees down from
  // the vertex axis's plane (the axis points outward).
  const std::string incidence = readText(base("octa") + "-incidence.txt");
  const std::string incidence_head =
    "Vertex Connectivity:\nFor each vertex, we give the list of incident edges in counterclockwise order,\nand "
    "the bend angle for each vertex-edge pair.  The bend angle is positive if the\nspider arm is bent up, negative "
    "if it's bent down.\n\n";
  EXPECT_EQ(incidence.rfind(incidence_head, 0), 0u) << incidence;
  EXPECT_EQ(lines_starting(incidence, "vertex").size(), 6u);
  EXPECT_EQ(lines_starting(incidence, "vertex 0 : degree 4").size(), 1u);
  const std::vector<std::string> arms = lines_starting(incidence, "  edge");
  // Each of the 12 tubes is listed at both of its ends, which makes 24 arms, or 6 vertices with 4
  // each.
  ASSERT_EQ(arms.size(), 24u);
  for (const std::string& arm : arms)
    EXPECT_TRUE(std::regex_match(arm, std::regex("  edge [ 1][0-9], bend  -45\\.0"))) << arm;

  // The set is compared whole, so a second sheet or a stray file fails as well: the six connectors
  // share one sheet.
  EXPECT_EQ(filesIn(folder_.path()),
            (std::set<std::string>{"octa-edges.txt", "octa-incidence.txt", "octa-spiders-0.eps"}));
  if (toolInstalled("gs")) {
    EXPECT_EQ(epsProblems(base("octa") + "-spiders-0.eps"), "");
  }
}

TEST_F(OctopusReportTest, ArmLabelsCarryTubeAndBend)
{
  // Vertex 0 with three tubes: in its plane, rising 30 degrees, falling 30.
  laid_out<octopus_joinery_t> kind(equilateral(), props_);
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  // The neighbour lists fix the order of the labels: vertex 0 meets 1, 2 and 3 in turn. With
  // normals along z, an arm's bend is the arcsine of its direction's z, so 0.5 gives 30 degrees.
  kind.mesh = std::make_shared<edge_mesh_t>(std::vector<vec_t<3>>{{0, 0, 0}, {1, 0, 0}, {c, 0, s}, {c, 0, -s}},
                                            std::vector<std::vector<int>>{{1, 2, 3}, {0}, {0}, {0}});
  kind.mesh->normals.assign(4, vec_t<3>(0, 0, 1));
  // Sized to 13 so that index 12 exists, and before the loop, because the map keeps pointers into
  // this vector and growing it later would leave them dangling.
  kind.cylinders.assign(13, octopus_cylinder_t{});
  // Numbers out of order, so that a label showing the arm's position instead of the tube's index
  // would fail.
  const int numbers[3] = {12, 3, 7};
  for (int i = 0; i < 3; ++i) {
    octopus_cylinder_t& tube = kind.cylinders[numbers[i]];
    tube.first_vertex = 0;
    tube.second_vertex = i + 1;
    tube.axis = normalized(kind.mesh->points[i + 1]);
    // Both directions lead to the same tube, so it can be looked up from either end.
    kind.cylinder_map[{0, i + 1}] = &tube;
    kind.cylinder_map[{i + 1, 0}] = &tube;
  }
  const auto labels = octopus_arm_labels(kind);
  // U and D carry the sign and the angle is written without one; a level arm gets neither letter.
  EXPECT_THAT(labels[0], ElementsAre("12 0\xA7", "3 U30\xA7", "7 D30\xA7"));
  EXPECT_NEAR(tube_bend(kind, 0, 2) * 180 / std::numbers::pi, 30, 1e-9);
  EXPECT_EQ(tube_number(kind, 0, 3), 7);
}

TEST_F(OctopusReportTest, LabelClearance)
{
  // The room is the factor by which a label centred on the origin can grow before it meets an
  // outline. In the first row the half height 0.5 reaches the side at 1 after doubling, before the
  // half width 1 reaches the end at 4. With no polygons nothing limits it, hence infinity.
  struct row {
    polys_t polygons;
    double width, height, angle, room;
  };
  const poly_t wide{{-4, -1}, {4, -1}, {4, 1}, {-4, 1}};
  for (const row& r : std::vector<row>{
         {{wide}, 2, 1, 0, 2},                       // the long sides bound a label 2 high
         {{wide}, 2, 1, std::numbers::pi / 2, 1},   // turned, the label meets them at its ends
         {{wide}, 1, 1, 0, 2},
         {{}, 1, 1, 0, std::numeric_limits<double>::infinity()},
       })
    EXPECT_DOUBLE_EQ(label_clearance(r.polygons, r.width, r.height, r.angle), r.room);
}

TEST_F(OctopusReportTest, ConnectorPartsHaveTabsSlotsAndLabels)
{
  auto kind = octopus(octahedron_mesh(5));
  struct row {
    double flexure_width_over_depth;
    std::size_t polygons;  // the outline and a slot per tab
  };
  // With four arms a connector has 1 + 4 = 5 polygons; a ratio of 0 leaves out the slots and only
  // the outline remains.
  for (const row& r : std::vector<row>{{1.0, 5}, {0.0, 1}}) {
    props_->set("flexure_width_over_depth", r.flexure_width_over_depth);
    const auto parts = octopus_parts(*kind, octopus_part_sizes(*kind));
    ASSERT_EQ(parts.size(), 6u);
    for (const auto& part : parts) {
      EXPECT_EQ(part->polygons.size(), r.polygons);
      EXPECT_GT(signed_poly_area(part->polygons[0]), 0);
      EXPECT_TRUE(part->errors.empty());
      // Each tab: two fold lines; and the labels of four tabs and the centre.
      EXPECT_GT(part->labels.size(), 8u);
      for (const vec_t<2>& p : part->polygons[0])
        EXPECT_LT(length(p), 2 * 2.0 + 4.0);  // within the core's reach plus a tab
    }
  }
}

TEST_F(OctopusReportTest, AVertexWithoutTubesGetsNoPart)
{
  // Has to be set before the solve, which builds the tubes. One of the triangle's three edges is
  // left, so two vertices get a part and the third none.
  props_->set("skip_edges", std::vector<int>{0, 1});
  auto kind = octopus(equilateral());
  EXPECT_EQ(octopus_parts(*kind, octopus_part_sizes(*kind)).size(), 2u);
  log_capture quiet;
  // Printing has to cope with the vertex that has no connector and still give a readable sheet.
  kind->print(base("lonely"), "eps");
  if (toolInstalled("gs")) {
    EXPECT_EQ(epsProblems(base("lonely") + "-spiders-0.eps"), "");
  }
}

TEST_F(OctopusReportTest, ConnectorSheetsConvertToPdf)
{
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  auto kind = octopus(octahedron_mesh(5));
  log_capture quiet;
  kind->print(base("octa"), "pdf");
  std::vector<std::pair<double, double>> pages;
  EXPECT_EQ(pdfProblems(base("octa") + "-spiders-0.pdf", pages), "");
  EXPECT_EQ(pages.size(), 1u);
}

}  // namespace
}  // namespace kerfwork::edge_joinery
