/*
 * Checks how the slicer's parameter set behaves in use: defaults, clamping, refused texts, and
 * what happens when it is declared twice or over an earlier declaration. Each test starts from its
 * own prop_manager, so values set in one do not reach another. Typed reads go through get, while
 * fields common to all types are read from the map that props() returns.
 */
#include "kerfwork/slicer/slicer_properties.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kerfwork {
namespace {

TEST(SlicerProperties, DefaultsOfAFreshManager)
{
  prop_manager props;
  slicer::add_properties(props);
  EXPECT_TRUE(std::isinf(props.get<double>("waffle_depth")));
  EXPECT_TRUE(std::isinf(props.get<double>("waffle_offset")));
  EXPECT_EQ(props.get<vec_t<3>>("slice_normal"), vec_t<3>(0, 0, 1));
  EXPECT_EQ(props.get<vec_t<3>>("slice_up"), vec_t<3>(0, 1, 0));
  EXPECT_EQ(props.get<std::string>("layout_algorithm"), "simple");
  EXPECT_EQ(props.get<int>("dowel_sides"), 16);
  EXPECT_EQ(props.get<int>("layout_slow_count"), 10);
  EXPECT_TRUE(props.get<std::vector<double>>("depths1").empty());
}

TEST(SlicerProperties, DescriptiveFieldsFollowTheTable)
{
  prop_manager props;
  slicer::add_properties(props);
  struct row {
    const char* name;
    int level;
    const char* unit;
  };
  for (const row& r : {row{"is_outline", 4, ""}, row{"slice_depth", 2, "in"},
                       row{"radial_offset", 2, "rad"}, row{"slice_normal", 0, ""},
                       row{"biscuit", 3, ""}, row{"spline_points", 1, ""},
                       row{"layout_algorithm", 3, ""}, row{"layout_offset", 3, ""},
                       row{"dowel_border_tolerance", 2, "in"}}) {
    // Level and unit belong to the untyped base, so rows of different types share one loop. The
    // lookup is dereferenced directly, so each name listed must be a declared key.
    const auto& prop = *props.props().find(r.name)->second;
    EXPECT_EQ(prop.level, r.level) << r.name;
    EXPECT_EQ(prop.unit, r.unit) << r.name;
  }
  EXPECT_EQ(props.props().find("is_waffle")->second->help, "enable two-axis waffled slicing");
  EXPECT_EQ(props.props().find("flipped_parts")->second->help, "");
  EXPECT_TRUE(props.props().find("overlap_threshold")->second->advanced);
}

TEST(SlicerProperties, RangesClampLaterValues)
{
  prop_manager props;
  slicer::add_properties(props);
  // Values outside a range are moved to its nearest end without an error: 120 becomes 90, -2000
  // becomes -1000 and -1 becomes 0.
  props.set("dogbone_angle", 120.0);
  props.set("slice_offset", -2000.0);
  props.set("biscuit_diameter", -1.0);
  EXPECT_EQ(props.get<double>("dogbone_angle"), 90.0);
  EXPECT_EQ(props.get<double>("slice_offset"), -1000.0);
  EXPECT_EQ(props.get<double>("biscuit_diameter"), 0.0);
  props.set("waffle_depth", 0.5);
  EXPECT_EQ(props.get<double>("waffle_depth"), 0.5);
}

TEST(SlicerProperties, LayoutChoiceRefusesOtherTexts)
{
  prop_manager props;
  slicer::add_properties(props);
  // Moves away from the default "simple" first, so that keeping the old value can be told from
  // falling back to the default.
  props.set("layout_algorithm", "advanced");
  props.set("layout_algorithm", "fastest");
  EXPECT_EQ(props.get<std::string>("layout_algorithm"), "advanced");
}

TEST(SlicerProperties, SecondCallKeepsEveryValue)
{
  prop_manager props;
  slicer::add_properties(props);
  // Both values differ from their defaults, "simple" and 0.15, so a second declaration that reset
  // them would show.
  props.set("layout_algorithm", "advanced");
  props.set("slice_depth", 0.25);
  const auto count = props.props().size();
  slicer::add_properties(props);
  EXPECT_EQ(props.props().size(), count);
  EXPECT_EQ(props.get<std::string>("layout_algorithm"), "advanced");
  EXPECT_EQ(props.get<double>("slice_depth"), 0.25);
}

TEST(SlicerProperties, ConflictingEarlierDeclarationThrows)
{
  prop_manager props;
  // The type agrees with the slicer's own declaration but the default does not, 0.5 against 0.15.
  // A value merely set to something else, as in the test above, is no conflict.
  props.add_prop("slice_depth", 0.5, true);
  EXPECT_THROW(slicer::add_properties(props), data_error);
}

}  // namespace
}  // namespace kerfwork
