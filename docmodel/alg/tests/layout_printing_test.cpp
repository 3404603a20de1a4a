#include "docmodel/alg/layout_printing.h"

#include "docmodel/alg/tests/alg_fixture.h"
#include "docmodel/fab/fab_layout.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/layout/dxf_plotter.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/tests/dxf_reader.h"
#include "kerfwork/layout/tests/layout_fixtures.h"
#include "kerfwork/layout/tests/plot_test_support.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace algtest {
namespace {

namespace fs = std::filesystem;
using kerfwork::vec_t;

const vec_t<3> red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), yellow(1, 1, 0), magenta(1, 0, 1), cyan(0, 1, 1);

std::string readText(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> filesIn(const fs::path& folder)
{
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

// The entry names of a zip archive, in order ("" when it is no archive).
std::string zipEntries(const fs::path& archive)
{
  const std::string command = "unzip -Z1 '" + archive.string() + "' 2>/dev/null";
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p))
      out += buffer;
    ::pclose(p);
  }
  return out;
}

// A part holding a square outline in each of the engine's six colours, red
// last.
std::shared_ptr<kerfwork::part_t> colourfulPart()
{
  auto part = std::make_shared<kerfwork::part_t>(100, 0);
  part->name = "six";
  double x = 0;
  for (const vec_t<3>& c : kerfwork::all_colors) {
    if (c == red) continue;
    part->install_polygon(kerfwork::test::rectangle(x, 0, 0.5, 0.5), c, 0);
    x += 1;
  }
  // Red lines are the engine's annotations, which it adds without a box.
  part->polygons.push_back(kerfwork::test::rectangle(x, 0, 0.5, 0.5));
  part->colors.push_back(red);
  part->gaps.push_back(0);
  return part;
}

class LayoutPrintingTest : public PipelineTest {
public:
  LayoutPrintingTest()
  {
    buildDriver();
    auto* s = param<voDMD::FabSliceParams>();
    modify(s, [&](auto&) { s->setMode(voDMD::FabSliceParams::Mode(1)); });
    // Page files of a zipped print are made in the temporary folder: point
    // it into the test's folder to see that none remains.
    fs::create_directories(tmp());
    oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", tmp().c_str(), 1);
  }
  ~LayoutPrintingTest() override
  {
    if (oldTmp_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
  }

  fs::path tmp() const { return folder.path() / "tmp"; }
  fs::path out() const
  {
    fs::create_directories(folder.path() / "out");
    return folder.path() / "out";
  }

  void setSheets(voDMD::LayoutSheets sheets)
  {
    auto* layout = driver->layout();
    modify(layout, [&](auto&) { layout->reset(sheets); });
  }

  // `count` sheets, each one 2 x 1 rectangle at (1, 1).
  void setRectangleSheets(int count)
  {
    voDMD::LayoutSheets sheets(count);
    for (int i = 0; i < count; ++i)
      sheets[i].emplace_back(vec_t<2>(1, 1), 0.0, kerfwork::test::rectangle_part("r" + std::to_string(i), 2, 1),
                             kerfwork::polys_t{});
    setSheets(std::move(sheets));
  }

  bool print(const std::string& format, const fs::path& name, bool zip)
  {
    return format == "eps" ? voDMA::fabPrintLayoutEPS(driver, name.c_str(), zip)
                           : voDMA::fabPrintLayoutDXF(driver, name.c_str(), zip);
  }

  RecordingStages stages;
  quillon::test::TempFolder folder;

private:
  std::string oldTmp_;
};

TEST_F(LayoutPrintingTest, FileNamingForOneAndSeveralSheetsWithAndWithoutZip)
{
  struct Case {
    int sheets;
    const char* name;
    bool zip;
    std::set<std::string> files;
    const char* entries;  // of the archive, for a zipped print
  };
  for (const std::string format : {"eps", "dxf"}) {
    const std::string e = "." + format;
    const Case cases[] = {
      {1, "plan", false, {"plan" + e}, nullptr},
      {1, "plan", true, {"plan" + e}, nullptr},
      {3, "plan", false, {"plan-0" + e, "plan-1" + e, "plan-2" + e}, nullptr},
      {3, "plan.zip", true, {"plan.zip"}, "plan-0%s\nplan-1%s\nplan-2%s\n"},
      // A single sheet zipped into a ".zip" name is an archive too.
      {1, "plan.zip", true, {"plan.zip"}, "plan%s\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(format + " " + std::to_string(c.sheets) + " " + c.name + (c.zip ? " zip" : ""));
      setRectangleSheets(c.sheets);
      const std::string name = std::string(c.name) == "plan" ? "plan" + e : c.name;
      const fs::path folderOut = out();
      EXPECT_TRUE(print(format, folderOut / name, c.zip));
      EXPECT_EQ(filesIn(folderOut), c.files);
      if (c.entries) {
        char expected[64];
        std::snprintf(expected, sizeof expected, c.entries, e.c_str(), e.c_str(), e.c_str());
        EXPECT_EQ(zipEntries(folderOut / name), expected);
      }
      EXPECT_TRUE(filesIn(tmp()).empty());
      fs::remove_all(folderOut);
    }
  }
}

TEST_F(LayoutPrintingTest, NothingPrintableOrNoSheetsWritesNothing)
{
  for (const std::string format : {"eps", "dxf"}) {
    EXPECT_FALSE(print(format, out() / "plan", false)) << format;  // no sheets
    setRectangleSheets(1);
    auto* s = param<voDMD::FabSliceParams>();
    auto* p = param<voDMD::FabPanelParams>();
    modify(s, [&](auto&) { s->setMode(voDMD::FabSliceParams::Mode(0)); });
    modify(p, [&](auto&) { p->setMode(voDMD::FabPanelParams::Mode(6)); });
    EXPECT_FALSE(print(format, out() / "plan", true)) << format;
    EXPECT_TRUE(filesIn(out()).empty());
    modify(s, [&](auto&) { s->setMode(voDMD::FabSliceParams::Mode(1)); });
    setSheets({});
  }
}

TEST_F(LayoutPrintingTest, MultiPageFromTwoSheets)
{
  EXPECT_FALSE(voDMA::fabIsMultiPageLayout(driver));
  setRectangleSheets(1);
  EXPECT_FALSE(voDMA::fabIsMultiPageLayout(driver));
  setRectangleSheets(2);
  EXPECT_TRUE(voDMA::fabIsMultiPageLayout(driver));
}

TEST_F(LayoutPrintingTest, DxfHoldsTwoColoursAndEndsWithTheStockBorder)
{
  setSheets({{kerfwork::LayoutInfo(vec_t<2>(1, 1), 0.0, colourfulPart(), {})}});
  const fs::path file = out() / "plan.dxf";
  ASSERT_TRUE(voDMA::fabPrintLayoutDXF(driver, file.c_str(), false));
  const kerfwork::test::dxf_drawing drawing = kerfwork::test::read_dxf(readText(file));
  ASSERT_EQ(drawing.error, "");
  ASSERT_GE(drawing.lines.size(), 4u);
  int blue = 0, redLines = 0;
  for (const auto& line : drawing.lines) {
    if (line.layer == "tool_path") {
      EXPECT_EQ(line.color, 5);
      ++blue;
    } else {
      EXPECT_EQ(line.layer, "annotation");
      EXPECT_EQ(line.color, 1);
      ++redLines;
    }
  }
  // Outlines: green and blue squares blue (4 lines each) plus the border;
  // red, yellow, magenta and cyan squares red.
  EXPECT_EQ(blue, 12);
  EXPECT_EQ(redLines, 16);
  // The last four lines are the stock border (16 x 12 inches, the default).
  const std::vector<kerfwork::test::dxf_line> border(drawing.lines.end() - 4, drawing.lines.end());
  double maxX = 0, maxY = 0;
  for (const auto& line : border) {
    EXPECT_EQ(line.layer, "tool_path");
    maxX = std::max({maxX, line.from.x(), line.to.x()});
    maxY = std::max({maxY, line.from.y(), line.to.y()});
  }
  EXPECT_NEAR(maxX, 16, 1e-6);
  EXPECT_NEAR(maxY, 12, 1e-6);
  for (const auto& line : drawing.lines)
    for (const vec_t<2>& p : {line.from, line.to}) {
      EXPECT_GE(p.x(), -1e-9);
      EXPECT_LE(p.x(), 16 + 1e-9);
      EXPECT_GE(p.y(), -1e-9);
      EXPECT_LE(p.y(), 12 + 1e-9);
    }
}

TEST(LayoutPrintingSheets, WithoutLabelsRedIsLeftOutAndTheOthersStay)
{
  const voDMD::LayoutSheets sheets{{kerfwork::LayoutInfo(vec_t<2>(0, 0), 0.0, colourfulPart(), {})}};
  for (bool labels : {true, false}) {
    kerfwork::test::recording_plotter plotter;
    voDMA::printLayoutSheets(sheets, {10, 10}, {10, 10}, plotter, kerfwork::all_colors, 0.0, labels, 72);
    std::vector<vec_t<3>> seen;
    for (const auto& path : plotter.paths)
      if (std::find(seen.begin(), seen.end(), path.color) == seen.end())
        seen.push_back(path.color);
    std::vector<vec_t<3>> expected = {green, blue, yellow, magenta, cyan, red};
    if (!labels)
      expected.pop_back();
    // The border is blue and comes last.
    EXPECT_EQ(seen, expected) << labels;
    EXPECT_EQ(plotter.paths.back().color, blue);
    EXPECT_EQ(plotter.paths.back().points.size(), 5u);
  }
}

// The lowest point of the part's lines (the border left out) in a DXF of the
// sheet printed with the given page on a 10 x 12 stock.
vec_t<2> partCorner(const vec_t<2>& page)
{
  const voDMD::LayoutSheets sheets{
    {kerfwork::LayoutInfo(vec_t<2>(2, 3), 0.0, kerfwork::test::rectangle_part("r", 2, 1), {})}};
  kerfwork::test::memory_file file;
  kerfwork::dxf_plotter_t plotter(file.get());
  kerfwork::write_dxf_header(file.get());
  voDMA::printLayoutSheets(sheets, page, {10, 12}, plotter, kerfwork::all_colors, 0.0, true, 72);
  kerfwork::write_dxf_footer(file.get());
  const auto drawing = kerfwork::test::read_dxf(file.text());
  vec_t<2> low(1e9, 1e9);
  for (std::size_t i = 0; i + 4 < drawing.lines.size(); ++i)
    for (const vec_t<2>& p : {drawing.lines[i].from, drawing.lines[i].to})
      low = vec_t<2>(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
  return low;
}

TEST(LayoutPrintingSheets, APageSmallerThanTheStockIsCentredOnIt)
{
  const vec_t<2> asPlaced = partCorner({10, 12});
  EXPECT_NEAR(asPlaced.x(), 2, 1e-6);
  EXPECT_NEAR(asPlaced.y(), 3, 1e-6);
  const vec_t<2> shifted = partCorner({8, 8});
  EXPECT_NEAR(shifted.x(), 3, 1e-6);
  EXPECT_NEAR(shifted.y(), 5, 1e-6);
}

TEST_F(LayoutPrintingTest, AnExceptionWhileDrawingKeepsTheFinishedSheets)
{
  // The second sheet's part has a label without a colour: drawing it throws.
  auto broken = kerfwork::test::rectangle_part("broken", 2, 1);
  broken->labels.push_back(kerfwork::test::rectangle(0, 0, 1, 1));
  setSheets({{kerfwork::LayoutInfo(vec_t<2>(1, 1), 0.0, kerfwork::test::rectangle_part("fine", 2, 1), {})},
             {kerfwork::LayoutInfo(vec_t<2>(1, 1), 0.0, broken, {})}});
  EXPECT_FALSE(voDMA::fabPrintLayoutEPS(driver, (out() / "plan.eps").c_str(), false));
  const std::string first = readText(out() / "plan-0.eps");
  EXPECT_NE(first.find("showpage"), std::string::npos) << first.substr(first.size() > 200 ? first.size() - 200 : 0);

  fs::remove_all(out());
  EXPECT_FALSE(voDMA::fabPrintLayoutDXF(driver, (out() / "plan.zip").c_str(), true));
  EXPECT_EQ(zipEntries(out() / "plan.zip"), "plan-0.dxf\n");
  EXPECT_TRUE(filesIn(tmp()).empty());
}

TEST_F(LayoutPrintingTest, UnwritablePlacesFailWithoutLeavingFiles)
{
  for (const std::string format : {"eps", "dxf"}) {
    SCOPED_TRACE(format);
    setRectangleSheets(1);
    EXPECT_FALSE(print(format, out() / "missing" / "plan", false));
    setRectangleSheets(3);
    EXPECT_FALSE(print(format, out() / "missing" / "plan", false));
    EXPECT_FALSE(print(format, out() / "missing" / "plan.zip", true));
    // No temporary folder for the page files: the archive is not kept.
    fs::remove_all(tmp());
    EXPECT_FALSE(print(format, out() / "plan.zip", true));
    EXPECT_TRUE(filesIn(out()).empty());
    fs::create_directories(tmp());
  }
}

}  // namespace
}  // namespace algtest
