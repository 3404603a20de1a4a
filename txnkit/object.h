#pragma once
// Transacted objects: the object side of the undo engine.
//
// voTXN::Object is bound to one voTXN::Manager for life (the manager must
// outlive it). It tells the manager when it is created (constructor), before
// it changes (transact(), called by every setter before it changes a member
// that onTransact declares) and when it is destroyed (txnDestroy(), the
// undoable delete). In onTransact each class level writes, in order:
// beginObject(this, restore function or null), its base class's onTransact,
// one member record per transacted member, endObject(this). Every override of
// an on... hook calls the base implementation (the base hooks set a mark that
// the manager checks).
//
// An object that is destroyed stays in memory, not extant, while undo may
// bring it back; its signal connections are blocked meanwhile. The manager
// deletes it (txnDelete) once no state of the history can bring it back.
// Objects are never deleted directly while undo may need them.
//
// voTXN::RefCountedObject adds a count (0 at construction); its last unref
// hands the object to the manager instead of deleting it, so that undo can
// revive it, and txnDelete declines while the count is not 0.
//
// voTXN::ObjectSize: each class level's onTxnGetSize raises the base to at
// least sizeof its own class and adds the bytes its members hold elsewhere;
// get() is base + added.

#include "platform/basekit/signals.h"

#include <cstdint>

namespace voTXN {

class Manager;
class Serializer;

class ObjectSize {
public:
  void raiseBase(std::uint32_t classSize) noexcept
  {
    if (classSize > base_) base_ = classSize;
  }
  void add(std::uint32_t bytes) noexcept { total_ += bytes; }
  std::uint32_t get() const noexcept { return total_ + base_; }

private:
  std::uint32_t base_ = 0;
  std::uint32_t total_ = 0;
};

namespace detail {
// The object's signal connections: blocked while it is not extant.
class SignalClient : public zeRTB::SignalBase {
public:
  void onExtantModified(bool extant) noexcept
  {
    if (extant)
      unblockConnections();
    else
      blockConnections();
  }
};
}  // namespace detail

class Object {
public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  void txnDestroy();
  bool isTxnExtant() const noexcept { return extant_; }
  std::uint32_t txnGetSize() const;

  Manager& getTxnManager() const noexcept { return manager_; }
  // Connections made through it end with the object and are blocked while
  // it is not extant.
  detail::SignalClient& signalClient() noexcept { return signalClient_; }

protected:
  explicit Object(Manager& manager);
  virtual ~Object();

  void transact();

  virtual void onTransact(Serializer& serializer);
  virtual void onTxnRestored();
  virtual void onTxnModified();
  virtual void onTxnDestroyed();
  virtual void onTxnExtant();
  virtual void onTxnGetSize(ObjectSize& size) const;
  // Deletes the object; false when it declines (and stays untouched).
  virtual bool txnDelete();

private:
  friend class Manager;

  enum Hook : std::uint8_t {
    TransactMark = 1,
    RestoredMark = 2,
    ModifiedMark = 4,
    DestroyedMark = 8,
    ExtantMark = 16,
  };

  bool isTxnLocked() const noexcept { return locked_; }
  void setTxnExtant(bool extant);

  detail::SignalClient signalClient_;
  bool extant_ = true;
  bool locked_ = false;
  mutable std::uint8_t hookMarks_ = 0;
  // The owner let go of the object while history still referred to it: it is
  // deleted once no bulletin does.
  bool released_ = false;
  bool pendingDelete_ = false;
  std::uint32_t recordedSize_ = 0;
  // Bulletins of the history that refer to this object by address.
  std::uint32_t bulletins_ = 0;
  Manager& manager_;
};

class RefCountedObject : public Object {
public:
  void ref() const noexcept { ++count_; }
  // The last release goes through the manager (it does not delete here).
  void unref() const;
  int refCount() const noexcept { return count_; }

protected:
  explicit RefCountedObject(Manager& manager) : Object(manager) {}
  ~RefCountedObject() override = default;

  bool txnDelete() override;

private:
  mutable std::int32_t count_ = 0;
};

}  // namespace voTXN
