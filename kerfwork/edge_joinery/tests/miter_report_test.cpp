#include "kerfwork/base/error.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/edge_joinery/board_pages.h"
#include "kerfwork/edge_joinery/miter_joinery.h"
#include "kerfwork/edge_joinery/tests/report_fixture.h"
#include "testing/mesh_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using namespace testing_fixtures;
using test::make_mesh;
using ::testing::HasSubstr;

mesh_t flat_triangle() { return make_mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}); }

mesh_t tetrahedron()
{
  return make_mesh({{5, 5, 5}, {5, -5, -5}, {-5, 5, -5}, {-5, -5, 5}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}});
}

class MiterReportTest : public report_test {
protected:
  // A computed miter joinery on mesh, with the test's parameters.
  std::unique_ptr<miter_joinery_t> miter(const mesh_t& mesh)
  {
    auto kind = std::make_unique<miter_joinery_t>(mesh, props_);
    kind->compute();
    return kind;
  }

  // The y (points) of the green separators on a page, top to bottom.
  static std::vector<double> separators(const std::string& eps)
  {
    std::vector<double> ys;
    const std::regex line("0 1 0 setrgbcolor newpath 0 (\\S+) moveto (\\S+) (\\S+) lineto stroke");
    for (auto it = std::sregex_iterator(eps.begin(), eps.end(), line); it != std::sregex_iterator(); ++it) {
      ys.push_back(std::stod((*it)[1]));
      EXPECT_EQ((*it)[1], (*it)[3]);
      EXPECT_EQ((*it)[2], "468");  // the drawing area's width, 6.5 x 72
    }
    return ys;
  }

  void expect_readable(const std::string& eps)
  {
    if (toolInstalled("gs")) {
      EXPECT_EQ(epsProblems(eps), "") << eps;
    }
  }
};

TEST_F(MiterReportTest, IncidenceListsTheBoardsAroundEachVertex)
{
  // Boards 0 (0 to 1), 1 (1 to 2) and 2 (2 to 0); seen from +z with the
  // angles measured from -x, towards -y: at vertex 0 the board to (0, 10)
  // comes before the one to (10, 0).
  const auto triangle = miter(flat_triangle());
  triangle->print(base("tri"), "eps");
  EXPECT_EQ(readText(base("tri") + "-incidence.txt"),
            "For each vertex, we give the list of incident edges in order.\n"
            "Each edge is also marked with left (L) or right (R)\n\n"
            "0 : 2R, 0L\n"
            "1 : 1L, 0R\n"
            "2 : 2L, 1R\n");
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"tri-incidence.txt", "tri-boards-0.eps"}));
}

TEST_F(MiterReportTest, NoBoardsOrNoDrawingFormatWritesTheReportOnly)
{
  // Three vertices and no face: no edges, so no boards and no page.
  miter(make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}))->print(base("bare"), "eps");
  EXPECT_EQ(readText(base("bare") + "-incidence.txt"),
            "For each vertex, we give the list of incident edges in order.\n"
            "Each edge is also marked with left (L) or right (R)\n\n0 :\n1 :\n2 :\n");

  // "none" draws nothing, as it does for the other kinds' sheets, and is no failure.
  miter(tetrahedron())->print(base("plain"), "none");
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"bare-incidence.txt", "plain-incidence.txt"}));
}

TEST_F(MiterReportTest, FiveFiguresFillAPageAndTheSixthStartsTheNext)
{
  const auto tetra = miter(tetrahedron());
  tetra->print(base("tetra"), "eps");
  EXPECT_EQ(filesIn(folder_.path()),
            (std::set<std::string>{"tetra-incidence.txt", "tetra-boards-0.eps", "tetra-boards-1.eps"}));
  const std::string first = readText(base("tetra") + "-boards-0.eps");
  const std::string second = readText(base("tetra") + "-boards-1.eps");
  EXPECT_THAT(first, HasSubstr("%%BoundingBox: 0 0 612 792"));
  // A convex body's boards are widest at their top faces: no off-cuts, so
  // each figure is 22/72 + 0.25 x 2 + 3 x 11/72 + 1/12 high, 0.25 apart.
  const double h = 22.0 / 72 + 0.5 + 33.0 / 72 + 1.0 / 12;
  EXPECT_NEAR(h, 1.34722, 1e-5);
  const std::vector<double> ys = separators(first);
  ASSERT_EQ(ys.size(), 4u);
  for (std::size_t j = 0; j < ys.size(); ++j)
    EXPECT_NEAR(ys[j], 72 * (9 - h - 0.125 - j * (h + 0.25)), 1e-3) << j;
  EXPECT_TRUE(separators(second).empty());
  // Hidden edges: the narrower bottom face lies under the top one.
  EXPECT_THAT(first, HasSubstr("[3 3] 0 setdash\n"));
  EXPECT_THAT(first, HasSubstr(".5 setlinewidth 0 setgray [6 6] 0 setdash\n"));
  expect_readable(base("tetra") + "-boards-0.eps");
  expect_readable(base("tetra") + "-boards-1.eps");

  // The same joinery printed again writes the same pages.
  tetra->print(base("again"), "eps");
  EXPECT_EQ(readText(base("again") + "-boards-0.eps"), first);
  EXPECT_EQ(readText(base("again") + "-boards-1.eps"), second);
}

TEST_F(MiterReportTest, OffCutsMakeFiguresTaller)
{
  // Tilt every end cut towards the board's up: each top face is shorter than
  // the board, so both ends show an off-cut.
  const auto tetra = miter(tetrahedron());
  for (const auto& [edge, board_const] : tetra->board_map) {
    board_t& board = tetra->board_map.at(edge);
    for (std::size_t end = 0; end < 2; ++end)
      for (plane_t& cut : board.end_cuts[end]) {
        const vec_t<3> out = end == 0 ? -board.direction : board.direction;
        cut.n = normalized(out + 0.5 * board.up);
      }
    board.solid = board_solid(board, 2, 1, 0);
  }
  tetra->print(base("cut"), "eps");
  const std::string first = readText(base("cut") + "-boards-0.eps");
  const double h = 22.0 / 72 + 0.5 + 33.0 / 72 + 2.2 / 12;
  EXPECT_NEAR(h, 1.44722, 1e-5);
  const std::vector<double> ys = separators(first);
  ASSERT_EQ(ys.size(), 4u);
  for (std::size_t j = 0; j < ys.size(); ++j)
    EXPECT_NEAR(ys[j], 72 * (9 - h - 0.125 - j * (h + 0.25)), 1e-3) << j;
  EXPECT_TRUE(separators(readText(base("cut") + "-boards-1.eps")).empty());
  expect_readable(base("cut") + "-boards-0.eps");
}

TEST(BoardLabelTest, CutAnglesReadAsMiterAndBevel)
{
  const vec_t<3> d(1, 0, 0), side(0, 1, 0), up(0, 0, 1);
  const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
  struct row {
    vec_t<3> normal;
    vec_t<3> a, b;
    const char* miter;
    const char* bevel;
  };
  for (const row& r : std::vector<row>{
         {d, d, side, "M 90\xA7", "B 0\xA7"},
         {-d, -d, side, "M 90\xA7", "B 0\xA7"},
         {c30 * d + s30 * up, d, side, "M 90\xA7", "B 30\xA7"},
         {normalized(d + side), d, side, "M 45\xA7", "B 0\xA7"},
         {normalized(d - side), d, -side, "M 45\xA7", "B 0\xA7"},
         {c30 * d - s30 * up, d, side, "M 90\xA7", "B -30\xA7"},
       }) {
    const auto labels = cut_angle_labels({{0, 0, 0}, r.normal}, r.a, r.b, up);
    EXPECT_EQ(labels[0], r.miter);
    EXPECT_EQ(labels[1], r.bevel);
  }
}

// The x (points) of the first point a label pair writes.
double first_x(int alignment)
{
  std::FILE* file = std::tmpfile();
  write_label_pair({"M 45\xA7", "B 0\xA7"}, file, 2, 3, 0.5, 72, alignment);
  std::rewind(file);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  double x = 0, y = 0;
  EXPECT_EQ(std::sscanf(text.c_str() + text.find_first_of("-0123456789"), "%lf %lf", &x, &y), 2) << text;
  return x;
}

TEST(BoardLabelTest, LabelPairsAlignOnTheWiderText)
{
  const double w = 0.8 * 0.5 * text_width("M 45\xA7", 0.3) * 72;
  EXPECT_GT(text_width("M 45\xA7", 0.3), text_width("B 0\xA7", 0.3));
  EXPECT_NEAR(first_x(0) - first_x(1), w / 2, 1e-3);
  EXPECT_NEAR(first_x(0) - first_x(2), w, 1e-3);
}

TEST_F(MiterReportTest, ABoardWhoseSolidIsNotClosedIsRefused)
{
  for (const bool empty : {false, true}) {
    const auto triangle = miter(flat_triangle());
    std::vector<triangle_t>& solid = triangle->boards[1]->solid;
    solid.resize(empty ? 0 : 1);
    try {
      triangle->print(base("open"), "eps");
      FAIL() << "an open board was drawn";
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), "board 1 has an invalid mesh, probably due to extremely degenerate cuts");
    }
  }
}

TEST_F(MiterReportTest, PagesConvertToPdf)
{
  if (!toolInstalled("gs") || !toolInstalled("qpdf") || !toolInstalled("pdfinfo"))
    GTEST_SKIP() << "Ghostscript, qpdf or pdfinfo is not installed";
  miter(tetrahedron())->print(base("tetra"), "pdf");
  for (const char* page : {"tetra-boards-0.pdf", "tetra-boards-1.pdf"}) {
    std::vector<std::pair<double, double>> sizes;
    EXPECT_EQ(pdfProblems(base(page), sizes), "") << page;
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_NEAR(sizes[0].first, 612, 1);
    EXPECT_NEAR(sizes[0].second, 792, 1);
  }
}

}  // namespace
}  // namespace kerfwork::edge_joinery
