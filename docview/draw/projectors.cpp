/*
 * Turns a viewport pixel into a model point on a line, plane, curve or surface that is held as
 * transacted state. project passes the pixel to the kind's doProject: lines and planes are
 * intersected with the camera ray, while curves and surfaces are searched in viewport coordinates
 * and then evaluated in the model. Setters and update call transact before they write, and
 * onTransact lists the members that undo has to carry. The camera and the modelling plane are
 * looked up at projection time, so a projector follows their changes without being told.
 */
#include "docview/draw/projectors.h"

#include "docview/draw/affordances.h"
#include "docview/draw/modeling_planes.h"

#include "docmodel/core/camera.h"
#include "docmodel/core/kernel_txn_sizes.h"
#include "docmodel/core/txn_manager.h"
#include "platform/basekit/linear/intersect.h"

#include "corekit/call_info.h"
#include "corekit/txn_base_types.h"
#include "nurbs/wrappers/object_closest_points.h"
#include "nurbs/wrappers/object_evaluation.h"
#include "nurbs/wrappers/object_queries.h"
#include "txnkit/reference_member.h"

#include <cmath>
#include <stdexcept>

// The wrappers are instantiated here; the extern template declarations in the header keep other
// users of it from instantiating them implicitly.
template class voTXN::ImmutableValue<zeNU::NUSharedHandle<nu_spline>>;
template class voTXN::ImmutableValue<zeNU::NUSharedHandle<nu_surface>>;

namespace voDMG {

namespace {

// A missing manager throws here, since the base class constructor needs a reference to one; a
// missing camera is tolerated by the projections.
voTXN::Manager& documentTxnManager()
{
  const voDMA::TxnManager* holder = voSupport::ci().find<voDMA::TxnManager>();
  if (!holder) throw std::logic_error("no transaction manager is registered");
  return holder->get();
}

// The document camera's ray through a viewport pixel.
zeLinear::Line cameraRay(const zeLinear::Point2& screen)
{
  const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>();
  // Without a camera this is a default-constructed line, and the line and plane projectors
  // intersect with that.
  return camera ? camera->get().getWorldSpaceRay(screen) : zeLinear::Line();
}

// The geometry's handle, or null for a missing wrapper.
template <class Wrapper>
auto geometryOf(const ze::Reference<Wrapper>& wrapper)
{
  // The result is a borrowed raw pointer, valid only while the wrapper keeps its handle.
  return wrapper ? wrapper->get().get() : nullptr;
}

// The point of the geometry at the parameters, the model origin when it
// cannot be evaluated (the kernel may leave part of a point written when it
// fails).
template <class T, class... Params>
zeLinear::Point pointAt(T* geometry, Params... params)
{
  zeLinear::Point p(0, 0, 0);
  return zeNU::evaluate(geometry, params..., p) >= 0 ? p : zeLinear::Point(0, 0, 0);
}

// The cast goes by the dynamic type, so a SupportingPlaneProjector also passes as a
// PlaneProjector. A null projector gives null.
template <class T>
ze::Reference<T> castTo(const ze::Reference<Projector>& projector)
{
  return ze::Reference<T>(dynamic_cast<T*>(projector.get()));
}

}  // namespace

Projector::Projector() : voTXN::RefCountedObject(documentTxnManager()) {}

zeLinear::Point Projector::project(const zeLinear::Point& model)
{
  const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>();
  zeLinear::Point screen;
  // Only the screen x and y are used further on; the depth of the model point is dropped. A
  // missing camera also returns the point unchanged, without applying the constraint.
  if (!camera || !camera->get().project(model, screen)) return model;
  return doProject(zeLinear::Point2(screen.x, screen.y));
}

void Projector::onTxnDestroyed()
{
  // Recorded before the base class handles the destruction, so that undo can bring the projector
  // back with its state.
  transact();
  voTXN::RefCountedObject::onTxnDestroyed();
}

ze::Reference<LineProjector> LineProjector::create(const zeLinear::Line& line) { return new LineProjector(line); }

ze::Reference<LineProjector> LineProjector::tryTypeCast(const ze::Reference<Projector>& projector)
{
  return castTo<LineProjector>(projector);
}

void LineProjector::setLine(const zeLinear::Line& line)
{
  // transact must come before the write, because undo needs the old value. The other setters and
  // the updates keep the same order.
  transact();
  line_ = line;
}

void LineProjector::onTransact(voTXN::Serializer& serializer)
{
  // The base class part goes first, inside this object's begin and end. A new member that should
  // follow undo needs its own entry here.
  serializer.beginObject(this, nullptr);
  Projector::onTransact(serializer);
  serializer.member(&line_, voTXN::memberOps<zeLinear::Line, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.endObject(this);
}

zeLinear::Point LineProjector::doProject(const zeLinear::Point2& screen)
{
  bool notParallel = false;
  // The flag is only an output the call requires; the returned point is used whether or not the
  // ray is nearly parallel.
  return zeLinear::intersect(cameraRay(screen), line_, notParallel, zeLinear::perpendicular2Tol);
}

void LineProjector::doUpdate(zeLinear::Point& point)
{
  transact();
  // Only the origin moves and the direction stays: a line along X updated with (1, 2, 0) becomes
  // the parallel line through that point.
  line_.origin = point;
}

ze::Reference<PlaneProjector> PlaneProjector::create(const zeLinear::Plane& plane) { return new PlaneProjector(plane); }

ze::Reference<PlaneProjector> PlaneProjector::tryTypeCast(const ze::Reference<Projector>& projector)
{
  return castTo<PlaneProjector>(projector);
}

void PlaneProjector::setPlane(const zeLinear::Plane& plane)
{
  transact();
  plane_ = plane;
}

void PlaneProjector::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Projector::onTransact(serializer);
  serializer.member(&plane_, voTXN::memberOps<zeLinear::Plane, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.endObject(this);
}

zeLinear::Point PlaneProjector::doProject(const zeLinear::Point2& screen)
{
  bool notParallel = false;
  return zeLinear::intersect(cameraRay(screen), plane_, notParallel, zeLinear::perpendicular2Tol);
}

void PlaneProjector::doUpdate(zeLinear::Point& point)
{
  transact();
  plane_.origin = point;
}

SupportingPlaneProjector::SupportingPlaneProjector()
    : PlaneProjector(zeLinear::Plane(zeLinear::Point(0, 0, 0), zeLinear::Normal::z))
{
  // The modelling plane's point is taken only here; projections later follow its normal alone.
  // Without the service the plane stays the one through the model origin with normal Z.
  if (const ModelingPlanes* planes = voSupport::ci().find<ModelingPlanes>()) plane_ = planes->getPlane();
}

ze::Reference<SupportingPlaneProjector> SupportingPlaneProjector::create() { return new SupportingPlaneProjector(); }

ze::Reference<SupportingPlaneProjector> SupportingPlaneProjector::tryTypeCast(const ze::Reference<Projector>& projector)
{
  return castTo<SupportingPlaneProjector>(projector);
}

zeLinear::Point SupportingPlaneProjector::doProject(const zeLinear::Point2& screen)
{
  // The normal follows the modelling plane; the point stays the projector's.
  // A new normal is a change of the projector like any other: recorded, so
  // undo brings back the plane it had.
  if (const ModelingPlanes* planes = voSupport::ci().find<ModelingPlanes>()) {
    // getPlane returns by value; binding this reference to a member of the result keeps the whole
    // temporary alive until the block ends.
    const zeLinear::Normal& normal = planes->getPlane().normal;
    if (!(plane_.normal == normal)) {
      transact();
      plane_.normal = normal;
    }
  }
  return PlaneProjector::doProject(screen);
}

ze::Reference<ImmutableSpline> makeImmutableSpline(zeNU::NUSharedHandle<nu_spline> curve)
{
  // Measured in a statement of its own: the order in which arguments are evaluated is unspecified,
  // so a size taken beside the std::move could be that of an emptied handle.
  const std::uint32_t bytes = voTXN::getSize(curve);
  return new ImmutableSpline(documentTxnManager(), std::move(curve), bytes);
}

ze::Reference<ImmutableSurface> makeImmutableSurface(zeNU::NUSharedHandle<nu_surface> surface)
{
  const std::uint32_t bytes = voTXN::getSize(surface);
  return new ImmutableSurface(documentTxnManager(), std::move(surface), bytes);
}

ze::Reference<CurveProjector> CurveProjector::create(const nu_spline* curve)
{
  return create(makeImmutableSpline(zeNU::copySpline(curve)));
}

ze::Reference<CurveProjector> CurveProjector::create(const ze::Reference<ImmutableSpline>& curve)
{
  return new CurveProjector(curve);
}

ze::Reference<CurveProjector> CurveProjector::tryTypeCast(const ze::Reference<Projector>& projector)
{
  return castTo<CurveProjector>(projector);
}

void CurveProjector::setCurve(const ze::Reference<ImmutableSpline>& curve)
{
  transact();
  curve_ = curve;
}

void CurveProjector::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Projector::onTransact(serializer);
  serializer.member(&curve_, voTXN::referenceOps<ImmutableSpline>);
  serializer.endObject(this);
}

void CurveProjector::onTxnDestroyed()
{
  // The wrapper reference is recorded before it is dropped, so a revived projector gets its curve
  // back. The base class call comes last.
  transact();
  curve_.reset();
  Projector::onTxnDestroyed();
}

zeLinear::Point CurveProjector::doProject(const zeLinear::Point2& screen)
{
  nu_spline* curve = geometryOf(curve_);
  zeLinear::Range1d domain;
  // A nonzero status ends the projection at the model origin, as there is no start parameter to
  // fall back on.
  if (zeNU::domain(curve, domain) != 0) return zeLinear::Point(0, 0, 0);
  // Defined before the search: a search that finds nothing leaves t alone.
  double t = domain.getMin();
  // Viewport coordinates: distances there are pixels (plus a depth below 1).
  zeLinear::ProjMatrix worldToViewport;
  if (getWorldToViewport(worldToViewport)) {
    const zeNU::NUSharedHandle<nu_spline> copy = zeNU::copySpline(curve, worldToViewport);
    double found = t;
    // The cursor is placed at depth 0. With a domain from 2 to 5, a search that finds 3.5 answers
    // the point at 3.5, and one that yields NaN answers the point at 2.
    if (zeNU::closestPoint(copy.get(), zeLinear::Point(screen.x, screen.y, 0), found) >= 0 && std::isfinite(found))
      t = found;
  }
  // The parameter comes from the viewport copy but is evaluated on the model curve, which relies
  // on the copy keeping the curve's parameters.
  return pointAt(curve, t);
}

ze::Reference<SurfaceProjector> SurfaceProjector::create(const nu_surface* surface)
{
  return create(makeImmutableSurface(zeNU::copySurface(surface)));
}

ze::Reference<SurfaceProjector> SurfaceProjector::create(const ze::Reference<ImmutableSurface>& surface)
{
  return new SurfaceProjector(surface);
}

SurfaceProjector::SurfaceProjector(const ze::Reference<ImmutableSurface>& surface) : surface_(surface)
{
  // A new object: the starting pair needs no undo record.
  zeLinear::Range1d u, v;
  // Domains of 0 to 4 and 1 to 3 give the pair (2, 2).
  if (zeNU::domain(geometryOf(surface_), u, v) == 0)
    param_ = zeLinear::Point2((u.getMin() + u.getMax()) / 2, (v.getMin() + v.getMax()) / 2);
}

ze::Reference<SurfaceProjector> SurfaceProjector::tryTypeCast(const ze::Reference<Projector>& projector)
{
  return castTo<SurfaceProjector>(projector);
}

zeLinear::Point SurfaceProjector::setParam(double u, double v)
{
  // The pair is stored as given, with no check against the domains, and stays stored even when the
  // evaluation falls back to the model origin.
  transact();
  param_ = zeLinear::Point2(u, v);
  return pointAt(geometryOf(surface_), param_);
}

void SurfaceProjector::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Projector::onTransact(serializer);
  // The surface and the pair are recorded together, so undo restores a surface with the pair that
  // belonged to it.
  serializer.member(&surface_, voTXN::referenceOps<ImmutableSurface>);
  serializer.member(&param_, voTXN::memberOps<zeLinear::Point2, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.endObject(this);
}

void SurfaceProjector::onTxnDestroyed()
{
  transact();
  surface_.reset();
  Projector::onTxnDestroyed();
}

zeLinear::Point SurfaceProjector::doProject(const zeLinear::Point2& screen)
{
  nu_surface* surface = geometryOf(surface_);
  // The stored pair answers when the search finds nothing; the surface form
  // writes the pair whenever it finds a point (0, or 1 to 4 on a singular
  // edge). A camera that cannot map the surface gives a copy of non-finite
  // points, whose search "finds" a parameter that is not a number: none.
  zeLinear::Point2 uv = param_;
  zeLinear::ProjMatrix worldToViewport;
  if (surface && getWorldToViewport(worldToViewport)) {
    const zeNU::NUSharedHandle<nu_surface> copy = zeNU::copySurface(surface, worldToViewport);
    zeLinear::Point2 found = uv;
    if (zeNU::closestPoint(copy.get(), zeLinear::Point(screen.x, screen.y, 0), found) >= 0 &&
        std::isfinite(found.x) && std::isfinite(found.y))
      uv = found;
  }
  // The found pair stays local and param_ is not written, so this projection needs no transact and
  // a later failed search still falls back to the pair last set.
  return pointAt(surface, uv);
}

}  // namespace voDMG
