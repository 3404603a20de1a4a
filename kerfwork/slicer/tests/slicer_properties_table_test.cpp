// Every key of the slicer's parameter set against its table: type, default,
// unit, level, range and help text, byte for byte (typos included), in
// table order.

#include "kerfwork/slicer/slicer_properties.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kerfwork {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// No bound expected, for the rows of doubles. Rows of other types write {} in its place, which
// also makes an empty optional.
const std::optional<double> none;

// Compares one declared property with its row. Callers name T themselves: with T given, a plain
// -1000.0 or inf converts to an optional bound and {} to an empty one, where deduction from those
// arguments would fail. T must also be the type the key was declared with, as it is used to fetch
// the property.
template <typename T>
void check(const prop_manager& props, const char* name, const char* type, const T& value, const char* unit, int level,
           const std::optional<T>& lo, const std::optional<T>& hi, const char* help)
{
  // Failures in here are reported at the same lines for every row, so the trace adds the key they
  // belong to.
  SCOPED_TRACE(name);
  // A fatal check leaves this function only, not the test that called it: a missing key ends its
  // own row before the lookup below, and the remaining rows are still checked.
  ASSERT_TRUE(props.has_prop(name));
  const auto prop = props.get_prop<T>(name);
  // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
  EXPECT_STREQ(prop->type_name(), type);
  // Exact equality, even for doubles. It holds for infinity as well, which equals itself.
  EXPECT_EQ(props.get<T>(name), value);
  EXPECT_TRUE(prop->is_emitting());
  EXPECT_EQ(prop->unit, unit);
  EXPECT_EQ(prop->level, level);
  EXPECT_EQ(prop->help, help);
  // A property without a bound has a null pointer there. Presence is compared first, on its own,
  // so a bound that is missing or unexpected fails here even though the value check below is then
  // skipped.
  EXPECT_EQ(prop->min != nullptr, lo.has_value());
  EXPECT_EQ(prop->max != nullptr, hi.has_value());
  // Both sides must have a bound before either is dereferenced.
  if (prop->min && lo) {
    EXPECT_EQ(*prop->min, *lo);
  }
  if (prop->max && hi) {
    EXPECT_EQ(*prop->max, *hi);
  }
}

// Nothing is set between add_properties and the rows, so each value read is the declared default.
// A new property needs a row here and a higher count at the end; a changed default, range or help
// text needs its row changed to match.
TEST(SlicerProperties, EveryKeyAsTheTableGivesIt)
{
  prop_manager props;
  slicer::add_properties(props);
  // Help texts are compared whole, so line breaks and the blanks around them count, such as the
  // one before the second break here.
  check<bool>(props, "is_check_thinness", "bool", false, "", 2, {}, {},
               "boolean for checking and visualizing areas of parts that are\nvery thin and may break easily or have weak structural \nstability when built");
  check<bool>(props, "is_waffle", "bool", false, "", 2, {}, {},
               "enable two-axis waffled slicing");
  check<bool>(props, "is_outline", "bool", true, "", 4, {}, {},
               "create outlines of adjoining smaller part on the part that\npreceeds it as a visual cue for assembly");
  check<bool>(props, "split_large_parts", "bool", false, "", 2, {}, {},
               "split parts and create joinery if a part will\nnot fit in the given stock dimensions");
  check<double>(props, "min_point_spacing", "double", 0.002, "in", 2, none, none,
               "merge polygon points closer than this while printing");
  check<double>(props, "biscuit_gap_size", "double", 0.025, "in", 4, none, none,
               "spacing for small gaps in vector outlines\nfor the biscuit output");
  check<double>(props, "filter_area", "double", 0.125, "in", 2, none, none,
               "minimum area specifying whether a part is too small for\nconstruction standards; visualized as transparent in\n3d and highlighted in red in part layout");
  check<double>(props, "slice_depth", "double", 0.15, "in", 2, none, none,
               "distance between two slices; in 1d, hard linked\nto stock depth, but sets spacing in waffle independent\nof stock depth");
  // An upper bound of infinity is not the same as none: the property must have a max, and it must
  // hold infinity. The default sits on that bound, and the help text describes it as following the
  // slice depth until a value is given.
  check<double>(props, "waffle_depth", "double", inf, "in", 2, none, inf,
               "distance between two slices in the waffle dimension;\ndefaulted to slice depth unless specified.\nDoes nothing for radial, which is determined by\n number of radial slices.");
  check<double>(props, "slice_offset", "double", 0.0, "in", 2, -1000.0, none,
               "offset along the slice axis;\nif no waffle offset specified, determines offset\non both axes");
  // Bounded on both sides, from -1000 to infinity, while slice_offset above has the lower bound
  // alone.
  check<double>(props, "waffle_offset", "double", inf, "in", 2, -1000.0, inf,
               "defaulted to slice_offset;\nwhen specified, independent offset along secondary waffle axis");
  // This default and that of slice_up below are unit vectors at right angles, so the two span a
  // frame without any adjustment.
  check<vec_t<3>>(props, "slice_normal", "vec_t<3>", vec_t<3>(0, 0, 1), "", 0, {}, {},
               "3d vector property specifying the slice plane normal;\nlinked in a perpendicular frame relation to slice up");
  check<vec_t<3>>(props, "slice_up", "vec_t<3>", vec_t<3>(0, 1, 0), "", 0, {}, {},
               "3d vector property specifying the slice plane up-vector;\nlinked in a perpendicular frame relation to slice normal");
  check<int>(props, "radial_slices", "int", 0, "", 2, {}, {},
               "determines number of radial slices; 0 indicates\nstandard non-radial waffle (is_waffle must be selected to use)");
  check<double>(props, "radial_offset", "double", 0.0, "rad", 2, none, none,
               "slice offset in radians about the radial axis");
  check<vec_t<3>>(props, "radial_center", "vec_t<3>", vec_t<3>(0, 0, 0), "", 2, {}, {},
               "initializing point for the radial axis ray\n(which propogates along slice_normal)");
  check<bool>(props, "biscuit", "bool", true, "", 3, {}, {},
               "whether to add registration holes (biscuits) to allow aligning adjacent parts");
  check<double>(props, "biscuit_diameter", "double", 0.045, "in", 3, 0.0, none,
               "diameter of biscuits, which join two adjacent slices like pins");
  check<double>(props, "max_label_size", "double", 0.0, "in", 4, 0.0, none,
               "grow labels to this size if nonzero");
  check<double>(props, "gap_size", "double", 0.0, "in", 4, 0.0, none,
               "size of the small gaps in the vector output;\nuseful to ensure parts don't fall out of the sheet of stock");
  check<double>(props, "gap_spacing", "double", 4.0, "in", 4, none, none,
               "spacing between the small gaps in cut file output");
  check<double>(props, "max_connector_size", "double", 0.5, "in", 2, none, none,
               "largest allowable size of joins that connect large parts that have been split\n(due to exceeding stock size)");
  check<std::vector<double>>(props, "depths1", "vector<double>", std::vector<double>{}, "", 2, {}, {},
               "list of depths to slice at along the first axis (overrides slice-depth)");
  check<std::vector<double>>(props, "depths2", "vector<double>", std::vector<double>{}, "", 2, {}, {},
               "list of depths to slice at along the second axis (overrides waffle-depth)");
  // The type name is compared as text too, including the blank between the two closing brackets.
  check<std::vector<vec_t<2>>>(props, "spline_points", "vector<vec_t<2> >", std::vector<vec_t<2>>{}, "", 1, {}, {},
               "control points of a spline used to determine slices along the second axis (the spline is in the plane of the first axis)");
  check<bool>(props, "auto_scale_spline", "bool", true, "", 2, {}, {},
               "ensure that the spline points scale when\n the scale of the model is changed");
  check<double>(props, "notch_smooth_factor", "double", 0.0, "", 2, 0.0, none,
               "how much larger than the stock_width are the angled notch mouths?");
  check<double>(props, "notch_smooth_angle", "double", 45.0, "", 2, 0.0, none,
               "angle (in degrees) used to create the notch mouths");
  // Finite bounds on both sides, unlike the other angles: values stay between 0 and 90, and the
  // default lies midway.
  check<double>(props, "dogbone_angle", "double", 45.0, "", 2, 0.0, 90.0,
               "which way to move the cutting tool to cut notch corners with large kerf");
  check<double>(props, "dogbone_length", "double", 0.0, "", 2, 0.0, none,
               "how far to move the cutting to cut notch corners with large kerf (multiple of kerf)");
  // Read as a plain string with no bounds. The limit to certain texts is not something min and max
  // can show, so this row doesn't test it.
  check<std::string>(props, "layout_algorithm", "string", std::string("simple"), "", 3, {}, {},
               "which algorithm to use to nest parts on pages of stock");
  check<bool>(props, "symmetric", "bool", false, "", 2, {}, {},
               "ensure mesh is symmetric around the slice plane");
  // Relative to the scale found: near a scale of 3, the search may stop once the fitting and
  // failing scales are within 0.003 of each other.
  check<double>(props, "scale_search_tolerance", "double", 0.001, "", 2, none, none,
               "relative tolerance to use when searching for the scale that fits on a given number of pages");
  // An upper limit on trials. A value of 0 is allowed and makes the search return a scale of 0
  // without trying any.
  check<int>(props, "scale_search_iterations", "int", 30, "", 2, {}, {},
               "maximum number of iterations to perform when searching for the scale that fits on a given number of pages");
  check<std::vector<std::string>>(props, "flipped_parts", "vector<string>", std::vector<std::string>{}, "", 1, {}, {},
               "");
  check<double>(props, "dowel_diameter", "double", 0.25, "", 2, none, none,
               "diameter of dowels, if we're doing doweling");
  check<double>(props, "dowel_area_tolerance", "double", 1.1, "", 2, none, none,
               "multiplier by area of dowel by which a part is determined to be too small to fit the dowel");
  check<double>(props, "dowel_border_tolerance", "double", 0.01, "in", 2, none, none,
               "minimum offset a dowel is placed from the edge");
  check<bool>(props, "do_dowels", "bool", false, "", 2, {}, {},
               "find dowels instead of standard biscuits to connect parts");
  check<int>(props, "dowel_sides", "int", 16, "", 2, {}, {},
               "the number of sides of the dowel (4, 6 or 16)");
  // The sheet layout's six keys, declared with the slicer's.
  for (const char* key : {"layout_slow_threshold", "layout_slow_angular_threshold", "layout_slow_count", "layout_offset",
                          "layout_steps_per_frame", "overlap_threshold"})
    EXPECT_TRUE(props.has_prop(key)) << key;
  // The 40 rows above and the six layout keys. The count catches a property that was added without
  // a row, which no lookup by name would notice.
  EXPECT_EQ(props.props().size(), 46u);
}

}  // namespace
}  // namespace kerfwork
