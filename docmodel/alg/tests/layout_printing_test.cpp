#include "docmodel/alg/layout_printing.h"

#include "docmodel/alg/engine_options.h"
#include "docmodel/alg/tests/alg_fixture.h"
#include "docmodel/fab/fab_layout.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/layout/dxf_plotter.h"
#include "kerfwork/layout/plot_file_sections.h"
#include "kerfwork/layout/plot_shapes.h"
#include "testing/captured_channel.h"
#include "testing/dxf_reader.h"
#include "testing/layout_fixtures.h"
#include "testing/plan_checks.h"
#include "testing/plot_test_support.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace algtest {
namespace {

namespace fs = std::filesystem;
using kerfwork::vec_t;
using quillon::test::filesIn;
using quillon::test::readText;
using quillon::test::toolInstalled;
using quillon::test::zipEntries;

const vec_t<3> red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), yellow(1, 1, 0), magenta(1, 0, 1), cyan(0, 1, 1);

// What `print` writes on the Fabrication channel, switched on meanwhile.
template <class F>
std::string fabricationLines(F&& print)
{
  auto& channel = CapturedChannel::of(voSupport::DebugCode::Fabrication);
  channel.take();
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Fabrication);
  print();
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Fabrication);
  return channel.take();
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

  bool print(const std::string& format, const fs::path& name, bool zip, std::string* why = nullptr)
  {
    return format == "eps" ? voDMA::fabPrintLayoutEPS(driver, name.c_str(), zip, why)
                           : voDMA::fabPrintLayoutDXF(driver, name.c_str(), zip, why);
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

TEST_F(LayoutPrintingTest, DxfCutsBlueAnnotatesRedAndEndsWithTheSheetOutlineOnItsOwnLayer)
{
  setSheets({{kerfwork::LayoutInfo(vec_t<2>(1, 1), 0.0, colourfulPart(), {})}});
  const fs::path file = out() / "plan.dxf";
  ASSERT_TRUE(voDMA::fabPrintLayoutDXF(driver, file.c_str(), false));
  const kerfwork::test::dxf_drawing drawing = kerfwork::test::read_dxf(readText(file));
  ASSERT_EQ(drawing.error, "");
  ASSERT_GE(drawing.lines.size(), 4u);
  const auto onLayer = [&](const char* layer) {
    return std::count_if(drawing.lines.begin(), drawing.lines.end(),
                         [&](const auto& line) { return line.layer == layer; });
  };
  // Outlines: green and blue squares are cut (4 lines each); red, yellow,
  // magenta and cyan squares are annotation, the part's magenta included:
  // only the sheet's own outline (the border) is on the sheet's layer.
  EXPECT_EQ(onLayer("tool_path"), 8);
  EXPECT_EQ(onLayer("annotation"), 16);
  EXPECT_EQ(onLayer("sheet_outline"), 4);
  // The last four lines are the stock border (16 x 12 inches, the default).
  const std::vector<kerfwork::test::dxf_line> border(drawing.lines.end() - 4, drawing.lines.end());
  double maxX = 0, maxY = 0;
  for (const auto& line : border) {
    EXPECT_EQ(line.layer, "sheet_outline");
    maxX = std::max({maxX, line.from.x(), line.to.x()});
    maxY = std::max({maxY, line.from.y(), line.to.y()});
  }
  EXPECT_NEAR(maxX, 16, 1e-6);
  EXPECT_NEAR(maxY, 12, 1e-6);
  EXPECT_EQ(quillon::test::dxfProblems(drawing, 16, 12), "");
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
    // The border is in the sheet frame's colour and comes last.
    EXPECT_EQ(seen, expected) << labels;
    EXPECT_EQ(plotter.paths.back().color, kerfwork::sheet_frame_color);
    EXPECT_EQ(plotter.paths.back().points.size(), 5u);
  }
}

TEST_F(LayoutPrintingTest, TheShellsEngineOptionsWinOverTheDocument)
{
  setSheets({{kerfwork::LayoutInfo(vec_t<2>(1, 1), 0.0, colourfulPart(), {})}});
  const auto hasRed = [&] {
    kerfwork::test::recording_plotter plotter;
    EXPECT_TRUE(voDMA::printLayout(driver, plotter));
    return std::any_of(plotter.paths.begin(), plotter.paths.end(), [](const auto& p) { return p.color == red; });
  };
  EXPECT_TRUE(hasRed());
  voDMA::ScopedEngineOptions options({voDMA::EngineOption{"-is_label_parts", "false"}});
  EXPECT_FALSE(hasRed());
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
    const std::string lines = fabricationLines([&] { EXPECT_FALSE(print(format, out() / "missing" / "plan", false)); });
    EXPECT_NE(lines.find("cannot open the page file"), std::string::npos) << lines;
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

// The last word on every plan: a page that would carry a number that is
// not finite (a stock of NaN or infinite size reaches the frame and the
// page size) is refused and not kept, in every format, zipped or not.
TEST_F(LayoutPrintingTest, APageWithANumberThatIsNotFiniteIsRefusedAndNotKept)
{
  auto* fp = driver->fabParams();
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    for (const bool height : {false, true}) {
      SCOPED_TRACE(std::to_string(bad) + (height ? " height" : " width"));
      modify(fp, [&](auto& mod) { (height ? fp->stockHeight : fp->stockWidth).set(bad, &mod); });
      for (const int sheets : {1, 3}) {
        setRectangleSheets(sheets);
        for (const std::string format : {"eps", "dxf"})
          for (const char* name : {"plan", "plan.zip"}) {
            SCOPED_TRACE(format + " " + name + " " + std::to_string(sheets));
            const std::string lines =
              fabricationLines([&] { EXPECT_FALSE(print(format, out() / name, std::string(name) == "plan.zip")); });
            EXPECT_NE(lines.find("is not finite"), std::string::npos) << lines;
            EXPECT_TRUE(filesIn(out()).empty());
            EXPECT_TRUE(filesIn(tmp()).empty());
          }
        EXPECT_FALSE(voDMA::fabPrintLayoutPDF(driver, (out() / "plan.pdf").c_str()));
        EXPECT_TRUE(filesIn(out()).empty());
      }
      modify(fp, [&](auto& mod) { (height ? fp->stockHeight : fp->stockWidth).set(16.0, &mod); });
    }
  // Finite in double precision, not in the single precision of a PDF.
  modify(fp, [&](auto& mod) { fp->stockWidth.set(1e39, &mod); });
  EXPECT_FALSE(voDMA::fabPrintLayoutPDF(driver, (out() / "plan.pdf").c_str()));
  EXPECT_TRUE(filesIn(out()).empty());
}

// A part that fails while its page is drawn (here an outline that turns back
// along itself, which no plotter takes) fails the print, and the page under
// way is not kept half written, in every format, zipped or not, on the first
// sheet or a later one; the print says which part on which sheet, and why.
TEST_F(LayoutPrintingTest, APageThatFailsWhileDrawnIsNotKept)
{
  const auto tellsWhy = [](const std::string& why, int sheet) {
    EXPECT_EQ(why.rfind("part s on sheet " + std::to_string(sheet + 1) + ": ", 0), 0u) << why;
    EXPECT_NE(why.find("no drawn loop turns back along itself"), std::string::npos) << why;
  };
  const kerfwork::poly_t spiked = {{3, 5}, {7, 5}, {7, 6}, {4, 6}, {7, 6 + 1e-9}, {7, 7}, {3, 7}};
  for (const int bad : {0, 2}) {
    voDMD::LayoutSheets sheets(3);
    for (int i = 0; i < 3; ++i)
      sheets[i].emplace_back(vec_t<2>(1, 1), 0.0,
                             i == bad ? kerfwork::test::polygon_part("s", {spiked})
                                      : kerfwork::test::rectangle_part("r" + std::to_string(i), 2, 1),
                             kerfwork::polys_t{});
    setSheets(std::move(sheets));
    for (const std::string format : {"eps", "dxf"})
      for (const char* name : {"plan", "plan.zip"}) {
        SCOPED_TRACE(format + " " + name + " sheet " + std::to_string(bad));
        std::string why;
        EXPECT_FALSE(print(format, out() / name, std::string(name) == "plan.zip", &why));
        tellsWhy(why, bad);
        for (const std::string& file : filesIn(out()))
          EXPECT_EQ(file.find("-" + std::to_string(bad) + "."), std::string::npos) << file;
        EXPECT_TRUE(filesIn(tmp()).empty());
        fs::remove_all(out());
      }
    std::string why;
    EXPECT_FALSE(voDMA::fabPrintLayoutPDF(driver, (out() / "plan.pdf").c_str(), &why));
    tellsWhy(why, bad);
    EXPECT_TRUE(filesIn(out()).empty());
  }
}

TEST_F(LayoutPrintingTest, PdfHasOnePagePerSheetOfTheStockSize)
{
  if (!toolInstalled("qpdf") || !toolInstalled("pdfinfo"))
    GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  setRectangleSheets(3);
  const fs::path file = out() / "plan.pdf";
  ASSERT_TRUE(voDMA::fabPrintLayoutPDF(driver, file.c_str()));
  std::vector<std::pair<double, double>> pages;
  EXPECT_EQ(quillon::test::pdfProblems(file, pages), "");
  EXPECT_EQ(pages, (std::vector<std::pair<double, double>>(3, {1152, 864})));
}

TEST_F(LayoutPrintingTest, PdfFailuresWriteNoFile)
{
  EXPECT_FALSE(voDMA::fabPrintLayoutPDF(driver, (out() / "none.pdf").c_str()));  // no sheets
  setRectangleSheets(1);
  EXPECT_FALSE(voDMA::fabPrintLayoutPDF(driver, (out() / "missing" / "plan.pdf").c_str()));
  // An exception in the middle of a page: nothing is saved.
  auto broken = kerfwork::test::rectangle_part("broken", 2, 1);
  broken->labels.push_back(kerfwork::test::rectangle(0, 0, 1, 1));
  setSheets({{kerfwork::LayoutInfo(vec_t<2>(1, 1), 0.0, kerfwork::test::rectangle_part("fine", 2, 1), {}),
              kerfwork::LayoutInfo(vec_t<2>(4, 1), 0.0, broken, {})}});
  EXPECT_FALSE(voDMA::fabPrintLayoutPDF(driver, (out() / "broken.pdf").c_str()));
  // A page wider than libharu allows: its error stops the drawing.
  auto* fp = driver->fabParams();
  modify(fp, [&](auto& mod) { fp->stockWidth.set(300.0, &mod); });
  const std::string lines =
    fabricationLines([&] { EXPECT_FALSE(voDMA::fabPrintLayoutPDF(driver, (out() / "wide.pdf").c_str())); });
  const auto error = lines.find("HPDF error(");
  unsigned long code = 0, detail = 0;
  char close = 0;
  EXPECT_TRUE(error != std::string::npos &&
              std::sscanf(lines.c_str() + error, "HPDF error(%lu) detail(%lu%c", &code, &detail, &close) == 3 &&
              close == ')')
    << lines;
  EXPECT_TRUE(filesIn(out()).empty());
}

TEST_F(LayoutPrintingTest, GhostscriptRendersARotatedPartAlikeInEpsAndPdfInsideTheBoundingBox)
{
  if (!toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript (gs) is not installed";
  setSheets({{kerfwork::LayoutInfo(vec_t<2>(6, 2), 30.0, kerfwork::test::rectangle_part("turned", 4, 1), {}),
              kerfwork::LayoutInfo(vec_t<2>(1, 1), 0.0, kerfwork::test::rectangle_part("straight", 2, 1), {})}});
  const fs::path eps = out() / "plan.eps", pdf = out() / "plan.pdf";
  ASSERT_TRUE(voDMA::fabPrintLayoutEPS(driver, eps.c_str(), false));
  ASSERT_TRUE(voDMA::fabPrintLayoutPDF(driver, pdf.c_str()));
  const std::string e = quillon::test::renderedPage(eps, "-dEPSCrop", "-c 'systemdict /showpage get exec'");
  const std::string p = quillon::test::renderedPage(pdf, "");
  ASSERT_EQ(e.size(), p.size());
  // Both pages are 320 x 240 pixels; the drawing's pixels agree but for a
  // few along the lines (an unrotated part differs in hundreds).
  int dark = 0, differing = 0;
  for (std::size_t i = e.size() - 320 * 240 * 3; i < e.size(); i += 3) {
    const bool inE = e[i] != '\xff' || e[i + 1] != '\xff' || e[i + 2] != '\xff';
    const bool inP = p[i] != '\xff' || p[i + 1] != '\xff' || p[i + 2] != '\xff';
    dark += inE;
    differing += inE != inP;
  }
  EXPECT_GT(dark, 500);
  EXPECT_LT(differing, 25) << dark;

  // The bbox device finds the drawing inside the declared bounding box,
  // the stock border included.
  EXPECT_EQ(quillon::test::epsProblems(eps, 1100), "");
}

}  // namespace
}  // namespace algtest
