#pragma once
// The slicing set-up: where the slices fall. These commands compute the
// primary list ("depths1": FabSliceParams::primaryDepths), the secondary list
// ("depths2": secondaryDepths) and the default spline path (splinePoints)
// from the driver's prepared mesh and store them in the driver's slicing
// parameters through a modification, so undo restores them and the driver
// marks stage 2. The variants taking a modification only fill it (the
// caller sends it); the others open one, fill it and send it.

#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_slice_params.h"
#include "platform/basekit/linear/point.h"

#include <string>
#include <vector>

namespace voDMA {

class FabPipeline;

using SliceParamsMod = voDMD::TypedMod<voDMD::FabSliceParams>;

// Extents: the true [min, max] of the dot products of the first sub-mesh's
// vertices (single precision) with the frame's Z axis (primary) and Y axis
// (secondary). A driver whose prepared mesh holds no vertex has nothing to
// slice: the commands then store nothing.
//
// Which rule fills which list (slice_positions.h; offsets are the
// "slice_offset" value, 0 for the secondary list in radial mode):
//
// | command     | primary           | secondary                                    |
// | by count    | linear by count   | radial mode: radial angles; spline mode:     |
// |             |                   | spline by count; others: linear by count     |
// | by distance | linear by distance| linear mode: linear by distance; spline      |
// |             |                   | mode: spline by distance; others: emptied    |
//
// The spline rules measure the path with fabSplineLength (spline_path.h):
// fewer than two spline points leave their list empty.
//
// The slice-count bound (kerfwork/slicer/lattice.h): a command whose list
// would hold more than max_slices_per_family positions (a count asked for,
// or a spacing tiny against the extent) stores nothing in that list and
// answers false, with the reason in `refusal` when given: the engine's
// texts, lengths in the unit of the general parameters ("too many slices: a
// spacing of S U across E U gives N slices, ...; a spacing of at least W U
// keeps within it", or "too many slices: N slices, ..." for a count). The
// count is known before any list is made. So does a command by distance
// whose spacing places no slice in its list (the spacing of a straight
// family twice its extent or more; an empty list would have the slicer place
// its default slices instead): "a spacing of S U across the model's E U
// places no slice in the first (second) family; a spacing below 2E U places
// one". Every other case answers true.
//
// Nothing throws beyond what the document's modification machinery throws.

// Keeps the current sizes of both lists.
void fabSliceUniform(FabPipeline* driver);
void fabSliceUniform(FabPipeline* driver, SliceParamsMod& mod);
// Gives count to the longer extent and the other its share, rounded to
// nearest (halves away from zero).
bool fabSliceUniform(FabPipeline* driver, int count, std::string* refusal = nullptr);
bool fabSliceUniformPrimaryByCount(FabPipeline* driver, SliceParamsMod& mod, int count,
                                   std::string* refusal = nullptr);
bool fabSliceUniformPrimaryByDistance(FabPipeline* driver, SliceParamsMod& mod, double spacing,
                                      std::string* refusal = nullptr);
bool fabSliceUniformSecondaryByCount(FabPipeline* driver, SliceParamsMod& mod, int count,
                                     std::string* refusal = nullptr);
bool fabSliceUniformSecondaryByDistance(FabPipeline* driver, SliceParamsMod& mod, double spacing,
                                        std::string* refusal = nullptr);

// Stores four points p0, p1, p2, p3: p0 and p3 the corners of the 2-D range
// of the prepared mesh's box projected on the plane the path is drawn on
// (through the frame's origin, spanned by its X and Y axes: the stored points
// are relative to that origin); p1 and p2 a quarter and three quarters of the
// way, pushed 0.2 inch either side along the left normal of p3 - p0.
void fabSliceCreateSpline(FabPipeline* driver);
void fabSliceCreateSpline(FabPipeline* driver, SliceParamsMod& mod);

}  // namespace voDMA
