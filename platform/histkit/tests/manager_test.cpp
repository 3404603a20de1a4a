/*
 * Tests the history manager on its own, without files: key allocation, the requests, merging, and
 * undo and redo. The fixture owns one transaction manager and ends each history manager it made.
 * Changes go through step(), which wraps them in a committed transaction and returns the state
 * that rollToState can later go back to. Since the key counter has no accessor, peekNextKey finds
 * it by allocating a key and aborting.
 */
#include "platform/histkit/manager.h"

#include "txnkit/manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using voHST::Key;
using voHST::KeyMap;
using voHST::KeySet;
using voHST::Manager;
using State = Manager::KeyState;

// A history manager made in a committed step of its own transaction manager.
class HistManagerTest : public ::testing::Test {
protected:
  HistManagerTest() { manager = make(); }
  ~HistManagerTest() override
  {
    for (Manager* m : made) {
      // No transaction is open at this point, so txn is disabled before the managers are ended. As
      // a member, txn itself outlives this body.
      txn.enable(false);
      m->txnDestroy();
    }
  }

  Manager* make()
  {
    txn.startTransaction();
    Manager* m = Manager::create(txn);
    txn.commitTransaction();
    made.push_back(m);
    return m;
  }

  // Runs `change` as one undoable step and returns the state after it.
  voTXN::StateRef step(const std::function<void()>& change)
  {
    txn.startTransaction();
    change();
    return txn.commitTransaction();
  }

  // The key the manager would hand out next, leaving it unchanged.
  Key peekNextKey(Manager& m)
  {
    txn.startTransaction();
    Key next = m.allocKey();
    // The abort takes back both the table entry and the counter step, so peeking twice gives the
    // same key.
    txn.abortTransaction();
    return next;
  }

  KeySet orphans(const Manager& m) const
  {
    KeySet found;
    m.findOrphanedKeys(found);
    return found;
  }

  voTXN::Manager txn;
  std::vector<Manager*> made;
  Manager* manager = nullptr;
};

TEST_F(HistManagerTest, EveryAllocationGivesAFreshKeyNeverReused)
{
  Key first = 0, second = 0, afterRemove = 0;
  step([&] {
    // Two keys asked for one sub-object.
    first = manager->allocKey();
    second = manager->allocKey();
    manager->removeKey(second);
    afterRemove = manager->allocKey();
  });
  EXPECT_GE(first, 1);
  EXPECT_NE(first, second);
  // The keys come out as 1, 2 and 3: removing 2 does not lower the counter.
  EXPECT_NE(afterRemove, second) << "a removed key is not handed out again";
  EXPECT_NE(afterRemove, first);
  EXPECT_TRUE(manager->hasKey(first));
  EXPECT_FALSE(manager->hasKey(second));
  EXPECT_EQ(manager->keys().at(first), State{});
}

TEST_F(HistManagerTest, DeletedKeysAreOrphanedUntilRemoved)
{
  Key a = 0, b = 0, c = 0;
  step([&] {
    a = manager->allocKey();
    b = manager->allocKey();
    c = manager->allocKey();
  });
  EXPECT_TRUE(orphans(*manager).empty());

  step([&] { EXPECT_TRUE(manager->requestDeletion({a, c})); });
  EXPECT_EQ(orphans(*manager), (KeySet{a, c}));
  EXPECT_TRUE(manager->hasKey(a)) << "the manager keeps a deleted key until it is returned";

  // Only a is returned; c stays orphaned and b stays live, which leaves the two keys counted
  // below.
  step([&] {
    manager->removeKey(a);
    manager->removeKey(12345);  // never a key: ignored
  });
  EXPECT_EQ(orphans(*manager), (KeySet{c}));
  EXPECT_EQ(manager->keys().size(), 2u);

  // The orphans are added to what the set already holds.
  KeySet found{-7};
  // Starting from a set holding -7, which is never a key, shows that the method inserts without
  // clearing first.
  manager->findOrphanedKeys(found);
  EXPECT_EQ(found, (KeySet{-7, c}));
  EXPECT_TRUE(manager->hasKey(b));
}

TEST_F(HistManagerTest, RequestsSayWhetherEveryKeyWasLive)
{
  Key live = 0, deleted = 0;
  step([&] {
    live = manager->allocKey();
    deleted = manager->allocKey();
    manager->requestDeletion({deleted});
  });
  const Key unknown = 999;
  voHST::ModificationBase modification;

  // Each of the three requests runs over the same five key sets, since all of them answer the same
  // question about liveness.
  struct Case {
    const char* name;
    std::function<bool(const KeySet&)> request;
  };
  const Case requests[] = {
      {"modification", [&](const KeySet& s) { return manager->requestModification(s, &modification); }},
      {"lock", [&](const KeySet& s) { return manager->requestLock(s); }},
      {"deletion", [&](const KeySet& s) { return manager->requestDeletion(s); }},
  };
  struct Keys {
    KeySet keys;
    bool allLive;
  };
  // The deletion request runs last: its {live} case ends `live`.
  const Keys sets[] = {{{}, true}, {{deleted}, false}, {{unknown}, false}, {{live}, true}, {{live, unknown}, false}};
  for (const Case& c : requests)
    for (const Keys& s : sets) {
      SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(s.keys.size()) + " keys");
      // The empty set expects true, as it has no key that fails the test. The set {live, unknown}
      // expects false although its live key is still marked.
      step([&] { EXPECT_EQ(c.request(s.keys), s.allLive); });
      EXPECT_FALSE(manager->hasKey(unknown)) << "a request makes no key";
    }
  // Both keys end up with both flags: a request marks each key it finds, even a deleted one for
  // which it returns false.
  EXPECT_EQ(manager->keys().at(live), (State{true, true}));
  EXPECT_EQ(manager->keys().at(deleted), (State{true, true}));
}

TEST_F(HistManagerTest, MergeGivesEveryIncomingKeyAFreshKeyWithItsState)
{
  Key own = 0;
  step([&] { own = manager->allocKey(); });
  Manager* incoming = make();
  Key in1 = 0, in2 = 0, in3 = 0;
  step([&] {
    in1 = incoming->allocKey();
    Key gone = incoming->allocKey();
    in2 = incoming->allocKey();
    in3 = incoming->allocKey();
    incoming->removeKey(gone);  // a gap in the incoming numbering
    incoming->requestDeletion({in2});
    incoming->requestLock({in3});
  });
  // These are copies, because keys() returns a reference to the live table, which would change
  // along with the manager and make the comparisons below meaningless.
  const Manager::KeyTable incomingBefore = incoming->keys();
  const Manager::KeyTable ownBefore = manager->keys();
  voTXN::StateRef beforeMerge = txn.getCurrentState();

  KeyMap keyMap{{77, 78}};  // stale content goes
  // The incoming keys are 1, 3 and 4, with 2 removed, and this manager holds 1. The merge hands
  // out 2, 3 and 4, so the map reads 1 to 2, 3 to 3 and 4 to 4.
  step([&] { manager->merge(incoming, keyMap); });
  ASSERT_EQ(keyMap.size(), 3u);
  KeySet fresh;
  for (const auto& [from, to] : keyMap) {
    SCOPED_TRACE(from);
    ASSERT_TRUE(incomingBefore.count(from));
    ASSERT_TRUE(manager->hasKey(to));
    EXPECT_NE(to, own);
    EXPECT_EQ(manager->keys().at(to), incomingBefore.at(from));
    fresh.insert(to);
  }
  // Three distinct targets prove that no two incoming keys were given the same key here.
  EXPECT_EQ(fresh.size(), 3u);
  EXPECT_LT(keyMap.at(in1), keyMap.at(in2)) << "incoming keys keep their order";
  EXPECT_LT(keyMap.at(in2), keyMap.at(in3));
  EXPECT_EQ(orphans(*manager), (KeySet{keyMap.at(in2)}));
  EXPECT_EQ(incoming->keys(), incomingBefore) << "the incoming manager is not changed";

  txn.rollToState(beforeMerge);
  EXPECT_EQ(manager->keys(), ownBefore);
  // Rolling back has to return the counter from 5 to 2, not just drop the merged entries.
  EXPECT_EQ(peekNextKey(*manager), own + 1);
}

TEST_F(HistManagerTest, MergeOfNothingOrOfItself)
{
  Key a = 0;
  step([&] { a = manager->allocKey(); });
  KeyMap keyMap{{1, 2}};
  step([&] { manager->merge(nullptr, keyMap); });
  EXPECT_TRUE(keyMap.empty());
  EXPECT_EQ(manager->keys().size(), 1u);

  // Only key 1 is held when the merge starts, so exactly one key, 2, is added and the map holds
  // the single pair 1 to 2.
  step([&] { manager->merge(manager, keyMap); });
  ASSERT_EQ(keyMap.size(), 1u);
  EXPECT_NE(keyMap.at(a), a);
  EXPECT_EQ(manager->keys().size(), 2u);
}

TEST_F(HistManagerTest, UndoAndRedoRestoreTheManagerExactly)
{
  struct Snapshot {
    voTXN::StateRef state;
    Manager::KeyTable keys;
    Key next;
  };
  std::vector<Snapshot> states;
  // The state is passed in, so it dates from before peekNextKey opens and aborts its own
  // transaction.
  auto snap = [&](voTXN::StateRef s) { states.push_back({s, manager->keys(), peekNextKey(*manager)}); };
  snap(txn.getCurrentState());

  Key a = 0, b = 0;
  snap(step([&] { a = manager->allocKey(); }));
  snap(step([&] { b = manager->allocKey(); }));
  snap(step([&] { manager->requestLock({a}); }));
  snap(step([&] { manager->requestDeletion({a, b}); }));
  snap(step([&] { manager->removeKey(b); }));
  snap(step([&] { manager->removeKey(a); }));
  EXPECT_TRUE(manager->keys().empty());

  // Rolls to a snapshot and compares table and counter. It peeks at every stop, so the later rolls
  // also depend on an aborted allocation leaving the recorded states reachable.
  auto check = [&](const Snapshot& s, std::size_t at) {
    SCOPED_TRACE(at);
    txn.rollToState(s.state);
    EXPECT_EQ(manager->keys(), s.keys);
    EXPECT_EQ(peekNextKey(*manager), s.next);
  };
  // Walks from the last snapshot, 6, down to 0 to undo, then back up to redo. Testing i before
  // decreasing it lets the unsigned index stop at 0 without wrapping.
  for (std::size_t i = states.size(); i-- > 0;) check(states[i], i);
  for (std::size_t i = 0; i < states.size(); ++i) check(states[i], i);
  EXPECT_EQ(states[1].keys.size(), 1u);
  // Index 0 is the state before any key, so index 4 follows the deletion request; a was locked one
  // step earlier and carries both flags.
  EXPECT_EQ(states[4].keys.at(a), (State{true, true}));
}

}  // namespace
