/*
 * Places slices over the driver's prepared mesh and stores their positions, or a default spline
 * path, in the slicing parameters. A command by count or distance reads extents, offsets and unit
 * through DepthPlanner::of, checks the count against the slice bound, asks a position rule for the
 * list and stores it through the caller's modification. The overloads without a modification open
 * one, do the same work inside it and send it. A refusal leaves the list concerned as it was.
 */
#include "docmodel/alg/slice_setup.h"

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/slice_positions.h"
#include "docmodel/alg/spline_path.h"
#include "docmodel/core/mesh.h"
#include "docmodel/fab/fab_params.h"
#include "kerfwork/base/length_unit.h"
#include "kerfwork/slicer/lattice.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/range.h"
#include "platform/geomkit/bounding_box.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace voDMA {

namespace {

struct Extent {
  double min, max;
  double size() const { return max - min; }
};

// Null stands alike for no mesh, no sub-mesh and no vertices, so extentAlong can count on at least
// one vertex.
const zeGeom::CompactMesh* firstSubMesh(const FabPipeline* driver)
{
  const voDMD::Mesh* mesh = driver->preppedMesh();
  if (!mesh || mesh->numSubMeshes() == 0) return nullptr;
  const zeGeom::CompactMesh* sub = mesh->getSubMesh(0);
  return sub && sub->numVertices() > 0 ? sub : nullptr;
}

// The span of the mesh's vertices along an axis, both taken in single
// precision as the mesh stores them.
Extent extentAlong(const zeGeom::CompactMesh& mesh, const zeLinear::Vector& axis)
{
  // Narrowing the axis first keeps the products in the mesh's own precision; a double axis would
  // widen them and could shift an extent in its last digits.
  const float ax = static_cast<float>(axis.x), ay = static_cast<float>(axis.y), az = static_cast<float>(axis.z);
  const zeLinear::PointFlt* v = mesh.getVertices();
  // Starting inverted lets the first vertex set both ends.
  Extent e{HUGE_VAL, -HUGE_VAL};
  for (int i = 0; i < mesh.numVertices(); ++i) {
    const double d = v[i].x * ax + v[i].y * ay + v[i].z * az;
    e.min = std::fmin(e.min, d);
    e.max = std::fmax(e.max, d);
  }
  return e;
}

// What a command needs to place the slices of one call.
struct DepthPlanner {
  voDMD::FabSliceParams* params;
  double primaryOffset, secondaryOffset;
  Extent primary, secondary;
  std::string unit;  // of the lengths, for the messages

  static std::optional<DepthPlanner> of(const FabPipeline* driver)
  {
    const zeGeom::CompactMesh* mesh = firstSubMesh(driver);
    voDMD::FabSliceParams* params = driver->sliceParams();
    if (!mesh || !params) return std::nullopt;
    const zeLinear::AffineMatrix& frame = params->frame.get();
    const double offset = params->sliceOffset.get();
    const voDMD::FabParams* general = driver->fabParams();
    // The values follow the struct's member order, so moving a member means moving its value here.
    // Radial mode takes no secondary offset because its list holds angles. Without general
    // parameters the messages fall back to inches.
    return DepthPlanner{params,
                        offset,
                        params->isRadialPath() ? 0.0 : offset,
                        extentAlong(*mesh, frame.getZ()),
                        extentAlong(*mesh, frame.getY()),
                        general ? general->units.get().str() : std::string("in")};
  }

  // Builds and measures the spline anew at each call; -1 means there is no path.
  double splineLength() const { return fabSplineLength(params->splinePoints.get()); }
};

void storePrimary(const DepthPlanner& p, SliceParamsMod& mod, std::vector<double> depths)
{
  p.params->primaryDepths.set(depths, &mod);
}

void storeSecondary(const DepthPlanner& p, SliceParamsMod& mod, std::vector<double> depths)
{
  p.params->secondaryDepths.set(depths, &mod);
}

// Opens a modification of the slicing parameters, lets fill() fill it and
// sends it.
template <class F>
void inOwnModification(FabPipeline* driver, F&& fill)
{
  // The modification is built on the parameters, so their absence has to be caught first.
  if (!driver->sliceParams()) return;
  SliceParamsMod mod(driver->sliceParams());
  fill(mod);
  mod.send();
}

// Answers false so that a caller can refuse in one return statement; without a refusal string the
// reason is dropped but the answer stands.
bool refuse(std::string reason, std::string* refusal)
{
  if (refusal) *refusal = std::move(reason);
  return false;
}

// Whether a list of `count` positions `spacing` apart over `extent` (the
// `family` of slices) places at least one slice and keeps within the
// slice-count bound; the refusal, in the run's unit, when it does not. A
// spacing of twice the extent or more places none, and an empty list would
// leave the slicer to place its own default slices instead. A path of no
// length (a negative extent: fewer than two spline points) has no list to
// place.
bool withinBound(const DepthPlanner& p, double count, double spacing, double extent, const char* family,
                 std::string* refusal)
{
  // Phrased as "not at least 1" so that a NaN count is caught too. Across an extent of 10, a
  // spacing of 20 gives 10 / 20 = 0.5, rounded down to 0 and refused, while 19 gives 0.53, rounded
  // up to 1.
  if (!(count >= 1) && extent >= 0) {
    // The factor serves this text alone: the tests use the lengths as they come, and
    // slice_count_message gets them unscaled together with the unit.
    const double k = kerfwork::per_inch(p.unit);
    char text[400];
    if (extent > 0)
      std::snprintf(text, sizeof text,
                    "a spacing of %g %s across the model's %g %s places no slice in the %s family; a spacing below "
                    "%g %s places one",
                    spacing * k, p.unit.c_str(), extent * k, p.unit.c_str(), family, 2 * extent * k, p.unit.c_str());
    else
      std::snprintf(text, sizeof text,
                    "a spacing of %g %s places no slice in the %s family: the model has no extent across it", spacing * k,
                    p.unit.c_str(), family);
    return refuse(text, refusal);
  }
  // A count equal to the bound passes. So does the 0 of a negative extent, whose empty list is
  // then stored.
  if (!(count > kerfwork::slicer::max_slices_per_family)) return true;
  return refuse(kerfwork::slicer::slice_count_message(count, spacing, extent, p.unit), refusal);
}

// Scales count by part / whole: 5 of 10 at count 5 is 2.5 and gives 3. Both callers pass the
// longer extent as whole, which keeps the share within count. A whole of 0 gives count instead of
// dividing by zero.
int roundedShare(double part, double whole, int count)
{
  return whole > 0 ? static_cast<int>(std::lround(part * count / whole)) : count;
}

}  // namespace

bool fabSliceUniformPrimaryByCount(FabPipeline* driver, SliceParamsMod& mod, int count, std::string* refusal)
{
  // Tested before the driver is read, so too large a count is refused even when there is nothing
  // to slice.
  if (count > kerfwork::slicer::max_slices_per_family)
    return refuse(kerfwork::slicer::slice_number_message(count, ""), refusal);
  if (const auto p = DepthPlanner::of(driver))
    storePrimary(*p, mod, linearByCount(p->primary.min, p->primary.max, count, p->primaryOffset));
  return true;
}

bool fabSliceUniformPrimaryByDistance(FabPipeline* driver, SliceParamsMod& mod, double spacing, std::string* refusal)
{
  const auto p = DepthPlanner::of(driver);
  if (!p) return true;
  // Counted as a double before any list exists, so a tiny spacing is refused without allocating
  // its positions.
  const double count = linearCountByDistance(p->primary.min, p->primary.max, spacing);
  if (!withinBound(*p, count, spacing, p->primary.size(), "first", refusal)) return false;
  storePrimary(*p, mod, linearByDistance(p->primary.min, p->primary.max, spacing));
  return true;
}

bool fabSliceUniformSecondaryByCount(FabPipeline* driver, SliceParamsMod& mod, int count, std::string* refusal)
{
  // The planner comes first here because the refusal's wording depends on the mode. With nothing
  // to slice, even too large a count answers true.
  const auto p = DepthPlanner::of(driver);
  if (!p) return true;
  if (count > kerfwork::slicer::max_slices_per_family)
    return refuse(kerfwork::slicer::slice_number_message(count, p->params->isRadialPath() ? "radial " : ""),
                  refusal);
  // Radial angles come from the count alone; the frame's Y extent plays no part.
  if (p->params->isRadialPath())
    storeSecondary(*p, mod, radialAngles(count));
  else if (p->params->isSplinePath())
    storeSecondary(*p, mod, splineByCount(p->splineLength(), count, p->secondaryOffset));
  else
    storeSecondary(*p, mod, linearByCount(p->secondary.min, p->secondary.max, count, p->secondaryOffset));
  return true;
}

bool fabSliceUniformSecondaryByDistance(FabPipeline* driver, SliceParamsMod& mod, double spacing,
                                        std::string* refusal)
{
  const auto p = DepthPlanner::of(driver);
  if (!p) return true;
  if (p->params->isLinearPath()) {
    const double count = linearCountByDistance(p->secondary.min, p->secondary.max, spacing);
    if (!withinBound(*p, count, spacing, p->secondary.size(), "second", refusal)) return false;
    storeSecondary(*p, mod, linearByDistance(p->secondary.min, p->secondary.max, spacing));
  } else if (p->params->isSplinePath()) {
    // Measured once so that the check and the list work from the same length.
    const double length = p->splineLength();
    if (!withinBound(*p, splineCountByDistance(length, spacing), spacing, length, "second", refusal)) return false;
    storeSecondary(*p, mod, splineByDistance(length, spacing));
  } else {
    storeSecondary(*p, mod, {});
  }
  return true;
}

void fabSliceUniform(FabPipeline* driver, SliceParamsMod& mod)
{
  const voDMD::FabSliceParams* params = driver->sliceParams();
  if (!params) return;
  // Both sizes are taken before the first store replaces a list. An empty list has count 0 and
  // stays empty.
  const int primary = static_cast<int>(params->primaryDepths.get().size());
  const int secondary = static_cast<int>(params->secondaryDepths.get().size());
  fabSliceUniformPrimaryByCount(driver, mod, primary);
  fabSliceUniformSecondaryByCount(driver, mod, secondary);
}

void fabSliceUniform(FabPipeline* driver)
{
  inOwnModification(driver, [&](SliceParamsMod& mod) { fabSliceUniform(driver, mod); });
}

bool fabSliceUniform(FabPipeline* driver, int count, std::string* refusal)
{
  // Neither share exceeds the count.
  if (count > kerfwork::slicer::max_slices_per_family)
    return refuse(kerfwork::slicer::slice_number_message(count, ""), refusal);
  const auto p = DepthPlanner::of(driver);
  if (!p) return true;
  const double P = p->primary.size(), S = p->secondary.size();
  // With P 12, S 4 and count 9 the primary list gets 9 and the secondary 4 * 9 / 12 = 3; equal
  // extents get 9 each. The mode is not consulted, so in radial mode the secondary share becomes a
  // number of angles.
  const int primary = S < P ? count : roundedShare(P, S, count);
  const int secondary = S < P ? roundedShare(S, P, count) : count;
  // One modification carries both lists, so they are sent together.
  inOwnModification(driver, [&](SliceParamsMod& mod) {
    fabSliceUniformPrimaryByCount(driver, mod, primary);
    fabSliceUniformSecondaryByCount(driver, mod, secondary);
  });
  return true;
}

void fabSliceCreateSpline(FabPipeline* driver, SliceParamsMod& mod)
{
  const zeGeom::CompactMesh* mesh = firstSubMesh(driver);
  voDMD::FabSliceParams* params = driver->sliceParams();
  if (!mesh || !params) return;
  // The plane the path is drawn on (spline_path.h): through the frame's
  // origin, spanned by its x and y axes, so the stored points are relative
  // to that origin and the path runs over the model.
  zeLinear::Point origin;
  zeLinear::Vector x, y, z;
  params->frame.get().getFrame(origin, x, y, z);
  const zeLinear::ParamPlane plane(origin, x, y);

  const zeLinear::Range3d box = zeGeom::meshBoundingBox(*mesh).asRange3d();
  zeLinear::Range2d range;
  // The box follows the mesh's axes and the frame may be turned against them, so all eight corners
  // are projected. Bits 0, 1 and 2 pick the maximum in x, y and z: corner 5 is max x, min y, max
  // z.
  for (int corner = 0; corner < 8; ++corner) {
    const zeLinear::Point c((corner & 1 ? box.getMax() : box.getMin()).x, (corner & 2 ? box.getMax() : box.getMin()).y,
                            (corner & 4 ? box.getMax() : box.getMin()).z);
    range.include(zeLinear::projectParam(plane, c));
  }
  const zeLinear::Point2 p0 = range.getMin(), p3 = range.getMax();
  // Normalizing keeps the push at 0.2 whatever the model's size. For p0 (0, 0) and p3 (8, 6) the
  // normal is (-0.6, 0.8), so p1 is (1.88, 1.66) and p2 is (6.12, 4.34), which bends the path into
  // a shallow S.
  zeLinear::Vector2 n = (p3 - p0).orthogonalVector();
  n.normalize();
  const zeLinear::Point2 p1 = zeLinear::interpolate(p0, p3, 0.25) + 0.2 * n;
  const zeLinear::Point2 p2 = zeLinear::interpolate(p0, p3, 0.75) - 0.2 * n;
  params->splinePoints.set({p0, p1, p2, p3}, &mod);
}

void fabSliceCreateSpline(FabPipeline* driver)
{
  inOwnModification(driver, [&](SliceParamsMod& mod) { fabSliceCreateSpline(driver, mod); });
}

}  // namespace voDMA
