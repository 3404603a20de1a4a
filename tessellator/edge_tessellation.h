#pragma once
// zeTess::ShellEdgeTesselation: one trimming edge (tedge) of a face during
// shell tessellation. It classifies the tedge into its kind (pole,
// external, or one side of a twinned pair), samples it once with the curve
// samplers and holds the resulting BoundaryUVPoint samples in the tedge's
// direction. A twinned edge is sampled once for both faces: sampling one
// side builds the samples of both and joins them as twins. Every change of
// the samples emits `changed`.
//
// The edge tessellation knows the loop that owns it (ShellBoundaryTesselation,
// a plain pointer, only compared here) and reads its face's surface and the
// shell context's settings and sample record through EdgeFaceData (not
// owned; must outlive it). One thread at a time.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"
#include "tessellator/boundary_uv_point.h"
#include "tessellator/shell_edges.h"

#include <memory>

struct nu_tedge;

namespace zeNU {
class nuCompactSurface;
class nuCompactSurfaceEval;
}  // namespace zeNU

namespace zeTess {

class ShellBoundaryTesselation;
class ShellEdgeTesselation;
class TessellationProperties;
struct EdgeSampleRecord;

// What an edge tessellation reads of its face and of the shell context.
struct EdgeFaceData {
  const zeNU::nuCompactSurface* surface = nullptr;  // the face's, with its evaluator (may be null)
  zeNU::nuCompactSurfaceEval* evaluator = nullptr;
  bool flipNormal = false;                           // the face's normal is the surface's reversed
  const TessellationProperties* settings = nullptr;  // the context's
  EdgeSampleRecord* record = nullptr;                // the context's scratch
};

// The edges meeting at one shell vertex; parent is the group this one was
// merged into (null for a root).
struct EdgeVertexGroup {
  ze::list<ShellEdgeTesselation*> starts;
  ze::list<ShellEdgeTesselation*> ends;
  EdgeVertexGroup* parent = nullptr;
};

class ShellEdgeTesselation : public ze::ReferenceCount {
public:
  // No twin, samples or kind; valid and imprintable; reversed from the
  // tedge's revedge. face must be set (here or by setFace) before classify.
  ShellEdgeTesselation(ShellBoundaryTesselation* boundary, nu_tedge* tedge, const EdgeFaceData* face = nullptr);
  ~ShellEdgeTesselation() override;
  ShellEdgeTesselation(const ShellEdgeTesselation&) = delete;
  ShellEdgeTesselation& operator=(const ShellEdgeTesselation&) = delete;

  // Decides the kind: pole (isPoleEdge), external (no twin) or internal
  // (the pair's shared state is built once, from whichever side comes
  // first, and both sides get their kinds); then the seam flag and the
  // tiny-edge test (parameter-space box diagonal below 1e-6: the warning
  // "Warning: Tiny edge found in shell, size = %f.  Ignoring it." at level
  // 1 and the edge becomes invalid). A kind that cannot be built leaves the
  // edge invalid; for a twinned edge both kinds are released then.
  void classify();
  // tessellate when valid, classified and not sampled yet.
  void tessellateIfNeeded();
  // Samples the edge by its kind (a twinned edge samples its twin too).
  void tessellate();
  // Appends one sample per record parameter with a new vertex at the
  // record's point, this face's uv and normal (side 0: uvs, normals; side 1:
  // uvsOther, normalsOther), then reverses the list for a reversed edge; for
  // side 1 joins each sample with the twin's sample of the same parameter.
  // Samples held before are dropped first.
  void buildSamples(const EdgeSampleRecord& record, int side);
  void clearSamples();
  // Replaces the samples (in the edge's direction) and emits changed.
  void setSamples(ze::vector<BoundaryUVPointRef> samples);
  // Writes the point into the first (last) sample's vertex; nothing when
  // there are no samples.
  void setStartPoint(const zeLinear::Point& p);
  void setEndPoint(const zeLinear::Point& p);
  // The kind's 3-D point at t (the kind must be set).
  zeLinear::Point evalPoint(double t) const;
  // A new sample between two samples of this edge (and one on the twin
  // edge, joined as twins), inserted into the sample lists; null when the
  // new sample would lie within 3e-6 of either in parameter, in 3-D or in
  // parameter space, or for a pole edge.
  BoundaryUVPoint* refineBetween(const BoundaryUVPoint& sample0, const BoundaryUVPoint& sample1);
  // A new sample of this edge (owner set, parameter t, a new vertex at
  // point, uv and normal vertices), not inserted anywhere.
  BoundaryUVPointRef createSample(double t, const zeLinear::Point& point, const zeLinear::Point2& uv,
                                  const zeLinear::Vector& normal) const;
  bool runsOppositeToTwin() const { return twin_ && reversed_ != twin_->reversed_; }

  ShellBoundaryTesselation* getBoundary() const { return boundary_; }
  nu_tedge* getTedge() const { return tedge_; }
  ShellEdgeTesselation* getTwin() const { return twin_; }
  // Sets the twin link of both edges (null clears this one's only).
  void setTwin(ShellEdgeTesselation* twin);
  const EdgeFaceData* getFace() const { return face_; }
  void setFace(const EdgeFaceData* face) { face_ = face; }
  ShellEdge* getKind() const { return kind_.get(); }
  void setKind(ShellEdge* kind) { kind_ = kind; }
  const ze::vector<BoundaryUVPointRef>& getSamples() const { return samples_; }
  int sampleCount() const { return static_cast<int>(samples_.size()); }
  BoundaryUVPoint* firstSample() const { return samples_.empty() ? nullptr : samples_.front().get(); }
  BoundaryUVPoint* lastSample() const { return samples_.empty() ? nullptr : samples_.back().get(); }
  bool isReversed() const { return reversed_; }
  bool isPole() const { return pole_; }
  bool isSeam() const { return seam_; }
  bool isValid() const { return valid_; }
  void setValid(bool v) { valid_ = v; }
  bool isImprintable() const { return imprintable_; }
  void setImprintable(bool v) { imprintable_ = v; }
  EdgeVertexGroup* getStartGroup() const { return startGroup_.get(); }
  EdgeVertexGroup* getEndGroup() const { return endGroup_; }
  void setEndGroup(EdgeVertexGroup* g) { endGroup_ = g; }
  const TessellationProperties* getProperties() const { return face_ ? face_->settings : nullptr; }
  EdgeSampleRecord* getSampleRecord() const { return face_ ? face_->record : nullptr; }

  // Emitted whenever the samples change.
  zeRTB::Signal<> changed;

  // Kind construction from the kernel tedge (null when a curve cannot be
  // converted or the face has no surface).
  ShellEdge* makeExternalEdge() const;
  ShellEdge* makePoleEdge() const;
  ShellEdgeInternalEdgeImpl* makeInternalEdgeImpl() const;

private:
  friend class ShellEdgeRefiner;
  // Inserts s before the first sample whose parameter lies on the other
  // side of s's parameter than its predecessor's, and emits changed;
  // false (nothing inserted) when no such pair exists.
  bool insertRefined(BoundaryUVPoint* s);

  ShellBoundaryTesselation* boundary_;
  nu_tedge* tedge_;
  ShellEdgeTesselation* twin_ = nullptr;
  ze::vector<BoundaryUVPointRef> samples_;
  ze::Reference<ShellEdge> kind_;
  bool reversed_;
  bool pole_ = false;
  bool seam_ = false;
  bool valid_ = true;
  bool imprintable_ = true;
  std::unique_ptr<EdgeVertexGroup> startGroup_;
  EdgeVertexGroup* endGroup_ = nullptr;
  const EdgeFaceData* face_;
};

// The sampling visitor: samples the visited kind of its edge with the
// context's settings into the context's record and builds the samples.
class TesselationOfEdge : public ShellEdgeVisitor {
public:
  explicit TesselationOfEdge(ShellEdgeTesselation& edge);
  void visitPoleEdge(const ShellEdgePoleEdge& kind) override;
  void visitExternalEdge(const ShellEdgeExternalEdge& kind) override;
  void visitInternalEdge(const ShellEdgeInternalEdge& kind) override;

private:
  bool visitNonPoleEdge(const ShellEdgeNonPoleEdge& kind);

  ShellEdgeTesselation& edge_;
  EdgeSampleRecord* record_;
  const TessellationProperties* settings_;
};

}  // namespace zeTess
