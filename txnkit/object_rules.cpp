// The recording rules: what the manager does when an object is created,
// about to change, destroyed, released for the last time or deleted, and the
// object operations (capture, restore, clear, retire, revive, destroy,
// delete) that the rules and the history passes are made of.

#include "txnkit/manager_private.h"
#include "txnkit/serializer_impl.h"

#include <algorithm>
#include <cassert>

namespace voTXN {

// --- object operations -----------------------------------------------------

std::unique_ptr<Serialization> Manager::Private::capture(Object* object)
{
  SerializerImpl serializer;
  callHook(object, Object::TransactMark, "onTransact", [&] { object->onTransact(serializer); });
  return serializer.finish(*factory, serializations);
}

void Manager::Private::restore(Object* object, Serialization& serialization)
{
  serialization.lock();
  RestorerImpl(serialization).restoreObject();
  serialization.unlock();
  callHook(object, Object::RestoredMark, "onTxnRestored", [&] { object->onTxnRestored(); });
}

void Manager::Private::clearMembers(Object* object)
{
  Clearer clearer;
  callHook(object, Object::TransactMark, "onTransact", [&] { object->onTransact(clearer); });
  resetChecksumMark(object);
}

void Manager::Private::retire(Object* object)
{
  // Retiring twice would count the object twice in the non-extant total.
  if (!object->extant_) return;
  object->recordedSize_ = object->txnGetSize();
  nonExtantBytes += object->recordedSize_;
  object->setTxnExtant(false);
}

void Manager::Private::revive(Object* object)
{
  if (object->extant_) return;
  nonExtantBytes -= object->recordedSize_;
  object->recordedSize_ = 0;
  object->setTxnExtant(true);
}

void Manager::Private::destroy(Object* object)
{
  callHook(object, Object::DestroyedMark, "onTxnDestroyed", [&] { object->onTxnDestroyed(); });
  clearMembers(object);
  retire(object);
}

bool Manager::Private::deleteObject(Object* object)
{
  if (object->bulletins_ > 0) {
    // History still refers to it by address: keep it until that goes.
    object->released_ = true;
    object->locked_ = false;
    return false;
  }
  const std::uint32_t size = object->recordedSize_;
  object->recordedSize_ = 0;
  nonExtantBytes -= size;
  if (object->txnDelete()) return true;
  // Still referenced: it stays, and its final unref decides later.
  object->recordedSize_ = size;
  nonExtantBytes += size;
  object->locked_ = false;
  object->released_ = false;
  return false;
}

void Manager::Private::deleteOrKeep(Object* object)
{
  if (object->bulletins_ == 0) {
    deleteObject(object);
    return;
  }
  retire(object);
  object->released_ = true;
}

void Manager::Private::onBulletinMade(Object* object) { ++object->bulletins_; }

void Manager::Private::onBulletinGone(Object* object)
{
  assert(object->bulletins_ > 0);
  if (object->bulletins_ == 0) {
    // The count is unsigned: going below zero would keep the object forever.
    misuseChannel.print("txn: history let go of an object it did not hold\n");
    return;
  }
  if (--object->bulletins_ == 0 && object->released_ && !object->locked_) queueDelete(object);
}

void Manager::Private::queueDelete(Object* object)
{
  if (object->pendingDelete_) return;
  object->pendingDelete_ = true;
  pendingDeletes.push_back(object);
}

void Manager::Private::flushPendingDeletes()
{
  if (flushing || manager.rolling_) return;
  flushing = true;
  while (!pendingDeletes.empty()) {
    Object* object = pendingDeletes.back();
    pendingDeletes.pop_back();
    object->pendingDelete_ = false;
    if (object->released_ && object->bulletins_ == 0 && !object->locked_) deleteObject(object);
  }
  flushing = false;
}

// Called from an object's destructor while bulletins still refer to it (an
// owner deleted it directly): drop them so that undo never touches it again.
void Manager::Private::forget(Object* object)
{
  object->released_ = false;
  nonExtantBytes -= object->recordedSize_;
  object->recordedSize_ = 0;
  ze::vector<StateImpl*> stack;
  if (manager.root_) stack.push_back(manager.root_);
  while (!stack.empty()) {
    StateImpl* state = stack.back();
    stack.pop_back();
    for (auto& t : state->children) {
      t->base.erase(object);
      for (Level& level : t->nested) level.erase(object);
      if (t->child) stack.push_back(t->child);
    }
  }
}

// --- bulletins ---------------------------------------------------------------

Bulletin::Bulletin(Manager::Private& owner, Object* object, BulletinKind kind,
                   std::unique_ptr<Serialization> serialization)
    : owner(owner), object(object), kind(kind), serialization(std::move(serialization))
{
  owner.onBulletinMade(object);
}

Bulletin::~Bulletin() { owner.onBulletinGone(object); }

void Manager::Private::record(Level& level, Object* object, BulletinKind kind, std::unique_ptr<Serialization> s)
{
  // The new bulletin counts before the one it replaces lets go.
  level[object] = std::make_unique<Bulletin>(*this, object, kind, std::move(s));
}

// --- recording rules -----------------------------------------------------------

void Manager::onCreated(Object* object)
{
  private_->addChecksumEntry(object);
  if (!enabled_ || rolling_) return;
  Transaction* t = getOpenTransaction();
  assert(t && "transacted object made with no transaction open");
  if (!t) {
    private_->misuseChannel.print("txn: object created with no transaction open; not recorded\n");
    return;
  }
  private_->record(t->current(), object, BulletinKind::Created, nullptr);
}

void Manager::onTransact(Object* object)
{
  if (!enabled_ || rolling_) return;
  private_->resetChecksumMark(object);
  Transaction* t = getOpenTransaction();
  assert(t && "transact() with no transaction open");
  if (!t) {
    private_->misuseChannel.print("txn: transact() with no transaction open; not recorded\n");
    return;
  }
  Level& level = t->current();
  if (level.count(object)) return;
  private_->record(level, object, BulletinKind::Modified, private_->capture(object));
}

void Manager::onDestroyed(Object* object)
{
  Private& p = *private_;
  if (!object->extant_) return;  // destroyed already
  Transaction* t = enabled_ && !rolling_ ? getOpenTransaction() : nullptr;
  assert((!enabled_ || rolling_ || t) && "txnDestroy() with no transaction open");
  if (!t) {
    p.destroy(object);
    p.deleteOrKeep(object);
    p.flushPendingDeletes();
    return;
  }
  Level& level = t->current();
  auto it = level.find(object);
  if (it != level.end() && it->second->kind == BulletinKind::Created) {
    // Made in this very level: nothing to remember.
    p.destroy(object);
    level.erase(it);
    if (!p.deleteObject(object)) object->released_ = true;
    p.flushPendingDeletes();
    return;
  }
  std::unique_ptr<Serialization> before =
      it != level.end() ? std::move(it->second->serialization) : p.capture(object);
  p.record(level, object, BulletinKind::Destroyed, std::move(before));
  p.destroy(object);
}

void Manager::onFinalUnref(RefCountedObject* object)
{
  Private& p = *private_;
  // A batch being deleted, or a pass still running: captures of the history
  // may hold this object's address without a bulletin of its own, so only
  // the manager may decide, later, when it goes.
  if (object->locked_ || rolling_) return;
  if (!object->extant_ && object->bulletins_ == 0) {
    // Destroyed and beyond the reach of undo.
    p.deleteObject(object);
  } else if (isTransacting()) {
    object->txnDestroy();
  } else if (!enabled_) {
    p.destroy(object);
    p.deleteOrKeep(object);
  } else {
    p.deleteOrKeep(object);
  }
  p.flushPendingDeletes();
}

void Manager::onDeleted(Object* object)
{
  if (!private_) return;
  Private& p = *private_;
  if (p.checksums) p.checksums->erase(object);
  if (object->pendingDelete_) {
    auto& v = p.pendingDeletes;
    v.erase(std::remove(v.begin(), v.end(), object), v.end());
    object->pendingDelete_ = false;
  }
  if (object->bulletins_ > 0) {
    p.misuseChannel.print("txn: object deleted while undo history still referred to it\n");
    p.forget(object);
  }
}

}  // namespace voTXN
