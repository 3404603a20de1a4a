#pragma once
// Stage 2 in slices mode (fabUpdateSlices, stages.h) and the display meshes
// of the slices' parts.

#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_slices.h"

namespace voDMA {

class FabPipeline;

// fabUpdateSlices(driver), the stage, declared in stages.h beside the driver's
// table of stages: slices the prepared engine mesh (its triangle tree) with a
// fresh engine parameter set (general and slicing sets, then the shell's engine
// options, engine_options.h) in the frame whose columns are up x normal, up,
// normal ("slice_up", "slice_normal") -- in spline-path mode along the
// FabSpline through the stored spline points in the plane of the slicing frame
// (spline_path.h) -- makes the parts, and stores slices, parts, biscuits,
// part-to-slice map, display meshes and the errors (which replace the
// pipeline's error list) in one modification of the slices. Per-part errors and
// every error are printed on the Fabrication channel ("Part %s has %d errors:",
// "Slicing error: %s"). Any exception while computing becomes the single error
// "slicing error: <what>" with empty slices stored; the modification opens only
// once everything is computed. An exception while storing is appended as a
// "slicing error" and nothing is sent. No exception leaves the stage.

// For every part with errors, "Part %s has %d errors:" with its name and count,
// then one line per message, on the Fabrication channel (nothing while it is
// off).
void reportPartSpecificErrors(const voDMD::FabSlices::SliceList& slices);

// Inside the caller's open modification of the slices, gives every part of
// every slice one display tessellation: its caps with boundaries and its
// ribbons at half the stock depth (TessellatePart, part_meshes.h), outlines
// simplified within 1e-5 of the prepared model's world-space diagonal; no
// lines. Then recomputes the connected components from the pipeline's errors.
// Cost: O(total outline points) plus the caps' triangulations.
void fabSlicesToMeshes(FabPipeline* driver, voDMD::TypedMod<voDMD::FabSlices>& mod);

}  // namespace voDMA
