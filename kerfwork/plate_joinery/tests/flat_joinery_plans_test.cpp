/*
 * Runs a finger-jointed box through the whole path from plates to printed sheets, once as EPS and
 * once as PDF, and has external tools read the results. The checks go by file: an empty problem
 * string means a readable plan, and the PDF pages are also measured.
 */
#include "kerfwork/layout/sheet_print.h"
#include "kerfwork/layout/simple_layout.h"
#include "kerfwork/plate_joinery/flat_joinery.h"
#include "testing/plate_fixtures.h"
#include "testing/plan_checks.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kerfwork::plate_joinery {
namespace {

using quillon::test::epsProblems;
using quillon::test::filesIn;
using quillon::test::pdfProblems;
using quillon::test::toolInstalled;

// The six walls of a box, finger-jointed and offset for a press fit, laid
// out on 24 x 24 sheets and printed in `format`, outlines (black) and
// labels (red); returns the folder.
std::filesystem::path print_box(const std::filesystem::path& root, const std::string& format)
{
  auto set = std::make_shared<plate_set_t>(test::box_walls());
  // Shares the set with the joinery; the parts below are read from set->plates, so cutting and
  // offsetting come first.
  finger_joinery_t fingers(set);
  fingers.cut();
  fingers.offset(0.01, -0.005);
  const auto parts = flat_joinery_t::parts(set->plates, 0.01, {});
  const layout_t sheets = layout_parts_simple(parts, 24, 24, 0.25);
  // One folder per format keeps the two file counts comparable.
  const std::filesystem::path folder = root / format;
  std::filesystem::create_directories(folder);
  print_parts_at(sheets, {24, 24}, {24, 24}, folder.string(), "box", "walls", {vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0)}, false, false,
                 false, 0.25, format, 1, true, 72);
  return folder;
}

TEST(FlatJoineryPlans, CutAndOffsetPlatesPrintAsReadablePlans)
{
  quillon::test::TempFolder temp;
  const std::filesystem::path eps = print_box(temp.path(), "eps");
  // Without any file the loop below would pass without checking anything.
  ASSERT_FALSE(filesIn(eps).empty());
  // The skip leaves the test at once, so the PDF half is not run either.
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  for (const std::string& name : filesIn(eps))
    EXPECT_EQ(epsProblems(eps / name, 72), "") << name;

  if (!toolInstalled("qpdf") || !toolInstalled("pdfinfo"))
    GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  const std::filesystem::path pdf = print_box(temp.path(), "pdf");
  ASSERT_EQ(filesIn(pdf).size(), filesIn(eps).size());
  for (const std::string& name : filesIn(pdf)) {
    std::vector<std::pair<double, double>> pages;
    EXPECT_EQ(pdfProblems(pdf / name, pages), "") << name;
    // Must hold before pages[0] is read.
    ASSERT_EQ(pages.size(), 1u) << name;
    // 24 for the sheet plus twice 0.25, at 72 per unit: 1764, give or take 1.
    EXPECT_NEAR(pages[0].first, 24.5 * 72, 1) << name;
  }
}

}  // namespace
}  // namespace kerfwork::plate_joinery
