#pragma once
// The curve that slicing along a path follows (slicing mode 3): a cubic
// through the stored spline points, lying in the plane of the slicing frame.

#include "kerfwork/slicer/path_tessellator.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"

namespace zeNU {
class nuCompactSpline;
}
namespace zeGeom {
class CompactMesh;
}

namespace voDMA {

// A new compact spline, the chord-length cubic of modelkit's interpolatePoints
// through the points (as 3-D points, z 0), periodic (form 2) when there are
// more than two points and the first and last coincide within epsilonTol, else
// open. Fewer than two points give an empty spline (no spans).
ze::Reference<zeNU::nuCompactSpline> createCubicSpline(const ze::vector<zeLinear::Point2>& points);

// The length of createCubicSpline(points) measured by the kernel's nu_len_bs
// to 0.001; -1 for fewer than two points.
double fabSplineLength(const ze::vector<zeLinear::Point2>& points);

// The spline for display, the line strip of the tessellator's curve facade
// (zeTess::TesselateCurve, adaptive, max chord maxChord), its vertices moved
// by the matrix in single precision. A null or empty spline gives an empty
// mesh.
ze::Reference<zeGeom::CompactMesh> tessellateSpline(const ze::Reference<zeNU::nuCompactSpline>& spline,
                                                    double maxChordLength, const zeLinear::AffineMatrix& matrix);

class FabSplinePathTessellator : public kerfwork::slicer::path_tessellator_t {
public:
  FabSplinePathTessellator();
  ~FabSplinePathTessellator() override;
  // True once init succeeded.
  bool valid() const override { return static_cast<bool>(spline_); }
  // Replaces points by the tessellator's adaptive samples of the spline
  // (zeTess::tesselate_spline_adaptive, max chord maxChord, no cap on the
  // halvings of a span) in path order, each sample (x, y) placed at origin +
  // x X + y Y of the plane matrix's frame (the sample's z is ignored); any
  // chord still longer than maxChord (the sampler's depth limit) is split
  // evenly, so no two consecutive points lie farther apart. An invalid path
  // gives no points.
  // Throws kerfwork::data_error when maxChord is not a positive finite number
  // or the path would need more than 2^24 points.
  void tessellate(double maxChordLength, std::vector<kerfwork::vec_t<3>>& points) override;

  void setSpline(ze::Reference<zeNU::nuCompactSpline> spline, const zeLinear::AffineMatrix& plane);
  const ze::Reference<zeNU::nuCompactSpline>& spline() const { return spline_; }

private:
  ze::Reference<zeNU::nuCompactSpline> spline_;
  zeLinear::AffineMatrix plane_;
};

class FabSplineImpl;

// A handle on one path.
class FabSpline {
public:
  // Makes and owns its implementation.
  FabSpline();
  // Shares the implementation without owning it (it must not outlive the
  // original).
  FabSpline(const FabSpline& other);
  FabSpline& operator=(const FabSpline&) = delete;
  ~FabSpline();

  // Keeps a copy of the plane matrix, makes the spline (createCubicSpline),
  // replaces any earlier one and answers true.
  // False for fewer than two points, changing nothing.
  bool init(const ze::vector<zeLinear::Point2>& points, const zeLinear::AffineMatrix& plane);
  // The path the slicer samples, owned by the implementation.
  kerfwork::slicer::path_tessellator_t* getSplinePath() const;

private:
  FabSplineImpl* impl_;
  bool owns_;
};

}  // namespace voDMA
