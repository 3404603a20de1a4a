#include "docmodel/core/bounding_box.h"

#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"

namespace voDMD {

BoundingBox::~BoundingBox() = default;

zeLinear::Range3d BoundingBox::onGetObjectSpace(const SubObject&) const
{
  zeLinear::Range3d box;
  box.setUnbounded();
  return box;
}

zeGeom::OrientedBox BoundingBox::onGetOrientedObjectSpace(const Tolerances&, const SubObject& subObject) const
{
  return zeGeom::OrientedBox(getObjectSpace(subObject));
}

zeGeom::OrientedBox BoundingBox::onGetOrientedObjectSpace(const Tolerances&) const
{
  return zeGeom::OrientedBox(getObjectSpace());
}

const zeLinear::AffineMatrix* BoundingBox::findObjToWorld() const
{
  if (!owner()) return nullptr;
  const Transform* transform = owner()->findAttribute<Transform>();
  return transform ? &transform->getObjToWorld() : nullptr;
}

zeLinear::Range3d BoundingBox::toWorldSpace(const zeLinear::Range3d& box) const
{
  const zeLinear::AffineMatrix* objToWorld = findObjToWorld();
  return objToWorld ? box * *objToWorld : box;
}

zeGeom::OrientedBox BoundingBox::toWorldSpace(const zeGeom::OrientedBox& box) const
{
  zeGeom::OrientedBox world = box;
  if (const zeLinear::AffineMatrix* objToWorld = findObjToWorld()) world.transform(*objToWorld);
  return world;
}

}  // namespace voDMD
