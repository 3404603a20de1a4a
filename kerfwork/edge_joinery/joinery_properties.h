#pragma once
// The edge joinery's parameters: the base keys every kind reads, the kinds'
// own keys, and the general keys the joinery reads but the host declares.

#include "kerfwork/base/prop_manager.h"

namespace kerfwork::edge_joinery {

// Declares, in this order and each reporting changes: the base keys
// board_width, board_height, board_shrink, verbose, skip_edges; the kinds'
// keys spider_length ... max_iterations (max_iterations with the minimum 1);
// then the print keys (add_print_properties). Levels, "in" units, the
// advanced flag and help texts as the joinery's users know them.
// Throws the manager's data_error when a key exists with another type,
// default or emitting state; keys declared before that stay declared.
void add_properties(prop_manager& props);

// Declares the general keys the joinery reads and does not declare itself,
// with the host's types and defaults: unit_conversion (double 72, points per
// model unit, level 1, reporting changes). For a manager that holds only the
// joinery's keys; throws as add_properties.
void add_general_properties(prop_manager& props);

}  // namespace kerfwork::edge_joinery
