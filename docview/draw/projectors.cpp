#include "docview/draw/projectors.h"

#include "docview/draw/modeling_planes.h"

#include "docmodel/core/camera.h"
#include "docmodel/core/txn_manager.h"
#include "platform/basekit/linear/intersect.h"

#include "corekit/call_info.h"
#include "corekit/txn_base_types.h"

#include <stdexcept>

namespace voDMG {

namespace {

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
  return camera ? camera->get().getWorldSpaceRay(screen) : zeLinear::Line();
}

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
  if (!camera || !camera->get().project(model, screen)) return model;
  return doProject(zeLinear::Point2(screen.x, screen.y));
}

void Projector::onTxnDestroyed()
{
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
  transact();
  line_ = line;
}

void LineProjector::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Projector::onTransact(serializer);
  serializer.member(&line_, voTXN::memberOps<zeLinear::Line, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.endObject(this);
}

zeLinear::Point LineProjector::doProject(const zeLinear::Point2& screen)
{
  bool notParallel = false;
  return zeLinear::intersect(cameraRay(screen), line_, notParallel, zeLinear::perpendicular2Tol);
}

void LineProjector::doUpdate(zeLinear::Point& point)
{
  transact();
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
    const zeLinear::Normal& normal = planes->getPlane().normal;
    if (!(plane_.normal == normal)) {
      transact();
      plane_.normal = normal;
    }
  }
  return PlaneProjector::doProject(screen);
}

}  // namespace voDMG
