#pragma once
// voHST::Manager: the history manager. It hands out the integer keys by which
// a modelling history names things (sub-objects of document objects, plain
// values) and keeps what it was told about each key; what a key names is the
// caller's business.

#include "platform/basekit/containers.h"
#include "txnkit/object.h"

#include <cstdint>

namespace voTXN {
class Manager;
}

namespace voPF {
class ReadInterface;
class WriteInterface;
}  // namespace voPF

namespace voHST {

using Key = std::int32_t;
using KeySet = ze::set<Key>;
using KeyMap = ze::map<Key, Key>;

// A change made to the things some keys name; the caller's subclass says what.
class ModificationBase {
public:
  virtual ~ModificationBase();
};

// Keys are 32-bit, from 1 upwards; one manager never hands a key out twice and
// 0 is never a key. Each key held is live or deleted, locked or not.
//
// A transacted object: every change calls transact() first and onTransact
// declares the key counter and the key table, so undo and redo restore the
// manager exactly. Its packet form is in manager_packets.h.
class Manager : public voTXN::Object {
public:
  struct KeyState {
    bool locked = false;
    bool deleted = false;
    bool operator==(const KeyState&) const = default;
  };
  using KeyTable = ze::map<Key, KeyState>;

  // Binds a new manager to a transaction manager; it ends with txnDestroy().
  static Manager* create(voTXN::Manager& txnManager);
  // Reading constructor, for the packet reader: binds to the read's
  // transaction manager (which must be set).
  explicit Manager(voPF::ReadInterface& ri);

  // A fresh live key; asking twice for one thing gives two keys.
  // Returns 0 only once the key space is used up (2^31 − 2 keys).
  // Cost: O(log n) per key.
  Key allocKey();
  // Forgets k, whatever its state; a key not held is ignored.
  void removeKey(Key key);
  // Gives each key of `incoming`, in ascending order, a fresh key here with
  // the same state; `keyMap` is cleared and then maps every incoming key to
  // its key here (0 when the key space ran out). A null incoming manager
  // counts as empty; `incoming` is not changed.
  // Cost: O(m log n) to merge m keys.
  void merge(const Manager* incoming, KeyMap& keyMap);
  // Adds every orphaned key to `out`.
  // Cost: O(n).
  void findOrphanedKeys(KeySet& orphans) const;

  // The requests skip keys not held and return true when every key of the set
  // was held and live. Cost: O(k log n) per request of k keys.

  // The keys held become deleted (what they named is gone). A deleted key is
  // orphaned until its owner returns it with removeKey; the manager never
  // drops it on its own.
  bool requestDeletion(const KeySet& keys);
  // Marks the keys held as locked (a recorded operation relies on them). A
  // lock changes nothing else here.
  bool requestLock(const KeySet& keys);
  // The things named were changed; the keys keep their state and the
  // modification is not kept.
  bool requestModification(const KeySet& keys, ModificationBase* modification) const;

  const KeyTable& keys() const noexcept { return keys_; }
  bool hasKey(Key key) const { return keys_.count(key) != 0; }

  // Packet body (manager_packets.cpp).
  void readPF(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;

protected:
  explicit Manager(voTXN::Manager& txnManager);
  ~Manager() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnGetSize(voTXN::ObjectSize& size) const override;

private:
  // Whether every key of the set is held and live.
  bool allLive(const KeySet& keys) const;
  // Sets `flag` of every key of the set held; whether all were live.
  bool setFlag(const KeySet& keys, bool KeyState::*flag);
  // Allocates a key for `state`; 0 when the key space is used up.
  Key addKey(KeyState state);

  Key nextKey_ = 1;
  KeyTable keys_;
};

}  // namespace voHST
