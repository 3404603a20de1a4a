/*
 * Pins what add_layout_properties registers: the number of properties, their defaults, the
 * attributes they share and their exact help texts. A deliberate change to one of these has to be
 * made here too.
 */
#include "kerfwork/layout/layout_properties.h"

#include <gtest/gtest.h>

namespace kerfwork {
namespace {

TEST(LayoutProperties, SixTuningKeysWithDefaults)
{
  prop_manager props;
  add_layout_properties(props);
  // The lookups by name below would not notice an extra property; this count does.
  EXPECT_EQ(props.props().size(), 6u);
  // Exact comparison of doubles holds because a default written as the same literal has the same
  // value; one reached by arithmetic could differ in the last bit.
  EXPECT_EQ(props.get<double>("layout_slow_threshold"), 0.01);
  EXPECT_EQ(props.get<double>("layout_slow_angular_threshold"), 0.01);
  EXPECT_EQ(props.get<int>("layout_slow_count"), 10);
  EXPECT_EQ(props.get<double>("layout_offset"), 0.005);
  EXPECT_EQ(props.get<int>("layout_steps_per_frame"), 20);
  EXPECT_EQ(props.get<double>("overlap_threshold"), 1e-6);
  for (const auto& [name, prop] : props.props()) {
    EXPECT_EQ(prop->level, 3) << name;
    EXPECT_TRUE(prop->advanced) << name;
    EXPECT_TRUE(prop->unit.empty()) << name;
    EXPECT_FALSE(prop->help.empty()) << name;
  }
  const std::pair<const char*, const char*> help[] = {
      {"layout_slow_threshold", "in physics-based layout, speed threshold for when a body should be frozen"},
      {"layout_slow_angular_threshold",
       "in physics-based layout, angular speed threshold for when a body should be frozen"},
      {"layout_slow_count", "in physics-based layout, number of steps an object has to be slow before it is frozen"},
      {"layout_offset", "in physics-based layout, amount to expand each polygon in the convex decomposition"},
      {"layout_steps_per_frame",
       "in physics-based layout, number of simulation steps to take between exporting a visualization frame"},
      {"overlap_threshold", "area threshold for which to count overlaps."},
  };
  // The loop above accepts any help that is not empty; this one compares the full wording.
  for (const auto& [name, text] : help)
    EXPECT_EQ(props.props().find(name)->second->help, text) << name;
}

}  // namespace
}  // namespace kerfwork
