/*
 * Checks the layer-by-layer drawings of a lattice, first as line drawings in memory and then as
 * EPS, DXF and PDF files. The in-memory tests collect what the page builder hands to its callback
 * and pick polylines out by colour, or look for a run of strokes that a second drawing produces
 * from the same text or legend call. The file tests print into the fixture's temporary folder and
 * compare the exact set of file names before looking inside. Many checks rest on drawing order:
 * the cell outline comes first, then its label, then the legend.
 */
#include "kerfwork/lattice/lattice_layers.h"

#include "kerfwork/base/error.h"
#include "kerfwork/lattice/crystallize.h"
#include "testing/mesh_test_support.h"
#include "testing/plan_checks.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

// Polylines are picked out by exact colour equality, so these values must match the drawing code's
// to the last bit. Magenta marks the cells of a page's own layer, grey those of the layer before
// it, black the labels and red the legend's dimension texts.
const vec_t<3> magenta(255, 0, 255), grey(0.93, 0.93, 0.93), black(0, 0, 0), red(1, 0, 0);

// The lattice keys and the general output keys a caller declares beside them
// (page_margins as the drawings' callers declare it).
std::shared_ptr<prop_manager> layer_props()
{
  // Keys are declared first and set afterwards. The defaults of -1 for width and height are
  // replaced by a letter page in inches, and the page positions and file sizes expected below are
  // worked out from 8.5 x 11 with margins of 1.
  auto props = std::make_shared<prop_manager>();
  add_crystal_properties(*props);
  props->add_enum_prop("format", {"eps", "pdf", "dxf", "none"}, "eps", false);
  props->add_prop("unit_conversion", 72.0, true);
  props->add_enum_prop("units", {"in", "ft", "mm", "cm"}, "in", true);
  props->add_prop("page_width", -1.0, true);
  props->add_prop("page_height", -1.0, true);
  props->add_prop("page_margins", 1.0, true);
  props->set("page_width", 8.5);
  props->set("page_height", 11.0);
  return props;
}

node_set nodes_of(const std::vector<vec_t<3, int>>& list) { return node_set(list.begin(), list.end()); }

// Holds its own copy of the drawing, so a page stays usable after the builder's callback has
// returned.
struct captured_page {
  int number;
  line_drawing_t drawing;
};

std::vector<captured_page> pages_of(const std::shared_ptr<prop_manager>& props, const mesh_t& mesh,
                                    const mesh_t& node_mesh, const node_set& nodes, const crystal_t& lattice)
{
  // Pages are kept in the order in which the callback receives them, not sorted by number; a test
  // that cares about the order compares number with the index.
  std::vector<captured_page> pages;
  build_lattice_layer_pages(props, mesh, node_mesh, nodes, lattice,
                            [&](const line_drawing_t& page, int number) { pages.push_back({number, page}); });
  return pages;
}

std::vector<poly_t> polylines_coloured(const line_drawing_t& d, const vec_t<3>& colour)
{
  // Relies on colors running parallel to polylines, one entry for each. The order of drawing is
  // kept, so the results can be compared cell by cell.
  std::vector<poly_t> out;
  for (std::size_t i = 0; i < d.polylines.size(); ++i)
    if (d.colors[i] == colour)
      out.push_back(d.polylines[i]);
  return out;
}

vec_t<2> centre_of(const poly_t& cell)
{
  // Taken from the box and not as the mean of the points: a closed outline repeats its first
  // point, which would pull a mean towards that corner but leaves the box as it is.
  const box_t<2> box = bounding_box(cell);
  return (box.min + box.max) * 0.5;
}

bool same_polyline(const poly_t& a, const poly_t& b)
{
  // The sizes are compared first because the loop indexes both polylines with a's length. Points
  // must match in order, so the same outline started at another corner counts as different.
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (length(a[i] - b[i]) > 1e-9)
      return false;
  return true;
}

// Whether `part`'s polylines (to 1e-9) and colours appear in `page`, in
// order, one after another.
bool holds_run(const line_drawing_t& page, const line_drawing_t& part)
{
  // An empty part is found in any page, as the inner loop then has nothing to refute. Writing the
  // bound as at + n avoids the unsigned wrap that size - n would give when the part is longer than
  // the page.
  const std::size_t n = part.polylines.size();
  for (std::size_t at = 0; at + n <= page.polylines.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; same && i < n; ++i)
      same = same_polyline(page.polylines[at + i], part.polylines[i]) && page.colors[at + i] == part.colors[i];
    if (same)
      return true;
  }
  return false;
}

// Model: the cube of side 4 about the origin (diagonal 4√3), so a lattice
// step of 1 is 7.5 / (4√3) on a letter page with margins 1.
class LatticeLayers : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture object for each test, so a test may change the format or the
  // lattice type here without affecting the others.
  std::shared_ptr<prop_manager> props = layer_props();
  mesh_t model = test::unit_cube(vec_t<3>(0, 0, 0), 4);
  mesh_t node_mesh = test::unit_cube();
  cubic_crystal_t lattice{1.0, vec_t<3>()};
  // Page units for one model unit: 7.5 / 6.928 is about 1.0825, where 7.5 is the page width of 8.5
  // less 1. The model's space diagonal is used, not its side of 4.
  const double step = 7.5 / (4 * std::sqrt(3.0));
  quillon::test::TempFolder folder;

  // The model is centred on the origin, which lands in the middle of the 8.5 x 11 page at (4.25,
  // 5.5). Node (1, 1) is therefore expected at about (5.33, 6.58).
  vec_t<2> page_point(double x, double y) const { return {4.25 + x * step, 5.5 + y * step}; }
};

// Three layers give three pages, highest layer first, each with the layer
// before it in grey, nodes ordered by j then i, largest first, and the same
// interlayer text on every page.
TEST_F(LatticeLayers, EachLayerGetsAPageOverThePreviousLayerInGrey)
{
  // The nodes are listed out of drawing order on purpose of the check: k = 2 holds two nodes, k =
  // 1 one and k = 0 three, so page 0 must show (1, 1) before (-1, 1), and page 2 must show (0, 1),
  // (1, 0), (0, 0).
  const node_set nodes = nodes_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 2}, {-1, 1, 2}});
  const std::vector<captured_page> pages = pages_of(props, model, node_mesh, nodes, lattice);
  ASSERT_EQ(pages.size(), 3u);
  const std::vector<std::vector<vec_t<2>>> cells = {
      {page_point(1, 1), page_point(-1, 1)}, {page_point(0, 0)}, {page_point(0, 1), page_point(1, 0), page_point(0, 0)}};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(pages[p].number, p);
    const std::vector<poly_t> drawn = polylines_coloured(pages[p].drawing, magenta);
    ASSERT_EQ(drawn.size(), cells[p].size()) << "page " << p;
    for (std::size_t c = 0; c < drawn.size(); ++c) {
      EXPECT_NEAR(centre_of(drawn[c]).x(), cells[p][c].x(), 1e-12) << "page " << p << " cell " << c;
      EXPECT_NEAR(centre_of(drawn[c]).y(), cells[p][c].y(), 1e-12) << "page " << p << " cell " << c;
    }
    // The first page has no predecessor and must hold no grey at all. Later pages must repeat the
    // magenta outlines of the page before with identical coordinates and order, as this comparison
    // has no tolerance.
    const std::vector<poly_t> before = p == 0 ? std::vector<poly_t>{} : polylines_coloured(pages[p - 1].drawing, magenta);
    EXPECT_EQ(polylines_coloured(pages[p].drawing, grey), before) << "page " << p;

    // Text ends up as strokes, so the expected wording is drawn with the same call into an empty
    // drawing and its strokes are searched for. The spacing reads 1in, the lattice's own step,
    // although a step is drawn about 1.08 long.
    line_drawing_t interlayer(props);
    interlayer.add_text("interlayer spacing: 1in", black, {9.3, -0.8}, 0.1, {1, 0}, 2);
    EXPECT_TRUE(holds_run(pages[p].drawing, interlayer)) << "page " << p;
  }
  // A cell of the unit node mesh is one lattice step wide.
  const box_t<2> cell = bounding_box(polylines_coloured(pages[1].drawing, magenta)[0]);
  EXPECT_NEAR(cell.dims().x(), step, 1e-12);
  EXPECT_NEAR(cell.dims().y(), step, 1e-12);
}

TEST_F(LatticeLayers, OneLayerHasNoGreyCellsAndNoInterlayerText)
{
  // Both nodes lie at k = 3, so it is the number of occupied layers that decides, not their
  // height: the one layer there is gives one page and has no neighbour to measure a spacing to.
  const std::vector<captured_page> pages = pages_of(props, model, node_mesh, nodes_of({{0, 0, 3}, {2, 0, 3}}), lattice);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(polylines_coloured(pages[0].drawing, grey).empty());
  line_drawing_t text(props);
  text.add_text("interlayer spacing: 1in", black, {9.3, -0.8}, 0.1, {1, 0}, 2);
  EXPECT_FALSE(holds_run(pages[0].drawing, text));
}

// The label of a cell runs upwards only once 0.95 hy >= hx, otherwise along x;
// the node frame turns the box (x, y, z) extents to (z, y, x).
TEST_F(LatticeLayers, LabelsRunAlongTheLongerSideOfTheCell)
{
  struct case_t {
    vec_t<3> node_box;
    bool upwards;
  };
  // With hx from the box's z and hy from its y, 1 x 2 x 1 gives 1.9 >= 1 and turns the label,
  // while 1 x 1 x 2 gives 0.95 < 2 and does not. The last two cases bracket the threshold: 0.95 *
  // 1.06 = 1.007 is enough, 0.95 * 1.04 = 0.988 is not.
  for (const case_t& c : {case_t{{1, 1, 1}, false}, case_t{{1, 2, 1}, true}, case_t{{1, 1, 2}, false},
                          case_t{{1, 1.06, 1}, true}, case_t{{1, 1.04, 1}, false}}) {
    mesh_t shape;
    add_box(shape, vec_t<3>(), c.node_box, mesh_t::Color(0, 0, 0));
    const std::vector<captured_page> pages = pages_of(props, model, shape, nodes_of({{0, 0, 0}}), lattice);
    ASSERT_EQ(pages.size(), 1u);
    const line_drawing_t& page = pages[0].drawing;
    // The label's strokes follow the cell; the legend (black too) follows them.
    line_drawing_t legend(props);
    // With a single node the first polyline is that cell's outline. The legend takes half sizes,
    // hence the division by 2 below.
    const box_t<2> cell = bounding_box(page.polylines[0]);
    const double a = cell.dims().x() / 2, b = cell.dims().y() / 2;
    draw_square_legend(legend, 8.75, -0.25, a, b, square_legend_scale(a, b, 1), "in");
    ASSERT_TRUE(holds_run(page, legend)) << c.node_box;
    // The label has no marker of its own, so it is found as what lies between the outline at index
    // 0 and the legend at the end. Anything drawn after the legend would shift this range.
    const std::size_t label_end = page.polylines.size() - legend.polylines.size();
    polys_t label(page.polylines.begin() + 1, page.polylines.begin() + label_end);
    ASSERT_FALSE(label.empty());
    const vec_t<2> extent = bounding_box(label).dims();
    EXPECT_EQ(extent.y() > extent.x(), c.upwards) << c.node_box << " label extent " << extent;
    EXPECT_EQ(page.colors[1], black);
  }
}

// A rectangle legend of half sizes 0.2 x 0.1 in margins of 1 is drawn at
// k = 0.33 / 0.4 = 0.825: a cell 0.33 wide and 0.165 high, labelled with the
// half sizes as they are.
TEST(LatticeLegend, SquareLegendScalesItsLargerSideToAThirdOfTheMargin)
{
  // The larger full side is 2 * 0.2 = 0.4, and a third of the margin is taken as 0.33.
  const double k = square_legend_scale(0.2, 0.1, 1);
  EXPECT_DOUBLE_EQ(k, 0.825);
  line_drawing_t legend(std::make_shared<prop_manager>());
  draw_square_legend(legend, 8.75, -0.25, 0.2, 0.1, k, "in");
  // Half sizes on the page are 0.2 * 0.825 = 0.165 and 0.1 * 0.825 = 0.0825 about the centre
  // (8.75, -0.25). The outline starts at the upper left, runs clockwise and repeats its first
  // corner to close, which makes five points.
  const poly_t want_cell = {{8.585, -0.1675}, {8.915, -0.1675}, {8.915, -0.3325}, {8.585, -0.3325}, {8.585, -0.1675}};
  ASSERT_EQ(legend.polylines[0].size(), want_cell.size());
  for (std::size_t i = 0; i < want_cell.size(); ++i) {
    EXPECT_NEAR(legend.polylines[0][i].x(), want_cell[i].x(), 1e-12);
    EXPECT_NEAR(legend.polylines[0][i].y(), want_cell[i].y(), 1e-12);
  }
  line_drawing_t width(legend.props), height(legend.props);
  // The width text is centred below the cell, 0.1 + 0.15 from its lower edge; the height text
  // stands as far from the left edge and runs upwards, as its direction (0, 1) says.
  width.add_text("0.2in", red, {8.75, -0.3325 - 0.1 - 0.15}, 0.1, {1, 0}, 1);
  height.add_text("0.1in", red, {8.585 - 0.1 - 0.15, -0.25}, 0.1, {0, 1}, 1);
  EXPECT_TRUE(holds_run(legend, width));
  EXPECT_TRUE(holds_run(legend, height));
}

// A hexagon legend labels its dimension lines with the drawn centre distance
// 2ak and row distance √3bk (spacing 0), to three significant digits.
TEST(LatticeLegend, HexLegendLabelsTheDrawnDistances)
{
  // Two hexagons side by side are 4a = 1.2 wide, and 0.33 / 1.2 = 0.275, so the pair fills the
  // same third of the margin as the rectangle does.
  const double k = hex_legend_scale(0.3, 0.2, 0, 1);
  EXPECT_DOUBLE_EQ(k, 0.275);
  line_drawing_t legend(std::make_shared<prop_manager>());
  draw_hex_legend(legend, 0, 0, 0.3, 0.2, k, 0, "mm");
  // The legend draws its three hexagons before its lines and texts. Each has six corners plus the
  // repeated first one, and the second and third are the pair that share a row.
  const std::vector<poly_t> cells(legend.polylines.begin(), legend.polylines.begin() + 3);
  for (const poly_t& cell : cells)
    EXPECT_EQ(cell.size(), 7u);
  EXPECT_NEAR(centre_of(cells[1]).x() - centre_of(cells[2]).x(), 2 * 0.3 * k, 1e-12);
  line_drawing_t across(legend.props), rows(legend.props);
  // Half the row distance. The labels give distances as drawn: 2 * 0.3 * 0.275 = 0.165 across and
  // 1.7321 * 0.2 * 0.275 = 0.09526 between rows, which rounds to 0.0953.
  const double V = std::sqrt(3.0) / 2 * 0.2 * k;
  across.add_text("0.165mm", red, {0, -V - k * 0.2 - 0.1 - 0.15}, 0.1, {1, 0}, 1);
  rows.add_text("0.0953mm", red, {-0.3 * k - k * 0.3 - 0.1 - 0.15, 0}, 0.1, {0, 1}, 1);
  EXPECT_TRUE(holds_run(legend, across));
  EXPECT_TRUE(holds_run(legend, rows));
}

// HCP cells are hexagons; the legend then shows three of them.
TEST_F(LatticeLayers, HcpCellsAreHexagons)
{
  // The lattice type is set in the properties as well as through the crystal passed in, so that
  // the two agree.
  props->set("lattice_type", std::string("HCP"));
  hcp_crystal_t hcp(1.0, vec_t<3>());
  const std::vector<captured_page> pages = pages_of(props, model, node_mesh, nodes_of({{0, 0, 0}, {1, 0, 0}}), hcp);
  ASSERT_EQ(pages.size(), 1u);
  for (const poly_t& cell : polylines_coloured(pages[0].drawing, magenta))
    EXPECT_EQ(cell.size(), 7u);
  // Label strokes are black too, so a hexagon is recognised by seven points of which the last
  // closes on the first. The size is tested first, which keeps front and back off an empty
  // polyline. Other strokes could match by chance, hence at least three and not exactly three.
  std::size_t hexagons = 0;
  for (const poly_t& p : polylines_coloured(pages[0].drawing, black))
    hexagons += p.size() == 7 && length(p.front() - p.back()) < 1e-12;
  EXPECT_GE(hexagons, 3u);
}

TEST_F(LatticeLayers, WrittenPagesAreReadableEps)
{
  auto mesh = std::make_shared<mesh_t>(model);
  auto crystal = std::make_shared<cubic_crystal_t>(lattice);
  const node_set nodes = nodes_of({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 2}});
  print_lattice_layers(props, mesh, node_mesh, nodes, crystal, folder.path().string(), "layers");
  // The format is left at its default, eps. The names are checked before the skip below, so this
  // much is tested even without Ghostscript.
  EXPECT_EQ(quillon::test::filesIn(folder.path()),
            (std::set<std::string>{"layers-0.eps", "layers-1.eps", "layers-2.eps"}));
  if (!quillon::test::toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  for (const char* page : {"layers-0.eps", "layers-1.eps", "layers-2.eps"})
    EXPECT_EQ(quillon::test::epsProblems(folder.path() / page, 4 * 72), "");
}

// DXF pages hold the drawing's every segment as a LINE (the test reader of
// the plotters' DXF finds no broken rule), page by page as the pages built
// in memory.
TEST_F(LatticeLayers, DxfPagesHoldEverySegmentOfTheirPage)
{
  props->set("format", std::string("dxf"));
  auto mesh = std::make_shared<mesh_t>(model);
  auto crystal = std::make_shared<cubic_crystal_t>(lattice);
  const node_set nodes = nodes_of({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 2}});
  print_lattice_layers(props, mesh, node_mesh, nodes, crystal, folder.path().string(), "layers");
  EXPECT_EQ(quillon::test::filesIn(folder.path()),
            (std::set<std::string>{"layers-0.dxf", "layers-1.dxf", "layers-2.dxf"}));
  const std::vector<captured_page> pages = pages_of(props, model, node_mesh, nodes, lattice);
  ASSERT_EQ(pages.size(), 3u);
  for (const captured_page& page : pages) {
    SCOPED_TRACE(page.number);
    std::size_t segments = 0;
    // A polyline of n points has n - 1 segments. Those with fewer than two points count as none;
    // without the test an empty one would wrap size() - 1 to a huge unsigned number.
    for (const poly_t& p : page.drawing.polylines)
      segments += p.size() > 1 ? p.size() - 1 : 0;
    const test::dxf_drawing dxf = test::read_dxf(
        quillon::test::readText(folder.path() / ("layers-" + std::to_string(page.number) + ".dxf")));
    EXPECT_EQ(dxf.error, "");
    EXPECT_EQ(dxf.lines.size(), segments);
  }
}

TEST_F(LatticeLayers, PdfPagesAreConverted)
{
  if (!quillon::test::toolInstalled("gs") || !quillon::test::toolInstalled("qpdf") || !quillon::test::toolInstalled("pdfinfo"))
    GTEST_SKIP() << "Ghostscript, qpdf or pdfinfo is not installed";
  props->set("format", std::string("pdf"));
  print_lattice_layers(props, std::make_shared<mesh_t>(model), node_mesh, nodes_of({{0, 0, 0}, {0, 0, 1}}),
                       std::make_shared<cubic_crystal_t>(lattice), folder.path().string(), "layers");
  // The set must match exactly, so an intermediate file left beside the PDFs would fail here.
  EXPECT_EQ(quillon::test::filesIn(folder.path()), (std::set<std::string>{"layers-0.pdf", "layers-1.pdf"}));
  std::vector<std::pair<double, double>> sizes;
  EXPECT_EQ(quillon::test::pdfProblems(folder.path() / "layers-1.pdf", sizes), "");
  ASSERT_EQ(sizes.size(), 1u);
  // The sheet is larger than the page by one margin on every side: 8.5 + 2 = 10.5 and 11 + 2 = 13
  // inches, or 756 x 936 points at 72 to the inch.
  EXPECT_NEAR(sizes[0].first, 10.5 * 72, 1);
  EXPECT_NEAR(sizes[0].second, 13 * 72, 1);
}

TEST_F(LatticeLayers, NothingIsWrittenForFormatNoneOrNoNodes)
{
  auto mesh = std::make_shared<mesh_t>(model);
  auto crystal = std::make_shared<cubic_crystal_t>(lattice);
  // This call still has the eps format, so the empty node set alone must keep it from writing. The
  // next has a node but the format none; one look at the folder then covers both.
  print_lattice_layers(props, mesh, node_mesh, node_set(), crystal, folder.path().string(), "empty");
  props->set("format", std::string("none"));
  print_lattice_layers(props, mesh, node_mesh, nodes_of({{0, 0, 0}}), crystal, folder.path().string(), "none");
  EXPECT_TRUE(quillon::test::filesIn(folder.path()).empty());
}

// A model or node mesh whose box gives no finite drawing scale is refused
// before anything is drawn or written.
TEST_F(LatticeLayers, MeshesWithoutFiniteExtentAreRefused)
{
  // Three corners in one place give a box of zero extent, so a scale would divide by zero. The
  // vertex at 1e308 below does the opposite: its square overflows to infinity when the diagonal is
  // measured.
  const mesh_t point = test::make_mesh({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{0, 1, 2}});
  mesh_t huge = model;
  huge.set_point(huge.vertex_handle(0), to_point(vec_t<3>(1e308, 1e308, 1e308)));
  const std::tuple<const char*, const mesh_t*, const mesh_t*> cases[] = {
      {"point model", &point, &node_mesh}, {"empty model", nullptr, &node_mesh}, {"huge model", &huge, &node_mesh},
      {"point node mesh", &model, &point},
  };
  const mesh_t empty;
  // A null model pointer in the table stands for the empty mesh. Here the format is eps and there
  // is a node to draw, so an unchanged folder shows that the refusal came before any file was
  // opened.
  for (const auto& [name, m, n] : cases) {
    auto mesh = std::make_shared<mesh_t>(m ? *m : empty);
    EXPECT_THROW(print_lattice_layers(props, mesh, *n, nodes_of({{0, 0, 0}}), std::make_shared<cubic_crystal_t>(lattice),
                                      folder.path().string(), "bad"),
                 data_error)
        << name;
  }
  EXPECT_TRUE(quillon::test::filesIn(folder.path()).empty());
}

}  // namespace
}  // namespace kerfwork
