/*
 * Checks the way engine options take from command line words to the engine's properties. Words are
 * read against a property manager made for the driver, which decides the known keys and their
 * types; reading sets the values there and also returns them as a list of options. A
 * ScopedEngineOptions makes such a list current for its lifetime, and fabApplyEngineOptions writes
 * the current list into another manager. The driver's mode decides which keys are declared and its
 * units how lengths are converted, so both must be set before a manager is made.
 */
#include "docmodel/alg/engine_options.h"

#include "docmodel/alg/tests/alg_fixture.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace algtest {
namespace {

using voDMA::EngineOption;
using Words = std::vector<std::string>;

class EngineOptionsTest : public PipelineTest {
public:
  // The tests ask for managers through the driver, so it has to exist before their bodies run.
  EngineOptionsTest() { buildDriver(); }

  // The message the words are refused with ("" when they are read).
  std::string refusal(const Words& words)
  {
    try {
      // The manager is requested anew on each call, so a refusal reflects the driver's mode at
      // that moment. Exceptions other than argument_error are not caught and fail the test.
      voDMA::fabReadEngineOptions(words, *voDMA::fabEngineOptionsManager(driver));
    } catch (const kerfwork::argument_error& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(EngineOptionsTest, WordsAreGroupedIntoOptionsAsTheManagerReadsThem)
{
  auto props = voDMA::fabEngineOptionsManager(driver);
  // A leading dash does not settle what a word is. "-0.5" is taken as the value of slice_offset,
  // which expects a number, while "-is-outline" stands alone because the word after it starts
  // another option.
  const auto options = voDMA::fabReadEngineOptions(
    {"-layout_algorithm", "advanced", "-is-outline", "-slice_offset", "-0.5", "-is_label_parts", "false"}, *props);
  const std::vector<EngineOption> expected{
    {"-layout_algorithm", "advanced"}, {"-is-outline"}, {"-slice_offset", "-0.5"}, {"-is_label_parts", "false"}};
  EXPECT_EQ(options, expected);
  EXPECT_EQ(props->get<std::string>("layout_algorithm"), "advanced");
  EXPECT_EQ(props->get<double>("slice_offset"), -0.5);
  EXPECT_FALSE(props->get<bool>("is_label_parts"));
}

TEST_F(EngineOptionsTest, WrongWordsAreRefusedWithTheManagersMessage)
{
  // In the last row the key itself is known, but the missing dash gets the word refused.
  const std::vector<std::pair<Words, std::string>> table = {
    {{"-no_such_key", "1"}, "'-no_such_key' does not name an installed property"},
    {{"-slice_offset", "abc"}, "float expected for argument of '-slice_offset', got 'abc'"},
    {{"-slice_offset"}, "argument required for '-slice_offset'"},
    {{"-layout_algorithm", "fancy"}, "'fancy' is not a choice of '-layout_algorithm' (advanced, simple)"},
    {{"layout_algorithm", "advanced"}, "'layout_algorithm' is not an engine option (options begin with '-')"},
  };
  for (const auto& [words, message] : table) EXPECT_EQ(refusal(words), message) << words.front();
  EXPECT_EQ(refusal({}), "");
}

TEST_F(EngineOptionsTest, TheManagerFollowsTheMode)
{
  EXPECT_EQ(refusal({"-layout_algorithm", "advanced"}), "");
  // This key belongs to the panel set, so the same words are refused here and accepted once the
  // mode is 2.
  EXPECT_EQ(refusal({"-target_num_tours", "6"}), "'-target_num_tours' does not name an installed property");
  // Panels mode declares the panel set (with its own layout_algorithm).
  session.transaction([&] { driver->setMode(2); });
  EXPECT_EQ(refusal({"-layout_algorithm", "advanced"}), "");
  EXPECT_EQ(refusal({"-target_num_tours", "6", "-joinery", "trivial"}), "");
  // Before a mode is chosen only the general set is declared.
  session.transaction([&] { driver->setMode(0); });
  EXPECT_EQ(refusal({"-layout_algorithm", "advanced"}), "'-layout_algorithm' does not name an installed property");
  EXPECT_EQ(refusal({"-is_label_parts", "false"}), "");
}

TEST_F(EngineOptionsTest, ApplyingSetsTheDeclaredKeysOverTheOwnSettingsAndSkipsTheRest)
{
  // This manager comes from the general parameters and does not declare layout_algorithm, so one
  // of the three options below has no place in it.
  auto props = driver->fabParams()->createPropManager();
  EXPECT_EQ(props->get<double>("stock_width"), 16.0);
  {
    voDMA::ScopedEngineOptions scope({{"-layout_algorithm", "advanced"}, {"-stock_width", "10"}, {"-is_label_parts", "false"}});
    // Of the three options two are written: stock_width goes from 16 to 10 and is_label_parts
    // becomes false. The third is passed over without an error, and its key is not added.
    voDMA::fabApplyEngineOptions(*props);
    EXPECT_EQ(voDMA::fabEngineOptions().size(), 3u);
  }
  // The values were written into the manager, so they outlast the scope that supplied them.
  EXPECT_EQ(props->get<double>("stock_width"), 10.0);
  EXPECT_FALSE(props->get<bool>("is_label_parts"));
  EXPECT_FALSE(props->has_prop("layout_algorithm"));
  // Outside a scope the list is empty and applying changes nothing.
  EXPECT_TRUE(voDMA::fabEngineOptions().empty());
  auto fresh = driver->fabParams()->createPropManager();
  voDMA::fabApplyEngineOptions(*fresh);
  EXPECT_EQ(fresh->get<double>("stock_width"), 16.0);
}

// Lengths on the command line are in the run's unit; the engine keeps
// inches. Lengths, areas and positions are converted, counts and flags not.
TEST_F(EngineOptionsTest, LengthsAreGivenInTheRunsUnitAndReachTheEngineInInches)
{
  // With 25.4 mm to the inch, 2.54 becomes 0.1. An area is divided by 25.4 twice, so 645.16
  // becomes 1. Vectors and lists are converted element by element: "25.4,12.7" gives 1 and 0.5.
  session.transaction([&] { driver->fabParams()->units.set("mm"); });
  const Words words = {"-part_offset", "2.54", "-biscuit_diameter", "1.27", "-filter_area", "645.16",
                       "-radial_center", "25.4,50.8,0", "-depths1", "25.4,12.7", "-layout_steps_per_frame", "7",
                       "-is_label_parts", "false"};
  // Shared by both routes, reading words and applying a stored list, because they must give the
  // same values.
  const auto check = [](const kerfwork::prop_manager& props) {
    EXPECT_NEAR(props.get<double>("part_offset"), 0.1, 1e-12);
    EXPECT_NEAR(props.get<double>("biscuit_diameter"), 0.05, 1e-12);
    EXPECT_NEAR(props.get<double>("filter_area"), 1.0, 1e-12);  // square millimetres to square inches
    EXPECT_NEAR(kerfwork::length(props.get<kerfwork::vec_t<3>>("radial_center") - kerfwork::vec_t<3>(1, 2, 0)), 0,
                1e-12);
    const auto depths = props.get<std::vector<double>>("depths1");
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_NEAR(depths[0], 1, 1e-12);
    EXPECT_NEAR(depths[1], 0.5, 1e-12);
    EXPECT_EQ(props.get<int>("layout_steps_per_frame"), 7);
    EXPECT_FALSE(props.get<bool>("is_label_parts"));
  };
  auto read = voDMA::fabEngineOptionsManager(driver);
  const auto options = voDMA::fabReadEngineOptions(words, *read);
  check(*read);

  // A second manager starts without the values just read, so what it holds after applying comes
  // from the list. The list keeps the numbers as typed and they are converted on applying; storing
  // converted ones would divide them by 25.4 twice.
  auto applied = voDMA::fabEngineOptionsManager(driver);
  voDMA::ScopedEngineOptions scope(options);
  voDMA::fabApplyEngineOptions(*applied);
  check(*applied);

  // In inches they are taken as they stand.
  session.transaction([&] { driver->fabParams()->units.set("in"); });
  // The scope above is still open, so the same list is applied again. Only the unit has changed,
  // and 2.54 now arrives as 2.54.
  auto inches = voDMA::fabEngineOptionsManager(driver);
  voDMA::fabApplyEngineOptions(*inches);
  EXPECT_EQ(inches->get<double>("part_offset"), 2.54);
}

}  // namespace
}  // namespace algtest
