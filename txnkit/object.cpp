/*
 * Passes an object's life events on to its manager, which does the recording. The base hooks set a
 * bit in hookMarks_; callHook clears it before a call and tests it afterwards, so an override that
 * skips its base is reported.
 */
#include "txnkit/object.h"

#include "txnkit/manager.h"
#include "txnkit/serialization.h"

namespace voTXN {

Object::Object(Manager& manager) : manager_(manager) { manager_.onCreated(this); }

Object::~Object() { manager_.onDeleted(this); }

void Object::transact() { manager_.onTransact(this); }

void Object::txnDestroy() { manager_.onDestroyed(this); }

std::uint32_t Object::txnGetSize() const
{
  ObjectSize size;
  onTxnGetSize(size);
  return size.get();
}

void Object::setTxnExtant(bool extant)
{
  extant_ = extant;
  signalClient_.onExtantModified(extant);
  onTxnExtant();
  hookMarks_ &= static_cast<std::uint8_t>(~ExtantMark);
}

void Object::onTransact(Serializer& serializer)
{
  hookMarks_ |= TransactMark;
  serializer.beginObject(this, nullptr);
  serializer.endObject(this);
}

void Object::onTxnRestored() { hookMarks_ |= RestoredMark; }
void Object::onTxnModified() { hookMarks_ |= ModifiedMark; }
void Object::onTxnDestroyed() { hookMarks_ |= DestroyedMark; }
void Object::onTxnExtant() { hookMarks_ |= ExtantMark; }

// raiseBase keeps the largest class size, so this counts only when no derived class has raised it
// higher.
void Object::onTxnGetSize(ObjectSize& size) const { size.raiseBase(sizeof(Object)); }

bool Object::txnDelete()
{
  delete this;
  return true;
}

void RefCountedObject::unref() const
{
  // The manager may delete the object in this call, so nothing here touches it afterwards.
  if (--count_ == 0) getTxnManager().onFinalUnref(const_cast<RefCountedObject*>(this));
}

bool RefCountedObject::txnDelete()
{
  if (count_ != 0) return false;
  return Object::txnDelete();
}

}  // namespace voTXN
