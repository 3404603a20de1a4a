// The built plystack, run as a user runs it: command lines in, exit status,
// files, standard output and standard error out. The model is the torus the
// repository's generator writes (8 x 8 x 2 units, 2304 triangles).

#include "kerfwork/geom/box.h"
#include "plystack/tests/plystack_outcome.h"
#include "testing/mesh_files.h"
#include "testing/plan_checks.h"
#include "testing/plan_outlines.h"
#include "testing/required_tools.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quillon::test::dxfProblems;
using quillon::test::epsProblems;
using quillon::test::filesIn;
using quillon::test::shellQuoted;
using quillon::test::readText;
using Args = std::vector<std::string>;
using Pages = std::vector<std::pair<double, double>>;

using plystack_test::Outcome;

class PlystackRun : public ::testing::Test {
public:
  PlystackRun()
  {
    fs::create_directories(plans());
    fs::create_directories(tmp());
    torus = folder / "torus.stl";
    EXPECT_EQ(std::system((quillon::test::binaryPath(TORUS_MESH_EXE) + " " + shellQuoted(torus.string())).c_str()), 0);
  }

  // Runs plystack with `args`, from the test's folder, its temporary folder
  // being tmp().
  Outcome run(const Args& args) const { return plystack_test::runPlystack(folder.path(), tmp(), args); }

  // The torus with `options`, its plans into plans().
  Outcome runTorus(Args options) const
  {
    options.push_back(torus.string());
    return run(options);
  }

  fs::path plans() const { return folder / "plans"; }
  fs::path tmp() const { return folder / "tmp"; }
  fs::path plan(const std::string& name) const { return plans() / name; }
  void clearPlans() const
  {
    fs::remove_all(plans());
    fs::create_directories(plans());
  }

  static bool haveReaders()
  {
    using quillon::test::toolInstalled;
    return toolInstalled("gs") && toolInstalled("qpdf") && toolInstalled("pdfinfo");
  }

  // A real scan among the sample meshes of Debian's occt-misc (which
  // scripts/deps installs); "" when it is missing.
  static std::string scan(const std::string& name)
  {
    const fs::path mesh = fs::path("/usr/share/opencascade/data/stl") / name;
    return quillon::test::dataInstalled(fs::is_regular_file(mesh), mesh.string()) ? mesh.string() : "";
  }

  quillon::test::TempFolder folder;
  fs::path torus;
};

// The sheet count of the summary line, which must be all of standard output.
int sheetsOf(const Outcome& r)
{
  std::smatch m;
  const std::regex summary("slices [0-9]+, parts [0-9]+, sheets ([0-9]+)\n");
  return std::regex_match(r.out, m, summary) ? std::stoi(m[1]) : -1;
}

std::string pdfProblems(const fs::path& pdf, std::size_t pages, double width, double height)
{
  Pages sizes;
  const std::string problems = quillon::test::pdfProblems(pdf, sizes);
  if (!problems.empty()) return problems;
  if (sizes.size() != pages) return pdf.string() + ": " + std::to_string(sizes.size()) + " pages";
  for (const auto& [w, h] : sizes)
    if (std::abs(w - width) > 0.1 || std::abs(h - height) > 0.1)
      return pdf.string() + ": a page of " + std::to_string(w) + " x " + std::to_string(h);
  return "";
}

TEST_F(PlystackRun, WrongCommandLinesGiveStatusTwoAndNameTheCulprit)
{
  const std::string mesh = torus.string();
  const std::vector<std::pair<Args, std::string>> table = {
    {{"--stock", "16,12,1"}, "no mesh file given"},
    {{"--frobnicate", mesh}, "'--frobnicate'"},
    {{"--stock", "0,12,0.2", mesh}, "'0,12,0.2'"},
    {{"--stock", "abc", mesh}, "'abc'"},
    {{"--interlocked", "--slices", "-3", mesh}, "'-3'"},
    {{"--scale", "2", "--size", "10", mesh}, "--size and --scale"},
    {{"notes.txt"}, "notes.txt"},
    {{mesh, "--", "-no_such_key", "1"}, "'-no_such_key' does not name an installed property"},
    {{mesh, "--", "-layout_algorithm", "fancy"}, "'fancy'"},
    // Notches are drawn the kerf narrower than the stock, never below half of it.
    {{"--units", "mm", "--interlocked", "--stock", "600,400,4", "--kerf", "3", mesh},
     "--kerf 3 mm is more than half the stock thickness 4 mm"},
    {{"--radial", "--kerf", "0.1", mesh}, "--kerf 0.1 in is more than half the stock thickness 0.155 in"},
  };
  for (const auto& [args, culprit] : table) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << args.front();
    EXPECT_NE(r.err.find("plystack: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(culprit), std::string::npos) << culprit << " in " << r.err;
    EXPECT_EQ(r.out, "") << args.front();
  }
}

TEST_F(PlystackRun, UnreadableMeshesAndUnwritablePlansGiveStatusOne)
{
  std::ofstream{folder / "empty.stl"};
  {
    // A binary STL that promises 100 triangles and holds one.
    std::ofstream truncated(folder / "truncated.stl", std::ios::binary);
    const std::string header(80, ' ');
    const unsigned char count[4] = {100, 0, 0, 0};
    truncated.write(header.data(), 80);
    truncated.write(reinterpret_cast<const char*>(count), 4);
    truncated.write(std::string(50, '\0').data(), 50);
  }
  // A closed cube whose last corner is not a usable number.
  for (const std::string corner : {"nan", "inf", "1e300"}) {
    std::ofstream cube(folder / ("cube_" + corner + ".obj"));
    cube << "v 0 0 0\nv 0 0 1\nv 0 1 0\nv 0 1 1\nv 1 0 0\nv 1 0 1\nv 1 1 0\nv " << corner << " 1 1\n"
         << "f 1 2 4\nf 1 4 3\nf 5 7 8\nf 5 8 6\nf 1 5 6\nf 1 6 2\n"
         << "f 3 4 8\nf 3 8 7\nf 1 3 7\nf 1 7 5\nf 2 6 8\nf 2 8 4\n";
  }
  const std::vector<std::pair<Args, std::string>> table = {
    {{"missing.stl"}, "missing.stl"},
    {{"empty.stl"}, "empty.stl"},
    {{"truncated.stl"}, "truncated.stl"},
    {{"cube_nan.obj"}, "cube_nan.obj: vertices whose coordinates could not be read as finite numbers: 1"},
    {{"cube_inf.obj"}, "cube_inf.obj: vertices whose coordinates could not be read as finite numbers: 1"},
    {{"cube_1e300.obj"}, "cube_1e300.obj: vertices whose coordinates could not be read as finite numbers: 1"},
    {{"--pdf", "no/plan.pdf", torus.string()}, "no/plan.pdf"},
    {{"--eps", "no/plan.eps", torus.string()}, "no/plan.eps"},
  };
  for (const auto& [args, culprit] : table) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << args.front();
    EXPECT_NE(r.err.find("plystack: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(culprit), std::string::npos) << culprit << " in " << r.err;
  }
}

TEST_F(PlystackRun, StackedTorusOnOneSheetAndOnSeveral)
{
  if (!haveReaders()) GTEST_SKIP() << "gs, qpdf or pdfinfo is not installed";
  const Args plansArgs = {"--eps", plan("plan.eps"), "--dxf", plan("plan.dxf"), "--pdf", plan("plan.pdf")};

  // A stock that holds everything: one sheet of each, under the given names.
  Args args = {"--stock", "40,30,0.25"};
  args.insert(args.end(), plansArgs.begin(), plansArgs.end());
  Outcome r = runTorus(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(sheetsOf(r), 1) << r.out;
  EXPECT_EQ(filesIn(plans()), (std::set<std::string>{"plan.eps", "plan.dxf", "plan.pdf"}));
  EXPECT_EQ(epsProblems(plan("plan.eps"), 2000), "");
  EXPECT_EQ(dxfProblems(plan("plan.dxf"), 40, 30), "");
  EXPECT_EQ(pdfProblems(plan("plan.pdf"), 1, 2880, 2160), "");

  // A small stock: one sheet per ring, numbered files and as many pages.
  clearPlans();
  args = {"--stock", "10,10,0.5"};
  args.insert(args.end(), plansArgs.begin(), plansArgs.end());
  r = runTorus(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const int sheets = sheetsOf(r);
  ASSERT_GT(sheets, 1) << r.out;
  std::set<std::string> expected{"plan.pdf"};
  for (int i = 0; i < sheets; ++i) {
    const std::string n = std::to_string(i);
    expected.insert({"plan-" + n + ".eps", "plan-" + n + ".dxf"});
    EXPECT_EQ(epsProblems(plan("plan-" + n + ".eps"), 600), "");
    EXPECT_EQ(dxfProblems(plan("plan-" + n + ".dxf"), 10, 10), "");
  }
  EXPECT_EQ(filesIn(plans()), expected);
  EXPECT_EQ(pdfProblems(plan("plan.pdf"), sheets, 720, 720), "");

  // Into .zip names: one archive each, the sheets in order, nothing beside.
  clearPlans();
  r = runTorus({"--stock", "10,10,0.5", "--eps", plan("plan.zip"), "--dxf", plan("lines.zip")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(filesIn(plans()), (std::set<std::string>{"plan.zip", "lines.zip"}));
  std::string entries, lines;
  for (int i = 0; i < sheets; ++i) {
    entries += "plan-" + std::to_string(i) + ".eps\n";
    lines += "lines-" + std::to_string(i) + ".dxf\n";
  }
  EXPECT_EQ(quillon::test::zipEntries(plan("plan.zip")), entries);
  EXPECT_EQ(quillon::test::zipEntries(plan("lines.zip")), lines);
  // Neither the cache's folder nor a page file stays behind.
  EXPECT_TRUE(fs::is_empty(tmp()));
}

TEST_F(PlystackRun, InterlockedAndRadialByCountAndBySpacing)
{
  if (!haveReaders()) GTEST_SKIP() << "gs, qpdf or pdfinfo is not installed";
  const std::vector<Args> table = {
    {"--interlocked", "--axis", "x", "--slices", "6"},
    {"--interlocked", "--axis", "x", "--spacing", "1.5,2"},
    {"--radial", "--slices", "3,6"},
    {"--radial", "--spacing", "0.5"},
  };
  for (Args args : table) {
    SCOPED_TRACE(args[0] + " " + args[args.size() - 2] + " " + args.back());
    clearPlans();
    args.insert(args.end(), {"--stock", "30,20,0.25", "--eps", plan("plan.eps"), "--dxf", plan("plan.dxf"), "--pdf",
                             plan("plan.pdf")});
    const Outcome r = runTorus(args);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(sheetsOf(r), 1) << r.out;
    EXPECT_EQ(epsProblems(plan("plan.eps"), 1000), "");
    EXPECT_EQ(dxfProblems(plan("plan.dxf"), 30, 20), "");
    EXPECT_EQ(pdfProblems(plan("plan.pdf"), 1, 2160, 1440), "");
  }
}

// Every part's outline a closed loop that crosses nothing, no crumb (1 mm²),
// parts at least `gap` apart and from the edge: the plan of every sheet.
std::string cutProblems(const fs::path& plans, double width, double height, double gap)
{
  for (const std::string& name : filesIn(plans)) {
    if (fs::path(name).extension() != ".dxf") continue;
    const std::string problems = quillon::test::partOutlineProblems(
      kerfwork::test::read_dxf(readText(plans / name)), width, height, 1 / (25.4 * 25.4), gap);
    if (!problems.empty()) return name + ": " + problems;
  }
  return "";
}

// The lines of standard error that report a part's own error.
std::vector<std::string> partErrors(const std::string& err)
{
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("plystack: part ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST_F(PlystackRun, InterlockedAndRadialPartsFitTogether)
{
  // The demo's radial job, and interlocked and radial tori on both layouts
  // with a spacing of 0.1 inch set: sound outlines kept apart, and no error
  // where the notches are sound (the radial rings' holes lie across the axis
  // from their notches; their neighbours only touch along it).
  const fs::path block = folder / "block.stl";
  quillon::test::writeBlockStl(block, 4, 4, 2);
  const struct {
    Args args;
    double width, height;  // the stock, in inches
    bool clean;
  } runs[] = {
    {{"--units", "mm", "--radial", "--spacing", "12", "--size", "200", "--stock", "600,400,3", torus.string(), "--",
      "-part_offset", "2.54"},
     600 / 25.4, 400 / 25.4, true},
    {{"--radial", "--slices", "4,10", "--stock", "30,20,0.25", torus.string(), "--", "-part_offset", "0.1"}, 30, 20,
     true},
    {{"--radial", "--slices", "4,4", "--kerf", "0", "--stock", "30,20,0.25", block.string(), "--", "-part_offset",
      "0.1"},
     30, 20, true},
    {{"--interlocked", "--slices", "12", "--stock", "30,20,0.25", torus.string(), "--", "-part_offset", "0.1"}, 30,
     20, false},
    {{"--interlocked", "--axis", "x", "--slices", "6", "--stock", "30,20,0.25", torus.string(), "--", "-part_offset",
      "0.1", "-layout_algorithm", "advanced"},
     30, 20, true},
  };
  for (const auto& job : runs) {
    SCOPED_TRACE(job.args[0] + " " + job.args[1] + " " + job.args[2]);
    clearPlans();
    Args args = job.args;
    args.insert(args.begin(), {"--dxf", plan("plan.dxf").string()});
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(cutProblems(plans(), job.width, job.height, 0.1), "");
    if (job.clean) {
      EXPECT_EQ(partErrors(r.err), std::vector<std::string>()) << r.err;
    }
    // A notch into a hole is never cut; a pair that would need one is named,
    // with the partner and where on which sheet, in the run's unit.
    for (const std::string& line : partErrors(r.err)) {
      EXPECT_NE(line.find("notch intersects hole in part (partner "), std::string::npos) << line;
      EXPECT_NE(line.find(") on sheet "), std::string::npos) << line;
    }
  }
}

TEST_F(PlystackRun, CountsAndSpacingsDecideTheSlices)
{
  // The torus is 8 x 8 x 2: along x, 4 slices at a spacing of 2 and 8 at 1.
  const std::vector<std::pair<Args, std::string>> table = {
    {{"--interlocked", "--axis", "x", "--slices", "3,5"}, "slices 8,"},
    {{"--interlocked", "--axis", "x", "--spacing", "2"}, "slices 8,"},
    {{"--interlocked", "--axis", "x", "--spacing", "1,2"}, "slices 12,"},
  };
  for (const auto& [args, expected] : table) {
    Args all = args;
    all.insert(all.end(), {"--stock", "40,30,0.25"});
    const Outcome r = runTorus(all);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(expected, 0), 0u) << args.back() << ": " << r.out;
  }
}

// A spacing too wide to place a slice in its family (twice the model's
// extent across it or more) is refused, whichever way it is given: the
// slicer would take the empty list for none and place its default slices.
TEST_F(PlystackRun, ASpacingThatPlacesNoSliceIsRefusedNotReplacedByTheDefault)
{
  const fs::path cube = folder / "cube.stl";
  quillon::test::writeBlocksStl(cube, {{0, 0, 0, 200, 200, 200}});
  const std::string across = " across the model's 200 mm places no slice in the ";
  const struct {
    Args args;
    std::string refusal;  // empty: sliced, one slice in each family
  } cases[] = {
      {{"--interlocked", "--spacing", "300"}, ""},
      {{"--interlocked", "--spacing", "500"}, "a spacing of 500 mm" + across + "first family; a spacing below 400 mm places one"},
      {{"--interlocked", "--spacing", "100,1e308"},
       "a spacing of 1e+308 mm" + across + "second family; a spacing below 400 mm places one"},
      {{"--radial", "--spacing", "1000"}, "a spacing of 1000 mm" + across + "first family; a spacing below 400 mm places one"},
      {{"--interlocked", "--", "-slice_depth", "1000"},
       "a spacing of 1000 mm" + across + "first family; a spacing below 400 mm places one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    Args args = {"--units", "mm", "--stock", "600,400,3", "--dxf", plan("p.dxf").string(), cube.string()};
    args.insert(args.begin() + 2, c.args.begin(), c.args.begin() + (c.args[1] == "--" ? 1 : 3));
    if (c.args[1] == "--") args.insert(args.end(), c.args.begin() + 1, c.args.end());
    clearPlans();
    const Outcome r = run(args);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out.rfind("slices 2,", 0), 0u) << r.out;
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "slices 0, parts 0, sheets 0\n");
    EXPECT_NE(r.err.find("plystack: " + c.refusal + "\n"), std::string::npos) << r.err;
    EXPECT_TRUE(filesIn(plans()).empty());
  }
}

// The engine's own spacings, -slice_depth and -waffle_depth (the second
// family's, the first's when left out), place interlocked slices as
// --spacing does, and radial ones' parallel family; they win over --slices.
// The same plan comes out, to the byte; one below the stock is refused.
TEST_F(PlystackRun, EngineSlicingDepthsSpaceTheSlicesAsSpacingDoes)
{
  struct Case {
    Args options, engine;  // the run: options, the mesh, "--" and the engine words
    Args same;             // options of a run making the same plan; none: only the summary is known
    std::string summary;
  };
  const std::vector<Case> table = {
    {{"--interlocked"}, {"-slice_depth", "2"}, {"--interlocked", "--spacing", "2"}, "slices 5,"},
    {{"--interlocked"}, {"-slice_depth", "2", "-waffle_depth", "1"}, {"--interlocked", "--spacing", "2,1"}, "slices 9,"},
    {{"--interlocked", "--slices", "3,5"}, {"-slice-depth", "2"}, {"--interlocked", "--spacing", "2"}, "slices 5,"},
    // The first family by its count (4), the second 1 apart (8 here).
    {{"--interlocked", "--slices", "4,6"}, {"-waffle_depth", "1"}, {}, "slices 12,"},
    {{"--radial"}, {"-slice_depth", "2"}, {"--radial", "--spacing", "2"}, "slices 11,"},
    {{"--units", "mm", "--size", "200", "--stock", "600,400,4", "--interlocked"},
     {"-slice_depth", "50"},
     {"--units", "mm", "--size", "200", "--stock", "600,400,4", "--interlocked", "--spacing", "50"},
     "slices 5,"},
  };
  const auto plan = [&](Args options, const Args& engine) {
    clearPlans();
    if (std::find(options.begin(), options.end(), "--stock") == options.end())
      options.insert(options.end(), {"--stock", "40,30,0.25"});
    options.insert(options.end(), {"--dxf", this->plan("plan.dxf").string(), torus.string()});
    if (!engine.empty()) options.push_back("--");
    options.insert(options.end(), engine.begin(), engine.end());
    const Outcome r = run(options);
    EXPECT_EQ(r.status, 0) << r.err;
    return std::make_pair(r.out, readText(this->plan("plan.dxf")));
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.options.back() + " -- " + c.engine[0]);
    const auto [summary, drawn] = plan(c.options, c.engine);
    EXPECT_EQ(summary.rfind(c.summary, 0), 0u) << summary;
    if (c.same.empty()) continue;
    const auto [sameSummary, sameDrawn] = plan(c.same, {});
    EXPECT_EQ(summary, sameSummary);
    EXPECT_TRUE(drawn == sameDrawn) << "the plans differ";
  }

  // Refused, naming the option, before anything is sliced: a spacing below
  // the stock thickness, and a second family's where there is none.
  const std::vector<std::pair<Args, std::string>> refused = {
    {{"--interlocked", "--", "-slice_depth", "2", "-waffle_depth", "0.1"},
     "plystack: -waffle_depth 0.1 in is below the stock thickness (0.25 in): neighbouring slices would stand in each "
     "other's wood; a spacing of at least 0.25 in keeps them apart\n"},
    {{"--radial", "--", "-waffle_depth", "1"},
     "plystack: -waffle_depth spaces the second family of interlocked slices; the radial family turns by count "
     "(--slices N,M)\n"},
    {{"--stacked", "--", "-waffle_depth", "1"},
     "plystack: -waffle_depth spaces the second family of interlocked slices; stacked slices have none\n"},
  };
  for (const auto& [words, message] : refused) {
    Args args = {words[0], "--stock", "40,30,0.25", torus.string()};
    args.insert(args.end(), words.begin() + 1, words.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << words[0];
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
}

TEST_F(PlystackRun, MillimetresGivePagesOfTheStockInPoints)
{
  if (!haveReaders()) GTEST_SKIP() << "gs, qpdf or pdfinfo is not installed";
  const Outcome r = runTorus({"--units", "mm", "--stock", "600,400,3", "--pdf", plan("plan.pdf")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pdfProblems(plan("plan.pdf"), 1, 1700.8, 1133.9), "");
}

// True when two segments cross at a point inside both.
bool crossing(const kerfwork::test::dxf_line& a, const kerfwork::test::dxf_line& b)
{
  const auto side = [](const auto& p, const auto& q, const auto& r) {
    return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
  };
  const double eps = 1e-9;
  const double d1 = side(a.from, a.to, b.from), d2 = side(a.from, a.to, b.to);
  const double d3 = side(b.from, b.to, a.from), d4 = side(b.from, b.to, a.to);
  return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

TEST_F(PlystackRun, EngineOptionsReachTheLayoutAndThePrinting)
{
  // The physics layout: its last frame is the layout, and no two cut lines
  // cross (parts neither overlap each other nor the stock border).
  Outcome r = run({"--verbose", "--stock", "20,20,0.25", "--dxf", plan("plan.dxf"), torus.string(), "--",
                   "-layout_algorithm", "advanced"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("getting overlaps"), std::string::npos) << "the physics layout did not run";
  ASSERT_GE(sheetsOf(r), 1) << r.out;
  const fs::path dxf = plan(sheetsOf(r) == 1 ? "plan.dxf" : "plan-0.dxf");
  EXPECT_EQ(dxfProblems(dxf, 20, 20), "");
  std::vector<kerfwork::test::dxf_line> cuts;
  for (const auto& line : kerfwork::test::read_dxf(readText(dxf)).lines)
    if (line.layer == "tool_path") cuts.push_back(line);
  ASSERT_GT(cuts.size(), 100u);
  int crossings = 0;
  for (std::size_t i = 0; i < cuts.size(); ++i)
    for (std::size_t j = i + 1; j < cuts.size(); ++j) crossings += crossing(cuts[i], cuts[j]);
  EXPECT_EQ(crossings, 0);

  // Labels are the plans' only red lines: with is_label_parts off none stay.
  const auto annotations = [&](const Args& engine) {
    clearPlans();
    Args args = {"--stock", "40,30,0.25", "--dxf", plan("plan.dxf"), torus.string(), "--"};
    args.insert(args.end(), engine.begin(), engine.end());
    const Outcome labelled = run(args);
    EXPECT_EQ(labelled.status, 0) << labelled.err;
    const auto lines = kerfwork::test::read_dxf(readText(plan("plan.dxf"))).lines;
    return std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.layer == "annotation"; });
  };
  EXPECT_GT(annotations({}), 0);
  EXPECT_EQ(annotations({"-is_label_parts", "false"}), 0);
}

TEST_F(PlystackRun, APartLargerThanTheStockIsReportedAndStillPlanned)
{
  const Args args = {"--interlocked", "--axis", "x", "--slices", "4", "--stock", "5,5,0.25", "--pdf", plan("plan.pdf")};
  Outcome r = runTorus(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("part is larger than the material stock"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_regular_file(plan("plan.pdf")));
  clearPlans();
  Args strict = args;
  strict.insert(strict.begin(), "--strict");
  r = runTorus(strict);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(fs::is_regular_file(plan("plan.pdf")));

  // Stacked rings larger than the stock are split into pieces that fit.
  clearPlans();
  r = runTorus({"--strict", "--stock", "5,5,0.5", "--pdf", plan("plan.pdf")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(sheetsOf(r), 4) << r.out;
  EXPECT_TRUE(fs::is_regular_file(plan("plan.pdf")));
}

// A plate cut into hundreds of pieces on small stock needs more biscuit
// marks between its two slices than there are: the plans are still written,
// that pair's biscuits without marks, the pair named once with why and how
// to slice without biscuits; --strict fails.
TEST_F(PlystackRun, TooManyBiscuitsBetweenTwoSlicesSaySoAndHowToGoOn)
{
  const fs::path plate = folder / "plate.stl";
  quillon::test::writeBlockStl(plate, 16, 16, 1);
  const Args args = {"--stock", "2,2,0.4", "--pdf", plan("plan.pdf"), plate.string()};
  Outcome r = run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(sheetsOf(r), 255) << r.out;
  EXPECT_TRUE(fs::is_regular_file(plan("plan.pdf")));
  const std::string pair = "plystack: biscuit error: the 1352 biscuits between slices 1 and 2 are cut without marks\n"
                           "plystack: two neighbouring slices are joined by more biscuits than their marks can "
                           "number (255); use larger stock or a smaller model, or slice without biscuits: -- -biscuit "
                           "false\n";
  const std::size_t at = r.err.find(pair);
  EXPECT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("biscuit error", at + pair.size()), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("assertion"), std::string::npos) << r.err;

  clearPlans();
  Args strict = args;
  strict.insert(strict.begin(), "--strict");
  r = run(strict);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(fs::is_regular_file(plan("plan.pdf")));

  clearPlans();
  r = run({"--stock", "2,2,0.4", "--pdf", plan("plan.pdf"), plate.string(), "--", "-biscuit", "false"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(sheetsOf(r), 255) << r.out;
  EXPECT_TRUE(fs::is_regular_file(plan("plan.pdf")));
}

// Biscuit slots (1.14 mm biscuits) with a tool's relief at their corners, in
// a millimetre run: every slot outline stays a loop that crosses nothing,
// with a kerf too; a tool wider than the slot leaves the relief off and says
// so once, with the count.
TEST_F(PlystackRun, ToolReliefKeepsEveryBiscuitSlotSound)
{
  const struct {
    Args options;
    bool narrow;
  } runs[] = {
    {{"--tool", "1"}, false},
    {{"--tool", "1", "--kerf", "0.3"}, false},
    {{"--tool", "3"}, true},
    {{"--tool", "3", "--kerf", "0.3"}, true},
  };
  for (const auto& job : runs) {
    SCOPED_TRACE(job.options[1] + (job.options.size() > 2 ? " kerf" : ""));
    clearPlans();
    Args args = {"--units", "mm", "--size", "300", "--stock", "600,400,4", "--dxf", plan("plan.dxf").string()};
    args.insert(args.end(), job.options.begin(), job.options.end());
    args.push_back(torus.string());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
    const std::string narrow = "plystack: 72 of 72 biscuit slots are narrower than the tool";
    const std::size_t at = r.err.find(narrow);
    EXPECT_EQ(at != std::string::npos, job.narrow) << r.err;
    if (at != std::string::npos) {
      EXPECT_EQ(r.err.find(narrow, at + 1), std::string::npos) << r.err;
    }
  }
}

// The pieces notches cut off interlocked tori are labelled (along
// themselves where they are slanted); what still has no room is named once,
// as the program's own line, and counts as an error under --strict.
TEST_F(PlystackRun, EveryPartIsLabelledOrNamedOnceOnStandardError)
{
  for (const char* count : {"12", "20"}) {
    SCOPED_TRACE(count);
    const Outcome r = run({"--interlocked", "--slices", count, "--stock", "30,20,0.25", torus.string()});
    std::istringstream lines(r.err);
    int unprefixed = 0, reports = 0;
    for (std::string line; std::getline(lines, line);) {
      unprefixed += line.rfind("no room for the label", 0) == 0;
      reports += line.find("no room for their label") != std::string::npos ||
                 line.find("no room for its label") != std::string::npos;
      if (line.find("no room for") != std::string::npos && line.rfind("no room", 0) != 0) {
        EXPECT_EQ(line.rfind("plystack: ", 0), 0u) << line;
      }
    }
    EXPECT_EQ(unprefixed, 0) << r.err;
    EXPECT_LE(reports, 1) << r.err;
    if (std::string(count) == "12") {
      EXPECT_EQ(reports, 0) << r.err;
    } else {
      EXPECT_EQ(reports, 1) << r.err;
      EXPECT_EQ(run({"--strict", "--interlocked", "--slices", count, "--stock", "30,20,0.25", torus.string()}).status,
                1);
    }
  }
}

// Notch numbers are the assembly instructions of interlocked parts: those
// with no room beside their notch are counted on one line naming their parts,
// and the run is an error under --strict. The torus in thirty slices leaves
// thirteen off (in ten, the part that left one off is parted at its neck).
TEST_F(PlystackRun, NotchNumbersLeftOffAreCountedWithTheirParts)
{
  const struct {
    const char* slices;
    std::string line;
  } table[] = {
    {"30", "plystack: 13 notch numbers have no room beside their notch and are left off, on parts Z-1-1, Z-8-1, "
           "Y-2, Y-6, Y-25, Y-29\n"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.slices);
    const Args args = {"--interlocked", "--slices", c.slices, "--stock", "40,30,0.25", torus.string()};
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("LEFT OFF"), std::string::npos) << r.err;
    Args strict = args;
    strict.insert(strict.begin(), "--strict");
    EXPECT_EQ(run(strict).status, 1);
  }
}

// Standard error holds the program's own lines alone; the engine's progress
// (how the mesh is made manifold, each stage) comes with --verbose.
TEST_F(PlystackRun, EngineLinesReachStandardErrorOnlyWithVerbose)
{
  {
    // The torus with one face missing.
    std::ifstream in(torus);
    std::ostringstream text;
    text << in.rdbuf();
    std::string stl = text.str();
    const std::size_t facet = stl.find("facet", stl.find("endfacet") + 8);
    stl.erase(facet, stl.find("endfacet", facet) + 8 - facet);
    std::ofstream(folder / "open.stl") << stl;
  }
  for (const Args& args : {Args{"open.stl"}, Args{"--interlocked", "open.stl"}, Args{"--dxf", plan("p.dxf"), torus.string()},
                           Args{"--panels", torus.string()}}) {
    SCOPED_TRACE(args.back() + " " + args.front());
    const Outcome quiet = run(args);
    std::istringstream lines(quiet.err);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("plystack: ", 0), 0u) << line;
    Args verbose = args;
    verbose.insert(verbose.begin(), "--verbose");
    const Outcome told = run(verbose);
    EXPECT_EQ(told.status, quiet.status);
    EXPECT_EQ(told.out, quiet.out);
    EXPECT_GT(told.err.size(), quiet.err.size());
  }
}

// A part's own errors tell where, on which sheet, in the run's unit, and
// with whom: thirty interlocked slices of the torus, where pairs would need
// a notch into a ring's hole, in inches and in millimetres.
TEST_F(PlystackRun, PartErrorsNameThePartnerAndThePlaceOnTheSheet)
{
  std::vector<std::string> places[2];
  for (int mm = 0; mm < 2; ++mm) {
    const Outcome r = mm ? run({"--units", "mm", "--size", "203.2", "--interlocked", "--slices", "30", "--stock",
                                "1016,762,6.35", torus.string()})
                         : run({"--interlocked", "--slices", "30", "--stock", "40,30,0.25", torus.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = partErrors(r.err);
    ASSERT_FALSE(lines.empty()) << r.err;
    for (const std::string& line : lines) {
      EXPECT_NE(line.find("notch intersects hole in part (partner "), std::string::npos) << line;
      const std::size_t near = line.find(" near (");
      ASSERT_NE(near, std::string::npos) << line;
      EXPECT_NE(line.find(") on sheet 1"), std::string::npos) << line;
      double x = 0, y = 0;
      ASSERT_EQ(std::sscanf(line.c_str() + near, " near (%lf, %lf)", &x, &y), 2) << line;
      // On the sheet, in the run's unit.
      const double width = mm ? 1016 : 40, height = mm ? 762 : 30;
      EXPECT_GT(x, 0) << line;
      EXPECT_LT(x, width) << line;
      EXPECT_GT(y, 0) << line;
      EXPECT_LT(y, height) << line;
      places[mm].push_back(line.substr(near));
    }
  }
  // The same places, the millimetre ones 25.4 times the inch ones.
  ASSERT_EQ(places[0].size(), places[1].size());
  for (std::size_t i = 0; i < places[0].size(); ++i) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::sscanf(places[0][i].c_str(), " near (%lf, %lf)", &x0, &y0);
    std::sscanf(places[1][i].c_str(), " near (%lf, %lf)", &x1, &y1);
    EXPECT_NEAR(x1, 25.4 * x0, 0.01 * x1) << places[0][i] << " / " << places[1][i];
    EXPECT_NEAR(y1, 25.4 * y0, 0.01 * y1) << places[0][i] << " / " << places[1][i];
  }
}

// One mesh of two closed shells that pass through each other: the square
// frame [0, 3]^2 x [0, 1] with the through-hole [1, 2]^2, and the block
// [2.5, 4] x [0.5, 2.5] x [0.2, 0.8] standing through its right side. Every
// stacked part keeps the frame's hole, and where the block passes through
// the frame nothing is cut out: the block's layers are the frame's and the
// block's outline together.
TEST_F(PlystackRun, StackedLayersUniteShellsThatPassThroughEachOtherAndKeepRealHoles)
{
  using quillon::test::StlPoint;
  std::vector<StlPoint> v;
  std::vector<std::vector<int>> t;
  const auto quad = [&](StlPoint a, StlPoint b, StlPoint c, StlPoint d) {  // counter-clockwise seen from outside
    const int i = int(v.size());
    v.insert(v.end(), {a, b, c, d});
    t.push_back({i, i + 1, i + 2});
    t.push_back({i, i + 2, i + 3});
  };
  const double outer[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}}, inner[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  const auto o = [&](int k, double z) { return StlPoint{outer[k % 4][0], outer[k % 4][1], z}; };
  const auto i = [&](int k, double z) { return StlPoint{inner[k % 4][0], inner[k % 4][1], z}; };
  for (int k = 0; k < 4; ++k) {
    quad(o(k, 1), o(k + 1, 1), i(k + 1, 1), i(k, 1));
    quad(o(k + 1, 0), o(k, 0), i(k, 0), i(k + 1, 0));
    quad(o(k, 0), o(k + 1, 0), o(k + 1, 1), o(k, 1));
    quad(i(k + 1, 0), i(k, 0), i(k, 1), i(k + 1, 1));
  }
  const double x0 = 2.5, x1 = 4, y0 = 0.5, y1 = 2.5, z0 = 0.2, z1 = 0.8;
  quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
  quad({x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0});
  quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
  quad({x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1});
  quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
  quad({x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1});
  const fs::path mesh = folder / "crossing.stl";
  quillon::test::writeStl(mesh, v, t);

  const Outcome r = run({"--stock", "12,12,0.25", "--dxf", plan("plan.dxf").string(), mesh.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "slices 4, parts 4, sheets 1\n");
  const auto drawing = kerfwork::test::read_dxf(readText(plan("plan.dxf")));
  EXPECT_EQ(quillon::test::partOutlineProblems(drawing, 12, 12, 0, 0), "");

  // The cut loops other than the sheet's border and the small marks beside
  // the parts' connectors: outlines (inside no other loop) and holes.
  using namespace quillon::test::outlines_detail;
  std::vector<segment> cuts;
  for (const auto& line : drawing.lines)
    if (line.layer == "tool_path" && line.from != line.to) cuts.push_back({line.from, line.to});
  std::vector<std::vector<point>> loops;
  ASSERT_EQ(chainLoops(cuts, loops), "");
  std::erase_if(loops, [](const std::vector<point>& l) {
    const double a = std::abs(signedArea(l));
    return a < 0.5 || a > 100;
  });
  std::vector<double> outlines, holes;
  for (const auto& l : loops) {
    const bool hole = std::any_of(loops.begin(), loops.end(), [&](const std::vector<point>& m) {
      return &m != &l && std::abs(signedArea(m)) > std::abs(signedArea(l)) && inside(l[0], m);
    });
    (hole ? holes : outlines).push_back(std::abs(signedArea(l)));
  }
  std::sort(outlines.begin(), outlines.end());
  ASSERT_EQ(outlines.size(), 4u);
  // Frame alone 9, frame and block 9 + 2 (the block's part outside the frame).
  EXPECT_NEAR(outlines[0], 9, 1e-3);
  EXPECT_NEAR(outlines[1], 9, 1e-3);
  EXPECT_NEAR(outlines[2], 11, 1e-3);
  EXPECT_NEAR(outlines[3], 11, 1e-3);
  ASSERT_EQ(holes.size(), 4u) << "one hole a part, the frame's";
  for (const double h : holes) EXPECT_NEAR(h, 1, 1e-3);
}

// Two blocks standing corner to corner, overlapping there by 1e-4: every
// layer's section is one outline pinched at that corner, which no cutter
// leaves joined. Each layer is cut as two parts, and the run names them. On
// 3 mm stock with no kerf the cut is a tool's width, 0.0508 mm, not a
// hundredth of the stock: two blocks joined by a bar 0.04 mm wide through
// the middle layers are cut apart there too.
TEST_F(PlystackRun, PartsJoinedByLessThanACutArePartedAndNamed)
{
  struct pinch_case_t {
    std::string name;
    std::vector<std::array<double, 6>> blocks;
    std::vector<std::string> options;
    std::string out, parted;
  };
  const std::vector<pinch_case_t> cases = {
    {"corners", {{0, 0, 0, 1, 1, 1}, {1 - 1e-4, 1 - 1e-4, 0, 2, 2, 1}}, {"--stock", "12,12,0.25"},
     "slices 4, parts 8, sheets 1\n",
     "plystack: 4 parts held material joined by less than a cut (0.0025 in) and are parted there, into 1-1 + 1-2, "
     "2-1 + 2-2, 3-1 + 3-2, 4-1 + 4-2\n"},
    {"bar on 3 mm",
     {{0, 0, 0, 10, 10, 10}, {9, 4.98, 2, 21, 5.02, 8}, {20, 0, 0, 30, 10, 10}},
     {"--units", "mm", "--stock", "100,100,3"},
     "slices 3, parts 6, sheets 1\n",
     "plystack: 2 parts held material joined by less than a cut (0.0508 mm) and are parted there, into 2-1 + 2-2, "
     "3-1 + 3-2\n"},
  };
  for (const pinch_case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path mesh = folder / "pinched.stl";
    quillon::test::writeBlocksStl(mesh, c.blocks);
    std::vector<std::string> args = c.options;
    for (const std::string& a : {std::string("--dxf"), plan("plan.dxf").string(), mesh.string()}) args.push_back(a);
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.parted), std::string::npos) << r.err;
  }
}

TEST_F(PlystackRun, ToolAndRepairChangeThePlans)
{
  const auto lineCount = [&](const Args& options, const fs::path& mesh) {
    Args args = options;
    args.insert(args.end(), {"--stock", "40,30,0.25", "--dxf", plan("plan.dxf"), mesh.string()});
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return kerfwork::test::read_dxf(readText(plan("plan.dxf"))).lines.size();
  };
  // A tool's diameter gives the notches' inner corners room.
  const Args waffle = {"--interlocked", "--axis", "x", "--slices", "6"};
  Args tool = waffle;
  tool.insert(tool.end(), {"--tool", "0.05"});
  EXPECT_GT(lineCount(tool, torus), lineCount(waffle, torus));

  // A torus with a band of its surface cut away: the repair closes it again.
  const fs::path obj = folder / "band.obj";
  ASSERT_EQ(std::system((quillon::test::binaryPath(TORUS_MESH_EXE) + " " + shellQuoted(obj.string())).c_str()), 0);
  std::ifstream in(obj);
  std::ofstream band(folder / "band-cut.obj");
  for (std::string line; std::getline(in, line);) {
    int a = 0, b = 0, c = 0;
    // Vertex k of the generator lies on tube step k % 24: drop the faces
    // between steps 5 and 6.
    if (std::sscanf(line.c_str(), "f %d %d %d", &a, &b, &c) == 3) {
      const auto step = [](int k) { return (k - 1) % 24; };
      const int low = std::min({step(a), step(b), step(c)}), high = std::max({step(a), step(b), step(c)});
      if (low == 5 && high == 6) continue;
    }
    band << line << '\n';
  }
  band.close();
  EXPECT_GT(lineCount({"--repair"}, folder / "band-cut.obj"), lineCount({}, folder / "band-cut.obj"));
}

// The panel count of a panels run's summary, which must be all of standard
// output; -1 when it is not one.
// How many more parts than panels the run cut: the pieces after the first of
// each panel it names as parted at a neck.
int partedPieces(const Outcome& r)
{
  const std::string::size_type at = r.err.find("parted there, into ");
  if (at == std::string::npos) return 0;
  const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
  int pieces = 0;
  for (std::string::size_type k = line.find(" + "); k != std::string::npos; k = line.find(" + ", k + 3)) ++pieces;
  return pieces;
}

int panelsOf(const Outcome& r, int& sheets)
{
  std::smatch m;
  const std::regex summary("panels ([0-9]+), parts ([0-9]+), sheets ([0-9]+)\n");
  if (!std::regex_match(r.out, m, summary) || std::stoi(m[2]) != std::stoi(m[1]) + partedPieces(r)) return -1;
  sheets = std::stoi(m[3]);
  return std::stoi(m[1]);
}

TEST_F(PlystackRun, PanelsOfABoxAndASphereWithEveryJoinery)
{
  if (!haveReaders()) GTEST_SKIP() << "gs, qpdf or pdfinfo is not installed";
  quillon::test::writeBoxStl(folder / "box.stl", 4);
  quillon::test::writeSphereStl(folder / "sphere.stl", 3, 3, 6);
  const std::vector<Args> kinds = {{"--joinery", "diamond"}, {"--joinery", "gear"},     {"--joinery", "laced"},
                                   {"--joinery", "multitab"}, {"--joinery", "puzzle"}, {"--joinery", "rivet"},
                                   {"--joinery", "seam"},     {"--joinery", "tab"},    {"--joinery", "ticked"},
                                   {"--joinery", "tongue"},   {"--", "-joinery", "trivial"}};
  for (const char* mesh : {"box.stl", "sphere.stl"})
    for (const Args& kind : kinds) {
      SCOPED_TRACE(std::string(mesh) + " " + kind.back());
      clearPlans();
      Args args = {"--panels", "--stock", "24,18,0.125", "--eps", plan("plan.eps"), "--dxf", plan("plan.dxf"),
                   "--pdf",    plan("plan.pdf"), mesh};
      args.insert(args.end(), kind.begin(), kind.end());
      const Outcome r = run(args);
      ASSERT_EQ(r.status, 0) << r.err;
      int sheets = 0;
      EXPECT_GT(panelsOf(r, sheets), 1) << r.out;
      ASSERT_EQ(sheets, 1) << r.out;
      EXPECT_EQ(epsProblems(plan("plan.eps"), 300), "");
      EXPECT_EQ(dxfProblems(plan("plan.dxf"), 24, 18), "");
      EXPECT_EQ(pdfProblems(plan("plan.pdf"), 1, 1728, 1296), "");
    }
}

// Engine values at their far ends cost what sane ones cost and give the
// same parts and sheets: a joint size (-tick_radius) too small for any joint
// to be cut leaves the edges straight and the numbers off, and a notch
// smoothing angle so small that the mouth's flare is longer than any slot,
// or one whose tangent is not positive, cuts the slots within the parts.
TEST_F(PlystackRun, EngineValuesAtTheirFarEndsCostWhatSaneOnesCost)
{
  quillon::test::writeBoxStl(folder / "box.stl", 4);
  const Args common = {"--units", "mm", "--size", "100", "--stock", "600,400,4", "--dxf", plan("plan.dxf").string()};
  const struct {
    Args construction, sane, far;
    const char* said;  // on standard error at the far value, "" for nothing more
  } cases[] = {
    {{"--panels"}, {"-tick_radius", "0.0625"}, {"-tick_radius", "1e-6"},
     "edge numbers would be no larger than the least mark a pen draws and are left off, on panels "},
    {{"--panels"}, {"-tick_radius", "0.0625"}, {"-tick_radius", "1e-300"}, "too small for joinery"},
    {{"--interlocked"}, {"-notch_smooth_factor", "0.5", "-notch_smooth_angle", "45"},
     {"-notch_smooth_factor", "0.5", "-notch_smooth_angle", "1e-12"}, ""},
    {{"--interlocked"}, {"-notch_smooth_factor", "0.5", "-notch_smooth_angle", "45"},
     {"-notch_smooth_factor", "0.5", "-notch_smooth_angle", "1e-300"}, ""},
    {{"--interlocked"}, {"-notch_smooth_factor", "0.5", "-notch_smooth_angle", "45"},
     {"-notch_smooth_factor", "0.5", "-notch_smooth_angle", "180"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.far.back());
    std::string summaries[2];
    for (int far = 0; far < 2; ++far) {
      clearPlans();
      Args args = c.construction;
      args.insert(args.end(), common.begin(), common.end());
      args.insert(args.end(), {(folder / "box.stl").string(), "--"});
      const Args& values = far ? c.far : c.sane;
      args.insert(args.end(), values.begin(), values.end());
      const Outcome r = run(args);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(fs::is_regular_file(plan("plan-0.dxf")) || fs::is_regular_file(plan("plan.dxf"))) << r.err;
      if (far && *c.said) {
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
      }
      summaries[far] = r.out;
    }
    EXPECT_NE(summaries[0].find(", parts "), std::string::npos) << summaries[0];
    EXPECT_EQ(summaries[1], summaries[0]);
  }
}

TEST_F(PlystackRun, PanelsFollowTheEngineOptions)
{
  quillon::test::writeBoxStl(folder / "box.stl", 4);
  int sheets = 0;
  Outcome r = run({"--panels", "--stock", "24,18,0.125", "box.stl", "--", "-target_num_tours", "6"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(panelsOf(r, sheets), 6) << r.out;
  // Symmetric panels come in mirrored pairs.
  quillon::test::writeSphereStl(folder / "sphere.stl", 3, 3, 6);
  r = run({"--panels", "--symmetric", "--stock", "24,18,0.125", "sphere.stl"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(panelsOf(r, sheets) % 2, 0) << r.out;
  // A failing panel set is reported, and nothing is planned.
  r = run({"--panels", "--pdf", plan("plan.pdf"), "box.stl", "--", "-one_strip", "-target_num_tours", "20"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("plystack: paneling error: one_strip: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("no sheets to print"), std::string::npos) << r.err;
}

// The part count of a run's summary ("slices N, parts M, sheets K" or
// "panels N, parts M, sheets K"); -1 when standard output is not one.
int partsOf(const Outcome& r)
{
  std::smatch m;
  const std::regex summary("(slices|panels) [0-9]+, parts ([0-9]+), sheets 1\n");
  return std::regex_match(r.out, m, summary) ? std::stoi(m[2]) : -1;
}

// The lines of a plan, each from its lower end, in order: two plans of the
// same parts at the same places give the same list.
std::vector<kerfwork::test::dxf_line> sortedLines(const kerfwork::test::dxf_drawing& drawing)
{
  std::vector<kerfwork::test::dxf_line> lines = drawing.lines;
  const auto below = [](const kerfwork::vec_t<2>& a, const kerfwork::vec_t<2>& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  };
  for (auto& line : lines)
    if (below(line.to, line.from)) std::swap(line.from, line.to);
  std::sort(lines.begin(), lines.end(), [&](const auto& a, const auto& b) {
    return a.layer != b.layer ? a.layer < b.layer : below(a.from, b.from) || (a.from == b.from && below(a.to, b.to));
  });
  return lines;
}

// "" when both plans hold the same lines on the same layers, their ends
// within `tol` (inches).
std::string planDifference(const kerfwork::test::dxf_drawing& a, const kerfwork::test::dxf_drawing& b, double tol)
{
  const auto x = sortedLines(a), y = sortedLines(b);
  if (x.size() != y.size()) return std::to_string(x.size()) + " lines against " + std::to_string(y.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i].layer != y[i].layer || kerfwork::length(x[i].from - y[i].from) > tol ||
        kerfwork::length(x[i].to - y[i].to) > tol)
      return "line " + std::to_string(i) + " on " + x[i].layer + " from " + std::to_string(x[i].from.x()) + ", " +
             std::to_string(x[i].from.y()) + " against one on " + y[i].layer + " from " +
             std::to_string(y[i].from.x()) + ", " + std::to_string(y[i].from.y());
  return "";
}

// One model and one stock, given in inches, centimetres and millimetres,
// make one plan: the engine's own lengths (biscuits, part spacing, joinery)
// keep their size whatever the unit of the run, and the user's lengths are
// read in it. Every plan keeps each part's outline, closed, on the cut
// layer (perforated panels too).
TEST_F(PlystackRun, InchesCentimetresAndMillimetresGiveOnePlanWithEveryOutlineOnTheCutLayer)
{
  quillon::test::writeSphereStl(folder / "sphere.stl", 3, 3, 6);
  struct Unit {
    const char* name;
    double per_inch;
  };
  const Unit units[] = {{"in", 1.0}, {"cm", 2.54}, {"mm", 25.4}};
  // Lengths of the command line in inches, to be given in each unit.
  const auto in = [](const Unit& u, std::vector<double> lengths) {
    std::string text;
    for (double v : lengths) {
      char word[32];
      std::snprintf(word, sizeof word, "%.10g", v * u.per_inch);
      text += (text.empty() ? "" : ",") + std::string(word);
    }
    return text;
  };
  struct Case {
    std::string mesh;
    double size;  // inches
    std::vector<double> stock;
    Args options;
    std::vector<double> spacing;  // inches, for --spacing
  };
  std::vector<Case> cases = {
    {"torus.stl", 8, {40, 30, 0.25}, {"--stacked"}, {}},
    {"torus.stl", 8, {40, 30, 0.25}, {"--interlocked", "--axis", "x", "--slices", "6"}, {}},
    {"torus.stl", 8, {40, 30, 0.25}, {"--interlocked", "--axis", "x"}, {1.5, 2}},
    {"torus.stl", 8, {30, 20, 0.25}, {"--radial", "--slices", "3,6"}, {}},
  };
  for (const char* kind : {"diamond", "gear", "laced", "multitab", "puzzle", "rivet", "seam", "tab", "ticked",
                           "tongue"})
    cases.push_back({"sphere.stl", 6, {24, 18, 0.125}, {"--panels", "--perforate", "--joinery", kind}, {}});
  cases.push_back({"sphere.stl", 6, {24, 18, 0.125}, {"--panels", "--perforate", "--", "-joinery", "trivial"}, {}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front() + " " + c.options.back());
    std::vector<kerfwork::test::dxf_drawing> plans;
    for (const Unit& u : units) {
      SCOPED_TRACE(u.name);
      clearPlans();
      Args args = {"--units", u.name, "--size", in(u, {c.size}), "--stock", in(u, c.stock), "--kerf", in(u, {0.01}),
                   "--dxf", plan("plan.dxf"), c.mesh};
      if (!c.spacing.empty()) args.insert(args.end(), {"--spacing", in(u, c.spacing)});
      args.insert(args.end(), c.options.begin(), c.options.end());
      const Outcome r = run(args);
      ASSERT_EQ(r.status, 0) << r.err;
      const int parts = partsOf(r);
      ASSERT_GT(parts, 0) << r.out;
      plans.push_back(kerfwork::test::read_dxf(readText(plan("plan.dxf"))));
      EXPECT_EQ(dxfProblems(plans.back(), c.stock[0], c.stock[1]), "");
      EXPECT_EQ(quillon::test::cutOutlineProblems(plans.back(), parts), "");
    }
    EXPECT_EQ(planDifference(plans[0], plans[1], 1e-4), "") << "centimetres";
    EXPECT_EQ(planDifference(plans[0], plans[2], 1e-4), "") << "millimetres";
  }
}

// Panels do not hang on the last digits of the model's size: the torus at
// 300 mm and at 300 mm scaled by 1 - 1e-7 and 1 + 1e-7 (below the rounding
// of its points) is cut into the same panels, of the same triangles each.
TEST_F(PlystackRun, PanelsKeepTheirPartitionUnderAScaleBelowTheRounding)
{
  const auto partition = [&](const std::string& size) {
    const fs::path obj = folder / "panels.obj";
    const Outcome r = runTorus({"--units", "mm", "--size", size, "--stock", "600,400,4", "--panels", "--obj",
                                obj.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The triangles of each panel (each has a material of its own).
    std::map<std::string, int> faces;
    std::istringstream text(readText(obj));
    std::string object;
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("usemtl ", 0) == 0) object = line.substr(7);
      if (line.rfind("f ", 0) == 0) ++faces[object];
    }
    std::string shape = r.out;
    for (const auto& [name, count] : faces) shape += name + " " + std::to_string(count) + "\n";
    return shape;
  };
  const std::string at = partition("300");
  EXPECT_NE(at.find("panels "), std::string::npos) << at;
  EXPECT_EQ(partition("299.99997"), at);
  EXPECT_EQ(partition("300.00003"), at);
}

// The reader's defect lines and the manifold making's progress tell one
// story: the edges it names non-manifold are the ones the manifold making
// counts and zips, and an edge between two faces of opposite orientation (a
// face turned inside out, which the making turns back) is named as such.
TEST_F(PlystackRun, TheReaderAndTheManifoldMakingCountTheSameBadEdges)
{
  // Unit cubes as OBJ text: the corners of cube k are vertices 8k+1..8k+8.
  const auto cubes = [](const std::vector<std::array<double, 3>>& corners, bool flipFirst) {
    std::string text;
    for (const auto& c : corners)
      for (int i = 0; i < 8; ++i)
        text += "v " + std::to_string(c[0] + (i >> 2 & 1)) + " " + std::to_string(c[1] + (i >> 1 & 1)) + " " +
                std::to_string(c[2] + (i & 1)) + "\n";
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (std::size_t k = 0; k < corners.size(); ++k)
      for (int q = 0; q < 6; ++q) {
        const int o = int(8 * k) + 1;
        const int* v = quads[q];
        const bool flip = flipFirst && k == 0 && q == 0;
        text += "f " + std::to_string(o + v[0]) + " " + std::to_string(o + v[flip ? 2 : 1]) + " " +
                std::to_string(o + v[flip ? 1 : 2]) + "\n";
        text += "f " + std::to_string(o + v[0]) + " " + std::to_string(o + v[2]) + " " + std::to_string(o + v[3]) + "\n";
      }
    return text;
  };
  const struct {
    std::string name, text;
    int nonmanifold;           // edges of more than two faces
    const char* misoriented;   // the reader's line for the flipped face, or empty
  } meshes[] = {
    {"flipped.obj", cubes({{0, 0, 0}}, true), 0, "an edge between faces of opposite orientation, 3 in all, at ("},
    {"edge.obj", cubes({{0, 0, 0}, {1, 1, 0}}, false), 1, ""},
  };
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.name);
    std::ofstream(folder / mesh.name) << mesh.text;
    // The engine's count is one of its progress lines, printed with --verbose.
    const Outcome r = run({"--verbose", mesh.name});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("found " + std::to_string(mesh.nonmanifold) + " non-manifold edges.\n"), std::string::npos)
      << r.err;
    const std::string named = "plystack: " + mesh.name + ": a nonmanifold edge";
    EXPECT_EQ(r.err.find(named) != std::string::npos, mesh.nonmanifold > 0) << r.err;
    if (*mesh.misoriented) {
      EXPECT_NE(r.err.find("plystack: " + mesh.name + ": " + mesh.misoriented), std::string::npos) << r.err;
    }
  }
}

// A sound mesh (the torus: closed, one orientation, no self-intersection)
// has nothing to repair: --repair leaves it as it is, and the run prints and
// plans exactly what the run without it does.
TEST_F(PlystackRun, RepairLeavesASoundMeshAsItIs)
{
  const auto planned = [&](Args options) {
    clearPlans();
    options.insert(options.end(), {"--stock", "30,20,0.25", "--dxf", plan("plan.dxf").string()});
    const Outcome r = runTorus(options);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<fs::path> sheets;
    for (const auto& entry : fs::directory_iterator(plans())) sheets.push_back(entry.path());
    std::sort(sheets.begin(), sheets.end());
    std::string text;
    for (const fs::path& sheet : sheets) text += sheet.filename().string() + "\n" + readText(sheet);
    return std::make_pair(r.out + r.err, text);
  };
  for (const Args& construction : {Args{"--stacked"}, Args{"--interlocked", "--slices", "6"}}) {
    SCOPED_TRACE(construction.front());
    const auto plain = planned(construction);
    Args repaired = construction;
    repaired.push_back("--repair");
    const auto mended = planned(repaired);
    EXPECT_EQ(mended.first, plain.first);
    EXPECT_FALSE(plain.second.empty());
    EXPECT_TRUE(mended.second == plain.second) << "the plans differ";
  }
}

// The kerf moves every cut line of a stacked plan half the kerf into the
// waste: outlines grow, holes shrink.
TEST_F(PlystackRun, KerfMovesEveryCutLineOfAStackedPlan)
{
  const auto outlines = [&](const std::string& kerf) {
    clearPlans();
    const Outcome r = runTorus(
      {"--units", "mm", "--size", "203.2", "--stock", "1016,762,6.35", "--kerf", kerf, "--dxf", plan("plan.dxf")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<double> areas;
    for (const auto& loop : quillon::test::dxfLoops(kerfwork::test::read_dxf(readText(plan("plan.dxf"))), "tool_path").loops)
      areas.push_back(quillon::test::loopArea(loop));
    std::sort(areas.begin(), areas.end());
    return areas;
  };
  const std::vector<double> none = outlines("0"), some = outlines("3");
  ASSERT_EQ(none.size(), some.size());
  ASSERT_FALSE(none.empty());
  // The largest loop is an outline, the smallest a biscuit slot: the one
  // grows, the other keeps the biscuit's size drawn (it is cut the kerf
  // wider).
  EXPECT_GT(some.back(), none.back() * 1.02);
  EXPECT_NEAR(some.front(), none.front(), none.front() * 0.05);
}

// The extent along x, y and z of the points an OBJ ("v x y z") or ASCII STL
// ("vertex x y z") file holds, largest first.
std::vector<double> extentsOf(const fs::path& file, const std::string& tag)
{
  std::vector<double> lo(3, 1e300), hi(3, -1e300);
  std::istringstream in(readText(file));
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, tag.size(), tag) != 0) continue;
    std::istringstream values(line.substr(at + tag.size()));
    double v[3];
    if (!(values >> v[0] >> v[1] >> v[2])) continue;
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
  }
  std::vector<double> extents;
  for (int i = 0; i < 3; ++i) extents.push_back(hi[i] - lo[i]);
  std::sort(extents.rbegin(), extents.rend());
  return extents;
}

// Every export of a run is in the run's unit (the model STL in millimetres):
// the torus, 8 x 8 x 2 inches, keeps that size in each file.
TEST_F(PlystackRun, EveryExportKeepsTheModelsSizeInTheRunsUnit)
{
  const struct {
    const char* name;
    double per_inch;
  } units[] = {{"in", 1.0}, {"cm", 2.54}, {"mm", 25.4}};
  for (const auto& u : units) {
    SCOPED_TRACE(u.name);
    clearPlans();
    const auto length = [&](double inches) {
      char text[32];
      std::snprintf(text, sizeof text, "%.10g", inches * u.per_inch);
      return std::string(text);
    };
    const Outcome r = runTorus({"--units", u.name, "--size", length(8), "--stock",
                                length(40) + "," + length(30) + "," + length(0.25), "--obj", plan("slices.obj"),
                                "--stl", plan("slices.stl"), "--model-obj", plan("model.obj"), "--model-stl",
                                plan("model.stl")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> model = {8 * u.per_inch, 8 * u.per_inch, 2 * u.per_inch};
    const std::vector<double> obj = extentsOf(plan("model.obj"), "v "), stl = extentsOf(plan("model.stl"), "vertex ");
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(obj[i], model[i], 1e-5 * model[0]) << "model OBJ, extent " << i;
      EXPECT_NEAR(stl[i], model[i] / u.per_inch * 25.4, 1e-5 * 203.2) << "model STL (mm), extent " << i;
    }
    // The slices stand where the model does: across the layers as wide as
    // it, their stack as tall within a layer.
    for (const auto& [file, tag] : {std::pair{"slices.obj", "v "}, std::pair{"slices.stl", "vertex "}}) {
      const std::vector<double> slices = extentsOf(plan(file), tag);
      EXPECT_NEAR(slices[0], model[0], 0.02 * model[0]) << file;
      EXPECT_NEAR(slices[2], model[2], 0.25 * u.per_inch + 1e-9) << file;
    }
  }
}

// The closed loops of a plan's cut layer that lie inside no other (the
// sheet's own border left out), and whether each holds some of the plan's
// annotation (its part's label); "" in `problem` unless a cut line lies on
// no closed loop.
struct OuterLoops {
  std::size_t labelled = 0, unlabelled = 0;
  std::string problem;
};

OuterLoops outerCutLoops(const kerfwork::test::dxf_drawing& drawing, double width, double height)
{
  OuterLoops out;
  quillon::test::DxfLoops cut = quillon::test::dxfLoops(drawing, "tool_path");
  out.problem = cut.problem;
  const auto isBorder = [&](const std::vector<kerfwork::vec_t<2>>& loop) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& p : loop) x0 = std::min(x0, p.x()), y0 = std::min(y0, p.y()), x1 = std::max(x1, p.x()), y1 = std::max(y1, p.y());
    return x0 < 1e-3 && y0 < 1e-3 && x1 > width - 1e-3 && y1 > height - 1e-3;
  };
  std::vector<kerfwork::vec_t<2>> notes;
  for (const auto& line : drawing.lines)
    if (line.layer == "annotation") notes.push_back(line.from);
  const auto& loops = cut.loops;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    if (isBorder(loops[i])) continue;
    bool inner = false;
    for (std::size_t j = 0; j < loops.size() && !inner; ++j)
      inner = j != i && !isBorder(loops[j]) && quillon::test::loopArea(loops[j]) > quillon::test::loopArea(loops[i]) &&
              quillon::test::insideLoop(loops[j], loops[i][0]);
    if (inner) continue;
    const bool labelled = std::any_of(notes.begin(), notes.end(),
                                      [&](const auto& p) { return quillon::test::insideLoop(loops[i], p); });
    ++(labelled ? out.labelled : out.unlabelled);
  }
  return out;
}

// Panels of every joinery kind, perforated or not: only lines to cut lie on
// the cut layer, and no cut lies outside its part. The torus in 18 panels
// gives panels whose hue is pure green and pure blue, the plans' cutting
// colours; perforated puzzle and gear panels cut their folds' dashes and
// bend slots where they run out through the outline.
TEST_F(PlystackRun, EveryJoineryKindCutsItsPartsAndNothingElse)
{
  const double gap = 0.0625;  // part_offset
  for (const char* kind : {"diamond", "gear", "laced", "multitab", "puzzle", "rivet", "seam", "tab", "ticked",
                           "tongue"})
    for (const bool perforated : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (perforated ? " perforated" : ""));
      clearPlans();
      Args args = {"--panels", "--joinery", kind, "--stock", "24,18,0.125", "--dxf", plan("plan.dxf")};
      if (perforated) args.push_back("--perforate");
      args.insert(args.end(), {torus.string(), "--", "-target_num_tours", "18"});
      const Outcome r = run(args);
      ASSERT_EQ(r.status, 0) << r.err;
      // A piece parted off a panel at a neck (a sliver a bend slot cuts off
      // a corner) is cut on its own, too small for a name.
      int sheets = 0;
      ASSERT_EQ(panelsOf(r, sheets), 18) << r.out << r.err;
      ASSERT_EQ(sheets, 1);
      const kerfwork::test::dxf_drawing drawing = kerfwork::test::read_dxf(readText(plan("plan.dxf")));
      EXPECT_EQ(dxfProblems(drawing, 24, 18), "");
      const OuterLoops outer = outerCutLoops(drawing, 24, 18);
      EXPECT_EQ(outer.problem, "");
      EXPECT_EQ(outer.labelled, 18u);
      EXPECT_EQ(outer.unlabelled, std::size_t(partedPieces(r)));
      EXPECT_EQ(quillon::test::partOutlineProblems(drawing, 24, 18, 0, gap), "");
    }
}

// At 300 mm on 4 mm stock the default tours' perforations notch slivers off
// some panels' corners: every panel is still cut, no part is lost to a failed
// joinery hole, and the slivers, crumbs of the stock, are dropped rather than
// cut as parts of their own.
TEST_F(PlystackRun, PerforatedPanelsThatTheirNotchesSplitAreStillCut)
{
  for (const char* kind : {"gear", "rivet"}) {
    SCOPED_TRACE(kind);
    clearPlans();
    const Outcome r = runTorus({"--units", "mm", "--size", "300", "--stock", "600,400,4", "--panels", "--joinery",
                                kind, "--perforate", "--dxf", plan("plan.dxf")});
    ASSERT_EQ(r.status, 0) << r.err;
    int sheets = 0;
    EXPECT_EQ(panelsOf(r, sheets), 16) << r.out;
    EXPECT_EQ(r.err.find("part error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(": joinery split part into multiple components\n"), std::string::npos) << r.err;
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
  }
}

// Triangles one by one, as CAD programs export them (no point shared).
struct TriangleSoup {
  std::vector<quillon::test::StlPoint> points;
  std::vector<std::vector<int>> triangles;

  void triangle(const quillon::test::StlPoint& a, const quillon::test::StlPoint& b, const quillon::test::StlPoint& c)
  {
    const int base = int(points.size());
    points.insert(points.end(), {a, b, c});
    triangles.push_back({base, base + 1, base + 2});
  }

  // The solid swept by a closed counter-clockwise (r, z) profile about the
  // z axis through `centre`, in flat sectors.
  void revolve(const std::vector<std::array<double, 2>>& profile, int sectors, const quillon::test::StlPoint& centre)
  {
    const auto at = [&](const std::array<double, 2>& rz, int sector) {
      const double a = 2 * M_PI * sector / sectors;
      return quillon::test::StlPoint{centre.x + rz[0] * std::cos(a), centre.y + rz[0] * std::sin(a),
                                     centre.z + rz[1]};
    };
    for (int s = 0; s < sectors; ++s)
      for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto &p0 = profile[i], &p1 = profile[(i + 1) % profile.size()];
        triangle(at(p0, s), at(p0, s + 1), at(p1, s + 1));
        triangle(at(p0, s), at(p1, s + 1), at(p1, s));
      }
  }
};

// Radial slices of a closed cone of 20,000 sectors: every radial plane holds
// the axis, so it runs through the apex and the base's centre, where 20,000
// triangles meet each, or a hair beside them when the axis is moved off by
// a hair; the run takes what a cone of few sectors takes (within the timeout
// by far), not the cube of the sectors.
TEST_F(PlystackRun, RadialSlicesThroughAVertexOfManyTrianglesEndAsSoonAsAnyOther)
{
  constexpr int sectors = 20000;
  TriangleSoup cone;
  const auto rim = [](int i) {
    const double a = 2 * M_PI * i / sectors;
    return quillon::test::StlPoint{5 * std::cos(a), 5 * std::sin(a), 0};
  };
  for (int i = 0; i < sectors; ++i) {
    cone.triangle({0, 0, 8}, rim(i), rim(i + 1));
    cone.triangle({0, 0, 0}, rim(i + 1), rim(i));
  }
  quillon::test::writeStl(folder / "cone.stl", cone.points, cone.triangles);
  for (const Args& axis : {Args{}, Args{"--", "-radial_center", "1e-9,0,4"}}) {
    Args args = {"--radial", (folder / "cone.stl").string()};
    args.insert(args.end(), axis.begin(), axis.end());
    const Outcome r = plystack_test::runPlystack(folder.path(), tmp(), args, "timeout 120");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("slices 18, parts 18, ", 0), 0u) << r.out;
  }
}

// Four 1.4 mm plates held 8 mm apart by revolved standoffs (a profile from
// r = 0.001 to 3, 24 sectors) that stand on them face to face, as a CAD
// program exports an assembly. A puzzle fold where two faces lie back to back
// needs a bend slot no width closes: that fold gets none (rather than one
// without end that takes the whole panel), every panel is a part, and the
// plans are written with every cut a closed loop. The run is bounded from
// outside so that a run that never ends fails.
TriangleSoup platesOnStandoffs()
{
  TriangleSoup mesh;
  for (int k = 0; k < 4; ++k) {
    const double z = k * 9.4;
    std::vector<quillon::test::StlPoint> c;
    for (int i = 0; i < 8; ++i) c.push_back({i & 4 ? 120.0 : 0.0, i & 2 ? 80.0 : 0.0, z + (i & 1 ? 1.4 : 0.0)});
    for (const auto& q : std::vector<std::array<int, 4>>{{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6},
                                                         {0, 2, 6, 4}, {1, 5, 7, 3}}) {
      mesh.triangle(c[q[0]], c[q[1]], c[q[2]]);
      mesh.triangle(c[q[0]], c[q[2]], c[q[3]]);
    }
    if (k == 3) break;
    for (const auto& [x, y] : std::vector<std::array<double, 2>>{{8, 8}, {112, 8}, {8, 72}, {112, 72}})
      mesh.revolve({{0.001, 0}, {3, 0}, {3, 8}, {0.001, 8}}, 24, {x, y, z + 1.4});
  }
  return mesh;
}

TEST_F(PlystackRun, PuzzlePanelsOfPlatesOnStandoffsAreCut)
{
  const TriangleSoup mesh = platesOnStandoffs();
  quillon::test::writeStl(folder / "plates.stl", mesh.points, mesh.triangles);
  const Outcome r = plystack_test::runPlystack(folder.path(), tmp(),
                                               {"--units", "mm", "--size", "300", "--stock", "600,400,3", "--panels",
                                                "--joinery", "puzzle", "--perforate", "--dxf", plan("plan.dxf"),
                                                (folder / "plates.stl").string()},
                                               "timeout 300");
  ASSERT_EQ(r.status, 0) << r.err;
  int sheets = 0;
  EXPECT_GT(panelsOf(r, sheets), 0) << r.out;
  EXPECT_GT(sheets, 0) << r.out;
  EXPECT_EQ(r.err.find(" left out"), std::string::npos) << r.err;
  EXPECT_EQ(filesIn(plans()).size(), std::size_t(sheets));
  for (const std::string& name : filesIn(plans())) {
    const quillon::test::DxfLoops cut =
      quillon::test::dxfLoops(kerfwork::test::read_dxf(readText(plans() / name)), "tool_path");
    EXPECT_EQ(cut.problem, "") << name;
    EXPECT_FALSE(cut.loops.empty()) << name;
  }
}

// The same plates as perforated puzzle panels: the bend slots of folds whose
// faces lie nearly back to back take most of a plate's panel, and the
// numbers of the panels across its edges stood where those edges were,
// beside the part and, laid out, off the sheet. A number that lies wholly
// beside its part is left off and counted, and --strict fails; in either
// layout no stroke lies off the sheet.
TEST_F(PlystackRun, EdgeNumbersLeftBesideTheirPanelAreCountedNotDrawnOffTheSheet)
{
  const TriangleSoup mesh = platesOnStandoffs();
  quillon::test::writeStl(folder / "plates.stl", mesh.points, mesh.triangles);
  // Both layouts: the physics layout holds a part by its bodies, which must
  // carry the strokes drawn past the outline too.
  const std::vector<std::vector<std::string>> layouts = {{}, {"--", "-layout_algorithm", "advanced"}};
  for (const std::vector<std::string>& layout : layouts) {
    SCOPED_TRACE(layout.empty() ? "simple layout" : "physics layout");
    const auto args = [&](bool strict) {
      std::vector<std::string> a = {"--units", "mm", "--size", "300", "--stock", "600,400,3", "--panels", "--joinery",
                                    "puzzle", "--perforate", "--dxf", plan("plan.dxf"), (folder / "plates.stl").string()};
      if (strict)
        a.insert(a.begin(), "--strict");
      a.insert(a.end(), layout.begin(), layout.end());
      return a;
    };
    clearPlans();
    const Outcome r = run(args(false));
    ASSERT_EQ(r.status, 0) << r.err;
    int ends = 0, off = 0;
    const double slack = 1e-3 / 25.4;
    for (const std::string& name : filesIn(plans()))
      for (const auto& line : kerfwork::test::read_dxf(readText(plan(name))).lines)
        if (line.layer == "annotation" && line.from != line.to)
          for (const auto& p : {line.from, line.to}) {
            ++ends;
            off += p.x() < -slack || p.y() < -slack || p.x() > 600 / 25.4 + slack || p.y() > 400 / 25.4 + slack;
          }
    EXPECT_GT(ends, 0);
    EXPECT_EQ(off, 0);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("plystack: [0-9]+ edge numbers? l[a-z]+ beside (its|their) "
                                                    "panels? and (is|are) left off, on panels? [0-9]")))
        << r.err;
    clearPlans();
    EXPECT_EQ(run(args(true)).status, 1);
  }
}

// Scanned meshes no one here made, as panels at 300 mm on 4 mm stock: gear
// teeth round the propeller's and sh1's sharp spikes and slits, the head's
// sliver triangles, and the propeller's rivet edges judged again at every
// merge; with a kerf the gear outline grown by half of it. Every cut is a
// sound outline no smaller than a crumb, every panel is a part on the plans or
// named once, and no line of standard error repeats.
TEST_F(PlystackRun, PanelsOfScannedMeshesAreCutSoundAndReportedOnce)
{
  struct Job {
    std::string mesh, kind, kerf;
  };
  const std::vector<Job> table = {
    {"propeller.stl", "gear", "0"}, {"sh1.stl", "gear", "0"},  {"propeller.stl", "rivet", "0"},
    {"head.stl", "gear", "0"},      {"head.stl", "diamond", "0"}, {"propeller.stl", "gear", "0.3"},
    {"sh1.stl", "gear", "1"},
  };
  for (const auto& [mesh, kind, kerf] : table) {
    SCOPED_TRACE(mesh + " " + kind + " kerf " + kerf);
    const std::string scanned = scan(mesh);
    if (scanned.empty()) GTEST_SKIP() << "no sample mesh " << mesh;
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,4", "--kerf", kerf, "--panels",
                           "--joinery", kind, "--dxf", plan("plan.dxf"), scanned});
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out, m, std::regex("panels ([0-9]+), parts ([0-9]+), sheets [0-9]+\n"))) << r.out;
    const int panels = std::stoi(m[1]), parts = std::stoi(m[2]);
    EXPECT_EQ(r.err.find("The part border intersects itself"), std::string::npos) << r.err;
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
    const std::vector<std::string> lines = partErrors(r.err);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << r.err;
    // Every panel is a part or left out as a crumb, and named so.
    int crumbs = 0;
    if (std::regex_search(r.err, m, std::regex("plystack: ([0-9]+) panels? no larger than a crumb of the stock (is|are) "
                                               "left out: [0-9]")))
      crumbs = std::stoi(m[1]);
    EXPECT_EQ(parts + crumbs, panels) << r.err;
    int leftOff = 0;
    if (std::regex_search(r.err, m, std::regex("plystack: ([0-9]+) of [0-9]+ parts? (is|are) left off")))
      leftOff = std::stoi(m[1]);
    std::size_t outlines = 0;
    for (const std::string& name : filesIn(plans())) {
      const OuterLoops outer = outerCutLoops(kerfwork::test::read_dxf(readText(plan(name))), 600 / 25.4, 400 / 25.4);
      EXPECT_EQ(outer.problem, "") << name;
      outlines += outer.labelled + outer.unlabelled;
    }
    EXPECT_GE(outlines, std::size_t(parts - leftOff));
  }
}

// A part no split can fit to the stock (thinner than a connector) is left
// off the sheets and reported; the other parts are laid out, and the
// summary counts the part left off, as the report says.
TEST_F(PlystackRun, APartThatCannotBeSplitLeavesTheOthersOnThePlan)
{
  // A 4 x 0.3 slab beside a 1 x 1 block, both 1 tall, on 1.8 x 1.8 stock.
  std::vector<quillon::test::StlPoint> points;
  std::vector<std::vector<int>> triangles;
  const auto block = [&](double x0, double x, double y, double z) {
    const int base = int(points.size());
    for (int i = 0; i < 8; ++i) points.push_back({x0 + (i & 1 ? x : 0), i & 2 ? y : 0, i & 4 ? z : 0});
    for (const auto& t : std::vector<std::vector<int>>{{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                                       {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}})
      triangles.push_back({base + t[0], base + t[1], base + t[2]});
  };
  block(0, 4, 0.3, 1);
  block(5, 1, 1, 1);
  quillon::test::writeStl(folder / "slab_and_block.stl", points, triangles);
  const Outcome r = run({"--stock", "1.8,1.8,0.25", "--dxf", plan("plan.dxf"), "slab_and_block.stl"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r.out, m, std::regex("slices 4, parts ([0-9]+), sheets ([0-9]+)\n"))) << r.out;
  const int parts = std::stoi(m[1]), sheets = std::stoi(m[2]);
  EXPECT_EQ(parts, 8);  // a slab and a block section in each of the 4 layers
  EXPECT_GE(sheets, 1);
  EXPECT_NE(r.err.find("' is larger than the stock and cannot be split to fit it: across one side it is no wider "
                       "than the largest connector"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("plystack: 4 of 8 parts are left off the sheets, which hold 4\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("no sheets to print"), std::string::npos) << r.err;
  // The plan holds the four block sections, every one closed and apart.
  std::size_t outlines = 0;
  for (const std::string& name : filesIn(plans())) {
    const kerfwork::test::dxf_drawing drawing = kerfwork::test::read_dxf(readText(plans() / name));
    const OuterLoops outer = outerCutLoops(drawing, 1.8, 1.8);
    EXPECT_EQ(outer.problem, "") << name;
    outlines += outer.labelled + outer.unlabelled;
  }
  EXPECT_EQ(outlines, 4u);
  EXPECT_EQ(cutProblems(plans(), 1.8, 1.8, 0.0625), "");
}

// A 300 mm cube as tab, puzzle or rivet panels on 600 x 400 mm stock:
// panels of two faces and more, each larger than the stock either way round,
// and no sheet to print. The run names each panel with its size against the
// stock's and the engine key, in the run's unit, that makes panels that fit;
// run again with it, every panel is on the plans, closed and within the
// stock, in either layout.
TEST_F(PlystackRun, PanelsLeftOffForTheirSizeAreNamedWithTheKeyThatSplitsThem)
{
  quillon::test::writeBoxStl(folder / "cube.stl", 10);
  const std::regex named("plystack: ([0-9]+) panels are larger than the stock \\(600 x 400 mm\\) and left off: (.*); "
                         "smaller panels fit it: -- -max_area ([0-9]+) \\(the largest area of one panel, in mm\u00b2\\) "
                         "splits the surface into them, or use larger stock or a smaller --size\n");
  const std::regex size("[0-9]+ \\(([0-9.]+) x ([0-9.]+) mm\\)");
  for (const char* kind : {"tab", "puzzle", "rivet"})
    for (const char* layout : {"simple", "advanced"}) {
      SCOPED_TRACE(std::string(kind) + " " + layout);
      clearPlans();
      const Args args = {"--units", "mm", "--size",  "300", "--stock", "600,400,3",     "--panels", "--joinery",
                         kind,      "--dxf", plan("plan.dxf"), (folder / "cube.stl").string(), "--",
                         "-layout_algorithm", layout};
      Outcome r = run(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("plystack: no sheets to print"), std::string::npos) << r.err;
      std::smatch m;
      ASSERT_TRUE(std::regex_search(r.err, m, named)) << r.err;
      int sheets = -1;
      EXPECT_EQ(std::stoi(m[1]), panelsOf(r, sheets)) << r.out;
      EXPECT_EQ(sheets, 0);
      const std::string panels = m[2], area = m[3];
      int listed = 0;
      for (std::sregex_iterator it(panels.begin(), panels.end(), size), end; it != end; ++it, ++listed) {
        const double w = std::stod((*it)[1]), h = std::stod((*it)[2]);
        EXPECT_TRUE(std::max(w, h) > 600 || std::min(w, h) > 400) << it->str();
        // Two faces of the cube at least, with their joinery.
        EXPECT_GE(std::max(w, h), 600) << it->str();
      }
      EXPECT_EQ(listed, std::stoi(m[1])) << panels;
      Args again = args;
      again.insert(again.end(), {"-max_area", area});
      r = run(again);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.find("left off"), std::string::npos) << r.err;
      const int made = panelsOf(r, sheets);
      EXPECT_GE(made, 6) << r.out;
      std::size_t outlines = 0;
      for (const std::string& name : filesIn(plans())) {
        const kerfwork::test::dxf_drawing drawing = kerfwork::test::read_dxf(readText(plans() / name));
        EXPECT_EQ(dxfProblems(drawing, 600 / 25.4, 400 / 25.4), "") << name;
        const OuterLoops outer = outerCutLoops(drawing, 600 / 25.4, 400 / 25.4);
        EXPECT_EQ(outer.problem, "") << name;
        outlines += outer.labelled + outer.unlabelled;
      }
      EXPECT_EQ(outlines, std::size_t(made));
    }
}

// The summary's log says how much of the sheets the parts use: the parts'
// area (the plan's outlines less their holes, read back) over the sheets'.
TEST_F(PlystackRun, TheLogSaysHowMuchOfTheSheetsThePartsUse)
{
  const Outcome r = runTorus({"--stock", "40,30,0.5", "--dxf", plan("plan.dxf")});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(sheetsOf(r), 1) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.err, m,
                                std::regex("plystack: sheet use ([0-9.]+) % \\(the parts' area over the area of 1 "
                                           "sheet of 40 x 30 in\\)\n")))
      << r.err;
  const kerfwork::test::dxf_drawing drawing = kerfwork::test::read_dxf(readText(plan("plan.dxf")));
  const quillon::test::DxfLoops cut = quillon::test::dxfLoops(drawing, "tool_path");
  ASSERT_EQ(cut.problem, "");
  // Material: loops inside an even number of others, less those inside an
  // odd number; the sheet's border is none.
  double area = 0;
  for (std::size_t i = 0; i < cut.loops.size(); ++i) {
    const double a = quillon::test::loopArea(cut.loops[i]);
    if (a > 0.99 * 40 * 30) continue;
    int depth = 0;
    for (std::size_t j = 0; j < cut.loops.size(); ++j)
      depth += j != i && quillon::test::loopArea(cut.loops[j]) > a &&
               quillon::test::loopArea(cut.loops[j]) < 0.99 * 40 * 30 &&
               quillon::test::insideLoop(cut.loops[j], cut.loops[i][0]);
    area += depth % 2 == 0 ? a : -a;
  }
  EXPECT_NEAR(std::stod(m[1]), 100 * area / (40 * 30), 0.06);
}

// The physics layout of a real CAD export's interlocked slices keeps
// part_offset (1/16 inch) between every two parts: the plan read back, its
// outlines held apart by a brute-force check of every two edges.
// The propeller's notched parts keep a box from before their notches: the
// plan must draw each where its body came to rest.
TEST_F(PlystackRun, ThePhysicsLayoutKeepsThePartOffsetBetweenParts)
{
  const std::vector<std::pair<std::string, Args>> table = {
    {"shape.stl", {"--slices", "14"}},
    {"propeller.stl", {}},
  };
  for (const auto& [mesh, options] : table) {
    SCOPED_TRACE(mesh);
    const std::string scanned = scan(mesh);
    if (scanned.empty()) GTEST_SKIP() << "no sample mesh " << mesh;
    clearPlans();
    Args args = {"--units", "mm", "--size", "300", "--stock", "600,400,4", "--interlocked", "--dxf", plan("plan.dxf")};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {scanned, "--", "-layout_algorithm", "advanced"});
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0.0625), "");
  }
}

// Thin parts laid out by the physics layout: a wall a hundredth of a
// millimetre thin beside a block (long slivers), and two slanted plates
// 1.4 mm thick cut across by interlocked slices (thin wedges). Every part is
// packed, nothing is left off, and no internal check reaches the user (each
// once lost the whole plan and printed a source path).
TEST_F(PlystackRun, ThePhysicsLayoutPlacesThinWallsAndSlantedPlatesWithTheOtherParts)
{
  using quillon::test::StlBox;
  const fs::path wall = folder / "wall.stl", plates = folder / "plates.stl";
  quillon::test::writeBlocksStl(wall, {{0, 49.995, 0, 200, 50.005, 100}, {0, 80, 0, 100, 120, 40}});
  quillon::test::writeBoxesStl(
    plates, {StlBox{{11.948618, 40.389882, 7.449198},
                    {{{-0.038803296, 0.035993151, 0.998598416},
                      {0.507024344, -0.860438426, 0.050715188},
                      {0.861057849, 0.508281623, 0.015138443}}},
                    {78.327376, 18.956772, 0.7}},
             StlBox{{94.431431, 66.537731, 9.422782},
                    {{{-0.308028556, -0.647558405, -0.696983874},
                      {-0.830263933, 0.5406738, -0.135401788},
                      {0.464521486, 0.536972955, -0.704187358}}},
                    {19.421561, 48.942103, 0.7}}});
  const std::pair<fs::path, Args> runs[] = {
    {wall, {"--interlocked"}},
    {wall, {"--stacked"}},
    {plates, {"--interlocked", "--axis", "x"}},
  };
  for (const auto& [mesh, options] : runs) {
    SCOPED_TRACE(mesh.filename().string() + " " + options[0]);
    clearPlans();
    Args args = {"--units", "mm", "--stock", "600,400,3", "--dxf", plan("plan.dxf")};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {mesh.string(), "--", "-layout_algorithm", "advanced"});
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GE(sheetsOf(r), 1) << r.out;
    EXPECT_EQ(r.err.find("left off the sheets"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("part layout"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(".cpp"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("assertion"), std::string::npos) << r.err;
    EXPECT_FALSE(filesIn(plans()).empty());
  }
}

// The propeller scan in radial slices: thin wedges of its blades once had no
// convex pieces, and the physics layout left every part off.
TEST_F(PlystackRun, ThePhysicsLayoutPlacesEveryPartOfARadialPropellerScan)
{
  const std::string mesh = scan("propeller.stl");
  if (mesh.empty()) GTEST_SKIP() << "no propeller scan";
  const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--radial", "--dxf",
                         plan("plan.dxf"), mesh, "--", "-layout_algorithm", "advanced"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GE(sheetsOf(r), 1) << r.out;
  EXPECT_EQ(r.err.find("left off the sheets"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("part layout"), std::string::npos) << r.err;
  EXPECT_FALSE(filesIn(plans()).empty());
}

// 29 faces of a CAD bearing tessellated face by face (faces unsewn, some of
// them slivers), panelled: a sliver unfolds into a panel kilometres long
// whose blunt end is a pocket a few millimetres across. The physics layout
// gave that panel a body Box2D left without rotational inertia, and the run
// aborted on Box2D's assertion. Such a panel, a sliver of the mesh whose own
// flat border is no larger than a crumb, is now named and left out with the
// crumbs, and the rest are laid out (the layout's own guard for a body
// without inertia is tested with that panel's outline in the kerfwork tests).
TEST_F(PlystackRun, ThePhysicsLayoutGivesEveryPanelOfSliverFacesABody)
{
  const std::string mesh = quillon::test::sourcePath("plystack/tests/data/bearing_sliver_faces.stl");
  for (const char* joinery : {"seam", "ticked"}) {
    SCOPED_TRACE(joinery);
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--dxf", plan("plan.dxf"),
                           "--panels", "--joinery", joinery, mesh, "--", "-layout_algorithm", "advanced"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Assertion"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("panels no larger than a crumb of the stock are left out"), std::string::npos) << r.err;
    // The panels that fit are laid out on one sheet; those left out as
    // crumbs are named (how many there are hangs on how the faces merge).
    EXPECT_TRUE(std::regex_match(r.out, std::regex("panels [0-9]+, parts [0-9]+, sheets 1\n"))) << r.out;
    ASSERT_FALSE(filesIn(plans()).empty());
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
  }
}

// Three blocks of an assembly: the first touches the second along part of a
// face and shares an edge with it, the third passes through the second. The
// mesh is closed but non-manifold along that edge, and its cross-sections
// do not pair up: the run says so and points to --repair, which slices it.
TEST_F(PlystackRun, ANonManifoldMeshNamesItsEdgesAndRunsWhenRepaired)
{
  const fs::path mesh = folder / "assembly.stl";
  quillon::test::writeBlocksStl(mesh, {{1, 0, 0, 3, 2, 3}, {0, 2, 0, 3, 3, 3}, {0, 2, 2, 3, 3, 5}});
  Outcome r = run({"--stock", "16,12,0.25", "--pdf", plan("plan.pdf"), mesh.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("plystack: slicing error: lines_to_polygons: failed to pair up points"), std::string::npos)
    << r.err;
  EXPECT_NE(r.err.find("plystack: the mesh is non-manifold: 1 edge has more than two faces (parts of it touch "
                       "there), so its cross-sections do not close; --repair makes it manifold\n"),
            std::string::npos)
    << r.err;
  r = run({"--repair", "--stock", "16,12,0.25", "--pdf", plan("plan.pdf"), mesh.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("non-manifold:"), std::string::npos) << r.err;
  EXPECT_GE(sheetsOf(r), 1) << r.out;
  EXPECT_TRUE(fs::is_regular_file(plan("plan.pdf")));
}

// Blocks touching along an edge (non-manifold, so no section closes) beside
// a cup of 400 sides without its lid and with one side quad missing: the rim
// and the gap make one hole of over 400 corners, larger than the repair
// closes, as surface models exported face by face leave them. With --repair
// the run says why the repair failed and what would make the mesh cut: its
// surface closed where it was made, or panels.
TEST_F(PlystackRun, AnOpenMeshTheRepairCannotCloseSaysWhyAndWhatToChange)
{
  using P = quillon::test::StlPoint;
  const fs::path blocks = folder / "blocks.stl";
  quillon::test::writeBlocksStl(blocks, {{1, 0, 0, 3, 2, 3}, {0, 2, 0, 3, 3, 3}, {0, 2, 2, 3, 3, 5}});
  const std::string text = readText(blocks);
  std::vector<P> points = {{10, 1, 0}};
  std::vector<std::vector<int>> triangles;
  const int n = 400;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n;
    points.push_back({10 + std::cos(a), 1 + std::sin(a), 0});
    points.push_back({10 + std::cos(a), 1 + std::sin(a), 3});
  }
  for (int k = 0; k < n; ++k) {
    const int b0 = 1 + 2 * k, t0 = b0 + 1, b1 = 1 + 2 * ((k + 1) % n), t1 = b1 + 1;
    triangles.push_back({0, b1, b0});
    if (k == 0) continue;
    triangles.push_back({b0, b1, t1});
    triangles.push_back({b0, t1, t0});
  }
  const fs::path cup = folder / "cup.stl", mesh = folder / "blocks_and_cup.stl";
  quillon::test::writeStl(cup, points, triangles);
  // One file of both solids' facets.
  const std::string facets = readText(cup);
  const auto body = [](const std::string& solid) {
    return solid.substr(solid.find('\n') + 1, solid.rfind("endsolid") - solid.find('\n') - 1);
  };
  {
    std::ofstream out(mesh);
    out << "solid mesh\n" << body(text) << body(facets) << "endsolid mesh\n";
  }
  const Outcome r = run({"--repair", "--stock", "16,12,0.25", "--pdf", plan("plan.pdf"), mesh.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not be repaired (Could not close a hole of "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plystack: the repair left the mesh as it was, so its cross-sections still do not close: "
                       "close its surface where it was made (export the solid, not its faces apart), or cut it "
                       "as --panels, which need no closed surface\n"),
            std::string::npos)
    << r.err;
}

// The boundary of the union of the grid's cells for which filled(i, j, k)
// holds, one closed shell whose vertices the cells share, and on it a lid
// resting on the rim: an open enclosure of 1.2 mm walls with two ribs as a CAD
// program exports it (scripts/cad-meshes' cad_enclosure.obj). Its flat faces
// meet at vertices inside panels, where one cut edge between two triangles of
// the same panel unfolds side by side with itself.
TriangleSoup enclosureWithLid()
{
  using P = quillon::test::StlPoint;
  const std::vector<double> xs = {0, 1.2, 30, 31.2, 68.8, 70, 98.8, 100}, ys = {0, 1.2, 58.8, 60}, zs = {0, 1.2, 20, 40};
  const int nx = int(xs.size()) - 1, ny = int(ys.size()) - 1, nz = int(zs.size()) - 1;
  const auto full = [&](int i, int j, int k) {
    if (i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz) return false;
    return i == 0 || i == 6 || j == 0 || j == 2 || k == 0 || ((i == 2 || i == 4) && k <= 1);
  };
  TriangleSoup mesh;
  const auto quad = [&](const P& a, const P& b, const P& c, const P& d) {
    mesh.triangle(a, b, c);
    mesh.triangle(a, c, d);
  };
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) {
        if (!full(i, j, k)) continue;
        const double x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1], z0 = zs[k], z1 = zs[k + 1];
        if (!full(i - 1, j, k)) quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
        if (!full(i + 1, j, k)) quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
        if (!full(i, j - 1, k)) quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
        if (!full(i, j + 1, k)) quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
        if (!full(i, j, k - 1)) quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
        if (!full(i, j, k + 1)) quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
      }
  const double x0 = 0, x1 = 100, y0 = 0, y1 = 60, z0 = 40, z1 = 41.5;
  quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
  quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
  quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
  quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
  quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
  quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
  return mesh;
}

// Panels of that enclosure, seam or ticked, in either layout: a slit between
// two triangles of one panel that unfold side by side is a spike of no width
// in the outline, drawn out and back along one line and, printed, crossing
// itself. No outline of any plan crosses or touches itself or turns back
// along itself, and every panel is on the plans.
TEST_F(PlystackRun, PanelOutlinesNeverCrossThemselves)
{
  const TriangleSoup mesh = enclosureWithLid();
  quillon::test::writeStl(folder / "enclosure.stl", mesh.points, mesh.triangles);
  for (const char* kind : {"seam", "ticked", "diamond"})
    for (const char* layout : {"simple", "advanced"}) {
      SCOPED_TRACE(std::string(kind) + " " + layout);
      clearPlans();
      const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--panels", "--joinery", kind,
                             "--dxf", plan("plan.dxf"), (folder / "enclosure.stl").string(), "--",
                             "-layout_algorithm", layout});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.find("left off"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("intersects itself"), std::string::npos) << r.err;
      EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
      for (const std::string& name : filesIn(plans()))
        EXPECT_EQ(quillon::test::outlineTurnBack(kerfwork::test::read_dxf(readText(plans() / name))), "") << name;
    }
}

// A plate 33 x 2 x 28 with curved sides, as Open CASCADE tessellates a CAD
// part (96 triangles, closed and manifold): one of its panels unfolds with a
// slit whose two sides land a rounding error apart. No joint may be drawn on
// either side of the slit: a knob there hides the out-and-back from the spike
// removal and the outline crosses itself.
TEST_F(PlystackRun, PanelsDrawNoJointAlongASlit)
{
  const fs::path mesh = quillon::test::sourceDir() / "plystack/tests/data/cooker-plate.stl";
  for (const char* kind : {"tab", "multitab", "puzzle", "diamond", "rivet", "tongue", "laced"})
    for (const char* layout : {"simple", "advanced"}) {
      SCOPED_TRACE(std::string(kind) + " " + layout);
      clearPlans();
      const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--panels", "--joinery", kind,
                             "--dxf", plan("plan.dxf"), mesh.string(), "--", "-layout_algorithm", layout});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.find("intersects itself"), std::string::npos) << r.err;
      EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
      for (const std::string& name : filesIn(plans()))
        EXPECT_EQ(quillon::test::outlineTurnBack(kerfwork::test::read_dxf(readText(plans() / name))), "") << name;
    }
}

// A belt clamp rendered by OpenSCAD (476 triangles, closed and manifold) as
// gear panels: unfolded, some merged panels would lay two of their edges on
// one line, or a corner on an edge, or overlap; their teeth hid it while they
// merged, and the teeth left flat in the finished outline showed it again, an
// outline touching itself along a line that its plan prints as cut twice.
TEST_F(PlystackRun, GearPanelsOfACadPartCutSimpleClosedOutlines)
{
  const std::string clamp = quillon::test::sourcePath("plystack/tests/data/belt_clamp.stl");
  for (const char* layout : {"simple", "advanced"}) {
    SCOPED_TRACE(layout);
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--panels", "--joinery", "gear",
                           "--dxf", plan("plan.dxf"), clamp, "--", "-layout_algorithm", layout});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("intersects itself"), std::string::npos) << r.err;
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
    for (const std::string& name : filesIn(plans()))
      EXPECT_EQ(quillon::test::outlineTurnBack(kerfwork::test::read_dxf(readText(plans() / name))), "") << name;
  }
}

// The cube [0, 10]^3 as 12 outward triangles, or with its edge from (0, 0, 0)
// to (0, 0, 10) split at z = 3 and 6 in the face x = 0 only, as CAD
// exporters that mesh faces apart leave it: each T-junction closed by a
// triangle of no area (three collinear corners), so the mesh stays closed and
// every edge is shared by two faces running it in opposite directions.
TriangleSoup cubeWithTJunctions(bool split)
{
  using P = quillon::test::StlPoint;
  TriangleSoup mesh;
  const std::vector<std::array<P, 4>> faces = {
    {P{0, 0, 0}, P{0, 0, 10}, P{0, 10, 10}, P{0, 10, 0}},    {P{0, 0, 0}, P{10, 0, 0}, P{10, 0, 10}, P{0, 0, 10}},
    {P{10, 0, 0}, P{10, 10, 0}, P{10, 10, 10}, P{10, 0, 10}}, {P{0, 10, 0}, P{0, 10, 10}, P{10, 10, 10}, P{10, 10, 0}},
    {P{0, 0, 0}, P{0, 10, 0}, P{10, 10, 0}, P{10, 0, 0}},    {P{0, 0, 10}, P{10, 0, 10}, P{10, 10, 10}, P{0, 10, 10}}};
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const auto& [a, b, c, d] = faces[f];
    if (f == 0 && split) {
      const P m1{0, 0, 3}, m2{0, 0, 6};
      mesh.triangle(a, m1, c);
      mesh.triangle(m1, m2, c);
      mesh.triangle(m2, b, c);
      mesh.triangle(a, m2, m1);  // of no area
      mesh.triangle(a, b, m2);   // of no area
    } else {
      mesh.triangle(a, b, c);
    }
    mesh.triangle(a, c, d);
  }
  return mesh;
}

// What the plans of a folder cut: the material (outlines less holes, by
// their winding), the area within the outlines alone, and the loops.
struct CutAreas {
  double material = 0, outlines = 0;
  std::size_t loops = 0;
};

CutAreas cutAreas(const fs::path& plans)
{
  CutAreas cut;
  for (const std::string& name : filesIn(plans)) {
    const quillon::test::DxfLoops found = quillon::test::dxfLoops(kerfwork::test::read_dxf(readText(plans / name)),
                                                                  "tool_path");
    EXPECT_EQ(found.problem, "") << name;
    for (const auto& loop : found.loops) {
      double twice = 0;
      for (std::size_t i = 0; i < loop.size(); ++i)
        twice += loop[i].x() * loop[(i + 1) % loop.size()].y() - loop[(i + 1) % loop.size()].x() * loop[i].y();
      const double area = twice / 2 * 25.4 * 25.4;
      cut.material += area;
      cut.outlines += std::max(area, 0.0);
    }
    cut.loops += found.loops.size();
  }
  return cut;
}

// A closed, manifold cube whose T-junctions are closed by triangles of no
// area slices along z in every construction as the same cube without them
// does: the plane meets those triangles in points, which cut nothing. No
// slicing error, and no claim of a boundary the mesh does not have.
TEST_F(PlystackRun, AClosedMeshWithTJunctionsClosedByTrianglesOfNoAreaSlicesAlongEveryAxis)
{
  for (const bool split : {false, true}) {
    const TriangleSoup mesh = cubeWithTJunctions(split);
    quillon::test::writeStl(folder / (split ? "tcube.stl" : "cube.stl"), mesh.points, mesh.triangles);
  }
  for (const Args& construction : std::vector<Args>{{}, {"--interlocked"}, {"--radial"}, {"--axis", "x"}})
    for (const char* layout : {"simple", "advanced"}) {
      SCOPED_TRACE((construction.empty() ? "stacked" : construction.back()) + " " + layout);
      CutAreas cut[2];
      for (const bool split : {false, true}) {
        clearPlans();
        Args args = {"--units", "mm", "--size", "30", "--stock", "600,400,3", "--dxf", plan("plan.dxf")};
        args.insert(args.end(), construction.begin(), construction.end());
        args.insert(args.end(), {(folder / (split ? "tcube.stl" : "cube.stl")).string(), "--", "-layout_algorithm",
                                 layout});
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("slicing error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("boundary"), std::string::npos) << r.err;
        EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
        cut[split] = cutAreas(plans());
      }
      EXPECT_EQ(cut[1].loops, cut[0].loops);
      EXPECT_NEAR(cut[1].material, cut[0].material, 1e-3 * cut[0].material);
      // Stacked: ten 30 x 30 mm squares (less their biscuit slots).
      if (construction.empty()) {
        EXPECT_NEAR(cut[1].outlines, 10 * 900, 1);
      }
    }
}

// The motor scan has holes and edges of more than two faces, and on 2 mm
// stock one plane of it also meets a triangle of no area: leaving that
// triangle's point out does not close a section whose ends lie on holes or
// meet several others, so the plane fails as an open mesh fails, with the
// hint to repair, and writes no plan of open chains or crossing loops; with
// --repair every plane slices and every outline is sound.
TEST_F(PlystackRun, AnOpenNonManifoldScanMeetingATriangleOfNoAreaFailsWithTheRepairHint)
{
  const std::string motor = scan("motor.stl");
  if (motor.empty()) GTEST_SKIP() << "no sample mesh motor.stl";
  for (const char* size : {"299", "300", "301"}) {
    SCOPED_TRACE(size);
    clearPlans();
    Args args = {"--units", "mm", "--size", size, "--stock", "600,400,2", "--dxf", plan("p.dxf"), motor};
    Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("plystack: slicing error: lines_to_polygons: failed to pair up points"), std::string::npos)
      << r.err;
    EXPECT_NE(r.err.find("so its cross-sections do not close; --repair makes it manifold and closes the holes\n"),
              std::string::npos)
      << r.err;
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
    EXPECT_TRUE(filesIn(plans()).empty());
    clearPlans();
    args.insert(args.begin(), "--repair");
    r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("slicing error"), std::string::npos) << r.err;
    EXPECT_FALSE(filesIn(plans()).empty());
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
  }
}

// The repaired motor scan, stacked on 3 and 4 mm stock in both layouts: its
// surface leaves slivers whose sides all but meet, which its sections cut
// into holes no wider than a few millionths of an inch. No such loop, out
// and back along one line, reaches a plan, and no outline turns back along
// itself; the plans stay sound.
TEST_F(PlystackRun, TheRepairedMotorScanIsCutWithoutSlits)
{
  const std::string motor = scan("motor.stl");
  if (motor.empty()) GTEST_SKIP() << "no sample mesh motor.stl";
  for (const char* stock : {"600,400,3", "600,400,4"})
    for (const bool advanced : {false, true}) {
      SCOPED_TRACE(std::string(stock) + (advanced ? " advanced" : ""));
      clearPlans();
      Args args = {"--repair", "--units", "mm", "--size", "300", "--stock", stock, "--dxf", plan("plan.dxf"), motor};
      if (advanced) args.insert(args.end(), {"--", "-layout_algorithm", "advanced"});
      const Outcome r = run(args);
      ASSERT_EQ(r.status, 0) << r.err;
      ASSERT_GT(sheetsOf(r), 0) << r.out;
      EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
      for (const std::string& name : filesIn(plans())) {
        if (fs::path(name).extension() != ".dxf") continue;
        const auto drawing = kerfwork::test::read_dxf(readText(plans() / name));
        EXPECT_EQ(quillon::test::outlineOfNoArea(drawing), "") << name;
        EXPECT_EQ(quillon::test::outlineTurnBack(drawing), "") << name;
      }
    }
}

// Stacked slices of real scans (non-manifold, with holes), cut with a tool
// and a kerf: the outlines keep their finest points, and the kerf offset
// moves concave corners beside points on a line past them. Every sheet's
// cut outlines are closed loops that cross nothing and never turn back
// along themselves, with and without --repair.
TEST_F(PlystackRun, StackedScansCutWithAToolAndAKerfHaveSoundOutlines)
{
  for (const char* mesh : {"head.stl", "bearing.stl", "sh2.stl", "TR12J_OCC.stl"})
    for (const bool repair : {false, true}) {
      SCOPED_TRACE(std::string(mesh) + (repair ? " --repair" : ""));
      const std::string scanned = scan(mesh);
      if (scanned.empty()) GTEST_SKIP() << "no sample mesh " << mesh;
      clearPlans();
      Args args = {"--units", "mm", "--size", "300", "--stock", "600,400,4", "--tool", "1", "--kerf", "0.3",
                   "--dxf", plan("plan.dxf")};
      if (repair) args.push_back("--repair");
      args.push_back(scanned);
      const Outcome r = run(args);
      ASSERT_EQ(r.status, 0) << r.err;
      ASSERT_GT(sheetsOf(r), 0) << r.out;
      EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
      for (const std::string& name : filesIn(plans())) {
        if (fs::path(name).extension() == ".dxf") {
          EXPECT_EQ(quillon::test::outlineTurnBack(kerfwork::test::read_dxf(readText(plans() / name))), "") << name;
        }
      }
    }
}

// The biscuit slots cut on the plans: groups of cut lines joined end to end
// that fit in a square of 0.08 in (a slot of the 1.14 mm biscuits with the
// kerf and the tool's relief; every other loop of these plans is larger).
int slotLoops(const fs::path& plans)
{
  int found = 0;
  for (const std::string& name : filesIn(plans)) {
    if (fs::path(name).extension() != ".dxf") continue;
    std::vector<kerfwork::test::dxf_line> cuts;
    for (const auto& line : kerfwork::test::read_dxf(readText(plans / name)).lines)
      if (line.layer == "tool_path") cuts.push_back(line);
    // Union-find over the lines, joined where their ends meet.
    std::vector<int> root(cuts.size());
    std::iota(root.begin(), root.end(), 0);
    const std::function<int(int)> find = [&](int i) { return root[i] == i ? i : root[i] = find(root[i]); };
    std::map<std::pair<double, double>, int> at;
    for (int i = 0; i < int(cuts.size()); ++i)
      for (const auto& p : {cuts[i].from, cuts[i].to}) {
        const auto [it, fresh] = at.emplace(std::make_pair(p.x(), p.y()), i);
        if (!fresh) root[find(i)] = find(it->second);
      }
    std::map<int, kerfwork::box_t<2>> boxes;
    for (int i = 0; i < int(cuts.size()); ++i) {
      boxes[find(i)].extend(cuts[i].from);
      boxes[find(i)].extend(cuts[i].to);
    }
    for (const auto& [group, box] : boxes) found += std::max(box.dims().x(), box.dims().y()) < 0.08;
  }
  return found;
}

namespace outlines = quillon::test::outlines_detail;

// The cut loops of one DXF plan (lines whose ends print alike are no cut).
std::vector<std::vector<outlines::point>> cutLoops(const fs::path& dxf)
{
  std::vector<outlines::segment> cuts;
  for (const auto& line : kerfwork::test::read_dxf(readText(dxf)).lines)
    if (line.layer == "tool_path" && line.from != line.to) cuts.push_back({line.from, line.to});
  std::vector<std::vector<outlines::point>> loops;
  EXPECT_EQ(outlines::chainLoops(cuts, loops), "") << dxf;
  return loops;
}

// The thinnest web of the plans: the least distance, in the plan's unit, from
// a hole to the outline of the part it lies in, and with betweenHoles to the
// part's other holes too.
double thinnestWeb(const fs::path& plans, bool betweenHoles = false)
{
  namespace o = outlines;
  double thinnest = 1e300;
  const auto between = [&](const std::vector<o::point>& a, const std::vector<o::point>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t k = 0; k < b.size(); ++k)
        thinnest = std::min(thinnest, o::segmentDistance({a[i], a[(i + 1) % a.size()]}, {b[k], b[(k + 1) % b.size()]}));
  };
  for (const std::string& name : filesIn(plans)) {
    if (fs::path(name).extension() != ".dxf") continue;
    const auto loops = cutLoops(plans / name);
    for (std::size_t h = 0; h < loops.size(); ++h) {
      if (o::signedArea(loops[h]) >= 0) continue;
      for (const auto& outline : loops)
        if (o::signedArea(outline) > 0 && o::inside(loops[h][0], outline)) {
          between(loops[h], outline);
          if (betweenHoles)
            for (std::size_t k = h + 1; k < loops.size(); ++k)
              if (o::signedArea(loops[k]) < 0 && o::inside(loops[k][0], outline)) between(loops[h], loops[k]);
        }
    }
  }
  return thinnest;
}

// The loops of the plans wound against their nesting: a loop inside an odd
// number of others is a hole and must run clockwise, any other loop
// counter-clockwise. A CAM program that offsets by winding grows the loops it
// takes for outlines.
int wronglyWound(const fs::path& plans)
{
  namespace o = outlines;
  int wrong = 0;
  for (const std::string& name : filesIn(plans)) {
    if (fs::path(name).extension() != ".dxf") continue;
    const auto loops = cutLoops(plans / name);
    for (std::size_t i = 0; i < loops.size(); ++i) {
      int around = 0;
      for (std::size_t k = 0; k < loops.size(); ++k) around += k != i && o::inside(loops[i][0], loops[k]);
      wrong += (around % 2 == 1) != (o::signedArea(loops[i]) < 0);
    }
  }
  return wrong;
}

// The mesh in each construction, in mm at 300 on 3 mm stock: every loop of
// every plan closes, meets no other and is wound as its nesting says.
void expectSoundPlans(const PlystackRun& test, const fs::path& mesh, const std::vector<const char*>& constructions)
{
  for (const char* construction : constructions) {
    SCOPED_TRACE(construction);
    test.clearPlans();
    const Outcome r = test.run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--dxf",
                                test.plan("plan.dxf"), construction, mesh.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(cutProblems(test.plans(), 600 / 25.4, 400 / 25.4, 0), "");
    EXPECT_EQ(wronglyWound(test.plans()), 0);
  }
}

TEST_F(PlystackRun, EveryHoleOfEveryPlanIsWoundAsAHole)
{
  const Args runs[] = {
    {"--panels", "--joinery", "puzzle", "--perforate"}, {"--panels", "--joinery", "rivet", "--perforate"},
    {"--panels", "--joinery", "tab", "--perforate"},    {"--panels", "--joinery", "puzzle", "--kerf", "0.3"},
    {"--stacked", "--tool", "1"},                       {"--interlocked"},
  };
  for (const Args& options : runs) {
    SCOPED_TRACE(options[0] + " " + (options.size() > 2 ? options[2] : ""));
    clearPlans();
    Args args = {"--units", "mm", "--size", "200", "--stock", "600,400,3", "--dxf", plan("plan.dxf")};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(torus.string());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(wronglyWound(plans()), 0);
  }
}

// A checkerboard of blocks that touch only along their vertical edges, on a
// base plate: its cross-sections are squares that meet at their corners.
// Each square is a part of its own, every outline closes and meets no other,
// and every loop is wound as its nesting says, in all three constructions.
TEST_F(PlystackRun, BlocksTouchingAlongEdgesGiveSeparateSoundParts)
{
  const fs::path mesh = folder / "checker.stl";
  std::vector<std::array<double, 6>> blocks = {{0, 0, -3, 60, 60, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if ((i + j) % 2 == 0) blocks.push_back({20.0 * i, 20.0 * j, 0, 20.0 * i + 20, 20.0 * j + 20, 20.0 + 10 * i});
  quillon::test::writeBlocksStl(mesh, blocks);
  expectSoundPlans(*this, mesh, {"--stacked", "--radial", "--interlocked"});
}

// Blocks of an assembly touching face to face: a U of three blocks under a lid
// enclose a slot whose corner is a corner of the outline, as where the bodies
// of a CAD assembly touch. Each stacked layer cuts the slot open at that
// corner instead of a hole meeting its outline; the other constructions stay
// sound too.
TEST_F(PlystackRun, BodiesTouchingFaceToFaceAroundASlotGiveSoundParts)
{
  const fs::path mesh = folder / "slot_under_lid.stl";
  quillon::test::writeBlocksStl(mesh, {{0, 0, 0, 10, 20, 20}, {10, 0, 0, 20, 10, 20}, {20, 0, 0, 30, 20, 20},
                                       {10, 20, 0, 40, 30, 20}});
  expectSoundPlans(*this, mesh, {"--stacked", "--radial", "--interlocked"});
}

// The annotation lines of the plans that do not lie on a part: an end inside
// no cut loop, or a crossing with a cut line (every stroke of a number or a
// label must stand on the material it names; interlocked plans have no other
// annotation).
int annotationOffParts(const fs::path& plans)
{
  namespace o = outlines;
  const auto crosses = [](const o::point& a, const o::point& b, const o::point& c, const o::point& d) {
    const double d1 = o::cross(a, b, c), d2 = o::cross(a, b, d), d3 = o::cross(c, d, a), d4 = o::cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  };
  int off = 0;
  for (const std::string& name : filesIn(plans)) {
    if (fs::path(name).extension() != ".dxf") continue;
    const auto loops = cutLoops(plans / name);
    for (const auto& line : kerfwork::test::read_dxf(readText(plans / name)).lines) {
      if (line.layer != "annotation") continue;
      bool on = false;
      for (const auto& loop : loops) on = on || (o::inside(line.from, loop) && o::inside(line.to, loop));
      for (std::size_t l = 0; l < loops.size() && on; ++l)
        for (std::size_t i = 0; i < loops[l].size() && on; ++i)
          on = !crosses(line.from, line.to, loops[l][i], loops[l][(i + 1) % loops[l].size()]);
      off += !on;
    }
  }
  return off;
}

// What the plans' annotation stands on: lines of no length (ends closer than
// a thousandth of a mm: no mark at all),
// and lines off the material of every part: an end inside an even number of
// cut loops (beside every part, or in a hole that falls out) or a crossing
// with a cut line. Marks of biscuits and dowels (lines from the centre of a
// hole smaller than 25 mm2) stand on their hole by design and are left out.
struct AnnotationFigures {
  int lines = 0, zero = 0, offMaterial = 0;
};

AnnotationFigures annotationOnMaterial(const fs::path& plans)
{
  namespace o = outlines;
  const auto crosses = [](const o::point& a, const o::point& b, const o::point& c, const o::point& d) {
    const double d1 = o::cross(a, b, c), d2 = o::cross(a, b, d), d3 = o::cross(c, d, a), d4 = o::cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  };
  AnnotationFigures f;
  for (const std::string& name : filesIn(plans)) {
    if (fs::path(name).extension() != ".dxf") continue;
    const auto loops = cutLoops(plans / name);
    std::vector<o::point> centres;
    for (const auto& loop : loops) {
      const double area = o::signedArea(loop);
      if (area >= 0 || -area > 25 / (25.4 * 25.4)) continue;
      o::point c(0, 0);
      for (std::size_t i = 0; i < loop.size(); ++i) {
        const o::point &a = loop[i], &b = loop[(i + 1) % loop.size()];
        c += (a + b) * (a.x() * b.y() - b.x() * a.y());
      }
      centres.push_back(c / (6 * area));
    }
    const auto depth = [&](const o::point& p) {
      int around = 0;
      for (const auto& loop : loops) around += o::inside(p, loop);
      return around;
    };
    for (const auto& line : kerfwork::test::read_dxf(readText(plans / name)).lines) {
      if (line.layer != "annotation") continue;
      if (std::any_of(centres.begin(), centres.end(), [&](const o::point& c) {
            return length(line.from - c) < 1e-3 / 25.4 || length(line.to - c) < 1e-3 / 25.4;
          }))
        continue;
      ++f.lines;
      if (length(line.to - line.from) < 1e-3 / 25.4) {
        ++f.zero;
        continue;
      }
      bool on = depth(line.from) % 2 == 1 && depth(line.to) % 2 == 1;
      for (std::size_t l = 0; l < loops.size() && on; ++l)
        for (std::size_t i = 0; i < loops[l].size() && on; ++i)
          on = !crosses(line.from, line.to, loops[l][i], loops[l][(i + 1) % loops[l].size()]);
      f.offMaterial += !on;
    }
  }
  return f;
}

// Radial and interlocked slices of the motor scan, whose sections hold
// specks of holes where its surfaces overlap. On 2 mm stock a speck on a
// notch's side line ended a radial slot at a slanted edge on one corner
// only: the slot was a hole touching its outline at that point, taken for
// an outline because its first point lay on the outline, and cut
// counter-clockwise inside its part, which counted it as material and put
// its label over it (1 loop wound against its nesting and 4 annotation
// lines over the slot, both layouts). Every slot opens now, every hole is
// wound as a hole, every part's annotation stands on the material its plan
// cuts, on 2, 3 and 4 mm stock.
TEST_F(PlystackRun, SlotsOfAScanWithSpecksOpenAndEveryHoleIsCutAsAHole)
{
  const std::string motor = scan("motor.stl");
  if (motor.empty()) GTEST_SKIP() << "no sample mesh motor.stl";
  for (const char* construction : {"--radial", "--interlocked"})
    for (const char* stock : {"600,400,2", "600,400,3", "600,400,4"})
      for (const char* layout : {"simple", "advanced"}) {
        SCOPED_TRACE(std::string(construction) + " on " + stock + ", " + layout);
        clearPlans();
        const Outcome r = run({"--units", "mm", "--size", "300", "--stock", stock, construction, "--dxf",
                               plan("plan.dxf"), motor, "--", "-layout_algorithm", layout});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GT(sheetsOf(r), 0) << r.out;
        EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
        EXPECT_EQ(wronglyWound(plans()), 0);
        const AnnotationFigures f = annotationOnMaterial(plans());
        EXPECT_GT(f.lines, 100);
        EXPECT_EQ(f.zero, 0);
        EXPECT_EQ(f.offMaterial, 0);
      }
}

// Panels of the head scan at 300 mm: the female tab slot lies inside the
// panel, where the neighbour's number was anchored, and every slot held its
// number (66 of 67 on 3 mm stock), as did the rivet and lace holes and the
// multitab slots; the numbers of edges left straight (too small for their
// joint) were drawn at size 0, every stroke a LINE from a point to itself
// (57 on the head). Every number now stands on the material, none of no
// length, in every joinery kind with holes and on 2, 3 and 4 mm stock.
TEST_F(PlystackRun, EdgeNumbersStandBesideTheirSlotsAtTheirSize)
{
  const std::string head = scan("head.stl");
  if (head.empty()) GTEST_SKIP();
  const std::vector<Args> table = {{"tab", "600,400,3"}, {"tab", "600,400,2"},      {"tab", "600,400,4"},
                                   {"multitab", "600,400,3"}, {"rivet", "600,400,3"}, {"laced", "600,400,3"}};
  for (const Args& row : table) {
    SCOPED_TRACE(row[0] + " on " + row[1]);
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "300", "--stock", row[1], "--panels", "--joinery", row[0],
                           "--dxf", plan("plan.dxf"), head});
    ASSERT_EQ(r.status, 0) << r.err;
    const AnnotationFigures f = annotationOnMaterial(plans());
    EXPECT_GT(f.lines, 1000);
    EXPECT_EQ(f.zero, 0);
    EXPECT_EQ(f.offMaterial, 0);
  }
}

// Seam allowance panels, with and without perforated folds: the seam line,
// the marks at each joint and every number stand on the material. A fold's
// perforation runs to the panel's corner, under the seam line, and the line
// and its joint marks were drawn across the dashes (18 lines of the head's
// plans over a hole, 24 ticked); the head's sliver panels took names and
// seam lines a ten-thousandth of a mm long. What has no room is left off.
TEST_F(PlystackRun, SeamLinesAndNumbersStandOnTheMaterial)
{
  const std::string head = scan("head.stl");
  if (head.empty()) GTEST_SKIP();
  const std::vector<Args> table = {{"seam", "--perforate"}, {"ticked", "--perforate"}, {"seam"}, {"ticked"}};
  for (const Args& row : table) {
    SCOPED_TRACE(row[0] + (row.size() > 1 ? " " + row[1] : ""));
    clearPlans();
    Args args = {"--units", "mm", "--size", "300", "--stock", "600,400,3", "--panels", "--joinery", row[0],
                 "--dxf", plan("plan.dxf"), head};
    args.insert(args.end(), row.begin() + 1, row.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const AnnotationFigures f = annotationOnMaterial(plans());
    EXPECT_GT(f.lines, 1000);
    EXPECT_EQ(f.zero, 0);
    EXPECT_EQ(f.offMaterial, 0);
  }
}

// A printer carriage as a CAD program draws it, a 60 x 50 x 6 mm plate with
// two windows, a rail and two bosses, stacked at 300 mm on a small laser bed
// (200 x 150 mm, 3 mm): every layer is split into pieces joined by
// dovetails, and each connector names the piece across it on both sides.
// The names ran across the dovetails and off the narrow pieces (91 lines
// off every part), and the biscuits' dowel holes, cut after the split, went
// through them (22 lines over a hole). Every label stands on its piece now;
// those that find no room are left off and counted, and --strict says so.
TEST_F(PlystackRun, LabelsOfSplitPiecesStayOnTheirPiece)
{
  const fs::path mesh = folder / "carriage.stl";
  quillon::test::writeBlocksStl(mesh, {{0, 0, 0, 60, 15, 6},
                                       {0, 25, 0, 60, 50, 6},
                                       {0, 15, 0, 10, 25, 6},
                                       {24, 15, 0, 36, 25, 6},
                                       {50, 15, 0, 60, 25, 6},
                                       {0, 38, 6, 60, 46, 16},
                                       {4, 4, 6, 12, 12, 12},
                                       {48, 4, 6, 56, 12, 12}});
  const Args args = {"--units", "mm", "--size", "300", "--stock", "200,150,3", "--stacked",
                     "--dxf", plan("plan.dxf"), mesh.string()};
  const Outcome r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("were split into"), std::string::npos) << r.err;
  const AnnotationFigures f = annotationOnMaterial(plans());
  EXPECT_GT(f.lines, 1000);
  EXPECT_EQ(f.zero, 0);
  EXPECT_EQ(f.offMaterial, 0);
  const bool leftOff = std::regex_search(
    r.err, std::regex("plystack: [0-9]+ labels? of (a )?split pieces? ha(s|ve) no room on (its|their) piece and (is|are) "
                      "left off, on parts? [0-9]"));
  Args strict = args;
  strict.insert(strict.begin(), "--strict");
  clearPlans();
  EXPECT_EQ(run(strict).status, leftOff ? 1 : 0);
}

// Interlocked parts: a notch through a part's tip, or one that cuts off the
// piece its number would stand on (the piece then dropped), leaves no number
// beside the part or across its outline; such numbers are left off and
// counted with the others. The torus in thirty slices drew ten so, the scans
// a few each.
TEST_F(PlystackRun, NotchNumbersStandOnTheirPart)
{
  const fs::path data = "/usr/share/opencascade/data/stl";
  const std::vector<Args> table = {
    {"--slices", "30", "--stock", "40,30,0.25", torus.string()},
    {"--units", "mm", "--size", "300", "--stock", "600,400,3", (data / "TR12J_OCC.stl").string()},
    {"--units", "mm", "--size", "300", "--stock", "600,400,3", (data / "head.stl").string()},
  };
  for (const Args& options : table) {
    SCOPED_TRACE(options.back());
    if (!fs::is_regular_file(options.back())) GTEST_SKIP() << "no " << options.back();
    clearPlans();
    Args args = {"--interlocked", "--dxf", plan("plan.dxf")};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(annotationOffParts(plans()), 0);
    EXPECT_NE(r.err.find(" no room beside "), std::string::npos) << r.err;
  }
}

// A revolved pipe of 1 mm wall on a 3 mm flange (96 sectors), interlocked
// on 3 mm stock: the plans draw the outline without points nearer than
// 0.5 mm to the one before, and so drew the end of a wall that a corner cut
// short slanting across the notch numbers placed clear of the wall's edge.
// The outline keeps its points where its cut would pass a label.
TEST_F(PlystackRun, NumbersStayOnTheOutlineAsThePlansDrawIt)
{
  TriangleSoup mesh;
  mesh.revolve({{19, 0}, {40, 0}, {40, 3}, {20, 3}, {20, 80}, {19, 80}}, 96, {0, 0, 0});
  quillon::test::writeStl(folder / "flange.stl", mesh.points, mesh.triangles);
  const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--interlocked", "--dxf",
                         plan("plan.dxf"), (folder / "flange.stl").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(filesIn(plans()).size(), 0u);
  EXPECT_EQ(annotationOffParts(plans()), 0);
}

// A window frame of four bars meeting end to end and a 0.8 mm pane touching
// them along its edges, stacked: each layer's outline ended on a point a
// hair from its first, and the plans closed it with a LINE of no length.
// The plates on standoffs, whose bores of 0.001 mm radius are holes in small
// parts, had points nearer than the plans' last digit, printed alike; and a
// sliver of the sh1 scan in radial slices, a loop that prints as one point,
// was drawn as a LINE from that point to itself.
// 256 faces of an OpenSCAD rendering (its example017, non-manifold where
// its shapes meet), stacked at 300 mm: a label stroke three millionths of an
// inch long, a dot on the plan, was written as an annotation LINE, in
// either layout. No annotation line of the plans is shorter than a
// thousandth of a millimetre.
TEST_F(PlystackRun, NoAnnotationLineOfNoLength)
{
  const std::string mesh = quillon::test::sourcePath("plystack/tests/data/openscad_example017_faces.stl");
  for (const char* layout : {"simple", "advanced"}) {
    SCOPED_TRACE(layout);
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--dxf", plan("plan.dxf"), mesh,
                           "--", "-layout_algorithm", layout});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GE(sheetsOf(r), 1) << r.out;
    const AnnotationFigures f = annotationOnMaterial(plans());
    EXPECT_GT(f.lines, 1000);
    EXPECT_EQ(f.zero, 0);
  }
}

TEST_F(PlystackRun, NoCutLineOfNoLength)
{
  quillon::test::writeBlocksStl(folder / "frame.stl", {{0, 0, 0, 120, 10, 12},
                                                      {0, 80, 0, 120, 90, 12},
                                                      {0, 10, 0, 10, 80, 12},
                                                      {110, 10, 0, 120, 80, 12},
                                                      {10, 10, 5.6, 110, 80, 6.4}});
  const TriangleSoup plates = platesOnStandoffs();
  quillon::test::writeStl(folder / "plates.stl", plates.points, plates.triangles);
  std::vector<Args> table = {{(folder / "frame.stl").string()},
                             {(folder / "plates.stl").string()},
                             {"--interlocked", (folder / "plates.stl").string()}};
  if (const std::string sh1 = scan("sh1.stl"); !sh1.empty()) table.push_back({"--radial", sh1});
  for (const Args& options : table) {
    SCOPED_TRACE(options.front() + " " + options.back());
    clearPlans();
    Args args = {"--units", "mm", "--size", "300", "--stock", "600,400,3", "--dxf", plan("plan.dxf")};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    int none = 0;
    for (const std::string& name : filesIn(plans()))
      for (const auto& line : kerfwork::test::read_dxf(readText(plan(name))).lines)
        none += line.layer == "tool_path" && line.from == line.to;
    EXPECT_GT(filesIn(plans()).size(), 0u);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
  }
}

// The revolved pipe on its flange, interlocked in either layout: a slice that
// grazes the bore cuts a lens 2.24 mm long and a millionth of a mm wide,
// which the notching cut off the part's outline as a hole of its own; drawn,
// it is a loop of two points, a slit cut out and back. No cut loop encloses
// no area: it has three points or more and is wider on average (twice its
// area over its length round) than the plans' last digits.
TEST_F(PlystackRun, NoCutLoopEnclosesNoArea)
{
  TriangleSoup mesh;
  mesh.revolve({{19, 0}, {40, 0}, {40, 3}, {20, 3}, {20, 80}, {19, 80}}, 96, {0, 0, 0});
  quillon::test::writeStl(folder / "flange.stl", mesh.points, mesh.triangles);
  for (const Args& layout : {Args{}, Args{"--", "-layout_algorithm", "advanced"}}) {
    SCOPED_TRACE(layout.empty() ? "default" : "advanced");
    clearPlans();
    Args args = {"--units", "mm", "--size", "300", "--stock", "600,400,3", "--interlocked", "--dxf", plan("plan.dxf"),
                 (folder / "flange.stl").string()};
    args.insert(args.end(), layout.begin(), layout.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    int empty = 0;
    for (const std::string& name : filesIn(plans()))
      for (const auto& loop : cutLoops(plans() / name)) {
        double round = 0;
        for (std::size_t i = 0; i < loop.size(); ++i) round += kerfwork::length(loop[(i + 1) % loop.size()] - loop[i]);
        empty += loop.size() < 3 || 2 * std::abs(outlines::signedArea(loop)) <= 2e-6 * round;
      }
    EXPECT_GT(filesIn(plans()).size(), 0u);
    EXPECT_EQ(empty, 0);
  }
}

// The motor scan, repaired, in stacked layers of 4 mm: thin slivers of its
// sections are narrower than the plans' point spacing. Thinned as every
// outline is, they were drawn as slits cut out and back, wound the other way,
// with LINEs of no length; each loop keeps its points where thinning would
// flatten it.
TEST_F(PlystackRun, ThinningLeavesNoLoopFlattenedToASlit)
{
  const fs::path mesh = "/usr/share/opencascade/data/stl/motor.stl";
  if (!fs::is_regular_file(mesh)) GTEST_SKIP() << "no " << mesh;
  const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,4", "--repair", "--dxf",
                         plan("plan.dxf"), mesh.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
  EXPECT_EQ(wronglyWound(plans()), 0);
  int still = 0;
  for (const std::string& name : filesIn(plans())) {
    const kerfwork::test::dxf_drawing drawing = kerfwork::test::read_dxf(readText(plan(name)));
    EXPECT_EQ(quillon::test::outlineTurnBack(drawing), "") << name;
    for (const auto& line : drawing.lines) still += line.layer == "tool_path" && line.from == line.to;
  }
  EXPECT_EQ(still, 0);
}

// The motor scan, as read (open, with non-manifold edges), interlocked and
// radial on 3 mm stock: a section's sliver hole whose tip lies on the
// outline drew a loop that the outline's cut met at that point, and
// thinning drew an outline across a speck of a hole lying a hair inside it.
// Every loop of every plan closes, meets no other and is wound as its
// nesting says.
TEST_F(PlystackRun, HolesOfTheMotorScanMeetNoOutline)
{
  const fs::path mesh = "/usr/share/opencascade/data/stl/motor.stl";
  if (!fs::is_regular_file(mesh)) GTEST_SKIP() << "no " << mesh;
  expectSoundPlans(*this, mesh, {"--radial", "--interlocked"});
}

// Perforated panels of scans on 3 mm stock: a dash through the outline that
// would cut a piece off the panel, alone or with a bend notch or a dash kept
// before it, is left out, and so is a puzzle's bend notch (two beside a
// narrow neck of the panel sever it) unless shortened it cuts nothing off:
// no panel is split by its perforation, and the plans hold one outline per
// part; and a dash the notches leave outside the panel is not cut as a hole
// beside it.
TEST_F(PlystackRun, PerforationsCutNoPieceOffTheirPanel)
{
  const fs::path data = "/usr/share/opencascade/data/stl";
  const struct {
    const char *mesh, *kind;
  } table[] = {{"head.stl", "rivet"}, {"TR12J_OCC.stl", "rivet"}, {"head.stl", "puzzle"}, {"TR12J_OCC.stl", "puzzle"}};
  for (const auto& [mesh, kind] : table) {
    SCOPED_TRACE(std::string(mesh) + " " + kind);
    if (!fs::is_regular_file(data / mesh)) GTEST_SKIP() << "no " << data / mesh;
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "300", "--stock", "600,400,3", "--panels", "--joinery", kind,
                           "--perforate", "--dxf", plan("plan.dxf"), (data / mesh).string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("joinery split part"), std::string::npos) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("parts ([0-9]+), sheets"))) << r.out;
    // A part larger than the stock is left off the sheets, and said so.
    std::size_t outlines = 0, off = 0;
    if (std::smatch k; std::regex_search(r.err, k, std::regex("plystack: ([0-9]+) of [0-9]+ parts? (are|is) left off")))
      off = std::stoul(k[1]);
    for (const std::string& name : filesIn(plans())) {
      const OuterLoops outer =
        outerCutLoops(kerfwork::test::read_dxf(readText(plan(name))), 600 / 25.4, 400 / 25.4);
      outlines += outer.labelled + outer.unlabelled;
    }
    EXPECT_EQ(outlines + off, std::stoul(m[1]));
    EXPECT_EQ(wronglyWound(plans()), 0);
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
  }
}

// Perforated folds of the torus on 3 mm stock: a fold's dash that ends a hair
// inside the outline (beside a tab's flap, a puzzle's knob) leaves a web the
// kerf cuts through. A dash keeps a web as wide as the stock to the outline,
// shortened or left out; the tab's own slots keep their whole flap.
TEST_F(PlystackRun, PerforationDashesLeaveTheOutlineAWebThatHolds)
{
  const struct {
    const char* kind;
    double web;
  } table[] = {{"tab", 1.5875}, {"puzzle", 3.0}};
  for (const auto& [kind, web] : table) {
    SCOPED_TRACE(kind);
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "200", "--stock", "600,400,3", "--panels", "--joinery", kind,
                           "--perforate", "--dxf", plan("plan.dxf"), torus.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(thinnestWeb(plans()) * 25.4, web - 1e-3);
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
  }
}

// Tab joints: the female flap is 1/16 in deep. A slot centred on the edge
// line leaves it a web of the flap's depth less half the stock, a hair on
// 3 mm stock that the cutter splits; it stays there only where the web is at
// least the stock's thickness, else it lies inside and the web is the whole
// flap.
TEST_F(PlystackRun, TabSlotsLeaveTheFlapAWebThatHolds)
{
  for (const double stock : {3.0, 3.1, 2.0, 1.0}) {
    SCOPED_TRACE(stock);
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "200", "--stock", "600,400," + std::to_string(stock), "--panels",
                           "--joinery", "tab", "--dxf", plan("plan.dxf"), torus.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(thinnestWeb(plans()) * 25.4, std::min(1.5875, stock) - 1e-3);
  }
}

// The torus at 120 mm on 3 mm stock unfolds into panels of short edges
// meeting at sharp corners: a tab slot beside a flap hardly wider than
// itself, or ending by the next edge's outline or slot, left webs of 0.27 mm
// and cut into the outline. Every slot keeps min(flap depth, stock) =
// 1.5875 mm to its part's outline and to the part's other holes, narrowed
// along its edge where it must; the few joints that cannot keep it are left
// straight and named (an error under --strict).
TEST_F(PlystackRun, TabSlotsKeepTheirWebBesideShortEdgesAndCorners)
{
  const Args args = {"--units", "mm", "--size", "120", "--stock", "600,400,3", "--panels", "--joinery", "tab",
                     torus.string()};
  Args plotted = {"--dxf", plan("plan.dxf")};
  plotted.insert(plotted.end(), args.begin(), args.end());
  const Outcome r = run(plotted);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(thinnestWeb(plans(), true) * 25.4, 1.5875 - 1e-3);
  EXPECT_EQ(r.err.find("A joinery hole intersects"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("The part border intersects itself"), std::string::npos) << r.err;
  const std::regex straight("plystack: part [0-9]+: edge \\([^)]*\\)-\\([^)]*\\) on sheet 1 too small for joinery\n");
  const auto lines = std::distance(std::sregex_iterator(r.err.begin(), r.err.end(), straight), std::sregex_iterator());
  EXPECT_GT(lines, 0) << r.err;
  EXPECT_LE(lines, 8) << r.err;  // both halves of at most four of the torus's 126 joints
  Args strict = {"--strict"};
  strict.insert(strict.end(), args.begin(), args.end());
  EXPECT_EQ(run(strict).status, 1);
}

// The other kinds whose slots lie beside their edge keep the tab's web,
// min(flap depth 1.5875 mm, stock), to their part's outline and other holes:
// on the torus at 200 mm on 3 mm stock multitab slots lay 1.5 mm inside their
// straight edge (1.23 mm by a corner), tongue slots 0.45 of a shallow joint
// (0.71 mm) and lace holes 0.66 mm from it.
TEST_F(PlystackRun, SlotsAndLaceHolesOfEveryKindKeepTheTabsWeb)
{
  for (const char* kind : {"multitab", "tongue", "laced"}) {
    SCOPED_TRACE(kind);
    clearPlans();
    const Outcome r = run({"--units", "mm", "--size", "200", "--stock", "600,400,3", "--panels", "--joinery", kind,
                           "--dxf", plan("plan.dxf"), torus.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(thinnestWeb(plans(), true) * 25.4, 1.5875 - 1e-3);
    EXPECT_EQ(cutProblems(plans(), 600 / 25.4, 400 / 25.4, 0), "");
    EXPECT_EQ(r.err.find("A joinery hole intersects"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("The part border intersects itself"), std::string::npos) << r.err;
  }
}

// Rivet joints keep their specified shape, sized by the joint search and the
// hole radius, not by the stock: on 3 mm stock every hole of the torus's
// panels lay 0.28-0.66 mm from its tab's edge, and nothing said so. The run
// says it once, with the kind, the thinnest web, as the plan read back
// measures it, and the stock, and what to change; --strict fails it. On stock
// thinner than the web, and for tab joints, whose slots keep their web,
// nothing is said.
TEST_F(PlystackRun, RivetJointsSayOnceWhenTheirHolesLeaveAWebThinnerThanTheStock)
{
  const auto runRivets = [&](const std::string& stock, const char* kind, bool strict) {
    clearPlans();
    Args args = {"--units", "mm", "--size", "200", "--stock", "600,400," + stock, "--panels", "--joinery", kind,
                 "--dxf", plan("plan.dxf"), torus.string()};
    if (strict) args.insert(args.begin(), "--strict");
    return run(args);
  };
  const Outcome r = runRivets("3", "rivet", false);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::regex said("plystack: rivet joints leave a web of ([0-9.]+) mm beside their holes, thinner than the 3 mm "
                        "stock, which the holes may break through; another --joinery kind leaves more\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.err, m, said)) << r.err;
  const std::size_t after = std::size_t(m.position(0) + m.length(0));
  EXPECT_EQ(r.err.find("joints leave a web", after), std::string::npos) << r.err;  // once
  const double web = thinnestWeb(plans(), true) * 25.4;
  EXPECT_LT(web, 3);
  EXPECT_NEAR(std::stod(m[1]), web, 0.001);
  EXPECT_EQ(runRivets("3", "rivet", true).status, 1);
  const Outcome thin = runRivets("0.5", "rivet", true);
  EXPECT_EQ(thin.err.find("joints leave a web"), std::string::npos) << thin.err;
  EXPECT_GT(thinnestWeb(plans(), true) * 25.4, 0.5);
  // The advice, followed, leaves more: every other kind with holes or slots
  // keeps a thicker web on the same panels, and says nothing.
  for (const char* other : {"tab", "multitab", "tongue", "laced"}) {
    SCOPED_TRACE(other);
    const Outcome o = runRivets("3", other, false);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("joints leave a web"), std::string::npos) << o.err;
    EXPECT_GT(thinnestWeb(plans(), true) * 25.4, web);
  }
}

// A film 0.02 mm thick over a body, a CAD export's sheet of foil: its
// cross-sections were cut as parts 273 mm long and 0.03-0.05 mm wide, which
// no cutter makes, and counted in the summary. A part no disc as wide as the
// kerf, the tool or a quarter of the stock (0.75 mm) fits in is dropped, as
// crumbs are, and the engine's log counts them. The oracle is each cut loop
// of the plans read back: its mean width (twice its area over its length
// round) and how many loops the plans cut.
TEST_F(PlystackRun, PartsNarrowerThanACutterMakesAreDroppedAndCounted)
{
  const fs::path film = folder / "film.stl";
  quillon::test::writeBlocksStl(film, {{0, 0, 0, 100, 80, 50}, {0, 0, 51, 100, 80, 51.02}});
  const struct {
    const char* construction;
    const char* axis;
  } runs[] = {{"--interlocked", "z"}, {"--radial", "x"}, {"--stacked", "x"}};
  for (const auto& [construction, axis] : runs) {
    SCOPED_TRACE(std::string(construction) + " " + axis);
    clearPlans();
    const Outcome r = run({"--verbose", "--units", "mm", "--size", "273", "--stock", "600,400,3", construction,
                           "--axis", axis, "--dxf", plan("plan.dxf"), film.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t outlines = 0;
    double narrowest = 1e300;
    for (const std::string& name : filesIn(plans())) {
      if (fs::path(name).extension() != ".dxf") continue;
      for (const auto& loop : cutLoops(plans() / name)) {
        const double area = outlines::signedArea(loop);
        if (area <= 0) continue;
        double round = 0;
        for (std::size_t i = 0; i < loop.size(); ++i) round += kerfwork::length(loop[(i + 1) % loop.size()] - loop[i]);
        narrowest = std::min(narrowest, 2 * area / round * 25.4);
        ++outlines;
      }
    }
    EXPECT_GT(narrowest, 0.75);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("parts ([0-9]+),"))) << r.out;
    EXPECT_EQ(std::stoul(m[1]), outlines) << r.out;
    EXPECT_TRUE(std::regex_search(r.err, std::regex("DROPPED [1-9][0-9]* PIECES narrower than 0.029528\n"))) << r.err;
  }
}

// A slab with an octagonal pin of radius 0.5 mm standing beside it: each
// layer's section of the pin is a piece of 0.707 mm2, above the floor of a
// crumb on 3 mm stock ((3/4)^2 = 0.5625 mm2), but its sides are shorter than
// the plans' point spacing, so most layers cut it as the square through
// every other corner, under 0.5 mm2: a crumb as cut, which no plan holds
// (layers that keep more of its points cut more, and keep it). The oracle is
// the shoelace area of every loop read back from the plans.
TEST_F(PlystackRun, PiecesThatThePlansCutBelowTheFloorAreDropped)
{
  TriangleSoup mesh;
  std::vector<quillon::test::StlPoint> c;
  for (int i = 0; i < 8; ++i) c.push_back({i & 4 ? 300.0 : 0.0, i & 2 ? 100.0 : 0.0, i & 1 ? 30.0 : 0.0});
  for (const auto& q : std::vector<std::array<int, 4>>{{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6},
                                                       {0, 2, 6, 4}, {1, 5, 7, 3}}) {
    mesh.triangle(c[q[0]], c[q[1]], c[q[2]]);
    mesh.triangle(c[q[0]], c[q[2]], c[q[3]]);
  }
  const auto corner = [](int k, double z) {
    return quillon::test::StlPoint{150 + 0.5 * std::cos(M_PI * k / 4), 110 + 0.5 * std::sin(M_PI * k / 4), z};
  };
  for (int k = 0; k < 8; ++k) {
    mesh.triangle(corner(k, 0), corner(k + 1, 0), corner(k + 1, 30));
    mesh.triangle(corner(k, 0), corner(k + 1, 30), corner(k, 30));
    mesh.triangle({150, 110, 0}, corner(k + 1, 0), corner(k, 0));
    mesh.triangle({150, 110, 30}, corner(k, 30), corner(k + 1, 30));
  }
  const fs::path stl = folder / "pin.stl";
  quillon::test::writeStl(stl, mesh.points, mesh.triangles);
  for (const char* layout : {"simple", "advanced"}) {
    SCOPED_TRACE(layout);
    clearPlans();
    const Outcome r = run({"--verbose", "--units", "mm", "--size", "300", "--stock", "600,400,3", "--dxf",
                           plan("plan.dxf"), stl.string(), "--", "-layout_algorithm", layout});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t outlines = 0;
    double least = 1e300;
    for (const std::string& name : filesIn(plans())) {
      if (fs::path(name).extension() != ".dxf") continue;
      for (const auto& loop : cutLoops(plans() / name)) {
        const double area = outlines::signedArea(loop) * 25.4 * 25.4;
        if (area <= 0) continue;  // a biscuit's slot
        least = std::min(least, area);
        ++outlines;
      }
    }
    EXPECT_LT(outlines, 20u);
    EXPECT_GT(least, 0.5625);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("DROPPED [1-9][0-9]* PIECES with area < 0.000872\n"))) << r.err;
  }
}

// The head scan split into pieces that fit small stock: where a slot's
// relief for the tool leaves the next biscuit between the same parts no room,
// that biscuit is left out, and the run counts and names them once (an error
// under --strict). The oracle is the same run without the tool: it cuts two
// more slots (one in each part) for each biscuit left out, or fewer, as
// slots placed without relief may take another's room.
TEST_F(PlystackRun, BiscuitsTheToolsReliefCrowdsOutAreCountedAndNamed)
{
  const fs::path mesh = "/usr/share/opencascade/data/stl/head.stl";
  if (!fs::is_regular_file(mesh)) GTEST_SKIP() << "no " << mesh;
  const auto cut = [&](const Args& tool) {
    clearPlans();
    Args args = {"--units", "mm", "--size", "300", "--stock", "70,70,4", "--dxf", plan("plan.dxf")};
    args.insert(args.end(), tool.begin(), tool.end());
    args.push_back(mesh.string());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return std::make_pair(r.err, slotLoops(plans()));
  };
  const auto [plainErr, plain] = cut({});
  const auto [toolErr, tool] = cut({"--tool", "1"});
  EXPECT_EQ(plainErr.find("tool's relief"), std::string::npos) << plainErr;
  const std::string line =
    "plystack: 4 biscuits are left out where the tool's relief leaves them no room: between 5-1:8 and 6-1:16 (2), "
    "5-1:19 and 6-1:17, 14-1:17 and 15-1:18\n";
  const std::size_t at = toolErr.find(line);
  EXPECT_NE(at, std::string::npos) << toolErr;
  EXPECT_EQ(toolErr.find("tool's relief", at + line.size()), std::string::npos) << toolErr;
  EXPECT_GT(plain, tool);
  EXPECT_LE(plain - tool, 2 * 4);
  EXPECT_EQ(run({"--strict", "--units", "mm", "--size", "300", "--stock", "70,70,4", "--tool", "1", mesh.string()}).status,
            1);
}

TEST_F(PlystackRun, ADamagedDocumentOpensWithWhatItHoldsAndNamesWhatIsMissing)
{
  // A saved document in which the type name of the sheet-layout records was
  // changed: the reader skips them, the rest of the document is whole.
  const fs::path document = folder / "damaged.plyk";
  fs::copy_file(quillon::test::sourceDir() / "docmodel/alg/tests/data/unknown-packet-type-fab-layout.qdoc", document);
  const std::string named =
      "plystack: document error: the document holds no sheet layout, so the sheet layout cannot be computed\n";

  Outcome r = run({document.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::regex_match(r.out, std::regex("slices [1-9][0-9]*, parts [1-9][0-9]*, sheets 0\n"))) << r.out;
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;

  r = run({"--strict", document.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(named), std::string::npos) << r.err;

  r = run({"--pdf", plan("plan.pdf").string(), document.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("plystack: no sheets to print\n"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(plan("plan.pdf")));

  // The document keeps its own settings; a missing one cannot be read.
  r = run({"--stock", "16,12,1", document.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("plystack: --stock sets up the pipeline of a mesh"), std::string::npos) << r.err;
  r = run({(folder / "missing.plyk").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("plystack: cannot read document '"), std::string::npos) << r.err;
}

// The last word on every plan: engine options that put a number that is not
// finite into the printing (its scale, the stock) make each plan a file
// that cannot be written, none is left, and the run fails.
// No output is written over the file the run reads, by its name or another.
TEST_F(PlystackRun, AnOutputThatIsTheInputIsRefusedAndTheInputKept)
{
  const std::string before = readText(torus);
  fs::create_symlink(torus, folder / "link.stl");
  for (const char* option : {"--stl", "--model-stl", "--obj", "--dxf", "--eps", "--pdf", "--model-obj"})
    for (const fs::path& name : {torus, folder / "link.stl", folder / "." / "torus.stl"}) {
      SCOPED_TRACE(std::string(option) + " " + name.string());
      const Outcome r = run({option, name.string(), torus.string()});
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "plystack: " + std::string(option) + " '" + name.string() + "' is the file the run reads ('" +
                         torus.string() + "'), which it would write over; choose another name\n");
    }
  EXPECT_EQ(readText(torus), before);
}

// Runs that make nothing to cut say why, in the command line's words, and
// write neither a plan nor an export (no empty STL, no OBJ of a comment).
TEST_F(PlystackRun, ARunThatMakesNothingSaysWhyAndWritesNothing)
{
  const std::string none = "slices 0, parts 0, sheets 0\n";
  const struct {
    Args args;
    int status;
    std::string out, why;
  } cases[] = {
      // The torus is 2 in tall: no layer of thicker stock falls within it.
      {{"--stock", "16,12,5"}, 1, none,
       "no slice falls within the model, 2 in along the slice normal, with stock 5 in thick: thinner stock or a "
       "larger --size gives slices"},
      {{"--stock", "16,12,1e308"}, 1, none,
       "no slice falls within the model, 2 in along the slice normal, with stock 1e+308 in thick: thinner stock or a "
       "larger --size gives slices"},
      // The kerf cuts away every piece narrower than itself.
      {{"--kerf", "1e308"}, 1, "slices 13, parts 0, sheets 0\n",
       "the 13 slices leave no part: every piece is narrower than 1e+308 in (the kerf) or a crumb of the stock, "
       "which no cutter makes; a smaller --kerf or a larger --size keeps them"},
      // Sizes a mesh of single-precision points cannot take.
      {{"--size", "5e-324"}, 2, "",
       "--size 4.94066e-324 in makes the model too small to cut: scaled to it, every point falls on one; a larger "
       "--size keeps it"},
      {{"--size", "1e300"}, 2, "",
       "--size 1e+300 in places the model's points beyond what a mesh holds (a coordinate of 5e+299 in, past single "
       "precision); a smaller --size keeps them"},
      {{"--interlocked", "--spacing", "10"}, 1, none,
       "a spacing of 10 in across the model's 2 in places no slice in the first family; a spacing below 4 in "
       "places one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    clearPlans();
    Args args = c.args;
    for (const auto& [option, name] : {std::pair{"--dxf", "p.dxf"}, {"--pdf", "p.pdf"}, {"--stl", "s.stl"},
                                        {"--obj", "o.obj"}, {"--model-obj", "m.obj"}, {"--model-stl", "m.stl"}})
      args.insert(args.end(), {option, plan(name).string()});
    const Outcome r = runTorus(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find("plystack: " + c.why + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("document"), std::string::npos) << r.err;
    if (c.status == 1) {
      EXPECT_NE(r.err.find("plystack: no sheets to print\n"), std::string::npos) << r.err;
      for (const char* name : {"s.stl", "o.obj"})
        EXPECT_NE(r.err.find("plystack: nothing to export to '" + plan(name).string() + "': the run made no parts\n"),
                  std::string::npos)
          << r.err;
    }
    // The model itself is still exported at its size.
    for (const std::string& name : filesIn(plans())) EXPECT_EQ(name[0], 'm') << name;
  }

  // A PDF page is at most 200 inches on a side: larger stock is said so, and
  // the other plans are written.
  clearPlans();
  const Outcome r = runTorus({"--units", "mm", "--stock", "6000,4000,3", "--pdf", plan("p.pdf").string(), "--dxf",
                              plan("p.dxf").string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("plystack: cannot write '" + plan("p.pdf").string() +
                       "': a PDF page is at most 5080 mm on a side (14400 points), and the stock is 6000 x 4000 mm; "
                       "--dxf and --eps take any size\n"),
            std::string::npos)
    << r.err;
  EXPECT_EQ(filesIn(plans()), std::set<std::string>{"p.dxf"});

  // Stock too large to draw in any format.
  clearPlans();
  const Outcome huge =
    runTorus({"--stock", "1e308,12,0.155", "--eps", plan("p.eps").string(), "--dxf", plan("p.dxf").string()});
  EXPECT_EQ(huge.status, 1) << huge.err;
  for (const char* name : {"p.eps", "p.dxf"})
    EXPECT_NE(huge.err.find("plystack: cannot write '" + plan(name).string() +
                            "': the stock, 1e+308 x 12 in, is too large to draw: its sides in points (72 an inch) are "
                            "past the largest number; use smaller stock\n"),
              std::string::npos)
      << huge.err;
  EXPECT_TRUE(filesIn(plans()).empty());
}

TEST_F(PlystackRun, APlanWithANumberThatIsNotFiniteIsNeverWritten)
{
  // An engine option that is not a finite number is refused as the command
  // line's own are.
  for (const char* value : {"nan", "inf", "-inf", "1e999"}) {
    const Outcome r = run({torus.string(), "--", "-stock_width", value});
    EXPECT_EQ(r.status, 2) << value;
    EXPECT_NE(r.err.find(std::string("float expected for argument of '-stock_width', got '") + value + "'"),
              std::string::npos)
      << r.err;
  }
  // A finite one can still overflow on the way to the plan: the writers
  // refuse the coordinate rather than print it.
  for (const char* option : {"-unit_conversion", "-stock_width"}) {
    SCOPED_TRACE(option);
    clearPlans();
    const Outcome r = run({"--eps", plan("p.eps").string(), "--dxf", plan("p.dxf").string(), "--pdf",
                           plan("p.pdf").string(), torus.string(), "--", option, "1e308"});
    EXPECT_EQ(r.status, 1) << r.err;
    // The stock's sides in points are past the largest number: said so.
    for (const char* name : {"p.eps", "p.dxf", "p.pdf"})
      EXPECT_NE(r.err.find("plystack: cannot write '" + plan(name).string() + "': the stock, "), std::string::npos)
        << r.err;
    EXPECT_TRUE(filesIn(plans()).empty());
  }
}

// A plan that cannot be written says why, in every format: a part that the
// plotters refuse (a panel's holding gaps of no length, which a cut cannot
// be broken into) by its name, its sheet and the check it failed; a file
// that cannot be made by its name.
TEST_F(PlystackRun, APlanThatCannotBeWrittenSaysWhy)
{
  const Outcome refused = run({"--panels", "--eps", plan("p.eps").string(), "--dxf", plan("p.dxf").string(), "--pdf",
                               plan("p.pdf").string(), torus.string(), "--", "-gap_size", "-1"});
  EXPECT_EQ(refused.status, 1) << refused.err;
  for (const char* name : {"p.eps", "p.dxf", "p.pdf"}) {
    const std::regex why("plystack: cannot write '" + plan(name).string() +
                         "': part [0-9]+ on sheet [0-9]+: an internal check failed \\(gap > 0 && spacing >= 0\\); ");
    EXPECT_TRUE(std::regex_search(refused.err, why)) << refused.err;
  }
  const fs::path missing = plans() / "missing";
  const Outcome unmade = runTorus({"--eps", (missing / "p.eps").string(), "--dxf", (missing / "p.zip").string(),
                                   "--pdf", (missing / "p.pdf").string()});
  EXPECT_EQ(unmade.status, 1) << unmade.err;
  for (const std::string& line : {"'" + (missing / "p.eps").string() + "': cannot open the page file " +
                                   (missing / "p-0.eps").string() + "\n",
                                 "'" + (missing / "p.zip").string() + "': cannot create the archive " +
                                   (missing / "p.zip").string() + "\n",
                                 "'" + (missing / "p.pdf").string() + "': cannot save the file " +
                                   (missing / "p.pdf").string() + " (libharu reported an error: HPDF error("})
    EXPECT_NE(unmade.err.find("plystack: cannot write " + line), std::string::npos) << unmade.err;
}

}  // namespace
