/*
 * Declares the joinery's parameters on a property manager, so that code holding the manager can
 * read them by name. Three small helpers each add one key and describe it, differing in the value
 * type and in whether a unit is attached. They hand back a reference to the new property, which
 * lets a caller chain further settings such as a range. The keys and the types fixed here are what
 * a typed read by name relies on.
 */
#include "kerfwork/paneler/panel_joinery_properties.h"

#include "kerfwork/base/prop_describe.h"
#include "kerfwork/base/prop_manager.h"

namespace kerfwork::panel_joinery {

namespace {

// Shared by three of the seam keys below, so an edit to this text changes the help of all three.
const char* const seam_allowance_help = "how much to expand each panel as a seam allowance";

// A length in inches.
prop_t<double>& inches(prop_manager& m, const char* name, double value, int level, bool is_flagged,
                       const char* help)
{
  // The last argument of add_prop makes the key report its changes. The unit is only a label on
  // the property: the default is passed on unconverted, so it must already be in inches.
  return describe(*m.add_prop(name, value, true), level, is_flagged, help).set_unit("in");
}

prop_t<double>& number(prop_manager& m, const char* name, double value, int level, bool is_flagged,
                       const char* help)
{
  // No unit is set, so this suits ratios and factors.
  return describe(*m.add_prop(name, value, true), level, is_flagged, help);
}

prop_t<bool>& toggle(prop_manager& m, const char* name, int level, bool is_flagged, const char* help)
{
  // Each switch starts off, since the helper takes no default; one that must start on needs its
  // own add_prop call.
  return describe(*m.add_prop(name, false, true), level, is_flagged, help);
}

}  // namespace

// If a declaration throws, the keys declared before it stay in the manager, as nothing here takes
// them back.
void add_properties(prop_manager& m)
{
  toggle(m, "is_use_tick_radius", 4, flagged,
         "if true, every tick will have radius and height exactly tick-radius (otherwise these are resized per "
         "edge)");
  toggle(m, "perforate", 4, unflagged, "whether to perforate each edge to make the panels easier to bend");
  toggle(m, "full_perforate", 4, unflagged,
         "if true, perforate makes a cut along the entire edge (only useful if perforations are written out as "
         "separate eps files)");
  toggle(m, "is_bw", 2, flagged,
         "seam joinery: if false, each panel gets a different boundary color; otherwise they're all the same");
  toggle(m, "is_label_angles", 4, unflagged, "whether to label each edge with its angle in degrees (180 means flat)");
  inches(m, "seam_tick_spacing", 0.5, 2, unflagged, seam_allowance_help);
  inches(m, "seam_tick_min_offset", 0.5, 2, unflagged, "minimum start/stop distance from vertex to first/last tick");
  inches(m, "seam_label_spacing", 0.5, 2, unflagged, seam_allowance_help);
  inches(m, "seam_radius", 0.1, 2, unflagged, seam_allowance_help);
  inches(m, "seam_tooth_radius", 0.1, 2, unflagged, "height of gear teeth joinery");
  inches(m, "seam_outer_tooth_scale", 1.0, 2, unflagged, "scale of outer to inner height of gear teeth joinery");
  inches(m, "joint_spacing", 1.0, 2, unflagged,
         "distance between neighboring rivets, lace holes, tabs in multitab joinery, etc.");
  inches(m, "perforation_spacing", 0.5, 2, flagged, "distance between the centers of consecutive perforations");
  // The range is chained after the default is set, and 0.45 lies inside it; a later 1.2 would be
  // held to 1.
  number(m, "perforation_fraction", 0.45, 2, flagged, "fraction of each edge to remove when we perforate")
      .set_range(0.0, 1.0);
  number(m, "multitab_fraction", 0.45, 2, flagged,
         "fraction of each edge to assign to tabs (large means larger tabs)")
      .set_range(0.0, 1.0);
  inches(m, "tick_radius", 0.0625, 4, flagged, "desired size of a piece of joinery along an edge");
  inches(m, "hole_radius", 0.0625, 2, unflagged, "radius of holes for rivet and laced joinery");
  // A null help pointer declares the key without a help text.
  number(m, "max_gap_fac", 0.6, 2, flagged, nullptr);
  inches(m, "min_tick_height", 0.3, 4, flagged, "try to choose tick heights larger than this");
  inches(m, "min_tick_rad", 0.15, 4, flagged, "try to choose tick radii larger than this");
  number(m, "min_gap_pad", 0.1, 4, flagged, nullptr);
  number(m, "label_scale", 1.0, 4, unflagged,
         "scale factor controlling label size (1 means normal size, < 1 means smaller)");
  number(m, "gap_size", 0.0, 4, flagged,
         "size of the small gaps in the vector output;\nuseful to ensure parts don't fall out of the sheet of stock");
  number(m, "gap_spacing", 4.0, 4, flagged, "spacing between the small gaps in cut file output");
  // At the default of 0 no two points are closer than the limit, so none qualify for merging.
  number(m, "min_point_spacing", 0.0, 2, flagged, "merge polygon points closer than this when printing");
  number(m, "min_perforate_angle", 0.001, 2, flagged, "edges with angles smaller than this won't get perforations");
  toggle(m, "is_check_thinness", 2, unflagged,
         "boolean for checking and visualizing areas of parts that are\nvery thin and may break easily or have weak "
         "structural \nstability when built");
}

}  // namespace kerfwork::panel_joinery
