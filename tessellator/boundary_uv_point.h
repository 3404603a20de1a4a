#pragma once
// zeTess::BoundaryUVPoint: one sample of a shell edge on one face: its 3-D
// vertex, parameter-space vertex and normal, its edge parameter, the mutual
// twin link to the sample with the same parameter on the twin edge, a
// second mutual (stitch) link kept by the boundary loops, and flags.
//
// Reference counted; held by its edge tessellation's sample list. The twin
// and stitch links are plain pointers kept mutual by the setters; a sample
// being destroyed clears the back links of its partners. One thread at a
// time.

#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "tessellator/mesh_elements.h"

#include <cstdint>

namespace zeTess {

class ShellEdgeTesselation;

class BoundaryUVPoint : public ze::ReferenceCount {
public:
  explicit BoundaryUVPoint(ShellEdgeTesselation* owner) : owner_(owner) {}
  ~BoundaryUVPoint() override;
  BoundaryUVPoint(const BoundaryUVPoint&) = delete;
  BoundaryUVPoint& operator=(const BoundaryUVPoint&) = delete;

  ShellEdgeTesselation* getOwner() const { return owner_; }

  // Links both ways: the old partners of this sample and of other lose
  // their back links; null clears this sample's link and its partner's.
  void setTwin(BoundaryUVPoint* other);
  BoundaryUVPoint* getTwin() const { return twin_; }
  void setStitch(BoundaryUVPoint* other);
  BoundaryUVPoint* getStitch() const { return stitch_; }

  // Each replaces the held element (releasing the old one); null allowed.
  void setVertex(tessMeshVertex* v) { vertex_ = v; }
  void setUVVertex(tessMeshVertexUV* v) { uvVertex_ = v; }
  void setNormal(tessMeshVertexNormal* n) { normal_ = n; }
  tessMeshVertex* getVertex() const { return vertex_.get(); }
  tessMeshVertexUV* getUVVertex() const { return uvVertex_.get(); }
  tessMeshVertexNormal* getNormal() const { return normal_.get(); }

  // The vertex's point and the uv vertex's point (the vertices must be set).
  const zeLinear::Point& getPoint() const { return vertex_->point(); }
  const zeLinear::Point2& getUV() const { return uvVertex_->point(); }
  // Writes the point into the existing vertex (shared with every sample on it).
  void setPoint(const zeLinear::Point& p) { vertex_->setPoint(p); }

  double getParameter() const { return parameter_; }
  void setParameter(double t) { parameter_ = t; }
  std::int32_t getIndex() const { return index_; }
  void setIndex(std::int32_t i) { index_ = i; }

  bool isEdge() const { return edge_ != 0; }
  void setEdge(bool on) { edge_ = on; }
  bool isPole() const { return pole_ != 0; }
  void setPole(bool on) { pole_ = on; }
  bool isSeam() const { return seam_ != 0; }
  void setSeam(bool on) { seam_ = on; }
  bool isImprint() const { return imprint_ != 0; }
  void setImprint(bool on) { imprint_ = on; }
  bool isRefine() const { return refine_ != 0; }
  void setRefine(bool on) { refine_ = on; }

private:
  static void link(BoundaryUVPoint* BoundaryUVPoint::*field, BoundaryUVPoint* self, BoundaryUVPoint* other);

  ShellEdgeTesselation* owner_;
  BoundaryUVPoint* twin_ = nullptr;
  BoundaryUVPoint* stitch_ = nullptr;
  tessMeshVertexRef vertex_;
  tessMeshVertexUVRef uvVertex_;
  tessMeshVertexNormalRef normal_;
  double parameter_ = -99999.0;
  std::int32_t index_ = -1;
  std::uint8_t edge_ = 0, pole_ = 0, seam_ = 0, imprint_ = 0, refine_ = 0;
};

using BoundaryUVPointRef = ze::Reference<BoundaryUVPoint>;

}  // namespace zeTess
