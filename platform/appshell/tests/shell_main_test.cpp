#include "platform/appshell/shell_main.h"

#include "testing/mesh_files.h"
#include "testing/plan_checks.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out, err;
};

Outcome runShell(std::vector<std::string> args)
{
  args.insert(args.begin(), "plystack");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int code = voQUI::run(int(args.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

TEST(Shell, VersionNamesTheProduct)
{
  Outcome r = runShell({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "Project Quillon 1.2.0\n");
  EXPECT_EQ(r.err, "");
}

TEST(Shell, HelpGoesToStandardOutput)
{
  Outcome r = runShell({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Usage: plystack"), std::string::npos);
}

TEST(Shell, BadCommandLinesFailWithUsageOnStandardError)
{
  for (auto args : {std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{}}) {
    Outcome r = runShell(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: plystack"), std::string::npos);
  }
  EXPECT_NE(runShell({"--frobnicate"}).err.find("unknown option '--frobnicate'"), std::string::npos);
}

TEST(Shell, WrongCommandLinesAreRefusedBeforeAnythingRuns)
{
  const std::vector<std::vector<std::string>> table = {
    {"--units", "yd", "m.stl"},      {"--units"},                    {"--stock", "0,12,0.2", "m.stl"},
    {"--stock", "abc", "m.stl"},     {"--stock", "16,12", "m.stl"},  {"--stock", "16,12,1,", "m.stl"},
    {"--stock", "16,12,1,2", "m.stl"}, {"--kerf", "-1", "m.stl"},    {"--kerf", "1x", "m.stl"},
    {"--kerf", "nan", "m.stl"},      {"--eps", "", "m.stl"},         {"a.stl", "b.stl"},
    {"--interlocked", "--radial", "m.stl"}, {"--slices", "3", "m.stl"}, {"--radial", "--slices", "-3", "m.stl"},
    {"--interlocked", "--slices", "2,3,4", "m.stl"}, {"--radial", "--slices", "2.5", "m.stl"}, {"--axis", "w", "m.stl"},
    {"--size", "0", "m.stl"},        {"--scale", "-2", "m.stl"},     {"--size", "2", "--scale", "2", "m.stl"},
    {"--kerf", "0.01"},              {"notes.txt"},                  {"model"},
    {"--tool", "-1", "m.stl"},       {"--tool", "x", "m.stl"},       {"--interlocked", "--spacing", "0", "m.stl"},
    {"--spacing", "1", "m.stl"},     {"--interlocked", "--slices", "3", "--spacing", "1", "m.stl"},
    {"--radial", "--spacing", "1,2", "m.stl"}, {"--interlocked", "--spacing", "1,2,3", "m.stl"},
    {"--stock", "1,1,1", "--", "m.stl"},
    {"--panels", "--stacked", "m.stl"},     {"--panels", "--slices", "3", "m.stl"},
    {"--panels", "--joinery", "trivial", "m.stl"}, {"--joinery", "tab", "m.stl"},
    {"--panels", "--cost", "cheap", "m.stl"}, {"--symmetric", "m.stl"}, {"--interlocked", "--perforate", "m.stl"},
    {"--panels", "--stl", "p.stl", "m.stl"},
    {"--obj", "", "m.stl"},          {"--stl"},                      {"--material", "", "m.stl"},
    {"--model-obj", "", "m.stl"},    {"--model-stl", "", "m.stl"},
  };
  for (const auto& args : table) {
    Outcome r = runShell(args);
    EXPECT_EQ(r.code, 2) << args.front();
    EXPECT_EQ(r.err.rfind("plystack: ", 0), 0u) << r.err;
  }
  EXPECT_NE(runShell({"--stock", "abc", "m.stl"}).err.find("'abc'"), std::string::npos);
  EXPECT_NE(runShell({"notes.txt"}).err.find("notes.txt"), std::string::npos);
  EXPECT_NE(runShell({"--cost", "convexity", "m.stl"}).err.find("need --panels"), std::string::npos);
}

// Interlocked or radial slices closer than the stock is thick would stand in
// each other's wood: such a spacing is a command-line error naming the least
// that works, in the run's unit (the stock given, or a new document's 0.155
// inch); a spacing of the thickness itself is taken.
TEST(Shell, ASpacingBelowTheStockThicknessIsRefusedWithTheLeastThatWorks)
{
  const struct {
    std::vector<std::string> args;
    const char* expected;
  } refused[] = {
    {{"--units", "mm", "--stock", "600,400,4", "--interlocked", "--spacing", "0.031"},
     "plystack: a spacing of 0.031 mm is below the stock thickness (4 mm): neighbouring slices would stand in each "
     "other's wood; a spacing of at least 4 mm keeps them apart\n"},
    {{"--interlocked", "--spacing", "1,0.1"}, "a spacing of 0.1 in is below the stock thickness (0.155 in)"},
    {{"--units", "mm", "--radial", "--spacing", "3.9"}, "a spacing of at least 3.937 mm keeps them apart"},
    {{"--units", "cm", "--stock", "60,40,0.4", "--radial", "--spacing", "0.39"}, "at least 0.4 cm"},
    // A kerf wider than half the stock is refused the same way, in the run's unit.
    {{"--units", "mm", "--stock", "600,400,4", "--interlocked", "--kerf", "3"},
     "plystack: --kerf 3 mm is more than half the stock thickness 4 mm: notches are drawn the kerf narrower than the "
     "stock and at least half as wide as it, so they would be cut 5 mm wide; use a kerf of at most 2 mm or thicker "
     "stock\n"},
    {{"--radial", "--kerf", "0.1"}, "--kerf 0.1 in is more than half the stock thickness 0.155 in"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = c.args;
    args.push_back("m.stl");
    const Outcome r = runShell(args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // The one line says what fits; the usage text would bury it.
    EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nplystack: see plystack --help\n")) << r.err;
  }
  // A spacing of the stock's thickness, or above it, reaches the mesh file
  // (missing here: status 1).
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--units", "mm", "--stock", "600,400,4", "--interlocked", "--spacing", "4,9"},
        std::vector<std::string>{"--interlocked", "--spacing", "0.155"},
        std::vector<std::string>{"--stock", "40,30,0.5", "--radial", "--spacing", "0.5"}}) {
    std::vector<std::string> line = args;
    line.push_back("missing.stl");
    const Outcome r = runShell(line);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.err, "plystack: cannot read mesh file 'missing.stl'\n");
  }
}

using quillon::test::writeBlockStl;
using quillon::test::writeBoxStl;

// Engine keys that stand for options of the command line, and the joints'
// size, are held to what those options take, alone and together with the
// stock, before anything is computed; the values the options would take
// pass.
TEST(Shell, EngineOptionsAreRefusedWhatTheCommandLinesOwnOptionsRefuse)
{
  quillon::test::TempFolder folder;
  const fs::path block = folder.path() / "block.stl", eps = folder.path() / "plan.eps";
  writeBlockStl(block, 4, 2, 1);
  const struct {
    std::vector<std::string> options, engineOptions;
    const char* expected;  // empty: the run goes ahead
  } cases[] = {
    {{}, {"-kerf", "-1"}, "plystack: bad value '-1' for -kerf: --kerf takes a length of 0 or more\n"},
    {{}, {"-stock_depth", "0"}, "plystack: bad value '0' for -stock_depth: --stock takes lengths above 0\n"},
    {{}, {"-stock_depth", "-1"}, "plystack: bad value '-1' for -stock_depth: --stock takes lengths above 0\n"},
    {{}, {"-stock_width", "-40"}, "bad value '-40' for -stock_width"},
    {{}, {"-tool_diameter", "-0.1"}, "bad value '-0.1' for -tool_diameter: --tool takes a length of 0 or more"},
    // Together with the stock, in the run's unit: the engine's kerf, or the
    // command line's against the engine's thinner stock.
    {{"--interlocked", "--slices", "2,2", "--units", "mm", "--stock", "1000,800,12.7"}, {"-kerf", "7"},
     "plystack: -kerf 7 mm is more than half the stock thickness 12.7 mm: notches are drawn the kerf narrower than "
     "the stock and at least half as wide as it, so they would be cut 13.35 mm wide; use a kerf of at most 6.35 mm "
     "or thicker stock\n"},
    {{"--radial", "--slices", "2,3", "--kerf", "0.2"}, {"-stock_depth", "0.3"},
     "plystack: --kerf 0.2 in is more than half the stock thickness 0.3 in"},
    {{"--interlocked", "--slices", "2,2"}, {"-kerf", "0.3", "-stock_depth", "0.4"},
     "plystack: -kerf 0.3 in is more than half the stock thickness 0.4 in"},
    {{}, {"-kerf", "0"}, ""},
    {{"--interlocked", "--slices", "2,2", "--stock", "40,30,0.5"}, {"-kerf", "0.25"}, ""},
    // The joints' size is a length as the options' are.
    {{"--panels"}, {"-tick_radius", "-1"},
     "plystack: bad value '-1' for -tick_radius: -tick_radius takes a length of 0 or more\n"},
    {{"--panels"}, {"-tick_radius", "0"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    std::string named;
    for (const std::string& a : c.engineOptions) named += a + ' ';
    SCOPED_TRACE(named);
    if (std::find(args.begin(), args.end(), "--stock") == args.end()) args.insert(args.end(), {"--stock", "40,30,0.5"});
    args.insert(args.end(), {"--eps", eps.string(), block.string(), "--"});
    args.insert(args.end(), c.engineOptions.begin(), c.engineOptions.end());
    const Outcome r = runShell(args);
    if (*c.expected) {
      EXPECT_EQ(r.code, 2) << r.err;
      EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_FALSE(fs::exists(eps));
    } else {
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_TRUE(fs::is_regular_file(eps)) << r.err;
    }
    fs::remove(eps);
  }
}

TEST(Shell, UnreadableMeshesAndUnwritablePlansFailWithStatusOne)
{
  quillon::test::TempFolder folder;
  const fs::path empty = folder.path() / "empty.stl", box = folder.path() / "box.stl";
  std::ofstream{empty};
  writeBoxStl(box, 4);
  const std::vector<std::vector<std::string>> table = {
    {(folder.path() / "missing.stl").string()},
    {empty.string()},
    {"--eps", (folder.path() / "no" / "plan.eps").string(), box.string()},
  };
  for (const auto& args : table) {
    Outcome r = runShell(args);
    EXPECT_EQ(r.code, 1) << args.front();
    EXPECT_NE(r.err.find("plystack: "), std::string::npos) << r.err;
  }
  EXPECT_NE(runShell({(folder.path() / "missing.stl").string()}).err.find("missing.stl"), std::string::npos);
}

TEST(Shell, StackedRunOfABoxWritesThePlans)
{
  quillon::test::TempFolder folder;
  const fs::path box = folder.path() / "box.stl", eps = folder.path() / "plan.eps",
                 pdf = folder.path() / "plan.pdf";
  writeBoxStl(box, 4);
  Outcome r = runShell({"--stock", "40,30,1", "--kerf", "0.01", "--eps", eps.string(), "--pdf", pdf.string(),
                        box.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("slices 4, parts 4, sheets 1\n"), std::string::npos) << r.out;
  std::ifstream in(eps, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%!PS");
  EXPECT_TRUE(fs::is_regular_file(pdf));
}

TEST(Shell, TheModelKeepsItsFileSizeUnlessAskedOtherwise)
{
  quillon::test::TempFolder folder;
  const fs::path box = folder.path() / "box.stl";
  writeBoxStl(box, 4);
  const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
    {{}, "slices 4,"},
    {{"--size", "2"}, "slices 2,"},
    {{"--scale", "1.5"}, "slices 6,"},
    {{"--units", "mm", "--stock", "400,300,1"}, "slices 4,"},
  };
  for (auto [args, expected] : table) {
    if (args.empty() || args[0] != "--units") args.insert(args.end(), {"--stock", "40,30,1"});
    args.push_back(box.string());
    Outcome r = runShell(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind(expected, 0), 0u) << r.out;
  }
}

TEST(Shell, SlicesFollowTheConstructionTheAxisAndTheCounts)
{
  quillon::test::TempFolder folder;
  const fs::path block = folder.path() / "block.stl", eps = folder.path() / "plan.eps";
  writeBlockStl(block, 4, 2, 1);
  const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
    {{}, "slices 2,"},
    {{"--axis", "x"}, "slices 8,"},
    {{"--axis", "y"}, "slices 4,"},
    {{"--interlocked", "--slices", "3,2"}, "slices 5,"},
    {{"--interlocked", "--slices", "6"}, "slices 9,"},
    {{"--radial", "--slices", "5,6"}, "slices 11,"},
  };
  for (auto [args, expected] : table) {
    // Stacked slices are the stock's thickness apart; the counted families
    // on stock thin enough for their spacing.
    const bool counted = args.size() > 1 && args[1] == "--slices";
    args.insert(args.end(), {"--stock", counted ? "40,30,0.1" : "40,30,0.5", "--eps", eps.string(), block.string()});
    Outcome r = runShell(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind(expected, 0), 0u) << args.front() << ": " << r.out;
    EXPECT_TRUE(fs::is_regular_file(eps));
    fs::remove(eps);
  }
}

// Counts are turned into positions once the mesh is read: a parallel family
// whose slices would stand closer than the stock is thick is refused then,
// with the count that keeps them apart, and nothing is sliced; the turning
// family of a radial run is not parallel and is never refused so.
TEST(Shell, CountsThatPutSlicesInEachOthersWoodAreRefusedBeforeSlicing)
{
  quillon::test::TempFolder folder;
  const fs::path block = folder.path() / "block.stl", eps = folder.path() / "plan.eps";
  writeBlockStl(block, 4, 2, 1);
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
    {{"--interlocked", "--slices", "6"},
     "plystack: 3 slices of one family would be 0.3333 in apart, below the stock thickness (0.5 in): neighbouring "
     "slices would stand in each other's wood; at most 2 slices in that family keep them apart\n"},
    {{"--interlocked", "--slices", "2,5"}, "5 slices of one family would be 0.4 in apart"},
    {{"--radial", "--slices", "5,6"}, "5 slices of one family would be 0.2 in apart"},
    {{"--units", "mm", "--size", "100", "--stock", "600,400,4", "--interlocked", "--slices", "60"},
     "30 slices of one family would be 0.8333 mm apart, below the stock thickness (4 mm): neighbouring slices would "
     "stand in each other's wood; at most 6 slices in that family keep them apart"},
  };
  for (auto [args, expected] : refused) {
    if (std::find(args.begin(), args.end(), "--stock") == args.end()) args.insert(args.end(), {"--stock", "40,30,0.5"});
    args.insert(args.end(), {"--eps", eps.string(), block.string()});
    const Outcome r = runShell(args);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(expected), std::string::npos) << args.front() << ": " << r.err;
    EXPECT_FALSE(fs::exists(eps));
    // Nothing is sliced with no plan asked for either: the run still fails.
    args.erase(args.end() - 3, args.end() - 1);
    EXPECT_EQ(runShell(args).code, 1) << args.front();
  }
  // Slices the stock's thickness apart, and many turning slices, are cut.
  for (std::vector<std::string> args : {std::vector<std::string>{"--interlocked", "--slices", "2,2"},
                                        std::vector<std::string>{"--radial", "--slices", "2,40"}}) {
    args.insert(args.end(), {"--stock", "40,30,0.5", "--eps", eps.string(), block.string()});
    const Outcome r = runShell(args);
    EXPECT_EQ(r.code, 0) << args.front() << ": " << r.err;
    EXPECT_TRUE(fs::is_regular_file(eps));
    fs::remove(eps);
  }
}

TEST(Shell, AFamilyOfMoreSlicesThanTheBoundIsRefusedOnEveryRoadBeforeAnythingIsSliced)
{
  quillon::test::TempFolder folder;
  const fs::path block = folder.path() / "block.stl", eps = folder.path() / "plan.eps";
  writeBlockStl(block, 1, 1, 1);
  struct Case {
    std::vector<std::string> options, engineOptions;
    std::string expected;
  };
  const Case cases[] = {
    {{"--units", "mm", "--size", "300", "--stock", "600,400,0.001"}, {},
     "plystack: slicing error: too many slices: a spacing of 0.001 mm across 300 mm gives "},
    {{"--stock", "40,30,0.0000001"}, {},
     "plystack: slicing error: too many slices: a spacing of 1e-07 in across 1 in gives 10000000 slices"},
    {{"--stock", "40,30,1"}, {"-slice_depth", "0.00001"},
     "plystack: slicing error: too many slices: a spacing of 1e-05 in across 1 in gives 100000 slices"},
    {{"--stock", "40,30,1e-8", "--interlocked", "--spacing", "1e-8"}, {},
     "plystack: too many slices: a spacing of 1e-08 in across 1 in gives 100000000 slices, more than the 10000 "
     "one family may have; a spacing of at least 0.00011 in keeps within it\n"},
    {{"--stock", "40,30,1e-6", "--interlocked", "--spacing", "0.5,1e-6"}, {},
     "plystack: too many slices: a spacing of 1e-06 in across 1 in"},
    {{"--stock", "40,30,1e-8", "--radial", "--spacing", "1e-8"}, {},
     "plystack: too many slices: a spacing of 1e-08 in across 1 in"},
    {{"--interlocked", "--slices", "20000"}, {}, "plystack: too many slices: 20000 slices, more than the 10000"},
    {{"--radial", "--slices", "3,20000"}, {}, "plystack: too many slices: 20000 radial slices"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    std::string named;
    for (const std::string& a : args) named += a + ' ';
    SCOPED_TRACE(named);
    args.insert(args.end(), {"--eps", eps.string(), block.string()});
    if (!c.engineOptions.empty()) args.push_back("--");
    args.insert(args.end(), c.engineOptions.begin(), c.engineOptions.end());
    Outcome r = runShell(args);
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "slices 0, parts 0, sheets 0\n");
    EXPECT_NE(r.err.find("plystack: no sheets to print\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(fs::exists(eps));
  }
}

TEST(Shell, PipelineErrorsArePrintedAndFailOnlyAStrictRun)
{
  quillon::test::TempFolder folder;
  // Two towers side by side: their layers are joined to each other's by
  // biscuits, never to the other tower's.
  const fs::path towers = folder.path() / "towers.stl";
  quillon::test::writeBlocksStl(towers, {{0, 0, 0, 4, 1, 4}, {0, 2, 0, 4, 3, 4}});
  Outcome r = runShell({"--stock", "40,30,1", towers.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("plystack: parts fall into multiple connected components"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("sheets 1"), std::string::npos) << r.out;
  EXPECT_EQ(runShell({"--strict", "--stock", "40,30,1", towers.string()}).code, 1);
  const fs::path box = folder.path() / "box.stl";
  writeBoxStl(box, 4);
  EXPECT_EQ(runShell({"--strict", "--stock", "40,30,1", box.string()}).code, 0);
}

// How often `text` holds `part`.
int occurrences(const std::string& text, const std::string& part)
{
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The lines of `text` that hold `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part)
{
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) found.push_back(line);
  return found;
}

// The block [0, side]^3 without its face at x = side: a hole whose rim is
// four boundary edges, crossed by every slice.
void writeOpenBoxStl(const fs::path& path, double side)
{
  std::vector<quillon::test::StlPoint> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? side : 0, i & 2 ? side : 0, i & 4 ? side : 0});
  quillon::test::writeStl(path, v,
                          {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                           {0, 4, 2}, {2, 4, 6}});
}

// `count` unit cubes along the diagonal, each touching the next at one
// corner: count - 1 vertices where two cubes meet tip to tip.
void writeCubeChainStl(const fs::path& path, int count)
{
  std::vector<quillon::test::StlPoint> v;
  std::vector<std::vector<int>> t;
  for (int k = 0; k < count; ++k) {
    const int base = int(v.size());
    for (int i = 0; i < 8; ++i) v.push_back({k + double(i & 1), k + double((i >> 1) & 1), k + double((i >> 2) & 1)});
    for (std::vector<int> tri : std::vector<std::vector<int>>{{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6},
                                                              {0, 1, 4}, {1, 5, 4}, {2, 6, 3}, {3, 6, 7},
                                                              {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}}) {
      for (int& i : tri) i += base;
      t.push_back(tri);
    }
  }
  quillon::test::writeStl(path, v, t);
}

TEST(Shell, AnOpenMeshNamesItsHolesAndRunsWhenRepaired)
{
  quillon::test::TempFolder folder;
  const fs::path open = folder.path() / "open.stl", eps = folder.path() / "plan.eps";
  writeOpenBoxStl(open, 4);
  for (const char* construction : {"--stacked", "--interlocked", "--radial"}) {
    SCOPED_TRACE(construction);
    // Ten counted slices across the 4-inch box on stock thin enough for them.
    const std::string stock = std::string(construction) == "--stacked" ? "40,30,1" : "40,30,0.25";
    Outcome r = runShell({construction, "--stock", stock, "--eps", eps.string(), open.string()});
    EXPECT_EQ(r.code, 1);
    // The engine's own words stay; the shell says what they mean and what to do.
    EXPECT_NE(r.err.find("plystack: slicing error: lines_to_polygons: failed to pair up points"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("plystack: the mesh has 4 boundary edges (holes in its surface), so its cross-sections do "
                         "not close; --repair closes the holes\n"),
              std::string::npos)
        << r.err;
    r = runShell({construction, "--repair", "--stock", stock, "--eps", eps.string(), open.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("boundary edges"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("sheets 0"), std::string::npos) << r.out;
  }
}

TEST(Shell, MeshDefectsArePrintedOncePerKindWithTheirPlaces)
{
  quillon::test::TempFolder folder;
  const fs::path chain = folder.path() / "chain.stl";
  writeCubeChainStl(chain, 5);
  const std::string head = "plystack: " + chain.string() + ": a nonmanifold vertex, 4 in all, at (";
  Outcome r = runShell({"--stock", "40,30,0.5", chain.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> found = linesWith(r.err, "a nonmanifold vertex");
  ASSERT_EQ(found.size(), 1u) << r.err;
  EXPECT_EQ(found[0].rfind(head, 0), 0u) << found[0];
  EXPECT_EQ(occurrences(found[0], "), ("), 2) << found[0];  // three places
  EXPECT_NE(found[0].find(") and 1 more (--verbose lists every one)"), std::string::npos) << found[0];
  // The chain falls apart into its cubes: said once, by the shell.
  EXPECT_EQ(occurrences(r.err, "parts fall into multiple connected components"), 1) << r.err;

  r = runShell({"--verbose", "--stock", "40,30,0.5", chain.string()});
  found = linesWith(r.err, "a nonmanifold vertex");
  ASSERT_EQ(found.size(), 1u) << r.err;
  EXPECT_EQ(found[0].rfind(head, 0), 0u) << found[0];
  EXPECT_EQ(occurrences(found[0], "), ("), 3) << found[0];
  EXPECT_EQ(found[0].find("more"), std::string::npos) << found[0];
}

TEST(Shell, PartsSplitToFitTheStockAreCountedAndARefusedSplitSaysWhatToChange)
{
  quillon::test::TempFolder folder;
  const fs::path box = folder.path() / "box.stl", slab = folder.path() / "slab.stl", boxMm = folder.path() / "mm.stl";
  writeBoxStl(box, 4);
  writeBoxStl(boxMm, 100);
  writeBlockStl(slab, 4, 0.3, 1);
  // Every 4 x 4 slice split 2 x 2 on 3 x 3 stock.
  Outcome r = runShell({"--stock", "3,3,1", box.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("plystack: 4 parts were larger than the stock and were split into 16 pieces to fit it\n"),
            std::string::npos)
      << r.err;
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
    // The sheet less its 5 mm margins (0.406 in) is below the 1.01 in that a
    // 1 in connector and its clearance take across a cut.
    {{"--stock", "0.8,0.8,1", box.string()},
     "plystack: part '1' is larger than the stock and cannot be split to fit it: the stock's shorter side (0.8 in) "
     "is 0.604 in smaller than a split needs (1.4 in: the largest connector between pieces, 1.01 in with its "
     "clearance, and the sheet's margins); use larger stock, or smaller connectors (-- -max_connector_size)\n"},
    // The same in millimetres: the connector keeps its inch.
    {{"--units", "mm", "--stock", "20,20,25", boxMm.string()},
     "plystack: part '1' is larger than the stock and cannot be split to fit it: the stock's shorter side (20 mm) "
     "is 15.7 mm smaller than a split needs (35.7 mm: the largest connector between pieces, 25.7 mm with its "
     "clearance, and the sheet's margins); use larger stock, or smaller connectors (-- -max_connector_size)\n"},
    // 0.3 across: thinner than a connector.
    {{"--stock", "1.8,1.8,1", slab.string()},
     "plystack: part '1' is larger than the stock and cannot be split to fit it: across one side it is no wider "
     "than the largest connector between split pieces (1 in); use larger stock, or smaller connectors "
     "(-- -max_connector_size)\n"},
  };
  for (const auto& [args, expected] : refused) {
    r = runShell(args);
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    // The refused grid's counts (below 1 here) are never shown.
    EXPECT_EQ(r.err.find("refusing to chop"), std::string::npos) << r.err;
  }
}

TEST(Shell, PanelsLargerThanTheStockAreLeftOffTheSheetsAndReported)
{
  // The four 4 x 1 sides of the block cannot lie on 3 x 3 stock; its two
  // 1 x 1 ends can.
  quillon::test::TempFolder folder;
  const fs::path block = folder.path() / "block.stl", dxf = folder.path() / "plan.dxf";
  writeBlockStl(block, 4, 1, 1);
  Outcome r = runShell(
      {"--panels", "--stock", "3,3,0.1", "--dxf", dxf.string(), block.string(), "--", "-target_num_tours", "6"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "panels 6, parts 6, sheets 1\n");
  EXPECT_EQ(occurrences(r.err, ": part is larger than the material stock.\n"), 4) << r.err;
  // Every sheet's plan stays on its sheet.
  int plans = 0;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().extension() == ".dxf") {
      ++plans;
      EXPECT_EQ(quillon::test::dxfProblems(entry.path(), 3, 3), "");
    }
  EXPECT_EQ(plans, 1);
  EXPECT_EQ(runShell({"--strict", "--panels", "--stock", "3,3,0.1", "--dxf", dxf.string(), block.string(), "--",
                      "-target_num_tours", "6"})
                .code,
            1);
}

// The text of a file.
std::string readFile(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The smallest and largest coordinate of the lines starting with `tag`.
std::pair<double, double> coordinateRange(const std::string& text, const std::string& tag)
{
  std::pair<double, double> range{1e300, -1e300};
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(tag);
    if (at == std::string::npos) continue;
    std::istringstream values(line.substr(at + tag.size()));
    for (double v; values >> v;) range = {std::min(range.first, v), std::max(range.second, v)};
  }
  return range;
}

TEST(Shell, ExportsWriteTheSlicesWithTheirMaterialAndTheModelAtItsSize)
{
  quillon::test::TempFolder folder;
  const fs::path box = folder.path() / "box.stl", out = folder.path();
  writeBoxStl(box, 4);
  Outcome r = runShell({"--stock", "40,30,1", "--material", "Plywood", "--obj", (out / "slices.zip").string(), "--stl",
                        (out / "slices.stl").string(), "--model-obj", (out / "model.obj").string(), "--model-stl",
                        (out / "model.stl").string(), box.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string entries;
  if (std::FILE* p = ::popen(("unzip -Z1 '" + (out / "slices.zip").string() + "' 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) entries += buffer;
    ::pclose(p);
  }
  EXPECT_EQ(entries, "slices.obj\nslices.mtl\nPlywoodSurface.png\nPlywoodSide.png\n");
  const std::string stl = readFile(out / "slices.stl");
  int solids = 0;
  for (auto at = stl.find("solid Slice"); at != std::string::npos; at = stl.find("solid Slice", at + 1)) ++solids;
  EXPECT_EQ(solids, 4);
  // The 4-inch box, centred: 2 inches either way, 50.8 mm in the model STL.
  const auto obj = coordinateRange(readFile(out / "model.obj"), "v ");
  EXPECT_NEAR(obj.first, -2, 1e-5);
  EXPECT_NEAR(obj.second, 2, 1e-5);
  const auto mm = coordinateRange(readFile(out / "model.stl"), "vertex ");
  EXPECT_NEAR(mm.first, -50.8, 1e-4);
  EXPECT_NEAR(mm.second, 50.8, 1e-4);
  // A .zip name gives an archive of the same model, as for the other exports.
  r = runShell({"--stock", "40,30,1", "--model-obj", (out / "model.zip").string(), box.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(quillon::test::zipEntries(out / "model.zip"), "model.obj\n");
  const auto [member, status] = quillon::test::runCommand("unzip -p " + quillon::test::shellQuoted((out / "model.zip").string()));
  EXPECT_EQ(member, readFile(out / "model.obj"));
}

TEST(Shell, AnUnknownMaterialIsRefusedAndAnUnwritableExportFails)
{
  quillon::test::TempFolder folder;
  const fs::path box = folder.path() / "box.stl";
  writeBoxStl(box, 4);
  Outcome r = runShell({"--material", "Balsa", "--obj", (folder.path() / "a.obj").string(), box.string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("plystack: unknown material 'Balsa'; the materials are Cardboard Plastic Plywood"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(folder.path() / "a.obj"));
  for (const char* option : {"--obj", "--stl", "--model-obj", "--model-stl"}) {
    const std::string target = (folder.path() / "no" / "m.stl").string();
    r = runShell({"--stock", "40,30,1", option, target, box.string()});
    EXPECT_EQ(r.code, 1) << option;
    EXPECT_NE(r.err.find("plystack: cannot write '" + target + "'"), std::string::npos) << r.err;
  }
}

TEST(Shell, PanelsOfABoxFollowTheEngineOptions)
{
  quillon::test::TempFolder folder;
  const fs::path box = folder.path() / "box.stl";
  writeBoxStl(box, 4);
  const std::vector<std::pair<std::vector<std::string>, std::string>> table = {
    {{"--", "-target_num_tours", "6"}, "panels 6, parts 6, sheets 1\n"},
    {{"--", "-target_num_tours", "12"}, "panels 12, parts 12, sheets 1\n"},
    {{"--joinery", "tab", "--cost", "compactness", "--perforate", "--", "-target_num_tours", "6"},
     "panels 6, parts 6, sheets 1\n"},
  };
  for (auto [args, expected] : table) {
    args.insert(args.begin(), {"--panels", "--stock", "24,18,0.1", box.string()});
    Outcome r = runShell(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected) << args.back();
  }
  // The panels' display meshes as OBJ, one object per panel.
  const fs::path obj = folder.path() / "panels.obj";
  Outcome exported = runShell({"--panels", "--obj", obj.string(), box.string(), "--", "-target_num_tours", "6"});
  EXPECT_EQ(exported.code, 0) << exported.err;
  const std::string text = readFile(obj);
  EXPECT_NE(text.find("# panels count: 6"), std::string::npos);
  EXPECT_NE(text.find("panel0000"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(folder.path() / "panels.mtl"));
  // An engine option the panels do not know is refused before anything runs.
  Outcome r = runShell({"--panels", box.string(), "--", "-slice_normal", "1,0,0"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
}

// An OBJ box of side `side` at x = `x`, outward faces on vertices numbered
// from `first`.
std::string objBoxVertices(double x, double side)
{
  std::ostringstream out;
  out.precision(17);
  for (int i = 0; i < 8; ++i)
    out << "v " << x + (i & 1 ? side : 0) << ' ' << (i & 2 ? side : 0) << ' ' << (i & 4 ? side : 0) << '\n';
  return out.str();
}

std::string objBoxFaces(int first)
{
  const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
  std::ostringstream out;
  for (const auto& f : faces) out << "f " << first + f[0] << ' ' << first + f[1] << ' ' << first + f[2] << '\n';
  return out.str();
}

// Two OBJ meshes that once sent NaN coordinates into the panels' plans: a
// box with a face given again reversed, and a box a millionth of a
// millimetre wide beside one a kilometre wide. The faces the weld drops are
// reported, the plans carry only numbers, and the run succeeds.
TEST(Shell, DegenerateObjFacesAreDroppedAndThePlansStayFinite)
{
  const std::vector<std::pair<std::string, std::string>> table = {
    {objBoxVertices(0, 10) + objBoxFaces(1) + "f 1 2 3\n", "faces dropped as repeats of another face: 1"},
    {objBoxVertices(0, 1e-6) + objBoxVertices(1e6, 1e6) + objBoxFaces(1) + objBoxFaces(9),
     "faces dropped with fewer than three distinct corners: 12"},
  };
  quillon::test::TempFolder folder;
  for (const auto& [text, report] : table) {
    const fs::path obj = folder.path() / "m.obj", pdf = folder.path() / "p.pdf", dxf = folder.path() / "p.dxf";
    std::ofstream(obj) << text;
    // The 200 mm box unfolds into two panels longer than 600 mm: on stock
    // they fit, as parts that do not are left off the sheets.
    Outcome r = runShell({"--units", "mm", "--size", "200", "--stock", "800,600,4", "--panels", "--pdf", pdf.string(),
                          "--dxf", dxf.string(), obj.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("plystack: " + obj.string() + ": " + report + "\n"), std::string::npos) << r.err;
    int plans = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".pdf" && ext != ".dxf") continue;
      ++plans;
      const std::string plan = readFile(entry.path());
      EXPECT_EQ(plan.find("nan"), std::string::npos) << entry.path();
      EXPECT_EQ(plan.find("inf"), std::string::npos) << entry.path();
      fs::remove(entry.path());
    }
    EXPECT_GE(plans, 2);
  }
}

}  // namespace
