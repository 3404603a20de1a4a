/*
 * Keeps an optional plane as a flag and a value that are saved together for undo. Both setters
 * need an open modification of the attribute, and they call transact() before touching a member so
 * that the old state is what gets recorded. Clearing changes the flag alone.
 */
#include "docmodel/core/symmetry.h"

#include "corekit/txn_base_types.h"

#include <cassert>

namespace voDMD {

Symmetry* Symmetry::create(Creator& creator, voDMD::Object* owner) { return new Symmetry(creator, owner); }

Symmetry::~Symmetry() = default;

bool Symmetry::getPlane(zeLinear::Plane& out) const
{
  if (!enabled_) return false;
  out = plane_;
  return true;
}

void Symmetry::setPlane(const zeLinear::Plane& plane)
{
  assert(assertModCount());
  transact();
  enabled_ = true;
  plane_ = plane;
}

void Symmetry::clearPlane()
{
  assert(assertModCount());
  transact();
  enabled_ = false;
}

void Symmetry::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&enabled_, voTXN::memberOps<bool, voTXN::write, voTXN::read>);
  serializer.member(&plane_, voTXN::memberOps<zeLinear::Plane, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.endObject(this);
}

}  // namespace voDMD
