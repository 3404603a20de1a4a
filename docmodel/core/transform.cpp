/*
 * Keeps an object's placement matrix and changes it so that undo can restore it. The public
 * mutators check that a modification is open and then call the virtual onApply, where a subclass
 * can step in. Assigning takes the same route with a relative matrix, except from a singular
 * placement.
 */
#include "docmodel/core/transform.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/clone_info.h"

#include <cassert>

namespace voDMD {

Transform::Transform(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}

// The original must be a Transform, as the cast is unchecked.
Transform::Transform(Creator& creator, CloneInfo& info)
    : Attribute(creator, info), objToWorld_(static_cast<const Transform&>(*info.getOriginal()).objToWorld_)
{
}

Transform::~Transform() = default;

void Transform::apply(const zeLinear::AffineMatrix& matrix)
{
  assert(assertModCount());
  onApply(matrix);
}

void Transform::assign(const zeLinear::AffineMatrix& matrix)
{
  assert(assertModCount());
  // For example, from a translation by 1 to a target translation by 5, delta is a translation by
  // 4.
  zeLinear::AffineMatrix delta = objToWorld_;
  if (!delta.invert()) {
    // No relative matrix leads from a degenerate placement to `matrix`.
    transact();
    // This path skips onApply, so an override does not see the change.
    objToWorld_ = matrix;
    return;
  }
  delta *= matrix;
  onApply(delta);
}

void Transform::apply(const ze::vector<SubObject>& subObjects, const zeLinear::AffineMatrix& matrix)
{
  assert(assertModCount());
  onApply(subObjects, matrix);
}

void Transform::apply(const SubObject& subObject, const zeLinear::AffineMatrix& matrix)
{
  assert(assertModCount());
  onApply(ze::vector<SubObject>{subObject}, matrix);
}

bool Transform::canApply(const SubObject& subObject) const { return onCanApply(subObject); }

void Transform::onApply(const ze::vector<SubObject>&, const zeLinear::AffineMatrix&) {}

void Transform::onApply(const zeLinear::AffineMatrix& matrix)
{
  // Must come before the write, so that the old matrix is what gets recorded.
  transact();
  objToWorld_ *= matrix;
}

bool Transform::onCanApply(const SubObject&) const { return false; }

zeLinear::AffineMatrix Transform::getObjectTM(const zeLinear::AffineMatrix& matrix) const
{
  // Starts as a copy because invert works in place.
  zeLinear::AffineMatrix inverse = objToWorld_;
  const zeLinear::AffineMatrix tm = objToWorld_ * matrix;
  return inverse.invert() ? tm * inverse : tm;
}

void Transform::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&objToWorld_,
                    voTXN::memberOps<zeLinear::AffineMatrix, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.endObject(this);
}

MeshTransform* MeshTransform::create(Creator& creator, voDMD::Object* owner)
{
  return new MeshTransform(creator, owner);
}

MeshTransform::~MeshTransform() = default;

Attribute* MeshTransform::onClone(Creator& creator, CloneInfo& info) const
{
  return new MeshTransform(creator, info);
}

}  // namespace voDMD
