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
// CurveProjector and SurfaceProjector: the point of their NURBS geometry
//   nearest the cursor on screen. The geometry is copied into viewport
//   coordinates at every projection (one projective copy, one closest-point
//   search, one evaluation), so the search measures pixels, not model
//   distances; the answer is evaluated on the projector's own geometry. It
//   is held in an immutable wrapper (ImmutableSpline, ImmutableSurface on
//   the document's manager), so undo swaps whole curves or surfaces. A
//   search that finds nothing (a negative status, no camera, or a camera
//   that cannot map the geometry, whose search yields a parameter that is
//   not a number) answers the point at the start value: the curve's domain
//   start, the surface projector's stored pair. Without geometry, or when
//   even that evaluation fails, the answer is the model origin. Projecting
//   never changes the stored pair; update does nothing.
// Each kind has create() and tryTypeCast (null for another kind). Setters
// and update record undo; they must run inside a transaction, as must
// create (the projector, and a wrapper it makes, are new transacted objects).

#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "txnkit/immutable.h"
#include "txnkit/object.h"

#include "nurbs/wrappers/shared_objects.h"

namespace voDMG {

// A kernel spline or surface held for undo: the shared handle and its size
// (voTXN::getSize of the handle, docmodel/core/kernel_txn_sizes.h). An empty
// handle is allowed.
using ImmutableSpline = voTXN::ImmutableValue<zeNU::NUSharedHandle<nu_spline>>;
using ImmutableSurface = voTXN::ImmutableValue<zeNU::NUSharedHandle<nu_surface>>;

// New wrappers on the document's transaction manager holding the handle.
ze::Reference<ImmutableSpline> makeImmutableSpline(zeNU::NUSharedHandle<nu_spline> curve);
ze::Reference<ImmutableSurface> makeImmutableSurface(zeNU::NUSharedHandle<nu_surface> surface);

}  // namespace voDMG

extern template class voTXN::ImmutableValue<zeNU::NUSharedHandle<nu_spline>>;
extern template class voTXN::ImmutableValue<zeNU::NUSharedHandle<nu_surface>>;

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

class CurveProjector : public Projector {
public:
  // Copies the curve (null allowed: a projector without geometry).
  static ze::Reference<CurveProjector> create(const nu_spline* curve);
  // Shares the wrapper (null allowed).
  static ze::Reference<CurveProjector> create(const ze::Reference<ImmutableSpline>& curve);
  static ze::Reference<CurveProjector> tryTypeCast(const ze::Reference<Projector>& projector);

  const ze::Reference<ImmutableSpline>& getCurve() const noexcept { return curve_; }
  void setCurve(const ze::Reference<ImmutableSpline>& curve);

protected:
  explicit CurveProjector(const ze::Reference<ImmutableSpline>& curve) : curve_(curve) {}
  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnDestroyed() override;
  zeLinear::Point doProject(const zeLinear::Point2& screen) override;
  void doUpdate(zeLinear::Point&) override {}

private:
  ze::Reference<ImmutableSpline> curve_;
};

class SurfaceProjector : public Projector {
public:
  // The stored pair starts at the middle of the surface's domains, or at
  // (0, 0) without a surface (or one whose domains cannot be read).
  static ze::Reference<SurfaceProjector> create(const nu_surface* surface);
  static ze::Reference<SurfaceProjector> create(const ze::Reference<ImmutableSurface>& surface);
  static ze::Reference<SurfaceProjector> tryTypeCast(const ze::Reference<Projector>& projector);

  const ze::Reference<ImmutableSurface>& getSurface() const noexcept { return surface_; }
  // Stores (u, v) and returns the surface point there (the model origin
  // when the surface cannot be evaluated there).
  zeLinear::Point setParam(double u, double v);
  zeLinear::Point2 getParam() const noexcept { return param_; }
  void getParam(double& u, double& v) const noexcept { u = param_.x, v = param_.y; }

protected:
  explicit SurfaceProjector(const ze::Reference<ImmutableSurface>& surface);
  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnDestroyed() override;
  zeLinear::Point doProject(const zeLinear::Point2& screen) override;
  void doUpdate(zeLinear::Point&) override {}

private:
  ze::Reference<ImmutableSurface> surface_;
  zeLinear::Point2 param_{0, 0};
};

}  // namespace voDMG
