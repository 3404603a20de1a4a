#pragma once
// voTXN::Manager: the undo engine.
//
// For each open transaction the manager records, per level, the state every
// transacted object had before the level first touched it (a bulletin:
// created, modified or destroyed). An outermost commit turns the transaction
// into a step between two states of a history tree; rollToState moves the
// objects between any two states of that tree (undo, redo, jump).
//
// A state lives while a client holds a reference to it, or while it is the
// root or the current (extant) state; every other state is folded into its
// neighbours at once (its transactions merged or discarded, objects that can
// no longer come back deleted). So the references a client keeps decide how
// far undo reaches; the manager has no limit of its own. getMemoryOverhead
// reports what the history holds (captured bytes + sizes of objects kept
// only for undo).
//
// Preconditions (asserted; ignored in a build without assertions): commit,
// rollback and abort only with a transaction open (when enabled); rollToState
// only with no transaction open and a state of this manager's tree. While the
// manager is disabled, start, commit, rollback and abort do nothing and
// objects are not recorded.
//
// An object that its owner lets go of while a committed bulletin still refers
// to it is kept (not extant) and deleted when the last such bulletin goes, so
// a later undo, redo or discard never touches freed memory.
//
// Checksums: with the environment variable VO_TXN_CHECKSUM set when the
// manager initialises, every object's capture is hashed at each start, commit
// and abort; an object whose hash changed although it was not recorded since
// the previous hash changed a member without transact(). Each such finding is
// counted (getChecksumMismatches) and printed on the "VO_TXN_CHECKSUM" debug
// channel.
//
// Single-threaded. The manager must outlive the objects bound to it.

#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"
#include "txnkit/serialization.h"

#include <cstddef>
#include <memory>

namespace voTXN {

class Object;
class RefCountedObject;
class StateImpl;
class Transaction;
struct Bulletin;

class State {
public:
  virtual ~State() = default;
  virtual void ref() = 0;
  virtual void unref() = 0;

  int getTag() const noexcept { return tag_; }
  int refs() const noexcept { return refs_; }

protected:
  explicit State(int tag) noexcept : tag_(tag) {}

  int refs_ = 0;
  int tag_;
};

using StateRef = ze::Reference<State>;

class Manager : public ze::ReferenceCount {
public:
  Manager();
  ~Manager() override;
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  void enable(bool enabled);
  bool isEnabled() const noexcept { return enabled_; }
  bool isRolling() const noexcept { return rolling_; }

  void startTransaction();
  // Outermost commit: a reference to the new current state; nested commit or
  // disabled manager: null.
  StateRef commitTransaction();
  // Undoes the open transaction's current level; it stays open and empty.
  void rollbackTransaction();
  // Undoes and closes the current level (a nested level, or the transaction).
  void abortTransaction();
  void rollToState(StateRef state);

  StateRef getCurrentState() const;
  StateRef getPreviousState(const StateRef& state) const;

  bool isTransactionOpen() const;
  bool isTransacting() const { return isTransactionOpen() && !rolling_; }
  bool isTransactionOpenAndEmpty() const;
  bool isPreviousTransactionEmpty(const StateRef& state) const;

  std::size_t getMemoryOverhead() const;
  zeString::CString debugString() const;
  void clear();
  void setSerializationFactory(ze::Reference<SerializationFactory> factory);

  std::size_t getChecksumMismatches() const noexcept;

private:
  friend class Object;
  friend class RefCountedObject;
  friend class StateImpl;
  friend struct Bulletin;
  struct Private;

  // Recording rules, called by objects.
  void onCreated(Object* object);
  void onTransact(Object* object);
  void onDestroyed(Object* object);
  void onFinalUnref(RefCountedObject* object);
  void onDeleted(Object* object);

  void onStateReleased(StateImpl* state);
  Transaction* getOpenTransaction() const;
  void initialize();
  void uninitialize();

  bool enabled_ = true;
  bool rolling_ = false;
  StateImpl* root_ = nullptr;
  StateImpl* extant_ = nullptr;
  std::unique_ptr<Private> private_;
};

}  // namespace voTXN
