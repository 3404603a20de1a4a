/*
 * Compares the joinery's parameters with a table that gives the default, unit, level, advanced
 * flag and help text for each key. One loop looks up every row in a newly filled manager, and the
 * type held in the row's variant decides the type the value is read with. Since the number of keys
 * must match and each row must be found by name, a key that is added, dropped or renamed fails the
 * test. Smaller tests cover a general key and the clash between two declarations of page_width.
 */
#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/joinery_properties.h"
#include "kerfwork/edge_joinery/print_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace kerfwork::edge_joinery {
namespace {

using value_t = std::variant<int, bool, double, std::vector<int>>;

// One expected key. The literal in a row sets the expected type as well as the value: 4.0 stands
// for a double key and 100 for an int key, so writing 4 for spider_length would look for the wrong
// type.
struct key_row {
  const char* name;
  value_t value;
  // Empty for keys without a length unit, such as ratios, counts, flags and angles.
  const char* unit;
  // In the table the print keys have level 4 and the others level 2, apart from verbose, which has
  // level 1.
  int level;
  bool advanced;
  const char* help;
};

// The joinery's keys as its users know them: the base keys, the kinds' keys,
// then the print keys.
const std::vector<key_row> joinery_keys{
  {"board_width", 2.0, "in", 2, false, "width of boards placed along each edge (usually > board_height)"},
  {"board_height", 1.0, "in", 2, false, "height of boards placed along each edge (usually < board width)"},
  {"board_shrink", 0.0, "in", 2, true, "shrink each board by the given amount in the gui (for debugging purposes)"},
  {"verbose", true, "", 1, false, "if true, print information about the internal workings of the algorithm"},
  {"skip_edges", std::vector<int>{}, "", 2, true, "set of user-specified problematic edges to skip in calculation"},
  {"spider_length", 4.0, "in", 2, false,
   "spider joinery: length of arms (distance from the center of each spider to the center of the circle at the "
   "end of each arm)"},
  {"spider_width", 1.0, "in", 2, false, "spider joinery: width of arms"},
  {"spider_diameter_over_width", 2.0, "", 2, false,
   "spider joinery: diameter of disk at the end of each arm as a multiple of spider width"},
  {"spider_hinge_fraction", 0.0, "", 2, false, "spider joinery: location of first hinge as fraction of arm length"},
  {"spider_angle", 45.0, "", 2, false, "spider joinery: second hinge angle in degrees"},
  {"spider_outside", true, "", 2, false, "spider joinery: whether spiders are inside or outside"},
  {"ball_diameter", 8.0, "in", 2, false, "ball joinery: diameter of connector balls"},
  {"edge_diameter", 2.0, "in", 2, false, "ball, balloon dog, and fuller joinery: diameter of edge cylinders"},
  {"hole_depth", 1.0, "in", 2, false, "ball joinery: how far each cylinder penetrates each ball"},
  {"inner_diameter", 1.8, "in", 2, false, "fuller joinery: inner diameter of hollow cylinders along each edge"},
  {"flat_length", 3.0, "in", 2, false, "fuller joinery: length of each flattened section"},
  {"flat_length_growth", 3.0, "", 2, false,
   "fuller joinery: how much flat length is allowed to grow in order to avoid small angle errors"},
  {"flat_shrinkage", 0.0, "in", 2, false,
   "fuller joinery: amount the length of a cylinder shrinks when one end is flattened"},
  {"extra_length", 0.5, "", 2, false,
   "fuller joinery: distance from hole to the end of each edge as a fraction of the width of a flat section)"},
  {"hole_fraction", 0.2, "", 2, false,
   "fuller joinery: diameter of the holes as a fraction of the width of a flat section"},
  {"angle_at_crimp", 30.0, "", 2, true,
   "fuller joinery: angle in degrees between bent section and flat section after flattening but before bending"},
  {"max_iterations", 100, "", 2, true, "octopus joinery: maximum number of iterations to take during nonlinear solve"},
  {"page_width", 8.5, "in", 4, false, "width of a single eps page"},
  {"page_height", 11.0, "in", 4, false, "height of a single eps page"},
  {"page_margins", 1.0, "in", 4, false, "margins around the border of an eps page"},
  {"label_font_size", 22.0 / 72, "in", 4, false, "font size for board labels"},
  {"small_font_size", 11.0 / 72, "in", 4, false, "font size for small text"},
  {"max_board_print_width", 0.5, "in", 4, false, "maximum width of a board figure in eps output"},
  {"print_gap", 0.25, "in", 4, false, "gap between board figures in eps output"},
  {"length_digits", 2, "", 4, false, "number of digits of precision to use for length numbers"},
  {"length_indicator_height", 1.0 / 12, "in", 4, false, "height of tick marks on length indicators in eps output"},
  {"stock_width", 32.0, "in", 4, false, "width of stock out of which spiders/helpers will be cut"},
  {"stock_height", 24.0, "in", 4, false, "height of stock out of which spiders/helpers will be cut"},
  {"stock_depth", 0.1, "in", 4, false, "depth of stock out of which spiders/helpers will be cut"},
  {"part_offset", 0.0625, "in", 4, false, "gap between separate parts in the stock layout"},
  {"spider_hole_diameter_over_width", 0.5, "", 4, false,
   "spider joinery: diameter of hole in the center of each spider arm circle as a fraction of the spider width"},
  {"flexure_fraction", 1.0 / 3, "", 4, false,
   "spider joinery: how much of the hinge axis should be cut out to make each flexure"},
  {"flexure_width_over_depth", 1.0, "", 4, true, "spider joinery: width of each flexure as a fraction of stock depth"},
  {"page_offset", 0.5, "in", 4, true, "space to leave around the margins of each sheet of stock"},
  {"ball_helper_diameter_over_ball_diameter", 0.2, "", 4, true,
   "ball joinery: diameter of the center of each helper as a fraction of ball diameter"},
  {"ball_helper_tip_hole_diameter_fraction", 1.0 / 3, "", 4, true,
   "ball joinery: diameter of the hole at each helper tip as a fraction of the helper diameter"},
};

TEST(EdgeJoineryPropertiesTest, DeclaresExactlyTheJoineryKeys)
{
  prop_manager props;
  add_properties(props);
  // Equal sizes together with the lookups below prove that the two sets of keys are the same. When
  // a key is added to the joinery, the table needs a new row.
  EXPECT_EQ(props.props().size(), joinery_keys.size());
  for (const key_row& row : joinery_keys) {
    // Adds the key's name to a failure inside the loop, which would otherwise not say which row it
    // came from.
    SCOPED_TRACE(row.name);
    // This has to be an ASSERT: the next statement dereferences the result of find, which for a
    // missing key would be the end iterator.
    ASSERT_TRUE(props.has_prop(row.name));
    const base_prop& prop = *props.props().find(row.name)->second;
    EXPECT_EQ(prop.unit, row.unit);
    EXPECT_EQ(prop.level, row.level);
    EXPECT_EQ(prop.advanced, row.advanced);
    EXPECT_EQ(prop.help, row.help);
    // Calls the lambda with whichever type the row holds. Decay strips the const and the reference
    // from the argument's type, so T is plain int, bool, double or vector and can be used to ask
    // for the property.
    std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        const auto typed = props.get_prop<T>(row.name);
        // The default and the current value are read through separate calls and must agree as long
        // as nothing has been set.
        EXPECT_EQ(typed->default_value(), value);
        EXPECT_EQ(props.get<T>(row.name), value);
        EXPECT_TRUE(typed->is_emitting());
      },
      row.value);
  }
  // A value below the minimum is raised to it and not refused, so setting 0 reads back as 1. Code
  // that sets this key cannot rely on reading the same number again.
  props.set("max_iterations", 0);
  EXPECT_EQ(props.get<int>("max_iterations"), 1);
}

TEST(EdgeJoineryPropertiesTest, GeneralKeysTheJoineryReads)
{
  prop_manager props;
  add_properties(props);
  // Both sets go into one manager here, which works only while they agree on any key they both
  // declare; the next test shows what a differing default does.
  add_general_properties(props);
  EXPECT_EQ(props.get<double>("unit_conversion"), 72.0);
  // The level is read from the property itself, because get returns just the value.
  EXPECT_EQ(props.props().find("unit_conversion")->second->level, 1);
}

TEST(EdgeJoineryPropertiesTest, PrintKeysCannotShareAManagerWithTheHostsPageKeys)
{
  // The host's page width defaults to -1: the two sets need managers of their own.
  prop_manager props;
  // The host's key has to be declared first, as it is the second declaration that gets refused.
  // The print keys ask for 8.5 where -1 is already in place.
  props.add_prop("page_width", -1.0, true);
  try {
    add_print_properties(props);
    // Without this line the test would pass when nothing is thrown.
    FAIL() << "a differing default was accepted";
  } catch (const data_error& e) {
    // The whole text is compared, so the message must name the property that clashed as well as
    // the reason.
    EXPECT_STREQ(e.what(), "while adding property page_width: value differs from existing value.");
  }
}

}  // namespace
}  // namespace kerfwork::edge_joinery
