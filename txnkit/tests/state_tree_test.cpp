// The history tree: its text form, tags, folding of unheld states, branches.

#include "txnkit/tests/test_objects.h"

#include <gtest/gtest.h>

namespace {

using txntest::Log;
using txntest::makeNode;
using txntest::Node;
using voTXN::Manager;
using voTXN::StateRef;

std::string text(const Manager& m) { return m.debugString().str(); }

std::string tag(const StateRef& s) { return std::to_string(s->getTag()); }

// Commits one change as a step of its own and returns the new state. The caller must hold the
// earlier state as well if the step is to stay separately undoable.
StateRef step(Manager& m, Node* node, int value)
{
  m.startTransaction();
  node->setValue(value);
  return m.commitTransaction();
}

TEST(StateTreeTest, TextOfFreshOpenAndCommittedTrees)
{
  Manager m;
  // A state prints its tag, the states that follow it in parentheses, and its tag again. An open
  // transaction shows inside the current state as its nesting depth, 0 for the outermost and 1 for
  // the one within it.
  EXPECT_EQ(text(m), "0()0");
  StateRef root = m.getCurrentState();
  m.startTransaction();
  EXPECT_EQ(text(m), "0(0 )0");
  StateRef one = m.commitTransaction();
  EXPECT_EQ(text(m), "0( 1()1 )0");
  m.startTransaction();
  EXPECT_EQ(text(m), "0( 1(0 )1 )0");
  m.startTransaction();
  EXPECT_EQ(text(m), "0( 1(1 )1 )0");
  m.abortTransaction();
  m.abortTransaction();
  EXPECT_EQ(text(m), "0( 1()1 )0");
  m.clear();
  EXPECT_EQ(text(m), "0()0");
  EXPECT_EQ(m.getCurrentState()->getTag(), 0);
}

TEST(StateTreeTest, NestedCommitReturnsNullAndOuterCommitTheNewState)
{
  Manager m;
  StateRef root = m.getCurrentState();
  m.startTransaction();
  m.startTransaction();
  // Only the outermost commit makes a state; the nested one hands its changes to the level around
  // it and returns null.
  EXPECT_FALSE(m.commitTransaction());
  StateRef s = m.commitTransaction();
  ASSERT_TRUE(s);
  EXPECT_EQ(s, m.getCurrentState());
  EXPECT_EQ(text(m), "0( 1()1 )0");
}

TEST(StateTreeTest, TagsAreReusedLastReleasedFirst)
{
  Manager m;
  StateRef root = m.getCurrentState();
  m.startTransaction();
  StateRef s1 = m.commitTransaction();
  m.startTransaction();
  StateRef s2 = m.commitTransaction();
  m.startTransaction();
  StateRef s3 = m.commitTransaction();
  EXPECT_EQ(text(m), "0( 1( 2( 3()3 )2 )1 )0");
  // An unheld state between two others is folded away and its tag becomes free. Tags 1 and 2 are
  // released in that order, so the next commits receive 2 first and then 1.
  s1.reset();  // tag 1 released
  s2.reset();  // tag 2 released
  EXPECT_EQ(text(m), "0( 3()3 )0");
  m.startTransaction();
  StateRef a = m.commitTransaction();
  m.startTransaction();
  StateRef b = m.commitTransaction();
  EXPECT_EQ(a->getTag(), 2);
  EXPECT_EQ(b->getTag(), 1);
}

TEST(StateTreeTest, ThreeCommitsWithOnlyRootAndLatestHeldFoldIntoOneStep)
{
  Manager m;
  Node* node = makeNode(m);
  StateRef root = m.getCurrentState();
  StateRef latest;
  // Each assignment drops the previous state, which then has no holder and folds into the step
  // after it. The single step that remains leads from 0 to 3, so one undo skips the values 2 and
  // 1.
  for (int v = 1; v <= 3; ++v) latest = step(m, node, v);
  EXPECT_EQ(text(m), tag(root) + "( " + tag(latest) + "()" + tag(latest) + " )" + tag(root));
  EXPECT_EQ(m.getPreviousState(latest), root);

  m.rollToState(root);
  EXPECT_EQ(node->value(), 0);
  m.rollToState(latest);
  EXPECT_EQ(node->value(), 3);
  txntest::dispose(m, node);
}

TEST(StateTreeTest, WithoutHeldStatesTheRootFollowsAndDestroyedObjectsAreDeleted)
{
  Manager m;
  Log log;
  Node* node = makeNode(m, &log);
  m.startTransaction();
  node->txnDestroy();
  EXPECT_FALSE(node->isTxnExtant());
  // Until the commit the node is only retired, since an abort could still revive it.
  EXPECT_EQ(log.deleted, 0);
  // With no earlier state held, nothing can be undone any more. The new state becomes the root,
  // the step's undo data goes, and the destroyed node is deleted with it.
  m.commitTransaction();
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(text(m), tag(m.getCurrentState()) + "()" + tag(m.getCurrentState()));
  EXPECT_EQ(m.getMemoryOverhead(), 0u);
}

TEST(StateTreeTest, BranchesAreWalkedByUndoingOneAndRedoingTheOther)
{
  Manager m;
  Log log;
  Node* node = makeNode(m);
  StateRef root = m.getCurrentState();

  m.startTransaction();
  Node* onlyInFirst = new Node(m, &log);
  node->setValue(1);
  StateRef first = m.commitTransaction();

  // Going back to the root lets the next step start a second branch beside the first. The node
  // made in the first branch is retired, not deleted, as long as that branch is held.
  m.rollToState(root);
  EXPECT_FALSE(onlyInFirst->isTxnExtant());
  StateRef second = step(m, node, 2);
  const std::string r = tag(root), f = tag(first), t = tag(second);
  EXPECT_EQ(text(m), r + "( " + f + "()" + f + " " + t + "()" + t + " )" + r);

  // The way between the branches leads through the root: the change to 2 is undone to 0, then the
  // first branch is redone, which gives 1 and revives its node.
  m.rollToState(first);
  EXPECT_EQ(node->value(), 1);
  EXPECT_TRUE(onlyInFirst->isTxnExtant());
  m.rollToState(second);
  EXPECT_EQ(node->value(), 2);
  EXPECT_FALSE(onlyInFirst->isTxnExtant());

  // Nobody can return to the first branch: it goes, with what it made.
  first.reset();
  // Releasing the first state removes its branch, and the node that existed only there is deleted.
  EXPECT_EQ(text(m), r + "( " + t + "()" + t + " )" + r);
  EXPECT_EQ(log.deleted, 1);
  txntest::dispose(m, node);
}

TEST(StateTreeTest, JumpsAcrossSeveralStepsOfTwoBranches)
{
  Manager m;
  Node* node = makeNode(m);
  StateRef root = m.getCurrentState();
  StateRef a1 = step(m, node, 1);
  StateRef a2 = step(m, node, 2);
  m.rollToState(root);
  StateRef b1 = step(m, node, 10);
  StateRef b2 = step(m, node, 20);
  StateRef b3 = step(m, node, 30);

  // The walk starts at b3. Reaching a2 undoes three steps, from 30 through 20 and 10 to 0, and
  // redoes two, giving 1 and then 2. Later targets also stop midway in a branch or at the root,
  // and all the states are held so that no step is folded.
  const struct {
    StateRef* target;
    int value;
  } path[] = {{&a2, 2}, {&b3, 30}, {&a1, 1}, {&b1, 10}, {&root, 0}, {&b2, 20}, {&a2, 2}};
  for (const auto& p : path) {
    m.rollToState(*p.target);
    EXPECT_EQ(node->value(), p.value);
    EXPECT_EQ(m.getCurrentState(), *p.target);
  }
  txntest::dispose(m, node);
}

TEST(StateTreeTest, PreviousStateOfTheRootIsNull)
{
  Manager m;
  StateRef root = m.getCurrentState();
  // No step leads to the root, so it has no previous state, and the question whether that step was
  // empty is answered with false.
  EXPECT_FALSE(m.getPreviousState(root));
  EXPECT_FALSE(m.isPreviousTransactionEmpty(root));
  m.startTransaction();
  // A commit without changes still makes a new state; its step is then reported as empty.
  StateRef s = m.commitTransaction();
  EXPECT_EQ(m.getPreviousState(s), root);
  EXPECT_TRUE(m.isPreviousTransactionEmpty(s));
}

TEST(StateTreeTest, StatesHeldPastClearSurviveDetached)
{
  Manager m;
  Node* node = makeNode(m);
  StateRef root = m.getCurrentState();
  StateRef s = step(m, node, 1);
  m.clear();
  EXPECT_EQ(text(m), "0()0");
  // After clearing, the test's own reference is the only one left, so the manager's new tree no
  // longer refers to this state. The node keeps its value 1 because clearing undoes nothing.
  EXPECT_EQ(s->refs(), 1);
  EXPECT_EQ(node->value(), 1);
  EXPECT_EQ(m.getMemoryOverhead(), 0u);
  m.enable(false);
  node->txnDestroy();  // not recorded: deleted at once
}

}  // namespace
