#pragma once
// The paneler's parameter set.
//
// kerfwork::paneler::add_properties(manager): declares the paneler's 28 keys
// ("joinery", "seed", the cost and shape switches, "target_num_tours", the
// symmetry plane, "max_dihedral_angle", "avoid_edges", "one_strip",
// "layout_algorithm", ...), each with its default, change reporting, level,
// unit, flagged switch, step and help text, then the physics layout's keys
// (kerfwork::add_layout_properties), then "scale_search_tolerance" and
// "scale_search_iterations". "is_label_parts" and "part_offset" are declared
// before by the general set with the same type, default and reporting: the
// manager keeps their values and this set restates their level, unit and
// help. Throws the manager's data_error when a key already exists with
// another type, default or reporting state. O(keys · log keys).

namespace kerfwork {

class prop_manager;

namespace paneler {

void add_properties(prop_manager& manager);

}  // namespace paneler
}  // namespace kerfwork
