#pragma once
// The panel joinery's parameter set.
//
// kerfwork::panel_joinery::add_properties(manager): declares the joinery's 27
// keys, all reporting their changes, with their defaults, levels, flagged
// switches, units ("in" where lengths are inches), ranges (the two fractions
// "perforation_fraction" and "multitab_fraction" clamp to [0, 1]) and help
// texts. The joinery also reads "kerf" and "stock_depth" of the general set.
// Throws the manager's data_error when a key already exists with another
// type, default or reporting state. O(keys · log keys).

namespace kerfwork {

class prop_manager;

namespace panel_joinery {

void add_properties(prop_manager& manager);

}  // namespace panel_joinery
}  // namespace kerfwork
