/*
 * Turns one trimming edge of a face into samples that carry a 3-D vertex, a parameter-space point
 * and a normal. classify must run first, since it builds the kind that tessellate dispatches on;
 * the visitor then fills the sample record and hands it back to buildSamples. Twinned edges share
 * one curve state and one sampling run, so work on one edge can also write the other. The record
 * is scratch space that is cleared for the next edge sampled.
 */
#include "tessellator/edge_tessellation.h"

#include "nurbs/core/brep_records.h"
#include "platform/basekit/ostream.h"
#include "tessellator/curve_sampling.h"
#include "tessellator/edge_sample_record.h"
#include "tessellator/pole_edges.h"
#include "tessellator/shell_edge_spline_wrapper.h"
#include "tessellator/tessellation_properties.h"

#include <algorithm>
#include <cmath>

namespace zeTess {
namespace {

// Samples carry shell boundary vertices of this kind.
constexpr tessMeshVertexType boundaryVertexType = 2;

}  // namespace

ShellEdgeTesselation::ShellEdgeTesselation(ShellBoundaryTesselation* boundary, nu_tedge* tedge,
                                           const EdgeFaceData* face)
    : boundary_(boundary), tedge_(tedge), reversed_(tedge && tedge->revedge != 0),
      startGroup_(std::make_unique<EdgeVertexGroup>()), face_(face)
{
}

// The twin's link is cleared only while it still points back here, so a twin since paired with
// another edge keeps its new partner.
ShellEdgeTesselation::~ShellEdgeTesselation()
{
  // Samples may outlive the edge in a loop's list; they must not name it.
  if (twin_ && twin_->twin_ == this) twin_->twin_ = nullptr;
}

void ShellEdgeTesselation::setTwin(ShellEdgeTesselation* twin)
{
  twin_ = twin;
  if (twin) twin->twin_ = this;
}

void ShellEdgeTesselation::classify()
{
  // The pole test comes first, so a pole edge gets its own kind even when it has a twin.
  pole_ = isPoleEdge(tedge_);
  if (pole_) {
    kind_ = makePoleEdge();
    if (!kind_) valid_ = false;
  } else if (!twin_) {
    kind_ = makeExternalEdge();
    if (!kind_) valid_ = false;
  } else if (!kind_) {
    // This branch is skipped when the twin was classified first and set up both sides. On failure
    // both kinds are dropped, but the twin's valid flag is left to its own classify.
    ze::Reference<ShellEdgeInternalEdgeImpl> impl(makeInternalEdgeImpl());
    if (!impl) {
      valid_ = false;
      kind_ = nullptr;
      twin_->kind_ = nullptr;
      return;
    }
    kind_ = new ShellEdgeInternalEdge(impl.get(), 0);
    twin_->kind_ = new ShellEdgeInternalEdge(impl.get(), 1);
  }
  seam_ = twin_ && twin_->boundary_ == boundary_;
  if (!kind_) return;
  zeLinear::Point2 lo, hi;
  kind_->getUVBox(lo, hi);
  // A box of 6e-7 by 6e-7 has a diagonal of about 8.5e-7 and is rejected; a diagonal of exactly
  // 1e-6 is kept.
  const double diagonal = std::hypot(hi.x - lo.x, hi.y - lo.y);
  if (diagonal < 1e-6) {
    zeOS::AppOutput::getInstance().info(1, "Warning: Tiny edge found in shell, size = %f.  Ignoring it.\n", diagonal);
    valid_ = false;
  }
}

void ShellEdgeTesselation::tessellateIfNeeded()
{
  // The twin's run may have filled the samples already; the empty test keeps them and their twin
  // links from being rebuilt.
  if (valid_ && kind_ && samples_.empty()) tessellate();
}

void ShellEdgeTesselation::tessellate()
{
  if (!kind_) return;
  TesselationOfEdge visitor(*this);
  kind_->accept(visitor);
}

BoundaryUVPointRef ShellEdgeTesselation::createSample(double t, const zeLinear::Point& point,
                                                      const zeLinear::Point2& uv, const zeLinear::Vector& normal) const
{
  BoundaryUVPointRef s(new BoundaryUVPoint(const_cast<ShellEdgeTesselation*>(this)));
  s->setVertex(new tessMeshVertex(0, point, boundaryVertexType));
  s->setUVVertex(new tessMeshVertexUV(uv));
  s->setNormal(new tessMeshVertexNormal(normal));
  s->setParameter(t);
  return s;
}

void ShellEdgeTesselation::buildSamples(const EdgeSampleRecord& record, int side)
{
  samples_.clear();
  const auto& uvs = side == 0 ? record.uvs : record.uvsOther;
  const auto& normals = side == 0 ? record.normals : record.normalsOther;
  const std::size_t n = std::min({record.parameters.size(), record.points.size(), uvs.size(), normals.size()});
  for (std::size_t i = 0; i < n; ++i) {
    BoundaryUVPointRef s = createSample(record.parameters[i], record.points[i], uvs[i], normals[i]);
    s->setSeam(seam_);
    samples_.push_back(s);
  }
  if (reversed_) std::reverse(samples_.begin(), samples_.end());
  if (side == 1 && twin_) {
    // Pairing goes by position, after each list was put in its own edge's direction. With 5
    // samples on each side and opposite directions, sample 0 joins the twin's sample 4 and sample
    // 1 its sample 3.
    const std::size_t count = std::min(samples_.size(), twin_->samples_.size());
    const bool opposite = runsOppositeToTwin();
    for (std::size_t i = 0; i < count; ++i)
      samples_[i]->setTwin(twin_->samples_[opposite ? twin_->samples_.size() - 1 - i : i].get());
  }
  changed.emit();
}

void ShellEdgeTesselation::setSamples(ze::vector<BoundaryUVPointRef> samples)
{
  samples_ = std::move(samples);
  changed.emit();
}

void ShellEdgeTesselation::clearSamples()
{
  samples_.clear();
  changed.emit();
}

void ShellEdgeTesselation::setStartPoint(const zeLinear::Point& p)
{
  if (samples_.empty()) return;
  samples_.front()->setPoint(p);
  changed.emit();
}

void ShellEdgeTesselation::setEndPoint(const zeLinear::Point& p)
{
  if (samples_.empty()) return;
  samples_.back()->setPoint(p);
  changed.emit();
}

zeLinear::Point ShellEdgeTesselation::evalPoint(double t) const
{
  zeLinear::Point p;
  kind_->evalPoint(t, p);
  return p;
}

TesselationOfEdge::TesselationOfEdge(ShellEdgeTesselation& edge)
    : edge_(edge), record_(edge.getSampleRecord()), settings_(edge.getProperties())
{
}

bool TesselationOfEdge::visitNonPoleEdge(const ShellEdgeNonPoleEdge& kind)
{
  if (!record_ || !settings_) return false;
  record_->clearForEdge();
  ShellEdgeSplineWrapper curve(kind);
  const int samples = settings_->getNumSamples();
  // The adaptive flag outranks the sample type. A per-span count below 2 is raised to 2, and types
  // not named here get 2 samples per span.
  if (settings_->isAdaptive() || settings_->getSampleType() == sampleAdaptiveMidPoints)
    tesselate_spline_adaptive(curve, *settings_, record_->points, record_->parameters, record_->knots,
                              record_->multiplicities);
  else if (settings_->getSampleType() == sampleEntireDomain)
    sample_spline_fixed_domain(curve, samples, record_->points, record_->parameters);
  else if (settings_->getSampleType() == samplePerSpan)
    sample_spline_fixed_span(curve, std::max(samples, 2), record_->points, record_->parameters);
  else
    sample_spline_fixed_span(curve, 2, record_->points, record_->parameters);
  // The samplers above receive no arrays for the uvs and normals that buildSamples needs, so the
  // kind has to complete the record once the parameters are known.
  kind.getSampleData(*record_);
  return true;
}

void TesselationOfEdge::visitExternalEdge(const ShellEdgeExternalEdge& kind)
{
  if (visitNonPoleEdge(kind)) edge_.buildSamples(*record_, 0);
}

void TesselationOfEdge::visitInternalEdge(const ShellEdgeInternalEdge& kind)
{
  if (!visitNonPoleEdge(kind)) return;
  // Side 0 goes first, because building side 1 links its samples to those already held here.
  edge_.buildSamples(*record_, 0);
  if (edge_.getTwin()) edge_.getTwin()->buildSamples(*record_, 1);
}

void TesselationOfEdge::visitPoleEdge(const ShellEdgePoleEdge& kind)
{
  edge_.clearSamples();
  double t0 = 0, t1 = 0;
  kind.getDomain(t0, t1);
  // Both samples lie at the same 3-D pole but keep their own parameter and uv, so the edge retains
  // its extent in parameter space. Neither the record nor the settings are used.
  BoundaryUVPointRef first = edge_.createSample(t0, kind.getPole(), kind.getStartUV(), kind.getNormal());
  BoundaryUVPointRef last = edge_.createSample(t1, kind.getPole(), kind.getEndUV(), kind.getNormal());
  // Both ends of a pole are one vertex.
  last->setVertex(first->getVertex());
  first->setPole(true);
  last->setPole(true);
  edge_.setSamples({first, last});
}

}  // namespace zeTess
