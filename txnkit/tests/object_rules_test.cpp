// The recording rules of transacted objects.

#include "txnkit/tests/test_objects.h"

#include "platform/basekit/signals.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using txntest::dispose;
using txntest::Log;
using txntest::makeNode;
using txntest::Node;
using txntest::Thing;
using voTXN::Manager;
using voTXN::StateRef;

TEST(ObjectRulesTest, TwoChangesInOneTransactionCaptureOnceAndUndoToTheFirst)
{
  Manager m;
  Node* node = makeNode(m);
  // Holding the root keeps it as a separate state to roll back to; an unheld one would be folded
  // away.
  StateRef root = m.getCurrentState();
  m.startTransaction();
  node->setValue(1);
  const std::size_t afterFirst = m.getMemoryOverhead();
  node->setValue(2);
  // The node was already captured in this transaction with value 0, so the second change adds no
  // undo data. The roll therefore gives 0 and not the intermediate 1.
  EXPECT_EQ(m.getMemoryOverhead(), afterFirst);
  m.commitTransaction();
  m.rollToState(root);
  EXPECT_EQ(node->value(), 0);
  dispose(m, node);
}

TEST(ObjectRulesTest, CreatedAndDestroyedInOneTransactionLeavesNoBulletin)
{
  Manager m;
  Log log;
  m.startTransaction();
  Node* node = new Node(m, &log);
  node->setValue(3);
  // Creation and destruction in the same transaction cancel out. The destroyed hook runs, the node
  // is deleted at once, and the transaction counts as empty although setValue was recorded in
  // between.
  node->txnDestroy();
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(log.destroyedHooks, 1);
  EXPECT_TRUE(m.isTransactionOpenAndEmpty());
  m.commitTransaction();
  EXPECT_EQ(m.getMemoryOverhead(), 0u);
}

TEST(ObjectRulesTest, FinalUnrefInATransactionRetiresAndUndoRevives)
{
  Manager m;
  Log log;
  zeRTB::Signal0 signal;
  int calls = 0;

  m.startTransaction();
  Thing* thing = new Thing(m, &log);
  ze::Reference<Thing> holder(thing);
  thing->signalClient().addCallback(signal, [&] { ++calls; });
  m.commitTransaction();
  StateRef before = m.getCurrentState();

  m.startTransaction();
  thing->setValue(5);
  // Dropping the last reference while a transaction is open retires the object and does not delete
  // it. The raw pointer stays usable because the held state before can still bring the object
  // back.
  holder.reset();
  EXPECT_FALSE(thing->isTxnExtant());
  EXPECT_EQ(log.destroyedHooks, 1);
  EXPECT_GT(m.getMemoryOverhead(), 0u);
  // A retired object must not react to signals, so its callback is silent here and answers again
  // once the object is revived.
  signal.emit();
  EXPECT_EQ(calls, 0);
  m.commitTransaction();

  m.rollToState(before);
  EXPECT_TRUE(thing->isTxnExtant());
  EXPECT_EQ(thing->value(), 0);
  signal.emit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.deleted, 0);
  // Takes back the reference given up above, so the revived object has an owner again.
  holder = thing;
}

TEST(ObjectRulesTest, FinalUnrefOutsideATransactionDeletesWithoutHooks)
{
  Manager m;
  Log log;
  // Recording is off only for the construction, which would otherwise need a transaction. It is on
  // again when the last reference goes, but with no transaction open the object is deleted
  // directly and its destroyed hook does not run.
  m.enable(false);
  Thing* thing = new Thing(m, &log);
  m.enable(true);
  ze::Reference<Thing> holder(thing);
  holder.reset();
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(log.destroyedHooks, 0);
}

TEST(ObjectRulesTest, AbortingANestedLevelUndoesOnlyThatLevel)
{
  Manager m;
  Node* node = makeNode(m);
  StateRef root = m.getCurrentState();
  m.startTransaction();
  node->setValue(1);
  // The nested level makes its own capture, with value 1. Aborting it returns to 1 and leaves the
  // outer level open, whose capture of 0 serves the later roll to the root.
  m.startTransaction();
  node->setValue(2);
  m.abortTransaction();
  EXPECT_EQ(node->value(), 1);
  EXPECT_TRUE(m.isTransactionOpen());
  m.commitTransaction();
  m.rollToState(root);
  EXPECT_EQ(node->value(), 0);
  dispose(m, node);
}

TEST(ObjectRulesTest, DestroyedInANestedLevelUndoesToTheStateBeforeTheOuterChange)
{
  Manager m;
  Node* node = makeNode(m);
  StateRef root = m.getCurrentState();
  m.startTransaction();
  node->setValue(1);
  m.startTransaction();
  // At this point the node holds 1, but the outer level captured 0. After both commits the two
  // levels form one step, so undoing it has to give 0.
  node->txnDestroy();
  m.commitTransaction();
  StateRef after = m.commitTransaction();
  m.rollToState(root);
  EXPECT_TRUE(node->isTxnExtant());
  EXPECT_EQ(node->value(), 0);
  m.rollToState(after);
  EXPECT_FALSE(node->isTxnExtant());
  // dispose expects an extant object, so the history first goes back to a state in which the node
  // exists.
  m.rollToState(root);
  dispose(m, node);
}

TEST(ObjectRulesTest, RollbackUndoesAndLeavesTheTransactionOpenAndEmpty)
{
  Manager m;
  Log log;
  Node* node = makeNode(m);
  m.startTransaction();
  node->setValue(4);
  // No pointer is kept because the rollback deletes a node that was made inside the transaction.
  new Node(m, &log);
  m.rollbackTransaction();
  EXPECT_EQ(node->value(), 0);
  EXPECT_EQ(log.deleted, 1);
  EXPECT_TRUE(m.isTransactionOpenAndEmpty());
  m.commitTransaction();
  dispose(m, node);
}

TEST(ObjectRulesTest, DisabledManagerRecordsNothing)
{
  Manager m;
  m.startTransaction();
  // Disabling hides the open transaction without ending it: the commit returns null and changes
  // nothing, and after enabling the transaction is still there to abort.
  m.enable(false);
  EXPECT_FALSE(m.isTransactionOpen());
  EXPECT_FALSE(m.commitTransaction());
  m.enable(true);
  EXPECT_TRUE(m.isTransactionOpen());
  m.abortTransaction();
  EXPECT_FALSE(m.isTransactionOpen());
}

TEST(ObjectRulesTest, UndoneCreationRetiresAndRedoRevivesWithTheMembers)
{
  Manager m;
  StateRef root = m.getCurrentState();
  m.startTransaction();
  Node* node = new Node(m);
  node->setValue(8);
  StateRef made = m.commitTransaction();
  // Undoing the creation retires the node. Since made is held, the object survives for the redo,
  // which also brings back the value 8.
  m.rollToState(root);
  EXPECT_FALSE(node->isTxnExtant());
  m.rollToState(made);
  EXPECT_TRUE(node->isTxnExtant());
  EXPECT_EQ(node->value(), 8);
  dispose(m, node);
}

TEST(ObjectRulesTest, ClearingWithATransactionOpenKeepsItsChanges)
{
  Manager m;
  Log log;
  Node* gone = makeNode(m, &log);
  Node* kept = makeNode(m);
  m.startTransaction();
  m.startTransaction();
  kept->setValue(6);
  gone->txnDestroy();
  EXPECT_EQ(log.deleted, 0);
  // Clearing closes both open levels and drops the history without undoing anything. The destroyed
  // node, kept until now in case of an abort, is deleted, while the 6 stays in the other one.
  m.clear();
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(kept->value(), 6);
  EXPECT_FALSE(m.isTransactionOpen());
  EXPECT_EQ(m.getMemoryOverhead(), 0u);
  dispose(m, kept);
}

TEST(ObjectRulesTest, SizeOfAnObjectThatAddsNothingIsItsClassSize)
{
  Manager m;
  m.enable(false);
  Node* node = new Node(m);
  // Node does not override its size estimate, so its own members log_ and value_ are not part of
  // the result.
  EXPECT_EQ(node->txnGetSize(), sizeof(voTXN::Object));
  node->txnDestroy();
}

// Sets the switch before the test body makes its Manager and removes it afterwards, so that other
// tests run without checksums.
class ChecksumTest : public ::testing::Test {
protected:
  void SetUp() override { setenv("VO_TXN_CHECKSUM", "1", 1); }
  void TearDown() override { unsetenv("VO_TXN_CHECKSUM"); }
};

TEST_F(ChecksumTest, AMemberChangedWithoutTransactIsDetected)
{
  Manager m;
  Node* node = makeNode(m);
  m.startTransaction();
  node->setValue(1);
  m.commitTransaction();
  EXPECT_EQ(m.getChecksumMismatches(), 0u);

  m.startTransaction();
  // The recorded change to 1 gave no mismatch. This one skips transact(), so the node's content no
  // longer agrees with what was recorded, and by the end of the next commit it counts as one
  // mismatch.
  node->setValueUnrecorded(2);
  m.commitTransaction();
  EXPECT_EQ(m.getChecksumMismatches(), 1u);
  dispose(m, node);
}

TEST(ObjectRulesTest, NoChecksumsWithoutTheSwitch)
{
  Manager m;
  Node* node = makeNode(m);
  m.startTransaction();
  node->setValueUnrecorded(2);
  m.commitTransaction();
  EXPECT_EQ(m.getChecksumMismatches(), 0u);
  dispose(m, node);
}

}  // namespace
