/*
 * Checks how layout sheets are arranged on paper pages and written to files. The grid tests draw
 * on grid_plotter, which records pages, translations and paths, while the file tests write into a
 * temporary folder and look at which files exist and what they contain. Printing also reports page
 * counts on stdout, so each test captures it, either to compare the text or to keep it out of the
 * test log. The last test prints layout trees, whose cells take their size from the trees
 * themselves.
 */
#include "kerfwork/layout/sheet_print.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/colors.h"
#include "testing/layout_fixtures.h"
#include "testing/plot_test_support.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace kerfwork {
namespace {

using test::in;

using test::rectangle_part;

const vec_t<3> red(1, 0, 0), blue(0, 0, 1), magenta(1, 0, 1);

// Records the translations too (print_at moves to each part's place).
class grid_plotter : public test::recording_plotter {
public:
  void begin(int page, int count, const vec_t<2>& s, const vec_t<2>& m, double sc, double lw) override
  {
    // The base class must still see the call, or its own record of the drawing would lack it.
    recording_plotter::begin(page, count, s, m, sc, lw);
    pages.push_back(page);
  }
  void translate(const vec_t<2>& offset) override
  {
    recording_plotter::translate(offset);
    offsets.push_back(offset);
  }
  std::vector<int> pages;
  std::vector<vec_t<2>> offsets;
};

std::string read(const std::string& path)
{
  // A file that cannot be opened reads as an empty string, so the content checks fail instead of
  // crashing.
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

layout_t one_part_per_sheet(int n)
{
  layout_t sheets(n);
  for (int i = 0; i < n; ++i)
    sheets[i].emplace_back(vec_t<2>(0, 0), 0, rectangle_part("p" + std::to_string(i), 1, 1), polys_t());
  return sheets;
}

TEST(SheetPrint, GridFillsPagesColumnByColumn)
{
  // Page 20 x 10, sheets 9 x 4, margin 0.5: 2 columns and 2 rows.
  grid_plotter plotter;
  testing::internal::CaptureStdout();
  // A cell is the sheet plus a margin on each side, 10 x 5, so four fit on a page and the fifth
  // sheet starts page 1 at (0, 0) again. In the printed text PAGES counts the layout's sheets and
  // SHEETS the paper pages; the brackets hold columns and rows.
  plot_parts_grid(one_part_per_sheet(5), {9, 4}, {20, 10}, plotter, all_colors, false, false, false, 0.5, 1, true, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "5 PAGES 2 SHEETS PAGES [2.000000,2.000000]\n");
  EXPECT_EQ(plotter.pages, (std::vector<int>{0, 1}));
  EXPECT_EQ(plotter.offsets, (std::vector<vec_t<2>>{{0, 0}, {0, 5}, {10, 0}, {10, 5}, {0, 0}}));

  // A sheet larger than the paper still gets a page.
  grid_plotter big;
  testing::internal::CaptureStdout();
  // A cell 31 wide fits no times across 20, yet the column count is kept at one; the rows are 10 /
  // 5 = 2.
  plot_parts_grid(one_part_per_sheet(1), {30, 4}, {20, 10}, big, all_colors, false, false, false, 0.5, 1, true, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 PAGE 1 SHEET PAGES [1.000000,2.000000]\n");
  EXPECT_EQ(big.pages, (std::vector<int>{0}));
}

TEST(SheetPrint, PartsThenOneFrameAndTheColourFilter)
{
  auto labelled = rectangle_part("L", 2, 1);
  labelled->add_label("A", 1, 0.5, 0.3, 1, 0);
  layout_t sheets(1);
  sheets[0].emplace_back(vec_t<2>(0, 0), 0, labelled, polys_t());
  sheets[0].emplace_back(vec_t<2>(3, 0), 0, rectangle_part("b", 1, 1), polys_t());
  sheets[0].emplace_back(vec_t<2>(5, 0), 90, rectangle_part("c", 1, 1), polys_t());

  grid_plotter framed;
  testing::internal::CaptureStdout();
  plot_parts_grid(sheets, {9, 4}, {20, 10}, framed, all_colors, true, false, false, 0.5, 1, false, 72);
  testing::internal::GetCapturedStdout();
  // Three part outlines come first, then the sheet's frame as a closed path of five points.
  ASSERT_EQ(framed.paths.size(), 4u);  // no label strokes with the label flag clear
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(framed.paths[i].color, blue);
  EXPECT_EQ(framed.paths[3].color, magenta);
  EXPECT_EQ(framed.paths[3].points.size(), 5u);

  // With the flag set exactly the given colours are drawn: only red here.
  grid_plotter labels;
  testing::internal::CaptureStdout();
  plot_parts_grid(sheets, {9, 4}, {20, 10}, labels, {red}, false, false, false, 0.5, 1, true, 72);
  testing::internal::GetCapturedStdout();
  // Without this check the loop below would pass on an empty drawing.
  ASSERT_FALSE(labels.paths.empty());
  for (const auto& path : labels.paths)
    EXPECT_EQ(path.color, red);
}

TEST(SheetPrint, FilesPerPaperPageAndFormatNone)
{
  const quillon::test::TempFolder dir;
  testing::internal::CaptureStdout();
  // The format "none" suppresses the page report as well as the files.
  print_parts(one_part_per_sheet(5), {9, 4}, {20, 10}, in(dir, "none"), all_colors, true, false, false, 0.5, "none", 1,
              true, 72);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  // This capture stays open across the throwing calls below and is ended once, at the end of the
  // test. GoogleTest allows only one stdout capture at a time.
  testing::internal::CaptureStdout();
  print_parts_at(one_part_per_sheet(5), {9, 4}, {20, 10}, dir.path().string(), "plan", "a", all_colors, true, false,
                 false, 0.5, "eps", 1, true, 72);
  EXPECT_TRUE(std::filesystem::exists(in(dir, "plan-a-0.eps")));
  EXPECT_TRUE(std::filesystem::exists(in(dir, "plan-a-1.eps")));
  EXPECT_FALSE(std::filesystem::exists(in(dir, "plan-a-2.eps")));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(read(in(dir, "plan-a-0.eps")).rfind("%!PS-Adobe", 0), 0u);

  EXPECT_THROW(print_parts(one_part_per_sheet(1), {9, 4}, {20, 10}, in(dir, "missing/plan"), all_colors, true, false,
                           false, 0.5, "eps", 1, true, 72),
               data_error);
  // A sheet of NaN size would carry its frame and its page size: refused,
  // and its page not kept.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const vec_t<2>& sheet : {vec_t<2>(nan, 4), vec_t<2>(9, 4)}) {
    // NaN == 9 is false, so the first round pairs the NaN sheet with a good page, and the second a
    // good sheet with a page of NaN height.
    const vec_t<2> page = sheet.x() == 9 ? vec_t<2>(20, nan) : vec_t<2>(20, 10);
    EXPECT_THROW(print_parts(one_part_per_sheet(1), sheet, page, in(dir, "bad"), all_colors, true, false, false, 0.5,
                             "eps", 1, true, 72),
                 data_error);
    EXPECT_FALSE(std::filesystem::exists(in(dir, "bad-0.eps")));
  }
  testing::internal::GetCapturedStdout();
}

TEST(SheetPrint, TreesPrintInCellsOfTheirOwnSize)
{
  const quillon::test::TempFolder dir;
  auto small = build_layout_tree({rectangle_part("s", 1, 1)}, 4, 3, 0.25);
  auto large = build_layout_tree({rectangle_part("l", 1, 1)}, 6, 5, 0.25);
  testing::internal::CaptureStdout();
  // The column and row counts still come from the given 4 x 3 size: 20 / 5 = 4 and 10 / 4 = 2.5,
  // cut to 2.
  write_sheets_at({small[0], large[0]}, {4, 3}, {20, 10}, dir.path().string(), "trees", "x", all_colors, false, false,
                  false, 0.5, "eps", 1, true, 10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 PAGES 1 SHEET PAGES [4.000000,2.000000]\n");
  const std::string eps = read(in(dir, "trees-x-0.eps"));
  // Each part sits at the top of its tree's first column, 0.25 in: (0.25,
  // 1.75) and (0.25, 3.75). The second tree's cell starts 2 x 0.5 + 5 up
  // (its own sheet height, not the 3 given as the sheet size); times 10.
  EXPECT_NE(eps.find("2.500000 17.500000 translate"), std::string::npos) << eps;
  // Here y = (6 + 3.75) * 10 = 97.5. A cell of the given height 3 would start at 4 and yield 77.5
  // instead.
  EXPECT_NE(eps.find("2.500000 97.500000 translate"), std::string::npos) << eps;

  test::memory_file page;
  large[0]->print_page(page.get(), {0.5, 0.5}, 72, all_colors);
  const std::string ps = page.text();
  EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
  std::size_t showpages = 0;
  // Searching on from at + 1 finds the next occurrence rather than the same one again.
  for (std::size_t at = ps.find("showpage"); at != std::string::npos; at = ps.find("showpage", at + 1))
    ++showpages;
  EXPECT_EQ(showpages, 1u);
  EXPECT_NE(ps.find("1.000000 0.000000 1.000000 setrgbcolor"), std::string::npos);  // the rectangle
}

}  // namespace
}  // namespace kerfwork
