#pragma once
// The manager's history tree and private record (private to txnkit).
//
// A Transaction holds a stack of levels over its base level; a level maps an
// object's address to its one Bulletin (created, modified or destroyed, with
// the capture that undo and redo need). A Bulletin counts
// itself on its object for as long as it lives, so the manager knows when no
// history refers to an object any more.
//
// States are owned by the tree: a state is deleted when the manager releases
// it and nobody references it, or by its last unref once released.

#include "platform/basekit/containers.h"
#include "platform/basekit/debug_channel.h"
#include "txnkit/manager.h"
#include "txnkit/object.h"
#include "txnkit/serialization.h"

#include <cstdint>
#include <memory>

namespace voTXN {

enum class BulletinKind : int { Created = 0, Modified = 1, Destroyed = 2 };

struct Bulletin {
  Bulletin(Manager::Private& owner, Object* object, BulletinKind kind,
           std::unique_ptr<Serialization> serialization);
  ~Bulletin();
  Bulletin(const Bulletin&) = delete;
  Bulletin& operator=(const Bulletin&) = delete;

  Manager::Private& owner;
  Object* object;
  BulletinKind kind;
  std::unique_ptr<Serialization> serialization;
};

using Level = ze::ptr_hash_map<Object, std::unique_ptr<Bulletin>>;

class Transaction {
public:
  explicit Transaction(StateImpl* parentState) : parent(parentState) {}

  Level& current() { return nested.empty() ? base : nested.back(); }
  const Level& current() const { return nested.empty() ? base : nested.back(); }

  StateImpl* parent;
  StateImpl* child = nullptr;  // none while open
  bool undone = false;
  ze::vector<Level> nested;
  Level base;
};

class StateImpl final : public State {
public:
  StateImpl(Manager* manager, int tag) : State(tag), manager(manager) {}

  void ref() override { ++refs_; }
  void unref() override;

  Transaction* parentTxn = nullptr;
  ze::vector<std::unique_ptr<Transaction>> children;
  Manager* manager;
  bool detached = false;
};

struct Manager::Private {
  explicit Private(Manager& manager);

  // Tags and states.
  StateImpl* allocState();
  void releaseState(StateImpl* state);
  void setExtant(StateImpl* state);
  bool isDeletable(const StateImpl* state) const { return state->detached || state->refs() == 0; }
  void prune(StateImpl* state);
  void uninitialize();
  void debugText(const StateImpl* state, zeString::CString& out) const;
  void rollTo(StateImpl* target);

  // Object operations.
  std::unique_ptr<Serialization> capture(Object* object);
  void restore(Object* object, Serialization& serialization);
  void clearMembers(Object* object);
  void retire(Object* object);
  void revive(Object* object);
  void destroy(Object* object);
  bool deleteObject(Object* object);
  // Deletes the object now when no bulletin refers to it; otherwise keeps it,
  // retired, until the last one goes.
  void deleteOrKeep(Object* object);
  void queueDelete(Object* object);
  void flushPendingDeletes();
  void forget(Object* object);

  // Bulletins and passes.
  void record(Level& level, Object* object, BulletinKind kind, std::unique_ptr<Serialization> s);
  void onBulletinMade(Object* object);
  void onBulletinGone(Object* object);
  // Undo (or redo) pass over one level.
  void pass(Level& level, bool undo);
  void notifyRestored(ze::vector<Object*>& restored);
  void undoTransaction(Transaction& t);
  void redoTransaction(Transaction& t);
  void discard(Level& level, BulletinKind mode);
  void discardTransaction(Transaction& t) { discard(t.current(), t.undone ? BulletinKind::Created : BulletinKind::Destroyed); }
  void merge(Level& inner, Level& outer, bool undoneTable);

  // Checksums.
  void addChecksumEntry(Object* object);
  void resetChecksumMark(Object* object);
  void refreshChecksums();

  template <class F>
  void callHook(Object* object, std::uint8_t mark, const char* name, F&& call);

  struct ChecksumEntry {
    std::uint32_t hash = 0;
    bool mark = false;
  };

  Manager& manager;
  ze::Reference<SerializationFactory> factory;
  SerializationSet serializations;
  int nextTag = 0;
  ze::vector<int> releasedTags;
  std::unique_ptr<ze::ptr_hash_map<Object, ChecksumEntry>> checksums;
  std::size_t checksumMismatches = 0;
  std::size_t nonExtantBytes = 0;
  ze::vector<Object*> pendingDeletes;
  bool flushing = false;
  zeOS::DebugChannel checksumChannel;
  zeOS::DebugChannel misuseChannel;
};

template <class F>
void Manager::Private::callHook(Object* object, std::uint8_t mark, const char* name, F&& call)
{
  object->hookMarks_ &= static_cast<std::uint8_t>(~mark);
  call();
  if (!(object->hookMarks_ & mark))
    misuseChannel.print("txn: an override of %s did not call its base implementation\n", name);
  object->hookMarks_ &= static_cast<std::uint8_t>(~mark);
}

}  // namespace voTXN
