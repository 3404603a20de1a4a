#pragma once
// The plate joinery's entry points: its parameters, finding the plates of a
// polygon mesh in selectable stages, and joining a list of plates with one
// kind of joinery (dovetail, dowel or finger) into pieces, a removal order
// and, for fingers, flat parts laid out on stock pages.
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/layout/layout_info.h"
#include "kerfwork/plate_joinery/assembly_steps.h"
#include "kerfwork/plate_joinery/plate.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include <memory>
#include <vector>

namespace kerfwork::plate_joinery {

// Declares, in this order and each reporting changes: fit_overlap,
// free_face_offset, finger_count, finger_width, dowel_diameter,
// dowel_length, dowel_density, dowel_resolution, auto_dowel (the one marked
// advanced), with their defaults, "in" units, minimums, steps, levels and
// help texts. Keeps a key already declared alike; throws the manager's
// data_error when one differs in type, default or emitting state.
void add_properties(prop_manager& props);

// The plates of the closed mesh after a stage: 1 the initial plates, 2
// reduced, 3 filtered (`filter` the covered fraction), 4 grown; any other
// stage reduces the grown plates once more and numbers them 0, 1, ... in
// result order. The mesh's cache is filled. Throws the steps' data_error
// (non-finite coordinates among them). Cost: that of the steps.
plates_t find_plates(polymesh_t& mesh, int stage, double filter);

// find_plates; with `snap`, the mesh is then snapped to the constant plate
// height `height` using those plates (the mesh changes) and the plates are
// found again on it. Throws as find_plates and the snapping.
plates_t find_plates_with_snap(polymesh_t& mesh, int stage, bool snap, double height, double filter);

// Joins the plates with the kind named by the string `joinery` (exactly
// "dovetail", "dowel" or "finger"), reading this tool's keys and the
// general part_offset, stock_width, stock_height and kerf (inches) from
// `props`, which must not be null. Dovetail and dowel fill `pieces` (one
// closed mesh per plate, in the plate set's order) and `steps` (their
// removal order); finger cuts the plates' outlines in place (the plate
// objects are shared with the caller), fills `steps` and lays the flat
// parts out on `pages`. Outputs are replaced by move where the run writes
// them and untouched elsewhere. Progress ("freed N out of M plates in K
// steps"), the auto_dowel settings and every failure (its prefix and the
// error's text) go to log_out(); nothing is thrown for a data_error or
// other std::exception. Returns true when the chosen kind ran to its end,
// false for an unknown kind or any failure (a failed dovetail or dowel run
// leaves `pieces` and `steps` empty; a failed finger offset is reported
// and the run goes on). Cost: that of the kind (mesh subtractions, or polygon
// Booleans per plate, then the layout).
bool join_plates(plates_t plates, std::shared_ptr<prop_manager> props, std::vector<polymesh_ptr>& pieces,
                 std::vector<assembly_step_t>& steps, layout_t& pages);

}  // namespace kerfwork::plate_joinery
