/*
 * Adds one sample halfway in parameter between two samples of a shell edge. refineBetween
 * evaluates the curve there and passes a ShellEdgeRefiner to the edge's kind, which calls back the
 * matching visit method; that builds the sample and lets insertRefined place it. On a twinned edge
 * both lists get the same parameter and point, each with its own face's uv and normal.
 */
#include "tessellator/edge_refinement.h"

#include "tessellator/boundary_uv_point.h"
#include "tessellator/edge_tessellation.h"

#include <cmath>

namespace zeTess {
namespace {

// No refinement step below this, in parameter, in 3-D or in parameter space.
constexpr double refineTolerance = 3e-6;

}  // namespace

bool ShellEdgeRefiner::tooClose(const zeLinear::Point2& uv, const BoundaryUVPoint* a, const BoundaryUVPoint* b) const
{
  // A null neighbour (a sample without a twin) or one without a UV vertex is skipped, so it can't
  // block the new sample.
  for (const BoundaryUVPoint* s : {a, b})
    if (s && s->getUVVertex() && zeLinear::distance(uv, s->getUV()) < tolerance_) return true;
  return false;
}

void ShellEdgeRefiner::visitExternalEdge(const ShellEdgeExternalEdge& kind)
{
  zeLinear::Point unused;
  zeLinear::Point2 uv;
  zeLinear::Vector normal;
  kind.evaluateOnFaces(t_, unused, uv, normal);
  if (tooClose(uv, &sample0_, &sample1_)) return;
  BoundaryUVPointRef s = edge_.createSample(t_, point_, uv, normal);
  s->setRefine(true);
  // A sample that found no place in the list is dropped, never handed out.
  if (edge_.insertRefined(s.get())) sample_ = s.get();
}

void ShellEdgeRefiner::visitInternalEdge(const ShellEdgeInternalEdge& kind)
{
  zeLinear::Point unused;
  zeLinear::Point2 uv, uvOther;
  zeLinear::Vector normal, normalOther;
  kind.evaluateOnFaces(t_, unused, uv, uvOther, normal, normalOther);
  if (tooClose(uv, &sample0_, &sample1_) || tooClose(uvOther, sample0_.getTwin(), sample1_.getTwin())) return;
  BoundaryUVPointRef s = edge_.createSample(t_, point_, uv, normal);
  s->setRefine(true);
  ShellEdgeTesselation* twin = edge_.getTwin();
  BoundaryUVPointRef other;
  if (twin) {
    other = twin->createSample(t_, point_, uvOther, normalOther);
    other->setRefine(true);
    s->setTwin(other.get());
  }
  // This edge goes first: if it has no place for the sample, the twin's list stays untouched.
  if (!edge_.insertRefined(s.get())) return;
  if (twin) twin->insertRefined(other.get());
  sample_ = s.get();
}

bool ShellEdgeTesselation::insertRefined(BoundaryUVPoint* s)
{
  const double t = s->getParameter();
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    // True where t falls between two neighbours, in rising or falling lists: for t = 0.5, both
    // 0.25, 0.75 and 0.75, 0.25 match. A t outside the list's range matches nowhere.
    if ((samples_[i - 1]->getParameter() < t) != (samples_[i]->getParameter() < t)) {
      samples_.insert(samples_.begin() + static_cast<std::ptrdiff_t>(i), BoundaryUVPointRef(s));
      changed.emit();
      return true;
    }
  }
  return false;
}

BoundaryUVPoint* ShellEdgeTesselation::refineBetween(const BoundaryUVPoint& sample0, const BoundaryUVPoint& sample1)
{
  if (!kind_) return nullptr;
  const double t0 = sample0.getParameter(), t1 = sample1.getParameter();
  if (std::fabs(t1 - t0) < refineTolerance) return nullptr;
  const double tm = 0.5 * (t0 + t1);
  const zeLinear::Point P = evalPoint(tm);
  if (zeLinear::distance(P, sample0.getPoint()) < refineTolerance ||
      zeLinear::distance(P, sample1.getPoint()) < refineTolerance)
    return nullptr;
  ShellEdgeRefiner refiner(*this, sample0, sample1, tm, P, refineTolerance);
  kind_->accept(refiner);
  // Still null when the visit made no sample, as on a pole edge.
  return refiner.getSample();
}

}  // namespace zeTess
