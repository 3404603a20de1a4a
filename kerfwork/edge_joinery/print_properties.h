#pragma once
// The parameters of the edge joinery's reports, board pages and part sheets.

#include "kerfwork/base/prop_manager.h"

namespace kerfwork::edge_joinery {

// Declares page_width ... ball_helper_tip_hole_diameter_fraction in that
// order, each at level 4 and reporting changes, with "in" units where they
// are lengths, the advanced flag on the tuning keys and their help texts.
// Throws the manager's data_error when a key exists with another type,
// default or emitting state (so it cannot share a manager with the host's
// general page and stock keys); keys declared before that stay declared.
void add_print_properties(prop_manager& props);

}  // namespace kerfwork::edge_joinery
