/*
 * Pins down the conventions the joinery reports share: how lengths, index widths and angles become
 * text, how report files and EPS pages are opened and finished, and how parts are spread over
 * stock sheets. The formatting tests touch no files. The others use a fixture with its own folder,
 * registered properties and captured log streams. A page reads its properties when it is built, is
 * then drawn on, and is complete only after finish(). Failure tests also look at which files were
 * left behind.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/eps_page.h"
#include "kerfwork/edge_joinery/joinery_properties.h"
#include "kerfwork/edge_joinery/part_sheets.h"
#include "kerfwork/edge_joinery/report_format.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "testing/plan_checks.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>

namespace kerfwork::edge_joinery {
namespace {

using quillon::test::epsProblems;
using quillon::test::filesIn;
using quillon::test::pdfProblems;
using quillon::test::toolInstalled;
using ::testing::HasSubstr;

TEST(EdgeJoineryReportTest, LengthsRoundToTheirDigits)
{
  struct row {
    double value;
    int digits;
    const char* text;
  };
  // Halves round up: 2.5 gives 3, where printf alone would usually give 2. For -1.005 at one
  // digit, floor(-10.05 + 0.5) = -10 gives -1.0. With -2 digits the value rounds to hundreds, and
  // since printf takes a negative precision as none given, six decimals follow.
  for (const row& r : std::vector<row>{
         {12.345678, 2, "12.35"},
         {3, 2, "3.00"},
         {2.5, 0, "3"},
         {2.4, 0, "2"},
         {-1.005, 1, "-1.0"},
         {0.00049, 3, "0.000"},
         {1234.5, -2, "1200.000000"},
       })
    EXPECT_EQ(length_text(r.value, r.digits), r.text) << r.value << " at " << r.digits;
}

TEST(EdgeJoineryReportTest, NumberWidthsAndAngles)
{
  struct row {
    int n;
    int width;
  };
  // The width is that of the highest index when n items are numbered from 0: 10 items end at 9 and
  // need one digit, 11 end at 10 and need two. For 0 or 1 items it is 0, which adds no padding but
  // still prints the number in full.
  for (const row& r : std::vector<row>{{0, 0}, {1, 0}, {2, 1}, {10, 1}, {11, 2}, {100, 2}, {101, 3}})
    EXPECT_EQ(number_width(r.n), r.width) << r.n;
  EXPECT_EQ(format("%*d", number_width(11), 0), " 0");
  EXPECT_EQ(format("%.1f", rounded_degrees(std::numbers::pi / 3)), "60.0");
  // 0.00087 radians are 0.0498 degrees, just under the 0.05 that would round up to 0.1.
  EXPECT_EQ(format("%.1f", rounded_degrees(0.00087)), "0.0");
  EXPECT_EQ(rounded_degrees(std::numbers::pi), 180.0);
}

class EdgeJoineryFilesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The log keeps pointers to the fixture's own streams, so they have to be detached again
    // before the fixture is destroyed.
    set_log_streams(&out_, &err_);
    add_properties(*props_);
    add_general_properties(*props_);
  }
  // Runs before the members are destroyed, also after a failed test, so the log never points at a
  // dead stream.
  void TearDown() override { set_log_streams(nullptr, nullptr); }

  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

  quillon::test::TempFolder folder_;
  std::shared_ptr<prop_manager> props_ = std::make_shared<prop_manager>();
  std::ostringstream out_, err_;
};

TEST_F(EdgeJoineryFilesTest, AnUnwritableReportNamesItsPath)
{
  const std::string report = path("missing-folder/dome-edges.txt");
  try {
    open_report(report);
    // FAIL() returns from the test rather than throwing, so the catch below sees only the error
    // from open_report().
    FAIL() << "opened " << report;
  } catch (const data_error& e) {
    EXPECT_EQ(e.what(), "can't open '" + report + "' for writing");
  }
  try {
    // The constructor opens the file, so a bad path is reported before anything is drawn.
    eps_page_t page(path("missing-folder/dome-boards-0.eps"), *props_);
    FAIL() << "opened a page in a missing folder";
  } catch (const data_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("missing-folder/dome-boards-0.eps' for writing"));
  }
  // The same call in a folder that exists, to show that the missing folder caused the refusal.
  std::ofstream written = open_report(path("dome-edges.txt"));
  EXPECT_TRUE(written.good());
}

// A frame around the whole drawing area of a page, in model units.
void draw_frame(eps_page_t& page, double width, double height)
{
  // The first corner is repeated at the end because the polyline is given point by point; without
  // it the left side would be missing.
  write_ps_polyline(page.file(), {{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0}}, page.scale(), {0, 0});
}

TEST_F(EdgeJoineryFilesTest, BoardPagesAreReadableEpsAndConvert)
{
  eps_page_t page(path("dome-boards-0.eps"), *props_);
  // The 612 x 792 point page is 8.5 x 11 units at 72 points each; 6.5 x 9 is what its margins
  // leave.
  draw_frame(page, 6.5, 9);
  page.finish("eps");
  const std::string eps = quillon::test::readText(path("dome-boards-0.eps"));
  EXPECT_THAT(eps, HasSubstr("%%BoundingBox: 0 0 612 792"));
  EXPECT_THAT(eps, HasSubstr("1 setlinecap 1 setlinejoin\n"));
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  // The frame is 6.5 x 72 = 468 points wide; one point is allowed for rounding.
  EXPECT_EQ(epsProblems(path("dome-boards-0.eps"), 6.5 * 72 - 1), "");

  if (!toolInstalled("qpdf") || !toolInstalled("pdfinfo"))
    GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  // Has to come before the second page is built. Swapping the sides swaps the PDF's size to 11 x
  // 72 = 792 by 8.5 x 72 = 612.
  props_->set("page_width", 11.0);
  props_->set("page_height", 8.5);
  eps_page_t landscape(path("dome-boards-1.eps"), *props_);
  draw_frame(landscape, 9, 6.5);
  landscape.finish("pdf");
  std::vector<std::pair<double, double>> pages;
  EXPECT_EQ(pdfProblems(path("dome-boards-1.pdf"), pages), "");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].first, 792, 1);
  EXPECT_NEAR(pages[0].second, 612, 1);
}

TEST_F(EdgeJoineryFilesTest, ABoardPageInAnUnknownFormatIsWrittenThenRefused)
{
  eps_page_t page(path("dome-boards-0.eps"), *props_);
  draw_frame(page, 1, 1);
  try {
    // finish() completes the EPS first and converts it afterwards, so the unknown format throws
    // when the page is already whole on disk. Part sheets differ: there "none" is accepted and
    // writes nothing.
    page.finish("none");
    FAIL() << "\"none\" was converted";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "convert_eps: unknown format \"none\"");
  }
  EXPECT_THAT(quillon::test::readText(path("dome-boards-0.eps")), HasSubstr("showpage"));
  if (toolInstalled("gs")) {
    EXPECT_EQ(epsProblems(path("dome-boards-0.eps"), 72 - 1), "");
  }
}

std::vector<part_ptr> squares(int count, double side)
{
  std::vector<part_ptr> parts;
  for (int i = 0; i < count; ++i) {
    auto part = std::make_shared<part_t>(0, 0);
    // Each square has its corner at the origin, so they overlap until the sheet layout places
    // them.
    part->install_polygon({{0, 0}, {side, 0}, {side, side}, {0, side}}, {0, 0, 1}, 0);
    parts.push_back(part);
  }
  return parts;
}

TEST_F(EdgeJoineryFilesTest, PartSheetsOnePagePerSheet)
{
  // Two squares of 6 need 12 in a row or a column, more than the stock's 10, so each takes a sheet
  // of its own.
  props_->set("stock_width", 10.0);
  props_->set("stock_height", 10.0);
  print_part_sheets(squares(2, 6), path("dome-helpers"), *props_, "eps");
  EXPECT_EQ(filesIn(folder_.path()), (std::set<std::string>{"dome-helpers-0.eps", "dome-helpers-1.eps"}));
  print_part_sheets(squares(3, 1), path("skipped"), *props_, "none");
  // Still the two files from before: "none" added nothing.
  EXPECT_EQ(filesIn(folder_.path()).size(), 2u);
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  EXPECT_EQ(epsProblems(path("dome-helpers-0.eps"), 6 * 72), "");
  EXPECT_EQ(epsProblems(path("dome-helpers-1.eps"), 6 * 72), "");
}

TEST_F(EdgeJoineryFilesTest, StockWithoutAreaIsRefused)
{
  // NaN compares false with everything, so a test for "0 or less" alone would let it through, and
  // infinity is greater than 0; both need to be caught as well as the zero and the negative side.
  for (const auto& [width, height] : std::vector<std::pair<double, double>>{
         {0, 24}, {32, -1}, {std::nan(""), 24}, {32, INFINITY}}) {
    props_->set("stock_width", width);
    props_->set("stock_height", height);
    try {
      print_part_sheets(squares(2, 1), path("dome-spiders"), *props_, "eps");
      // ADD_FAILURE() lets the loop go on, so one accepted size doesn't hide the others.
      ADD_FAILURE() << "stock " << width << " x " << height << " accepted";
    } catch (const data_error& e) {
      EXPECT_THAT(e.what(), HasSubstr("part sheets: the stock must be wider and higher than 0"));
    }
  }
  // Checked after the loop: none of the four refusals left a sheet behind.
  EXPECT_TRUE(filesIn(folder_.path()).empty());
}

}  // namespace
}  // namespace kerfwork::edge_joinery
