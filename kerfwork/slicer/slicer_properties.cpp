/*
 * Fills a prop_manager with the slicer's parameters, in effect as a table: each declare_key call
 * is one row that registers a key with its default and then attaches level, unit, bounds and help
 * text. Three steps step out of the table: the square suffix on filter_area, the enum
 * layout_algorithm, and the sheet-layout keys delegated to add_layout_properties. No state is kept
 * here; everything lands in the manager passed in. Slicing code later looks the values up by name
 * and type, so a key's spelling and the C++ type of its default are both part of its contract.
 */
#include "kerfwork/slicer/slicer_properties.h"

#include "kerfwork/layout/layout_properties.h"

#include <limits>
#include <optional>

namespace kerfwork::slicer {

namespace {

// Serves waffle_depth and waffle_offset both as default and as explicit upper bound, so the unset
// state lies inside the declared range.
constexpr double infinity = std::numeric_limits<double>::infinity();

// One row of the parameter table: everything but the name, type and default.
template <prop_value T>
struct key_settings {
  // Rows that pass empty braces, such as slice_normal, get level 0, a blank unit and no bounds.
  // Designated initialisers must follow the field order here: level, unit, min, max.
  int level = 0;
  const char* unit = "";
  // Optional rather than a plain T because zero is a real bound: several rows set min to 0.0,
  // which has to differ from giving no bound.
  std::optional<T> min{};
  std::optional<T> max{};
};

template <prop_value T>
void declare_key(prop_manager& props, const char* name, const T& default_value,
                 key_settings<T> settings, const char* help)
{
  // The third argument marks the default as emitting. On a repeated call the value survives, while
  // the lines below write level, unit, bounds and help again.
  auto prop = props.add_prop(name, default_value, true);
  prop->level = settings.level;
  prop->set_unit(settings.unit);
  // Tests whether a bound was given, not its value, so the 0.0 minimum of biscuit_diameter is
  // applied. With no bound given, the manager's own limits stay untouched.
  if (settings.min)
    prop->set_min(*settings.min);
  if (settings.max)
    prop->set_max(*settings.max);
  prop->set_help(help);
}

void declare_layout_choice(prop_manager& props)
{
  // An enum declaration always replaces, so a second call would reset the
  // user's choice: keep an existing declaration.
  if (!props.has_prop("layout_algorithm")) {
    props.add_enum_prop("layout_algorithm", {"simple", "advanced"}, "simple", true);
  }
  // The enum is reached as a string property. Level and help are set outside the condition, so
  // they also reach a declaration that was already there.
  auto prop = props.get_prop<std::string>("layout_algorithm");
  prop->level = 3;
  prop->set_help("which algorithm to use to nest parts on pages of stock");
}

}  // namespace

void add_properties(prop_manager& props)
{
  using dvec = std::vector<double>;
  using svec = std::vector<std::string>;

  declare_key(props, "is_check_thinness", false, {.level = 2},
              "boolean for checking and visualizing areas of parts that are\nvery thin and may break "
              "easily or have weak structural \nstability when built");
  declare_key(props, "is_waffle", false, {.level = 2}, "enable two-axis waffled slicing");
  declare_key(props, "is_outline", true, {.level = 4},
              "create outlines of adjoining smaller part on the part that\npreceeds it as a visual cue "
              "for assembly");
  declare_key(props, "split_large_parts", false, {.level = 2},
              "split parts and create joinery if a part will\nnot fit in the given stock dimensions");
  declare_key(props, "min_point_spacing", 0.002, {.level = 2, .unit = "in"},
              "merge polygon points closer than this while printing");
  declare_key(props, "biscuit_gap_size", 0.025, {.level = 4, .unit = "in"},
              "spacing for small gaps in vector outlines\nfor the biscuit output");
  declare_key(props, "filter_area", 0.125, {.level = 2, .unit = "in"},
              "minimum area specifying whether a part is too small for\nconstruction standards; "
              "visualized as transparent in\n3d and highlighted in red in part layout");
  // An area: square inches.
  props.get_prop<double>("filter_area")->set_unit_suffix("\u00b2");
  declare_key(props, "slice_depth", 0.15, {.level = 2, .unit = "in"},
              "distance between two slices; in 1d, hard linked\nto stock depth, but sets spacing in "
              "waffle independent\nof stock depth");
  // While this stays infinite the default slice_depth of 0.15 spaces both families; entering 0.3
  // here changes the second family only.
  declare_key(props, "waffle_depth", infinity, {.level = 2, .unit = "in", .max = infinity},
              "distance between two slices in the waffle dimension;\ndefaulted to slice depth unless "
              "specified.\nDoes nothing for radial, which is determined by\n number of radial slices.");
  declare_key(props, "slice_offset", 0.0, {.level = 2, .unit = "in", .min = -1000.0},
              "offset along the slice axis;\nif no waffle offset specified, determines offset\non both "
              "axes");
  declare_key(props, "waffle_offset", infinity,
              {.level = 2, .unit = "in", .min = -1000.0, .max = infinity},
              "defaulted to slice_offset;\nwhen specified, independent offset along secondary waffle "
              "axis");
  // This default and that of slice_up are perpendicular unit vectors, as their frame relation
  // needs, so change them together.
  declare_key(props, "slice_normal", vec_t<3>(0, 0, 1), {},
              "3d vector property specifying the slice plane normal;\nlinked in a perpendicular frame "
              "relation to slice up");
  declare_key(props, "slice_up", vec_t<3>(0, 1, 0), {},
              "3d vector property specifying the slice plane up-vector;\nlinked in a perpendicular "
              "frame relation to slice normal");
  declare_key(props, "radial_slices", 0, {.level = 2},
              "determines number of radial slices; 0 indicates\nstandard non-radial waffle (is_waffle "
              "must be selected to use)");
  // In radians, whereas notch_smooth_angle below is in degrees.
  declare_key(props, "radial_offset", 0.0, {.level = 2, .unit = "rad"},
              "slice offset in radians about the radial axis");
  declare_key(props, "radial_center", vec_t<3>(0, 0, 0), {.level = 2},
              "initializing point for the radial axis ray\n(which propogates along slice_normal)");
  declare_key(props, "biscuit", true, {.level = 3},
              "whether to add registration holes (biscuits) to allow aligning adjacent parts");
  declare_key(props, "biscuit_diameter", 0.045, {.level = 3, .unit = "in", .min = 0.0},
              "diameter of biscuits, which join two adjacent slices like pins");
  declare_key(props, "max_label_size", 0.0, {.level = 4, .unit = "in", .min = 0.0},
              "grow labels to this size if nonzero");
  declare_key(props, "gap_size", 0.0, {.level = 4, .unit = "in", .min = 0.0},
              "size of the small gaps in the vector output;\nuseful to ensure parts don't fall out of "
              "the sheet of stock");
  declare_key(props, "gap_spacing", 4.0, {.level = 4, .unit = "in"},
              "spacing between the small gaps in cut file output");
  // split_part takes a limit of this name and holds back 1.01 times it from the page on each axis.
  // With 0.5, a part 30 long on a page of 12 gives ceil(29.5 / 11.495) = 3 chunks of about 9.83. A
  // larger limit can raise the chunk count, and a page no larger than 1.01 times the limit is
  // refused.
  declare_key(props, "max_connector_size", 0.5, {.level = 2, .unit = "in"},
              "largest allowable size of joins that connect large parts that have been split\n(due to "
              "exceeding stock size)");
  // The typed empty vector is needed for deduction, as bare braces would give T nothing to deduce
  // from.
  declare_key(props, "depths1", dvec{}, {.level = 2},
              "list of depths to slice at along the first axis (overrides slice-depth)");
  declare_key(props, "depths2", dvec{}, {.level = 2},
              "list of depths to slice at along the second axis (overrides waffle-depth)");
  declare_key(props, "spline_points", std::vector<vec_t<2>>{}, {.level = 1},
              "control points of a spline used to determine slices along the second axis (the spline "
              "is in the plane of the first axis)");
  declare_key(props, "auto_scale_spline", true, {.level = 2},
              "ensure that the spline points scale when\n the scale of the model is changed");
  declare_key(props, "notch_smooth_factor", 0.0, {.level = 2, .min = 0.0},
              "how much larger than the stock_width are the angled notch mouths?");
  declare_key(props, "notch_smooth_angle", 45.0, {.level = 2, .min = 0.0},
              "angle (in degrees) used to create the notch mouths");
  declare_key(props, "dogbone_angle", 45.0, {.level = 2, .min = 0.0, .max = 90.0},
              "which way to move the cutting tool to cut notch corners with large kerf");
  // A ratio, hence no unit: 0.5 with a kerf of 0.01 moves the tool by 0.005.
  declare_key(props, "dogbone_length", 0.0, {.level = 2, .min = 0.0},
              "how far to move the cutting to cut notch corners with large kerf (multiple of kerf)");
  // This call and the next keep the declaration order stated in the header, with the layout keys
  // ahead of symmetric.
  declare_layout_choice(props);
  add_layout_properties(props);
  declare_key(props, "symmetric", false, {.level = 2},
              "ensure mesh is symmetric around the slice plane");
  declare_key(props, "scale_search_tolerance", 0.001, {.level = 2},
              "relative tolerance to use when searching for the scale that fits on a given number of "
              "pages");
  declare_key(props, "scale_search_iterations", 30, {.level = 2},
              "maximum number of iterations to perform when searching for the scale that fits on a "
              "given number of pages");
  // The help argument has no default, so a key without help text passes an empty string.
  declare_key(props, "flipped_parts", svec{}, {.level = 1}, "");
  declare_key(props, "dowel_diameter", 0.25, {.level = 2},
              "diameter of dowels, if we're doing doweling");
  // For the default diameter of 0.25 a round dowel covers about 0.0491, so the limit is about
  // 0.054.
  declare_key(props, "dowel_area_tolerance", 1.1, {.level = 2},
              "multiplier by area of dowel by which a part is determined to be too small to fit the "
              "dowel");
  declare_key(props, "dowel_border_tolerance", 0.01, {.level = 2, .unit = "in"},
              "minimum offset a dowel is placed from the edge");
  declare_key(props, "do_dowels", false, {.level = 2},
              "find dowels instead of standard biscuits to connect parts");
  declare_key(props, "dowel_sides", 16, {.level = 2}, "the number of sides of the dowel (4, 6 or 16)");
}

}  // namespace kerfwork::slicer
