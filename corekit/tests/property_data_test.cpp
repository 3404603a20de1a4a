// Transacted and untransacted property data: shared values, undo and redo,
// mixed groups, joins and the link between the two halves.

#include "corekit/property_data.h"
#include "corekit/tests/property_test_support.h"
#include "txnkit/manager.h"

#include <gtest/gtest.h>

namespace {

using namespace proptest;
using namespace plisttest;
using PropertyRef = ze::Reference<Property>;
using voSupport::TxdProperty;
using voSupport::UnTxdProperty;

class PropertyDataTest : public ::testing::Test {
protected:
  void SetUp() override { log().clear(); }
  void TearDown() override { log().clear(); }

  // Runs `change` in one transaction and returns the state before it.
  template <class F>
  voTXN::StateRef step(F change)
  {
    voTXN::StateRef before = m_.getCurrentState();
    m_.startTransaction();
    change();
    m_.commitTransaction();
    return before;
  }

  static voSupport::TxdPropertyData* txdData(const PropertyRef& p)
  {
    return static_cast<TxdProperty*>(p.get())->data();
  }
  static voSupport::UnTxdPropertyData* untxdData(const PropertyRef& p)
  {
    return static_cast<UnTxdProperty*>(p.get())->data();
  }

  voTXN::Manager m_;
};

TEST_F(PropertyDataTest, TransactedClonesShareTheValueAndUndoRestoresIt)
{
  PropertyRef a, b;
  Ref old = num(1);
  step([&] {
    a = Property::createTxd(m_, "A", old);
    b = a->cloneTxd(m_);
  });
  a->txnModifiedSignal()->connect(recordTxn);
  b->txnModifiedSignal()->connect([](Property::ConstRef) { log().events.push_back({"clone", -1}); });

  Ref v = num(2);
  voTXN::StateRef before = step([&] { b->setValue(v); });
  EXPECT_EQ(a->value().get(), v.get());

  m_.rollToState(before);
  EXPECT_EQ(a->value().get(), old.get());
  EXPECT_EQ(b->value().get(), old.get());
  EXPECT_EQ(log().events, (std::vector<Event>{{"A", -1}, {"clone", -1}}));
}

// A transacted property P with an untransacted clone U: values flow both ways
// and U hears undo through its modification callbacks.
TEST_F(PropertyDataTest, MixedGroupUnderUndo)
{
  PropertyRef p, u;
  Ref old = num(1);
  step([&] {
    p = Property::createTxd(m_, "P", old);
    u = p->cloneUnTxd();
  });
  EXPECT_EQ(u->value().get(), old.get());
  u->connect(recordPhase);
  p->txnModifiedSignal()->connect([](Property::ConstRef) { log().events.push_back({"P txn", -1}); });

  Ref v = num(2);
  voTXN::StateRef beforeSet = step([&] { p->setValue(v); });
  EXPECT_EQ(u->value().get(), v.get());
  EXPECT_EQ(log().events, threePhases("P"));  // U's own name: it was cloned from P

  log().clear();
  voTXN::StateRef afterSet = m_.getCurrentState();
  m_.rollToState(beforeSet);
  EXPECT_EQ(u->value().get(), old.get());
  EXPECT_EQ(p->value().get(), old.get());
  std::vector<Event> undone = threePhases("P");
  undone.push_back({"P txn", -1});
  EXPECT_EQ(log().events, undone);

  log().clear();
  m_.rollToState(afterSet);
  EXPECT_EQ(u->value().get(), v.get());
  EXPECT_EQ(log().events, undone);

  // Setting the untransacted member records undo in the transacted half.
  Ref w = num(3);
  voTXN::StateRef beforeUntxdSet = step([&] { u->setValue(w); });
  EXPECT_EQ(p->value().get(), w.get());
  m_.rollToState(beforeUntxdSet);
  EXPECT_EQ(p->value().get(), v.get());
  EXPECT_EQ(u->value().get(), v.get());

  // Undo that leaves the value item alone tells U nothing.
  PropertyRef extra;
  voTXN::StateRef beforeClone = step([&] { extra = p->cloneTxd(m_); });
  log().clear();
  m_.rollToState(beforeClone);
  EXPECT_EQ(log().events, (std::vector<Event>{{"P txn", -1}}));
  EXPECT_EQ(u->value().get(), v.get());
}

TEST_F(PropertyDataTest, JoinIntoATransactedGroupWithoutUntransactedHalf)
{
  PropertyRef t, u;
  Ref held = num(4);
  step([&] {
    t = Property::createTxd(m_, "T", num(1));
    u = Property::createUnTxd("U", held);
  });
  u->connect(recordPhase);
  step([&] { u->join(t); });
  EXPECT_EQ(log().events, threePhases("U"));
  EXPECT_TRUE(u->value().isNull());
  EXPECT_EQ(untxdData(u)->txdData(), txdData(t));

  Ref v = num(5);
  step([&] { t->setValue(v); });
  EXPECT_EQ(u->value().get(), v.get());
}

TEST_F(PropertyDataTest, JoinWithItsOwnGroupKeepsTheOrderAndSendsThreePhasesEach)
{
  PropertyRef a, b, c;
  step([&] {
    a = Property::createTxd(m_, "A");
    b = Property::createTxd(m_, "B");
    b->join(a);
    c = Property::createUnTxd("C");
    c->join(a);
  });
  for (const auto& p : {a, b, c}) p->connect(recordPhase);
  const auto txdOrder = txdData(a)->members();
  step([&] { b->join(a); });
  EXPECT_EQ(txdData(a)->members(), txdOrder);
  std::vector<Event> expected = threePhases("A");
  for (const char* name : {"B", "C"})
    for (const Event& e : threePhases(name)) expected.push_back(e);
  EXPECT_EQ(log().events, expected);
}

TEST_F(PropertyDataTest, JoinMovesEveryMemberAndUndoMovesTheTransactedOnesBack)
{
  PropertyRef a, a2, b;
  Ref aValue = num(1), bValue = num(2);
  step([&] {
    a = Property::createTxd(m_, "A", aValue);
    a2 = a->cloneTxd(m_);
    b = Property::createTxd(m_, "B", bValue);
  });
  a->connect(recordPhase);
  voTXN::StateRef before = step([&] { a->join(b); });
  EXPECT_EQ(log().events, threePhases("A"));  // a2 has no callback; both moved
  EXPECT_EQ(a->value().get(), bValue.get());
  EXPECT_EQ(a2->value().get(), bValue.get());
  EXPECT_EQ(txdData(b)->members().size(), 3u);

  m_.rollToState(before);
  EXPECT_EQ(a->value().get(), aValue.get());
  EXPECT_EQ(a2->value().get(), aValue.get());
  EXPECT_EQ(txdData(b)->members().size(), 1u);
}

TEST_F(PropertyDataTest, DestroyingTheLastUntransactedCloneClearsTheTwin)
{
  PropertyRef p, u;
  step([&] {
    p = Property::createTxd(m_, "P", num(1));
    u = p->cloneUnTxd();
  });
  EXPECT_NE(txdData(p)->twinData(), nullptr);
  u = nullptr;
  EXPECT_EQ(txdData(p)->twinData(), nullptr);

  Ref v = num(2);
  voTXN::StateRef before = step([&] { EXPECT_TRUE(p->setValue(v)); });
  EXPECT_EQ(p->value().get(), v.get());
  m_.rollToState(before);
  EXPECT_NE(p->value().get(), v.get());
}

// Undo of a transacted clone's creation retires its data: the untransacted
// half stops mirroring into it, and redo links the two again.
TEST_F(PropertyDataTest, UndoOfTheLinkUnlinksBothSides)
{
  PropertyRef u, t;
  step([&] { u = Property::createUnTxd("U", num(1)); });
  voTXN::StateRef before = step([&] { t = u->cloneTxd(m_); });
  voTXN::StateRef after = m_.getCurrentState();
  auto* data = txdData(t);
  EXPECT_EQ(untxdData(u)->txdData(), data);

  m_.rollToState(before);
  EXPECT_EQ(untxdData(u)->txdData(), nullptr);
  Ref v = num(2);
  u->setValue(v);  // no transaction needed: nothing transacted is touched
  EXPECT_EQ(u->value().get(), v.get());

  m_.rollToState(after);
  EXPECT_EQ(untxdData(u)->txdData(), data);
  t = nullptr;
  after = before = nullptr;
  step([&] { u->setValue(num(3)); });
}

// A transacted member deleted without being destroyed (released with no
// transaction open and no history) must leave the member list.
TEST_F(PropertyDataTest, ReleasedMemberLeavesTheGroup)
{
  m_.enable(false);
  PropertyRef a = Property::createTxd(m_, "A");
  PropertyRef b = a->cloneTxd(m_);
  m_.enable(true);
  b->connect(recordPhase);
  b = nullptr;
  EXPECT_EQ(txdData(a)->members().size(), 1u);
  step([&] { a->setValue(num(1)); });
  EXPECT_TRUE(log().events.empty());
}

}  // namespace
