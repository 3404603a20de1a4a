/*
 * Declares the layout's tuning keys through one helper, which gives them the same emitting state,
 * level, advanced flag and help handling. Only the name, default and help text differ from key to
 * key.
 */
#include "kerfwork/layout/layout_properties.h"

namespace kerfwork {

namespace {

template <prop_value T>
void declare_layout_key(prop_manager& props, const char* name, const T& default_value,
                        const char* help)
{
  auto prop = props.add_prop(name, default_value, true);
  prop->level = 3;
  prop->set_advanced(true).set_help(help);
}

}  // namespace

void add_layout_properties(prop_manager& props)
{
  declare_layout_key(props, "layout_slow_threshold", 0.01,
                     "in physics-based layout, speed threshold for when a body should be frozen");
  declare_layout_key(props, "layout_slow_angular_threshold", 0.01,
                     "in physics-based layout, angular speed threshold for when a body should be frozen");
  declare_layout_key(props, "layout_slow_count", 10,
                     "in physics-based layout, number of steps an object has to be slow before it is frozen");
  declare_layout_key(props, "layout_offset", 0.005,
                     "in physics-based layout, amount to expand each polygon in the convex decomposition");
  declare_layout_key(props, "layout_steps_per_frame", 20,
                     "in physics-based layout, number of simulation steps to take between exporting a "
                     "visualization frame");
  declare_layout_key(props, "overlap_threshold", 1e-6, "area threshold for which to count overlaps.");
}

}  // namespace kerfwork
