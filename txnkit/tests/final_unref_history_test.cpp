// An object released while committed history still refers to it is kept,
// not extant, until that history goes: undo, redo and discard then work on a
// live object (run under the asan preset to see that nothing is freed early).

#include "txnkit/tests/test_objects.h"

#include <gtest/gtest.h>

namespace {

using txntest::Log;
using txntest::Thing;
using voTXN::Manager;
using voTXN::StateRef;

// The parameter: released while the manager records nothing.
class FinalUnrefHistoryTest : public ::testing::TestWithParam<bool> {
protected:
  // The owner's last reference goes with no transaction open.
  void releaseOutside(Manager& m, ze::Reference<Thing>& holder)
  {
    if (GetParam()) m.enable(false);
    holder.reset();
    m.enable(true);
  }
};

TEST_P(FinalUnrefHistoryTest, CreatedThenReleasedOutsideATransaction)
{
  Manager m;
  Log log;
  StateRef root = m.getCurrentState();
  m.startTransaction();
  ze::Reference<Thing> holder(new Thing(m, &log));
  Thing* thing = holder.get();
  thing->setValue(1);
  StateRef made = m.commitTransaction();

  releaseOutside(m, holder);
  EXPECT_EQ(log.deleted, 0);
  EXPECT_FALSE(thing->isTxnExtant());

  m.rollToState(root);  // captures the object the bulletin refers to
  m.rollToState(made);
  EXPECT_EQ(log.deleted, 0);
  m.rollToState(root);
  made.reset();  // the redo branch goes, and the object with it
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(m.getMemoryOverhead(), 0u);
}

TEST_P(FinalUnrefHistoryTest, ModifiedThenReleasedGoesWithTheLastBulletin)
{
  Manager m;
  Log log;
  m.startTransaction();
  ze::Reference<Thing> holder(new Thing(m, &log));
  Thing* thing = holder.get();
  m.commitTransaction();
  StateRef before = m.getCurrentState();
  m.startTransaction();
  thing->setValue(2);
  StateRef after = m.commitTransaction();

  releaseOutside(m, holder);
  EXPECT_EQ(log.deleted, 0);

  m.rollToState(before);
  EXPECT_EQ(thing->value(), 0);
  m.rollToState(after);
  EXPECT_EQ(thing->value(), 2);
  before.reset();  // the root follows: the modified bulletin is dropped
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(m.getMemoryOverhead(), 0u);
}

TEST_P(FinalUnrefHistoryTest, KeptObjectsGoWithTheManager)
{
  Log log;
  {
    Manager m;
    StateRef root = m.getCurrentState();
    m.startTransaction();
    ze::Reference<Thing> holder(new Thing(m, &log));
    StateRef made = m.commitTransaction();
    releaseOutside(m, holder);
    EXPECT_EQ(log.deleted, 0);
  }
  EXPECT_EQ(log.deleted, 1);
}

INSTANTIATE_TEST_SUITE_P(Release, FinalUnrefHistoryTest,
                         ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "disabled" : "enabled"); });

TEST(FinalUnrefHistoryTest, ObjectReleasedDuringUndoStaysForRedo)
{
  // Undo of the holder drops its only link to an object that has no bulletin
  // of its own; the holder's capture still holds its address for redo.
  Manager m;
  Log log;
  m.startTransaction();
  ze::Reference<Thing> holder(new Thing(m));
  m.commitTransaction();
  StateRef before = m.getCurrentState();
  m.enable(false);
  Thing* linked = new Thing(m, &log);
  m.enable(true);
  m.startTransaction();
  holder->setLink(linked);
  StateRef after = m.commitTransaction();

  m.rollToState(before);
  EXPECT_FALSE(holder->link());
  EXPECT_EQ(log.deleted, 0);
  m.rollToState(after);
  EXPECT_EQ(holder->link().get(), linked);
}

}  // namespace
