/*
 * Calls write_cores with meshes, cores and layouts made for each case, then checks which files
 * appear in a temporary folder and counts colour commands in their text. Where Ghostscript is
 * installed, the EPS files must also be readable by it. The later tests skip the files: they call
 * draw_core_mark and draw_core_lengths on a line_drawing_t in memory and measure its polylines by
 * colour. Settings pass through the shared props_, so a value set in one step of a test holds for
 * the following steps until it is set again.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/lattice/core_files.h"
#include "kerfwork/lattice/tests/core_test_support.h"
#include "testing/plan_checks.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace kerfwork::test {
namespace {

using quillon::test::epsProblems;
using quillon::test::filesIn;
using quillon::test::pdfProblems;
using quillon::test::readText;
using quillon::test::toolInstalled;

// Compared as raw text with the EPS output, so another number format in the writer would turn the
// counts into 0. The test that expects no magenta therefore relies on the page test, which finds
// the same string.
const std::string magenta = "255.000000 0.000000 255.000000 setrgbcolor";
const std::string cyan = "0.000000 255.000000 255.000000 setrgbcolor";

std::size_t occurrences(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// n cores on vertical strings through the unit cube, each one cut piece of
// length 0.5 hanging from bare string.
std::vector<core_t> hanging_cores(int n)
{
  // The string runs from z = -1 to 2 and the cut piece from 0.25 to 0.75. With one cut piece per
  // core, the magenta commands on a lengths page count its cores.
  core_t core(core_tree_t(), {{0.5, 0.5, -1}, {0.5, 0.5, 2}}, false);
  core.pieces = {{false, {{0.5, 0.5, -1}, {0.5, 0.5, 0.25}}}, {true, {{0.5, 0.5, 0.25}, {0.5, 0.5, 0.75}}}};
  core.mount_index = 0;
  return std::vector<core_t>(n, core);
}

// The box of the polylines of one colour from polyline `from` on.
box_t<2> drawing_box(const line_drawing_t& drawing, std::size_t from, const vec_t<3>& color)
{
  // Relies on colors[k] belonging to polylines[k] and compares colours exactly. If no polyline
  // matches, the box is returned as constructed, with no point added.
  box_t<2> box;
  for (std::size_t k = from; k < drawing.polylines.size(); ++k)
    if (drawing.colors[k] == color)
      for (const vec_t<2>& p : drawing.polylines[k])
        box.extend(p);
  return box;
}

// GoogleTest builds a new fixture for each test, so temp_ starts fresh and a folder name needs to
// differ only from the others used in the same test.
class CoreFilesTest : public CoresTest {
protected:
  std::filesystem::path folder(const std::string& name)
  {
    const std::filesystem::path path = temp_.path() / name;
    std::filesystem::create_directories(path);
    return path;
  }
  // Every EPS written under `dir` is one Ghostscript reads.
  void expect_readable_eps(const std::filesystem::path& dir)
  {
    // Without Ghostscript this check passes silently instead of skipping, so the caller's checks
    // on file names and counts still decide the test.
    if (!toolInstalled("gs"))
      return;
    for (const std::string& name : filesIn(dir)) {
      if (name.ends_with(".eps")) {
        EXPECT_EQ(epsProblems(dir / name), "") << name;
      }
    }
  }

  quillon::test::TempFolder temp_;
  std::shared_ptr<mesh_t> cube_ = box_mesh({{{0, 0, 0}, {1, 1, 1}}});
};

// The first page holds cores 0 to 75, every later page the next 75.
TEST_F(CoreFilesTest, LengthsPagesOfSeventyFiveCores)
{
  struct pages_case {
    int cores;
    std::vector<std::size_t> per_page;
  };
  // 200 cores split into 76 + 75 + 49, and 76 still fit on one page. With 0 cores a single page
  // without bars is expected, not an absent file.
  for (const pages_case& c : std::vector<pages_case>{{0, {0}}, {10, {10}}, {76, {76}}, {200, {76, 75, 49}}}) {
    SCOPED_TRACE(c.cores);
    const auto dir = folder("run-" + std::to_string(c.cores));
    write_cores(props_, cube_, hanging_cores(c.cores), {}, dir.string(), "model");
    std::set<std::string> expected{"model-grid-0.eps"};
    for (std::size_t page = 0; page < c.per_page.size(); ++page) {
      const std::string name = "model-lengths-" + std::to_string(page) + ".eps";
      expected.insert(name);
      EXPECT_EQ(occurrences(readText(dir / name), magenta), c.per_page[page]) << name;
    }
    EXPECT_EQ(filesIn(dir), expected);
    expect_readable_eps(dir);
  }
}

// A grid drawing of the mesh outline alone: a box of 10 (along x) by 30
// (along y) seen from above is 30 wide and 10 high in the drawing.
TEST_F(CoreFilesTest, GridDrawingIsTiledOntoStock)
{
  props_->set("output_mark_dim", 0.0);
  props_->set("grid_outline_offset", 0.0);
  struct tile_case {
    double depth;  // the box's extent along x, the drawing's height
    double stock_width, stock_height;
    std::set<std::string> grid_files;
    std::size_t crosses;
  };
  // On stock of 24 by 12, a drawing 30 wide and 10 high needs 2 columns and 1 row; one 30 high
  // needs 30 / 12 = 2.5, hence 3 rows and 6 files. The cross count applies to each tile file of
  // the case, not to their sum.
  const tile_case cases[] = {
      {10, 24, 12, {"model-grid-r0-c0.eps", "model-grid-r0-c1.eps"}, 13},
      {30, 24, 12,
       {"model-grid-r0-c0.eps", "model-grid-r0-c1.eps", "model-grid-r1-c0.eps", "model-grid-r1-c1.eps",
        "model-grid-r2-c0.eps", "model-grid-r2-c1.eps"},
       29},
  };
  for (const tile_case& c : cases) {
    SCOPED_TRACE(c.stock_width);
    props_->set("stock_width", c.stock_width);
    props_->set("stock_height", c.stock_height);
    const auto dir = folder(std::to_string(c.depth) + "-on-" + std::to_string(c.stock_width));
    write_cores(props_, box_mesh({{{0, 0, 0}, {c.depth, 30, 1}}}), {}, {}, dir.string(), "model");
    std::set<std::string> expected = c.grid_files;
    expected.insert("model-lengths-0.eps");
    EXPECT_EQ(filesIn(dir), expected);
    for (const std::string& name : c.grid_files)
      EXPECT_EQ(occurrences(readText(dir / name), cyan), c.crosses) << name;
    expect_readable_eps(dir);
  }

  // A drawing exactly the size of the stock is written whole.
  const auto mesh = box_mesh({{{0, 0, 0}, {10, 30, 1}}});
  // Measures the outline as it is really drawn, since rounding may leave its sides slightly off 30
  // and 10. The stock below must equal the computed size to the last bit to test the boundary.
  line_drawing_t outline(props_);
  draw_projected_outline(outline, *mesh, {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}, 0);
  const vec_t<2> size = drawing_box(outline, 0, {0, 255, 0}).dims();
  EXPECT_NEAR(size.x(), 30, 1e-6);
  EXPECT_NEAR(size.y(), 10, 1e-6);
  // The second width is the next double below the drawing's own, so the smallest possible
  // shortfall must already split the grid into columns. The height stays an exact fit, which keeps
  // a single row.
  for (const double width : {size.x(), std::nextafter(size.x(), 0.0)}) {
    props_->set("stock_width", width);
    props_->set("stock_height", size.y());
    const auto dir = folder(width == size.x() ? "fit" : "narrower");
    write_cores(props_, mesh, {}, {}, dir.string(), "model");
    EXPECT_EQ(filesIn(dir).count("model-grid-0.eps"), width == size.x() ? 1u : 0u);
    EXPECT_EQ(filesIn(dir).count("model-grid-r0-c1.eps"), width == size.x() ? 0u : 1u);
    expect_readable_eps(dir);
  }
}

// Before a stock side of 0 was refused, tiling on it never ended; a side
// tiny next to the drawing asked for endless tiles as well.
TEST_F(CoreFilesTest, TilingOnStockWithoutExtentIsRefused)
{
  // At a side of 1e-9, a drawing one unit wide would need a billion columns, so a side can be
  // positive and still be refused.
  for (const auto& [width, height] : {std::pair(0.0, 12.0), std::pair(24.0, 0.0), std::pair(1e-9, 12.0)}) {
    props_->set("stock_width", width);
    props_->set("stock_height", height);
    const auto dir = folder("stock-" + std::to_string(width) + "-" + std::to_string(height));
    EXPECT_THROW(write_cores(props_, cube_, hanging_cores(3), {}, dir.string(), "model"), data_error)
        << width << " x " << height;
    // The lengths page is written before the grid is tiled, so it remains after the exception,
    // while no grid file does.
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"model-lengths-0.eps"});
    expect_readable_eps(dir);
  }
}

TEST_F(CoreFilesTest, CutFilesPrintTheLayoutInsteadOfLengths)
{
  const auto boxes = box_mesh({{{0, 0, 0}, {1, 1.3, 1}}, {{-0.3, 0, 2}, {1, 1, 3}}});
  props_->set<std::string>("output_type", "cutfile");
  props_->set<std::string>("mount_type", "hung");
  props_->set("mount_plane_point", vec_t<3>(0, 0, -1));
  props_->set("core_stock_width", 40.0);
  props_->set("core_stock_height", 40.0);
  // The steps below need the cores_ and layouts_ filled by this run, so a failure has to end the
  // test here.
  ASSERT_TRUE(run(*boxes));
  ASSERT_EQ(layouts_.size(), 1u);
  // One layout with one entry is why a single model-lengths-0 file is expected below, in EPS and
  // in PDF.
  ASSERT_EQ(layouts_[0].size(), 1u);

  const auto dir = folder("eps");
  write_cores(props_, boxes, cores_, layouts_, dir.string(), "model");
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"model-grid-0.eps", "model-lengths-0.eps"}));
  // The layout goes out under the same file name as the lengths drawing, so the name alone cannot
  // tell them apart; the absence of magenta bars does.
  EXPECT_EQ(occurrences(readText(dir / "model-lengths-0.eps"), magenta), 0u);
  expect_readable_eps(dir);

  // Without a layout: neither cut pages nor a lengths drawing.
  const auto bare = folder("no-layout");
  write_cores(props_, boxes, cores_, {}, bare.string(), "model");
  EXPECT_EQ(filesIn(bare), std::set<std::string>{"model-grid-0.eps"});
  expect_readable_eps(bare);

  // The skip comes after the EPS checks, so those run on machines without the PDF tools as well.
  if (!toolInstalled("gs") || !toolInstalled("qpdf") || !toolInstalled("pdfinfo"))
    GTEST_SKIP() << "Ghostscript, qpdf or pdfinfo is not installed";
  props_->set<std::string>("format", "pdf");
  const auto pdf = folder("pdf");
  write_cores(props_, boxes, cores_, layouts_, pdf.string(), "model");
  EXPECT_EQ(filesIn(pdf), (std::set<std::string>{"model-grid-0.pdf", "model-lengths-0.pdf"}));
  for (const char* name : {"model-grid-0.pdf", "model-lengths-0.pdf"}) {
    std::vector<std::pair<double, double>> pages;
    EXPECT_EQ(pdfProblems(pdf / name, pages), "") << name;
    EXPECT_EQ(pages.size(), 1u) << name;
  }
}

TEST_F(CoreFilesTest, NothingIsWrittenForNoneOrWithoutAMesh)
{
  for (const char* type : {"cutfile", "lengths"}) {
    props_->set<std::string>("output_type", type);
    props_->set<std::string>("format", "none");
    const auto dir = folder(std::string("none-") + type);
    // A layout is passed along so that the cutfile case cannot come out empty merely for want of
    // one.
    write_cores(props_, cube_, hanging_cores(3), {layout_t(1)}, dir.string(), "model");
    // Back to a format that does write, which leaves the null mesh as the sole reason for the
    // folder to stay empty.
    props_->set<std::string>("format", "eps");
    write_cores(props_, nullptr, hanging_cores(3), {layout_t(1)}, dir.string(), "model");
    EXPECT_TRUE(filesIn(dir).empty()) << type;
  }
  EXPECT_EQ(out_.str(), "");
}

TEST_F(CoreFilesTest, AnOpenMeshStopsBeforeTheDrawings)
{
  // A single triangle has three boundary edges, the simplest mesh that is not closed. Even the
  // lengths page must be missing here, so the outline has to be computed before any file is
  // written.
  const auto open = std::make_shared<mesh_t>(make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
  const auto dir = folder("open");
  write_cores(props_, open, hanging_cores(3), {}, dir.string(), "model");
  EXPECT_EQ(out_.str(), "cannot compute outline of non-closed mesh\nprojected outline output failed.\n");
  EXPECT_TRUE(filesIn(dir).empty());

  auto broken = box_mesh({{{0, 0, 0}, {1, 1, 1}}});
  // The box stays closed and just one coordinate is NaN. This must throw, unlike the open mesh,
  // which is logged and returns normally.
  broken->set_point(broken->vertex_handle(3), to_point(vec_t<3>(0, NAN, 0)));
  EXPECT_THROW(write_cores(props_, broken, hanging_cores(3), {}, dir.string(), "model"), data_error);
  EXPECT_TRUE(filesIn(dir).empty());
}


// A square mark's number goes below the square when there is room for text
// of 7 points at least, inside it otherwise.
TEST(CoreMarks, SquareNumberGoesBelowOrInside)
{
  struct mark_case {
    double s, m;
    int digits;
    bool below;
  };
  // The first two rows differ in s alone, the last two in digits alone. The text drawn is "7" in
  // all four, so the room is judged by the digits argument and not by the text's own length.
  for (const mark_case& c : std::vector<mark_case>{{1, 0.2, 1, true}, {0.3, 0.2, 1, false}, {0.5, 0.2, 1, true},
                                                    {0.5, 0.2, 3, false}}) {
    SCOPED_TRACE(testing::Message() << c.s << " " << c.m << " " << c.digits);
    line_drawing_t drawing(nullptr);
    draw_core_mark(drawing, {3, 4}, c.m, c.m / 2, c.s, "7", "square", c.digits);
    // Polyline 0 is the square and the number starts at polyline 1, which is why the two boxes
    // below start at different indices.
    ASSERT_GE(drawing.polylines.size(), 2u);
    EXPECT_EQ(drawing.colors[0], vec_t<3>(255, 0, 255));
    const box_t<2> square = drawing_box(drawing, 0, vec_t<3>(255, 0, 255));
    EXPECT_NEAR(square.dims().x(), c.m, 1e-12);
    const box_t<2> number = drawing_box(drawing, 1, vec_t<3>(0, 0, 0));
    EXPECT_NEAR(number.center().x(), 3, 0.1);
    if (c.below)
      EXPECT_LT(number.min.y(), square.min.y());
    else
      EXPECT_GE(number.min.y(), square.min.y());
  }
}

TEST(CoreMarks, OtherMarkTypes)
{
  struct type_case {
    const char* type;
    std::vector<vec_t<3>> mark_colors;
  };
  const vec_t<3> magenta_color(255, 0, 255);
  for (const type_case& c : std::vector<type_case>{{"cross+circle", {{255, 0, 0}, magenta_color, magenta_color}},
                                                   {"cross", {magenta_color, magenta_color}},
                                                   {"circle", {magenta_color}},
                                                   {"dot", {}}}) {
    SCOPED_TRACE(c.type);
    line_drawing_t drawing(nullptr);
    draw_core_mark(drawing, {0, 0}, 0.4, 0.2, 1, "12", c.type, 2);
    // Requires at least one stroke after the mark, the number's, and also keeps std::equal below
    // from reading past the end of drawing.colors.
    ASSERT_GT(drawing.colors.size(), c.mark_colors.size());
    EXPECT_TRUE(std::equal(c.mark_colors.begin(), c.mark_colors.end(), drawing.colors.begin()));
    for (std::size_t k = c.mark_colors.size(); k < drawing.colors.size(); ++k)
      EXPECT_EQ(drawing.colors[k], vec_t<3>(0, 0, 0));
    if (c.mark_colors.size() == 3 || std::string(c.type) == "circle") {
      const poly_t& circle = drawing.polylines[0];
      // 24 segments with the first point repeated at the end. The mark is centred on the origin,
      // so the length of any point is the radius: 0.2 for the circle alone, 0.1 for the one drawn
      // with a cross.
      ASSERT_EQ(circle.size(), 25u);
      EXPECT_NEAR(length(circle.back() - circle.front()), 0, 1e-12);
      EXPECT_NEAR(length(circle[6]), c.mark_colors.size() == 3 ? 0.1 : 0.2, 1e-12);
    }
  }
}

TEST(CoreLengths, EqualLengthsGiveEqualBars)
{
  core_t core(core_tree_t(), {{0, 0, -2}, {0, 0, 4}}, false);
  // The pieces cover z = 0 to 4 while the string starts at -2, so the expected total of 40 follows
  // the pieces' length of 4 and not the string's 6.
  core.pieces = {{true, {{0, 0, 0}, {0, 0, 2}}}, {false, {{0, 0, 2}, {0, 0, 4}}}};
  line_drawing_t drawing(nullptr);
  vec_t<2> cursor(4, 0);
  draw_core_lengths(core, drawing, 14, cursor, "3");
  EXPECT_EQ(cursor.x(), 6);
  const box_t<2> bar = drawing_box(drawing, 0, {255, 0, 255});
  const box_t<2> string = drawing_box(drawing, 0, {0, 255, 255});
  // The column starts 0.75 below the cursor and each piece of length 2 is drawn 20 high: the cut
  // bar runs from -0.75 to -20.75, the string on from there to -40.75.
  EXPECT_NEAR(bar.max.y(), -0.75, 1e-12);
  EXPECT_NEAR(bar.dims().y(), 20, 1e-12);
  EXPECT_NEAR(bar.center().x(), 4, 1e-12);
  EXPECT_NEAR(string.max.y(), bar.min.y(), 1e-12);
  EXPECT_NEAR(string.dims().y(), 20, 1e-12);
  // Each piece's dimension lines span it, beside the column.
  const box_t<2> dimensions = drawing_box(drawing, 0, {0.5, 0.5, 0.5});
  EXPECT_NEAR(dimensions.max.y(), -0.75, 1e-12);
  EXPECT_NEAR(dimensions.min.y(), -40.75, 1e-12);
  EXPECT_GT(dimensions.min.x(), 4.1);
}

}  // namespace
}  // namespace kerfwork::test
