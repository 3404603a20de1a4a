/*
 * Exercises join_plates as a caller would, through the dovetail, dowel and finger kinds, and
 * checks the result flag, the log text and the filled outputs. run_props builds a manager that has
 * all the keys, run makes the call with the log captured, and progress rebuilds the summary line
 * from the returned steps. Dovetail and dowel runs deliver new solids in pieces, while the finger
 * run edits the plates it is given and fills the pages. Failures are told apart by the prefix of
 * their log line.
 */
#include "kerfwork/plate_joinery/plate_joinery_run.h"

#include "kerfwork/layout/sheet_print.h"
#include "testing/plate_fixtures.h"
#include "testing/plan_checks.h"
#include "testing/required_tools.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace kerfwork::plate_joinery {
namespace {

using test::box_plate;

// A manager as a caller fills it: the tool's keys, the kind and the general
// keys the run reads (their usual defaults).
std::shared_ptr<prop_manager> run_props(const char* kind)
{
  // The manager must hold both groups of keys before a run: add_properties declares the tool's
  // own, and the calls below add the general ones. GeneralErrors shows the run failing when
  // "joinery" was not declared.
  auto props = std::make_shared<prop_manager>();
  add_properties(*props);
  props->add_enum_prop("joinery", {"dovetail", "dowel", "finger"}, "dovetail", true);
  props->set("joinery", kind);
  props->add_prop("part_offset", 0.25, true);
  props->add_prop("stock_width", 48.0, true);
  props->add_prop("stock_height", 48.0, true);
  props->add_prop("kerf", 0.01, true);
  return props;
}

struct outcome_t {
  bool result = false;
  std::string log;
  std::vector<polymesh_ptr> pieces;
  std::vector<assembly_step_t> steps;
  layout_t pages;
};

outcome_t run(const plates_t& plates, const std::shared_ptr<prop_manager>& props)
{
  // The outputs start empty, so whatever the outcome holds afterwards was written by this one
  // call. The capture is created before the call and its text is read while it still exists.
  outcome_t out;
  test::log_capture log;
  out.result = join_plates(plates, props, out.pieces, out.steps, out.pages);
  out.log = log.text();
  return out;
}

std::string progress(const std::vector<assembly_step_t>& steps, std::size_t plates)
{
  // A step counts as freeing a plate when it moves exactly one id; steps that move several ids
  // raise the step total only. Two steps of one id each for two plates give "freed 2 out of 2
  // plates in 2 steps".
  int freed = 0;
  for (const assembly_step_t& step : steps)
    freed += step.ids.size() == 1;
  return "freed " + std::to_string(freed) + " out of " + std::to_string(plates) + " plates in " +
         std::to_string(steps.size()) + " steps\n";
}

// The plates overlap in the bar x 0 to 1, y 0 to 10, z 0 to 1, along an edge of both, which makes
// the pair an L. Each call builds new plates, so a test may edit them without touching another
// run.
plates_t l_pair() { return {box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), box_plate(1, {0, 0, 0}, {1, 10, 10}, 0)}; }

TEST(PlateJoineryRun, DeclaresItsKeys)
{
  prop_manager props;
  add_properties(props);
  add_properties(props);  // alike: kept
  const std::vector<std::string> names{"fit_overlap",    "free_face_offset", "finger_count",
                                       "finger_width",   "dowel_diameter",   "dowel_length",
                                       "dowel_density",  "dowel_resolution", "auto_dowel"};
  for (const std::string& name : names)
    EXPECT_TRUE(props.has_prop(name)) << name;
  EXPECT_EQ(props.get<double>("dowel_density"), 0.0025);
  EXPECT_EQ(props.get<int>("dowel_resolution"), 10);
  EXPECT_EQ(props.get_prop<double>("dowel_density")->unit_suffix, "^-1");
  EXPECT_TRUE(props.get_prop<bool>("auto_dowel")->advanced);
  EXPECT_FALSE(props.get_prop<double>("dowel_length")->advanced);
  EXPECT_EQ(*props.get_prop<double>("fit_overlap")->min, -1e10);
  EXPECT_EQ(props.get_prop<double>("fit_overlap")->step, 0.01);
  EXPECT_EQ(props.get_prop<int>("finger_count")->help.back(), 'd');  // no closing parenthesis
}

// The kind is matched exactly; anything else writes nothing and touches no
// output.
TEST(PlateJoineryRun, UnknownKindDoesNothing)
{
  for (const char* kind : {"Finger", "finger ", "Dovetail", ""}) {
    SCOPED_TRACE(kind);
    auto props = run_props("finger");
    // None of these four strings is among the values listed in add_enum_prop. The kind is stored
    // through the reference that get returns, not through set.
    props->get<std::string>("joinery") = kind;
    outcome_t out;
    // One step is put in beforehand so that a run that cleared its outputs would be noticed; an
    // empty vector could not show that.
    out.steps.resize(1);
    test::log_capture log;
    EXPECT_FALSE(join_plates(l_pair(), props, out.pieces, out.steps, out.pages));
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(out.steps.size(), 1u);
    EXPECT_TRUE(out.pieces.empty());
  }
}

// A dovetail run on an L: two closed pieces, the progress line, success.
TEST(PlateJoineryRun, DovetailRun)
{
  const outcome_t out = run(l_pair(), run_props("dovetail"));
  EXPECT_TRUE(out.result);
  ASSERT_EQ(out.pieces.size(), 2u);
  EXPECT_FALSE(out.steps.empty());
  EXPECT_NE(out.log.find(progress(out.steps, 2)), std::string::npos) << out.log;
  // The two pieces of an L come apart one at a time.
  EXPECT_NE(out.log.find("freed 2 out of 2 plates in 2 steps\n"), std::string::npos) << out.log;
  // Each plate has volume 10 * 10 * 1 = 100 and the shared bar has 10, so the union is 190. The
  // sum reaches 190 only if the bar is divided between the pieces and neither lost nor counted
  // twice.
  EXPECT_NEAR(out.pieces[0]->volume() + out.pieces[1]->volume(), 190, 0.1);
}

// auto_dowel derives the dowels from the plate heights and says so.
TEST(PlateJoineryRun, AutoDowel)
{
  auto props = run_props("dowel");
  props->set("auto_dowel", true);
  // The thinner plate is 0.5 high. With the derived diameter 0.125, three diameters are 0.375 and
  // fit, whereas the diameter 0.5 in the "dowel" case of FailuresAreReported needs 1.5 and is
  // refused.
  const plates_t plates{box_plate(0, {0, 0, 0}, {10, 10, 0.5}, 2), box_plate(1, {0, 0, 0}, {1, 10, 10}, 0)};
  const outcome_t out = run(plates, props);
  // rfind with position 0 can match only at the very start, so a result of 0 means that the log
  // begins with this text.
  EXPECT_EQ(out.log.rfind("auto-dowel:\n  height range = 0.5 1\n  dowel diameter = 0.125\n  dowel length = 1.5\n"
                          "  dowel density = 1.5\n",
                          0),
            0u)
    << out.log;
  EXPECT_TRUE(out.result) << out.log;
  ASSERT_EQ(out.pieces.size(), 2u);
  EXPECT_NE(out.log.find(progress(out.steps, 2)), std::string::npos) << out.log;
}

// Every failure is reported with its branch's prefix, and the result says
// whether the run succeeded.
TEST(PlateJoineryRun, FailuresAreReported)
{
  struct case_t {
    const char* name;
    const char* kind;
    plates_t plates;
    // Runs after run_props has set the defaults, so a case names just the keys it changes. The
    // lambdas capture nothing, which lets them convert to this plain function pointer.
    void (*setup)(prop_manager&);
    const char* line;  // the report, at the start of a log line
    bool result;
  };
  // In the dovetail case plate 1 covers y 2 to 8 while plate 0 runs from 0 to 10, so the join
  // stops 2 short at both ends. The last case expects true: a failed finger offset is logged, but
  // the run still counts as a success.
  const case_t cases[] = {
    {"dovetail", "dovetail",
     {box_plate(0, {0, 0, 0}, {10, 10, 1}, 2), box_plate(1, {4, 2, 0}, {5, 8, 10}, 0)},
     [](prop_manager&) {},
     "dovetail joinery failed: dovetail_joinery_t: T join doesn't reach the end of both plates in at least one "
     "direction\n",
     false},
    {"dowel", "dowel", l_pair(), [](prop_manager&) {},
     "dowel joinery failed: dowel_joinery_t: plate is too thin for dowels: female height 1 < 1.5 = "
     "3*(dowel_diameter 0.5)\n",
     false},
    {"finger", "finger", l_pair(), [](prop_manager& p) { p.set("finger_count", 0); },
     "finger joinery failed: finger_joinery: one of finger_count and finger_width must be nonzero\n", false},
    {"finger offset", "finger", l_pair(),
     [](prop_manager& p) { p.get<double>("free_face_offset") = std::nan(""); },
     "finger joinery offset failed: flat_joinery_t::offset: offsets must be finite numbers\n", true},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // A new manager per case keeps one setup's change from reaching the next case.
    auto props = run_props(c.kind);
    c.setup(*props);
    const outcome_t out = run(c.plates, props);
    EXPECT_EQ(out.result, c.result) << out.log;
    EXPECT_NE(out.log.find(c.line), std::string::npos) << out.log;
    // The finger cases are left out because the offset failure still returns true, so empty
    // outputs are not demanded of them.
    if (std::string(c.kind) != "finger") {
      EXPECT_TRUE(out.pieces.empty());
      EXPECT_TRUE(out.steps.empty());
    }
  }
}

// Without the kind's key, or with a plate that is not made of numbers, the
// run fails as a whole.
TEST(PlateJoineryRun, GeneralErrors)
{
  auto props = std::make_shared<prop_manager>();
  add_properties(*props);
  outcome_t out = run(l_pair(), props);
  EXPECT_FALSE(out.result);
  EXPECT_EQ(out.log, "general joinery error: prop_manager::get_prop: property 'joinery' not found\n");

  for (double bad : {std::nan(""), HUGE_VAL}) {
    plates_t plates = l_pair();
    // Spoils a single coordinate of the second plate. The pair is rebuilt for each bad value, and
    // the kind is a valid one, so the coordinates are what makes the run fail.
    plates[1]->polygons[0][2] = vec_t<2>(bad, 1);
    out = run(plates, run_props("dovetail"));
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.log, "general joinery error: join_plates: plate coordinates are not finite\n");
    EXPECT_TRUE(out.pieces.empty());
  }
}

// The finger run cuts the caller's plates, numbers their removal, and lays
// the parts out on stock pages that print as readable plans.
TEST(PlateJoineryRun, FingerRunFillsThePages)
{
  const plates_t walls = test::box_walls();
  // This has to be a copy taken before the run: plates_t holds pointers, so the finger run can
  // change the polygons even though the vector is passed as const.
  const polys_t before = walls[0]->polygons;
  const outcome_t out = run(walls, run_props("finger"));
  EXPECT_TRUE(out.result) << out.log;
  EXPECT_TRUE(out.pieces.empty());
  EXPECT_NE(walls[0]->polygons, before);
  EXPECT_NE(out.log.find(progress(out.steps, 6)), std::string::npos) << out.log;
  ASSERT_FALSE(out.pages.empty());
  // Parts are summed over the pages, so the check holds however the six walls are spread over the
  // stock.
  std::size_t parts = 0;
  for (const auto& page : out.pages)
    parts += page.size();
  EXPECT_EQ(parts, 6u);

  quillon::test::TempFolder temp;
  for (const std::string format : {"eps", "pdf"}) {
    // Each format gets its own folder, so the checks below can go through one kind of file at a
    // time.
    const std::filesystem::path folder = temp.path() / format;
    std::filesystem::create_directories(folder);
    print_parts_at(out.pages, {48, 48}, {48, 48}, folder.string(), "box", "run", {vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0)}, false,
                   false, false, 0.25, format, 1, true, 72);
    ASSERT_FALSE(quillon::test::filesIn(folder).empty());
  }
  // GTEST_SKIP leaves the test at once, so without Ghostscript the PDF checks further down do not
  // run either. The layout and the presence of the files have been checked by then.
  if (!quillon::test::toolInstalled("gs"))
    GTEST_SKIP() << "Ghostscript is not installed";
  for (const std::string& name : quillon::test::filesIn(temp.path() / "eps"))
    EXPECT_EQ(quillon::test::epsProblems(temp.path() / "eps" / name, 72), "") << name;
  if (!quillon::test::toolInstalled("qpdf") || !quillon::test::toolInstalled("pdfinfo"))
    GTEST_SKIP() << "qpdf or pdfinfo is not installed";
  for (const std::string& name : quillon::test::filesIn(temp.path() / "pdf")) {
    std::vector<std::pair<double, double>> pages;
    EXPECT_EQ(quillon::test::pdfProblems(temp.path() / "pdf" / name, pages), "") << name;
  }
}

}  // namespace
}  // namespace kerfwork::plate_joinery
