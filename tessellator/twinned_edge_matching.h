#pragma once
// zeTess::ShellEdgeInternalEdgeImpl: the shared state of a twinned shell
// edge. The pair is sampled once, in the parameter t of its 3-D edge curve
// (which is side A's pcurve parameter); the twin's pcurve (side B) may be
// parametrised differently, so t is matched to side B's parameter s: by
// closest points at trial parameters (precise), else by normalised arc
// length (loose). Every sample evaluated through evalPoint or evalTangent
// is cached with both faces' values under its exact t.
//
// Reference counted; the two internal edge kinds of the pair hold it. One
// thread at a time (the cache and the evaluators are written).

#include "platform/basekit/containers.h"
#include "platform/basekit/exact_key_hash.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/rb_tree.h"
#include "platform/basekit/reference.h"
#include "tessellator/shell_edge_face_side.h"

#include <unordered_map>

namespace zeNU {
class nuCompactSpline;
}

namespace zeTess {

struct EdgeSampleRecord;

class ShellEdgeInternalEdgeImpl : public ze::ReferenceCount {
public:
  // Takes over edgeCurve, pcurveA and pcurveB (heap splines, none null);
  // the surfaces and their evaluators (evaluators may be null) stay the
  // faces'. Matches the parameters at once: trial parameters cut every knot
  // interval of the edge curve into degree/2 + 1 parts; when the closest
  // points of side B to side A's trial points do not run strictly forwards,
  // the message "Failing to find a precise matching for twinned shell edge
  // parameters. A loose approximation will be used." goes to the
  // application output at level 2 and arc lengths are matched instead.
  // Cost: O(trials) evaluations plus one root search per inner trial.
  ShellEdgeInternalEdgeImpl(zeNU::nuCompactSpline* edgeCurve, zeNU::nuCompactSpline* pcurveA,
                            zeNU::nuCompactSpline* pcurveB, const zeNU::nuCompactSurface* surfaceA,
                            const zeNU::nuCompactSurface* surfaceB, zeNU::nuCompactSurfaceEval* evaluatorA,
                            zeNU::nuCompactSurfaceEval* evaluatorB, bool reversedA, bool reversedB, bool flipA,
                            bool flipB);
  ~ShellEdgeInternalEdgeImpl() override;
  ShellEdgeInternalEdgeImpl(const ShellEdgeInternalEdgeImpl&) = delete;
  ShellEdgeInternalEdgeImpl& operator=(const ShellEdgeInternalEdgeImpl&) = delete;

  // Side B's parameter for t, linear between matched trial parameters;
  // defined within the edge curve's domain (outside it the nearest matched
  // value).
  double mapParameter(double t) const;
  // True when the loose (arc-length) matching was used.
  bool matchedLoosely() const { return loose_; }

  // The midpoint of both faces' points at t (and of their tangents d/dt,
  // d/ds); both faces' values are cached under t (an existing entry kept).
  void evalPoint(double t, int side, zeLinear::Point& point);
  void evalTangent(double t, int side, zeLinear::Point& point, zeLinear::Vector& tangent);
  // As evalPoint without caching; the first uv and normal are the face of
  // side (0 for A, 1 for B), the others the opposite face's.
  void evaluateOnFaces(double t, int side, zeLinear::Point& point, zeLinear::Point2& uv,
                       zeLinear::Point2& uvOther, zeLinear::Vector& normal, zeLinear::Vector& normalOther) const;
  // For every parameter of the record, appends side's uv and normal to the
  // first lists and the other face's to uvsOther and normalsOther. A
  // parameter not cached yet is evaluated and cached first.
  void getSampleData(int side, EdgeSampleRecord& record);
  // Either face's chord between the cached samples at t0 and t1 leaves its
  // surface by more than tolerance (tm unused).
  bool testDeviation(double tolerance, double t0, double tm, double t1);
  // Either face's cached uv at t0 and t1 are within 1e-6.
  bool isSameParameter(double t0, double t1);

  // Of the pair's 3-D edge curve.
  void getDomain(double& t0, double& t1) const;
  int getDegree() const;
  int getForm() const;
  void getKnots(ze::vector<double>& knots, ze::vector<int>& mults) const;
  // The box of side's pcurve.
  void getUVBox(int side, zeLinear::Point2& min, zeLinear::Point2& max) const;
  const ShellEdgeFaceSide& faceSide(int side) const { return side == 0 ? sideA_ : sideB_; }

private:
  struct Cached {
    zeLinear::Point pointA, pointB;
    zeLinear::Point2 uvA, uvB;
    zeLinear::Vector normalA, normalB;
  };

  void buildMatching();
  bool matchPrecisely(const ze::vector<double>& trials);
  void matchByArcLength(const ze::vector<double>& trials);
  const Cached& cachedAt(double t);

  ShellEdgeFaceSide sideA_;
  ShellEdgeFaceSide sideB_;
  zeNU::nuCompactSpline* edgeCurve_;
  ze::RBTreeImpl<double, double> matching_;
  std::unordered_map<double, Cached, ze::ExactDoubleHash> cache_;
  bool loose_ = false;
};

// The trial parameters of the matching: the distinct knots with every
// interval cut into degree/2 + 1 equal parts (each inner point the previous
// one plus the interval's part). Empty for no knots.
ze::vector<double> matchingTrialParameters(const ze::vector<double>& knots, int degree);

}  // namespace zeTess
