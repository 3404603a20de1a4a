/*
 * Writes packed sheets into a temporary folder and reads the files back. The EPS text is parsed
 * into coloured paths, so that frames and cuts can be counted and measured without drawing them.
 * The fixture shares the parameters between packing and writing: a test changes them first, then
 * calls pack, then write. Checks that need Ghostscript or the PDF tools run only where those are
 * installed.
 */
#include "kerfwork/lattice/tests/voxel_fixtures.h"
#include "kerfwork/lattice/voxel_packing.h"
#include "kerfwork/lattice/voxel_plan.h"
#include "testing/plan_checks.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kerfwork::tetris {
namespace {

using quillon::test::epsProblems;
using quillon::test::filesIn;
using quillon::test::readText;
using quillon::test::toolInstalled;
using test::error_of;

// One stroked path of a page: its colour and its points as written.
struct eps_path {
  vec_t<3> color;
  std::vector<vec_t<2>> points;
};

// A colour holds until the next one is set, and a path takes the colour in force at its newpath
// line. Coordinates stay as written, in points relative to the sheet's corner.
std::vector<eps_path> eps_paths(const std::string& text)
{
  std::vector<eps_path> paths;
  vec_t<3> color;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    double a = 0, b = 0, c = 0;
    // Room for the 15 characters that %15s may store and the closing zero.
    char word[16] = "";
    if (std::sscanf(line.c_str(), "%lf %lf %lf setrgbcolor", &a, &b, &c) == 3)
      color = vec_t<3>(a, b, c);
    else if (line == "newpath")
      paths.push_back({color, {}});
    else if (std::sscanf(line.c_str(), "%lf %lf %15s", &a, &b, word) == 3 && !paths.empty() &&
             (std::string(word) == "moveto" || std::string(word) == "lineto"))
      paths.back().points.emplace_back(a, b);
  }
  return paths;
}

// Exact comparison is enough because the two colours searched for have components of 0 and 1.
std::vector<eps_path> paths_of_color(const std::vector<eps_path>& paths, const vec_t<3>& color)
{
  std::vector<eps_path> chosen;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(chosen),
               [&](const eps_path& p) { return p.color == color; });
  return chosen;
}

// Red paths are the outlines to cut, magenta the frame around the sheet.
const vec_t<3> red(1, 0, 0), magenta(1, 0, 1);

class VoxelPlanTest : public ::testing::Test {
protected:
  VoxelPlanTest() : props_(test::packing_props()) { props_->set("count", 0); }

  // Packs anew from the present parameters on each call, so a changed setting takes effect at the
  // next pack.
  tetris_t pack() const { return tetris_t(test::block_mesh(), *props_); }
  // A prefix, not a file name: the writer appends "-parts-", the page number and the extension.
  std::string base() const { return (folder_ / "box").string(); }

  quillon::test::TempFolder folder_;
  std::unique_ptr<prop_manager> props_;
  kerfwork::test::log_capture log_;
};

TEST_F(VoxelPlanTest, DefaultSheetCentresItsGrid)
{
  tetris_t packing = pack();
  ASSERT_EQ(packing.columns, 47);
  ASSERT_EQ(packing.rows, 23);
  // One single cell in the lower-left sheet cell shows the grid's origin.
  const auto single = std::find_if(packing.flat_parts.begin(), packing.flat_parts.end(),
                                   [](const auto& part) { return part->kind == 8; });
  ASSERT_NE(single, packing.flat_parts.end());
  // The first number is an index into flat_parts, not a kind. Replacing the pages leaves one red
  // outline, whose place depends on the grid alone.
  packing.pages = {{{int(single - packing.flat_parts.begin()), {0, 0, 0}}}};
  packing.write(base(), *props_);
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"box-parts-0.eps"}));
  const std::string eps = readText(folder_ / "box-parts-0.eps");
  // The page is the 48 x 24 sheet plus 1 in each direction, at 72 points a unit: 49 x 72 = 3528
  // and 25 x 72 = 1800.
  EXPECT_NE(eps.find("%%BoundingBox: 0 0 3528 1800"), std::string::npos);
  const std::vector<eps_path> paths = eps_paths(eps);

  const std::vector<eps_path> frame = paths_of_color(paths, magenta);
  ASSERT_EQ(frame.size(), 1u);
  // The frame runs 0.25 outside the sheet, -0.25 x 72 = -18, and its third point is the opposite
  // corner.
  EXPECT_EQ(frame[0].points.front(), vec_t<2>(-18, -18));
  EXPECT_EQ(frame[0].points[2], vec_t<2>(48.25 * 72, 24.25 * 72));

  // x0 = (48 - 46 * 1.002) / 2 = 0.954, y0 = (24 - 22 * 1.002) / 2 = 0.978;
  // the square's side is depth + kerf.
  const std::vector<eps_path> cuts = paths_of_color(paths, red);
  ASSERT_EQ(cuts.size(), 1u);
  const auto& square = cuts[0].points;
  // Four corners and the first one again, which closes the path.
  ASSERT_EQ(square.size(), 5u);
  EXPECT_EQ(square.front(), square.back());
  double x_lo = 1e9, x_hi = -1e9, y_lo = 1e9, y_hi = -1e9;
  for (const vec_t<2>& p : square) {
    x_lo = std::min(x_lo, p.x()), x_hi = std::max(x_hi, p.x());
    y_lo = std::min(y_lo, p.y()), y_hi = std::max(y_hi, p.y());
  }
  // x0 and y0 are the centre of the first cell, so its edge lies half a side, 0.501, before it: 72
  // x 0.453 = 32.616.
  EXPECT_NEAR(x_lo, 72 * (0.954 - 0.501), 1e-5);
  EXPECT_NEAR(y_lo, 72 * (0.978 - 0.501), 1e-5);
  EXPECT_NEAR(x_hi - x_lo, 72 * 1.002, 1e-5);
  EXPECT_NEAR(y_hi - y_lo, 72 * 1.002, 1e-5);
  if (toolInstalled("gs")) {
    EXPECT_EQ(epsProblems(folder_ / "box-parts-0.eps", 48 * 72), "");
  }
}

TEST_F(VoxelPlanTest, OnePageFilePerSheetHoldingItsPieces)
{
  props_->set("stock_width", 6.0);
  props_->set("stock_height", 5.0);
  const tetris_t packing = pack();
  ASSERT_GE(packing.pages.size(), 3u);
  packing.write(base(), *props_);
  std::set<std::string> expected;
  for (std::size_t t = 0; t < packing.pages.size(); ++t)
    expected.insert("box-parts-" + std::to_string(t) + ".eps");
  // The folder must hold exactly these names, so a leftover or extra file fails as well.
  EXPECT_EQ(filesIn(folder_.path()), expected);

  for (std::size_t t = 0; t < packing.pages.size(); ++t) {
    const std::filesystem::path page = folder_ / ("box-parts-" + std::to_string(t) + ".eps");
    const std::vector<eps_path> paths = eps_paths(readText(page));
    EXPECT_EQ(paths_of_color(paths, magenta).size(), 1u);
    // Every piece of the table has one outline, without holes, closed.
    const std::vector<eps_path> cuts = paths_of_color(paths, red);
    EXPECT_EQ(cuts.size(), packing.pages[t].size()) << page;
    for (const eps_path& cut : cuts) {
      ASSERT_GE(cut.points.size(), 5u);
      EXPECT_EQ(cut.points.front(), cut.points.back()) << page;
    }
  }
  // The skip comes after the text checks, so these run even without Ghostscript.
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  for (const std::string& name : expected)
    EXPECT_EQ(epsProblems(folder_ / name, 6 * 72), "") << name;
}

TEST_F(VoxelPlanTest, PdfTakesThePlaceOfTheEps)
{
  // Here the tools are needed to make the files and not just to check them, so the skip comes
  // first.
  if (!toolInstalled("gs") || !toolInstalled("qpdf") || !toolInstalled("pdfinfo"))
    GTEST_SKIP() << "Ghostscript, qpdf or pdfinfo is not installed";
  props_->set("stock_width", 6.0);
  props_->set("stock_height", 5.0);
  props_->set("format", std::string("pdf"));
  const tetris_t packing = pack();
  packing.write(base(), *props_);
  std::set<std::string> expected;
  for (std::size_t t = 0; t < packing.pages.size(); ++t)
    expected.insert("box-parts-" + std::to_string(t) + ".pdf");
  // No EPS name is expected, so the intermediate pages must be gone after the conversion.
  ASSERT_EQ(filesIn(folder_.path()), expected);
  for (const std::string& name : expected) {
    std::vector<std::pair<double, double>> sizes;
    EXPECT_EQ(quillon::test::pdfProblems(folder_ / name, sizes), "") << name;
    ASSERT_EQ(sizes.size(), 1u);
    // The 6 x 5 sheet plus 1 in each direction gives 504 x 432 points, with one point allowed for
    // rounding.
    EXPECT_NEAR(sizes[0].first, 7 * 72, 1);
    EXPECT_NEAR(sizes[0].second, 6 * 72, 1);
  }
}

TEST_F(VoxelPlanTest, NothingToWrite)
{
  // "none" writes no page (and does not hand one to the converter).
  props_->set("format", std::string("none"));
  pack().write(base(), *props_);
  EXPECT_TRUE(filesIn(folder_.path()).empty());

  // The format would now write pages, but with no voxels chosen the packing has none.
  props_->set("format", std::string("eps"));
  props_->set("interior", false);
  props_->set("surface", false);
  pack().write(base(), *props_);
  EXPECT_TRUE(filesIn(folder_.path()).empty());
}

TEST_F(VoxelPlanTest, PageThatCannotBeOpenedIsAnError)
{
  // The parent folder does not exist and the writer must not create it. The error names the full
  // path of the first page.
  const std::string missing = (folder_ / "no-such-folder" / "box").string();
  EXPECT_EQ(error_of([&] { pack().write(missing, *props_); }),
            "can't open '" + missing + "-parts-0.eps' for writing");
}

TEST_F(VoxelPlanTest, PiecesMustBeFlat)
{
  // The two cells lie one above the other, in layers 0 and 1, so the piece has no outline in a
  // single sheet.
  const part_list_t upright = {test::piece({{0, 0, 0}, {0, 0, 1}}, 7)};
  std::FILE* file = std::fopen((folder_ / "upright.eps").c_str(), "w");
  ASSERT_NE(file, nullptr);
  const std::string error = error_of([&] { write(file, upright, {}, 0, 0, 1, 0, 72); });
  // error_of turns the data_error into text, so the file is closed before the result is checked.
  std::fclose(file);
  EXPECT_EQ(error, "tetris::write: all parts must be flat if we're to write them to an eps file");
}

}  // namespace
}  // namespace kerfwork::tetris
