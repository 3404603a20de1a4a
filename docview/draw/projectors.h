#pragma once
// Projectors: turn a screen position into a model position under a
// constraint. Transacted, counted objects bound to the document's
// transaction manager (the voDMA::TxnManager service), so their constraint
// geometry follows undo and redo, and a released projector can be revived.
//
// - project(screen): the constrained point for that viewport pixel of the
//   document camera (the voDMD::Camera service).
// - project(model point): the point projected to the screen first; a point
//   the camera cannot project comes back unchanged.
// - update(p): moves the constraint through p (line and plane kinds).
// LineProjector: where the camera ray comes closest to its line.
// PlaneProjector: where the camera ray crosses its plane.
// SupportingPlaneProjector: a plane projector whose normal follows the
//   current modelling plane (the voDMG::ModelingPlanes service) at every
//   projection while it keeps its own point. A projection that changes the
//   normal records undo like a setter, so it must run inside a transaction;
//   one that finds the normal as it is changes and records nothing.
// Near-parallel rays give the foot of the ray's origin (zeLinear::intersect).
// Each kind has create() and tryTypeCast (null for another kind). Setters
// and update record undo; they must run inside a transaction.

#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "txnkit/object.h"

namespace voDMG {

class Projector : public voTXN::RefCountedObject {
public:
  zeLinear::Point project(const zeLinear::Point2& screen) { return doProject(screen); }
  zeLinear::Point project(const zeLinear::Point& model);
  void update(zeLinear::Point& point) { doUpdate(point); }

protected:
  Projector();
  void onTxnDestroyed() override;
  virtual zeLinear::Point doProject(const zeLinear::Point2& screen) = 0;
  virtual void doUpdate(zeLinear::Point& point) = 0;
};

class LineProjector : public Projector {
public:
  static ze::Reference<LineProjector> create(const zeLinear::Line& line);
  static ze::Reference<LineProjector> tryTypeCast(const ze::Reference<Projector>& projector);

  const zeLinear::Line& getLine() const noexcept { return line_; }
  void setLine(const zeLinear::Line& line);

protected:
  explicit LineProjector(const zeLinear::Line& line) : line_(line) {}
  void onTransact(voTXN::Serializer& serializer) override;
  zeLinear::Point doProject(const zeLinear::Point2& screen) override;
  void doUpdate(zeLinear::Point& point) override;

private:
  zeLinear::Line line_;
};

class PlaneProjector : public Projector {
public:
  static ze::Reference<PlaneProjector> create(const zeLinear::Plane& plane);
  static ze::Reference<PlaneProjector> tryTypeCast(const ze::Reference<Projector>& projector);

  const zeLinear::Plane& getPlane() const noexcept { return plane_; }
  void setPlane(const zeLinear::Plane& plane);

protected:
  explicit PlaneProjector(const zeLinear::Plane& plane) : plane_(plane) {}
  void onTransact(voTXN::Serializer& serializer) override;
  zeLinear::Point doProject(const zeLinear::Point2& screen) override;
  void doUpdate(zeLinear::Point& point) override;

  zeLinear::Plane plane_;
};

class SupportingPlaneProjector : public PlaneProjector {
public:
  static ze::Reference<SupportingPlaneProjector> create();
  static ze::Reference<SupportingPlaneProjector> tryTypeCast(const ze::Reference<Projector>& projector);

protected:
  SupportingPlaneProjector();
  zeLinear::Point doProject(const zeLinear::Point2& screen) override;
};

}  // namespace voDMG
