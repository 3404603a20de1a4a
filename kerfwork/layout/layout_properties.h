#pragma once

// The six tuning parameters of the physics-based sheet layout.
//
// The slicer's and the paneler's parameter sets both declare them, so either
// computation can hand its manager to the layout. Each is declared emitting,
// at level 3, flagged, with its help text; none has a unit or a range:
//   layout_slow_threshold          double 0.01   linear speed counted as slow
//   layout_slow_angular_threshold  double 0.01   angular speed counted as slow
//   layout_slow_count              int    10     slow steps before a body freezes
//   layout_offset                  double 0.005  outward offset of convex pieces
//   layout_steps_per_frame         int    20     steps between recorded frames
//   overlap_threshold              double 1e-6   overlap area that still counts as none

#include "kerfwork/base/prop_manager.h"

namespace kerfwork {

// Declares the six keys in `props`, in the order above. Declaring them again
// with the same type, default and emitting state is harmless and keeps their
// values; a conflicting earlier declaration throws the manager's data_error.
void add_layout_properties(prop_manager& props);

}  // namespace kerfwork
