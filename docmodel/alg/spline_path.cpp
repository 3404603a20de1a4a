/*
 * Turns stored 2-D points into a cubic spline and serves it as a length, a display mesh or a list
 * of points for the slicer. The slicer's list is made in three steps: sample the spline in its own
 * plane, place the samples on the slicing frame, then split chords that are still too long.
 * FabSpline hands that path out through an implementation object which its copies share.
 */
#include "docmodel/alg/spline_path.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/shared_objects.h"
#include "platform/basekit/linear/plane.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/mesh_transform.h"
#include "platform/modelkit/interpolation.h"
#include "tessellator/curve_sampling.h"
#include "tessellator/tesselate_curve.h"
#include "tessellator/tessellation_properties.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace voDMA {

namespace {

constexpr double lengthTolerance = 0.001;
// 2^24 is 16777216. The limit is a double because it is compared with a total summed in double,
// which a huge path cannot overflow.
constexpr double maxPathPoints = 1 << 24;

// The settings both samplings use: adaptive, chords within maxChord.
zeTess::TessellationProperties curveSettings(double maxChord)
{
  zeTess::TessellationProperties settings(zeTess::tessellationMesh);
  settings.setIsAdaptive(true);
  settings.setMaxChordLength(maxChord);
  return settings;
}

// Step 1: the tessellator's adaptive samples of the spline, with no cap on
// the halvings of a span (a long span at a fine spacing needs thousands).
ze::vector<zeLinear::Point> sampleSpline(const zeNU::nuCompactSpline& s, double maxChord)
{
  zeTess::TessellationProperties settings = curveSettings(maxChord);
  settings.setMaxSpanSubdivisions(0);
  ze::vector<zeLinear::Point> points;
  // The sampler fills these three as well; only the points are used.
  ze::vector<double> params, knots;
  ze::vector<int> multiplicities;
  zeTess::tesselate_spline_adaptive(s, settings, points, params, knots, multiplicities);
  return points;
}

// Step 2: the samples' (x, y) on the plane of the matrix's frame.
std::vector<kerfwork::vec_t<3>> placeOnPlane(const ze::vector<zeLinear::Point>& samples,
                                             const zeLinear::AffineMatrix& matrix)
{
  zeLinear::Point origin;
  zeLinear::Vector x, y, z;
  matrix.getFrame(origin, x, y, z);
  const zeLinear::ParamPlane plane(origin, zeLinear::Normal(z), x, y);
  std::vector<kerfwork::vec_t<3>> out;
  out.reserve(samples.size());
  for (const zeLinear::Point& s : samples) {
    const zeLinear::Point p = plane.eval(s.x, s.y);
    out.emplace_back(p.x, p.y, p.z);
  }
  return out;
}

// Step 3: every chord longer than maxChord split into equal pieces that fit,
// so the slicer's spacing holds even where the sampler stopped refining.
void splitLongChords(const std::vector<kerfwork::vec_t<3>>& in, double maxChord,
                     std::vector<kerfwork::vec_t<3>>& out)
{
  // Counts the output before anything is reserved. The first point counts 1 and a chord adds as
  // many points as it has pieces, but at least 1, because even a chord of no length still puts out
  // its end point.
  double total = in.empty() ? 0 : 1;
  for (std::size_t i = 1; i < in.size(); ++i) total += std::max(1.0, std::ceil(length(in[i] - in[i - 1]) / maxChord));
  if (total > maxPathPoints)
    throw kerfwork::data_error(
        kerfwork::format("FabSplinePathTessellator: the path is too long to sample at spacing %g", maxChord));
  out.reserve(static_cast<std::size_t>(total));
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (i > 0) {
      const kerfwork::vec_t<3> d = in[i] - in[i - 1];
      // At maxChord 1 a chord of 2.5 gives 3 pieces of about 0.83, so two points go in between. A
      // chord that fits gives 0 or 1 piece and the loop adds nothing. The samples themselves are
      // copied unchanged.
      const int pieces = static_cast<int>(std::ceil(length(d) / maxChord));
      for (int k = 1; k < pieces; ++k) out.push_back(in[i - 1] + d * (static_cast<double>(k) / pieces));
    }
    out.push_back(in[i]);
  }
}

}  // namespace

ze::Reference<zeNU::nuCompactSpline> createCubicSpline(const ze::vector<zeLinear::Point2>& points)
{
  ze::vector<zeLinear::Point> points3;
  for (const zeLinear::Point2& p : points) points3.emplace_back(p);
  const int closed = points.size() > 2 && zeLinear::equivalent(points.front(), points.back()) ? 2 : 0;
  ze::Reference<zeNU::nuCompactSpline> spline(new zeNU::nuCompactSpline);
  zeModeling::interpolatePoints(3, 3, closed, points3, *spline);
  return spline;
}

double fabSplineLength(const ze::vector<zeLinear::Point2>& points)
{
  if (points.size() < 2) return -1;
  const ze::Reference<zeNU::nuCompactSpline> spline = createCubicSpline(points);
  const zeNU::NUSharedHandle<nu_spline> bs(spline->toNU());
  // A spline the kernel cannot take answers -1 too, so the callers treat it as no path.
  if (!bs) return -1;
  int failed = 0;
  return nu_len_bs(bs.get(), lengthTolerance, &failed);
}

ze::Reference<zeGeom::CompactMesh> tessellateSpline(const ze::Reference<zeNU::nuCompactSpline>& spline,
                                                    double maxChordLength, const zeLinear::AffineMatrix& matrix)
{
  if (!spline || spline->getSpans() < 1) return ze::Reference<zeGeom::CompactMesh>(new zeGeom::CompactMesh);
  // Unlike the slicer's path, this one neither lifts the cap on halvings nor splits long chords
  // afterwards, so a display chord may exceed maxChordLength.
  zeTess::TesselateCurve curve(*spline, curveSettings(maxChordLength));
  curve.compute();
  ze::Reference<zeGeom::CompactMesh> mesh = curve.getMesh();
  zeGeom::meshTransform(*mesh, zeLinear::AffineMatrixFlt(matrix));
  return mesh;
}

FabSplinePathTessellator::FabSplinePathTessellator() = default;
FabSplinePathTessellator::~FabSplinePathTessellator() = default;

// A null spline makes the path invalid, and tessellate then gives no points.
void FabSplinePathTessellator::setSpline(ze::Reference<zeNU::nuCompactSpline> spline,
                                         const zeLinear::AffineMatrix& plane)
{
  plane_ = plane;
  spline_ = std::move(spline);
}

void FabSplinePathTessellator::tessellate(double maxChordLength, std::vector<kerfwork::vec_t<3>>& points)
{
  // Cleared before the checks, and splitLongChords throws before it writes, so the list is empty
  // after either error.
  points.clear();
  // The negated test also catches NaN. It comes before the spline test, so a bad spacing throws
  // even on an invalid path.
  if (!(maxChordLength > 0) || !std::isfinite(maxChordLength))
    throw kerfwork::data_error(kerfwork::format(
        "FabSplinePathTessellator: the path spacing %g is not a positive number", maxChordLength));
  if (!spline_) return;
  splitLongChords(placeOnPlane(sampleSpline(*spline_, maxChordLength), plane_), maxChordLength, points);
}

// Holds the path by value: the pointer from getSplinePath stays the same across init calls and
// lasts until the owning FabSpline is destroyed.
class FabSplineImpl : public ze::ImplBase {
public:
  FabSplinePathTessellator path;
};

FabSpline::FabSpline() : impl_(new FabSplineImpl), owns_(true) {}

// The copy points at the same implementation, so init on either handle changes the path both give
// out. Clearing owns_ leaves the deletion to the original; otherwise it would be deleted twice.
FabSpline::FabSpline(const FabSpline& other) : impl_(other.impl_), owns_(false) {}

FabSpline::~FabSpline()
{
  if (owns_) delete impl_;
}

bool FabSpline::init(const ze::vector<zeLinear::Point2>& points, const zeLinear::AffineMatrix& plane)
{
  // Tested before setSpline, so a refused list keeps the earlier path.
  if (points.size() < 2) return false;
  impl_->path.setSpline(createCubicSpline(points), plane);
  return true;
}

kerfwork::slicer::path_tessellator_t* FabSpline::getSplinePath() const { return &impl_->path; }

}  // namespace voDMA
