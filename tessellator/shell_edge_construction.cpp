// Building the kind of a shell edge from its kernel tedge: the 3-D edge
// curve and the pcurves become compact splines on the faces' surfaces.

#include "tessellator/edge_tessellation.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "tessellator/curve_to_compact_spline.h"

#include <algorithm>
#include <memory>

namespace zeTess {
namespace {

// A heap compact spline of a one-parameter kernel object (a curve or a
// bare spline); null when it cannot be converted.
std::unique_ptr<zeNU::nuCompactSpline> compactOf(const nu_ob* ob)
{
  if (!ob) return nullptr;
  auto out = std::make_unique<zeNU::nuCompactSpline>();
  // The cast relies on a kernel object beginning with its integer type id. The id picks the
  // conversion, so a record is read as a curve or a spline only when it is one; any other kind
  // gives null.
  const int id = *reinterpret_cast<const int*>(ob);
  if (id == NU_CURVE_ID) {
    if (!curveToCompactSpline(reinterpret_cast<const nu_curve*>(ob), *out)) return nullptr;
  } else if (id == NU_SPLINE_ID) {
    out->fromNU(reinterpret_cast<const nu_spline*>(ob));
  } else {
    return nullptr;
  }
  // A spline left without control points counts as a failed conversion too, so callers need to
  // test just the pointer.
  if (out->getNumCVs() == 0) return nullptr;
  return out;
}

}  // namespace

ShellEdge* ShellEdgeTesselation::makeExternalEdge() const
{
  if (!tedge_ || !face_ || !face_->surface) return nullptr;
  std::unique_ptr<zeNU::nuCompactSpline> edge = compactOf(nu_edge_of_te(tedge_));
  std::unique_ptr<zeNU::nuCompactSpline> pcurve = compactOf(tedge_->pedge);
  // Both splines must exist before the constructor call, since the edge takes them over through
  // release(); on this early return the unique_ptrs free whichever one was made.
  if (!edge || !pcurve) return nullptr;
  return new ShellEdgeExternalEdge(edge.release(), pcurve.release(), face_->surface, face_->evaluator, reversed_,
                                   face_->flipNormal);
}

ShellEdge* ShellEdgeTesselation::makePoleEdge() const
{
  if (!tedge_ || !tedge_->pedge || !face_ || !face_->surface) return nullptr;
  double domain[2] = {};
  if (nu_domain(tedge_->pedge, domain) < 0) return nullptr;
  double uv0[3] = {}, uv1[3] = {};
  nu_eval1_0(domain[0], tedge_->pedge, uv0);
  nu_eval1_0(domain[1], tedge_->pedge, uv1);
  double P[4] = {}, N[3] = {};
  const int status = face_->surface->evalNormal(uv0[0], uv0[1], P, N);
  zeLinear::Normal normal;
  // With status -1 the vector goes in as evalNormal left it, neither scaled to unit length nor
  // flipped; otherwise it is normalized with the sign set by the face's flip.
  if (status == -1) {
    normal.set(zeLinear::Vector(N[0], N[1], N[2]));
  } else {
    const double s = face_->flipNormal ? -1.0 : 1.0;
    normal = zeLinear::Normal::unit(s * N[0], s * N[1], s * N[2]);
  }
  zeLinear::Range2d box({uv0[0], uv0[1]}, {uv0[0], uv0[1]});
  if (std::unique_ptr<zeNU::nuCompactSpline> pcurve = compactOf(tedge_->pedge)) {
    double lo[4] = {}, hi[4] = {};
    pcurve->getBoundingBox(lo, hi);
    box.set({lo[0], lo[1]}, {hi[0], hi[1]});
  } else {
    // Without a spline the box spans the two end points: ends (4, 1) and (0, 1) give (0, 1) to (4,
    // 1). Each coordinate is sorted because a pcurve may run towards smaller u or v.
    box.set({std::min(uv0[0], uv1[0]), std::min(uv0[1], uv1[1])}, {std::max(uv0[0], uv1[0]), std::max(uv0[1], uv1[1])});
  }
  return new ShellEdgePoleEdge({P[0], P[1], P[2]}, {uv0[0], uv0[1]}, {uv1[0], uv1[1]}, normal,
                               zeLinear::Range1d(domain[0], domain[1]), box);
}

ShellEdgeInternalEdgeImpl* ShellEdgeTesselation::makeInternalEdgeImpl() const
{
  if (!tedge_ || !twin_ || !twin_->tedge_ || !face_ || !face_->surface || !twin_->face_ || !twin_->face_->surface)
    return nullptr;
  std::unique_ptr<zeNU::nuCompactSpline> edge = compactOf(nu_edge_of_te(tedge_));
  std::unique_ptr<zeNU::nuCompactSpline> pcurveA = compactOf(tedge_->pedge);
  std::unique_ptr<zeNU::nuCompactSpline> pcurveB = compactOf(twin_->tedge_->pedge);
  if (!edge || !pcurveA || !pcurveB) return nullptr;
  // The first of each argument pair belongs to this tedge, the second to the twin. That order
  // fixes the side numbers: 0 for the edge that builds the pair, 1 for its twin.
  return new ShellEdgeInternalEdgeImpl(edge.release(), pcurveA.release(), pcurveB.release(), face_->surface,
                                       twin_->face_->surface, face_->evaluator, twin_->face_->evaluator, reversed_,
                                       twin_->reversed_, face_->flipNormal, twin_->face_->flipNormal);
}

}  // namespace zeTess
