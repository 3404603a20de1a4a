// Properties: names, validation, the phases a group hears, property sets and
// handles.

#include "corekit/property.h"
#include "corekit/property_data.h"
#include "corekit/tests/property_test_support.h"
#include "txnkit/manager.h"
#include "txnkit/reference_member.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace proptest;
using namespace plisttest;
using PropertyRef = ze::Reference<Property>;

// The basename is the text after the last dot: "camera.view.fov" gives "fov", a name without a dot
// comes back whole, and "fov." gives an empty name because nothing follows its dot.
TEST(PropertyTest, Basename)
{
  const struct {
    const char* name;
    const char* basename;
  } cases[] = {{"camera.view.fov", "fov"}, {"fov", "fov"}, {"fov.", ""}, {".fov", "fov"}};
  for (const auto& c : cases)
    EXPECT_EQ(Property::createUnTxd(c.name)->basename(), zeString::CString(c.basename)) << c.name;
}

TEST(PropertyTest, ValidationResult)
{
  // The log is shared by the whole process, so entries left by an earlier test have to go before
  // anything is counted.
  log().clear();
  auto p = Property::createUnTxd("p");
  EXPECT_TRUE(p->value().isNull());
  Ref one = num(1);
  EXPECT_TRUE(p->setValue(one));
  EXPECT_EQ(p->value().get(), one.get());

  // The validator swaps the candidate for the item 99, so setting 2 stores 99. The result is false
  // because the value now held is not the one handed in.
  log().replacement = num(99);
  p->connectValidation(replaceCandidate);
  EXPECT_FALSE(p->setValue(num(2)));
  EXPECT_EQ(p->value().get(), log().replacement.get());
  // Handing in the very item the validator puts there counts as unchanged.
  EXPECT_TRUE(p->setValue(log().replacement));
  log().clear();
}

// Groups of two, A and B, of each combination of kinds.
struct GroupKind {
  // Becomes the last part of the generated test name, so it has to be unique and made of letters,
  // digits or underscores.
  const char* name;
  bool aTxd, bTxd;
};

// Builds one group of three members for each combination of kinds: a_, its clone b_, and c_, which
// is created apart and then joined. Only a_ and c_ record phases, so the log can hold events named
// "A" and "B" but none from b_. The transaction opened in SetUp stays open through the test body,
// which lets the tests set transacted members directly.
class PropertyGroupTest : public ::testing::TestWithParam<GroupKind> {
protected:
  void SetUp() override
  {
    log().clear();
    m_.startTransaction();
    a_ = GetParam().aTxd ? Property::createTxd(m_, "A") : Property::createUnTxd("A");
    b_ = GetParam().bTxd ? a_->cloneTxd(m_) : a_->cloneUnTxd();
    // A clone keeps its source's name; the log needs to tell them apart.
    c_ = GetParam().bTxd ? Property::createTxd(m_, "B") : Property::createUnTxd("B");
    // Joining comes before the callbacks are connected, because a join sends phases of its own and
    // these would otherwise land in the log.
    c_->join(a_);
    a_->connect(recordPhase);
    c_->connect(recordPhase);
  }
  void TearDown() override
  {
    // The commit comes before the references are dropped, so the members are released with no
    // transaction open and while m_ still exists.
    m_.commitTransaction();
    a_ = b_ = c_ = nullptr;
    log().clear();
  }

  voTXN::Manager m_;
  PropertyRef a_, b_, c_;
};

// a_ has a recording callback too, so a log holding only B's phases shows that the member being
// set is left out. b_ is checked by its value alone, since it has no callback.
TEST_P(PropertyGroupTest, SettingOneNotifiesTheOthersNeverItself)
{
  log().clear();
  Ref v = num(3);
  EXPECT_TRUE(a_->setValue(v));
  EXPECT_EQ(log().events, threePhases("B"));
  EXPECT_EQ(b_->value().get(), v.get());
  EXPECT_EQ(c_->value().get(), v.get());

  log().clear();
  Ref w = num(4);
  // Asking for Modify alone sends that single phase, where the default argument sends all three;
  // the value still reaches the whole group.
  EXPECT_TRUE(a_->setValue(w, voSupport::Modify));
  EXPECT_EQ(log().events, phases("B", {voSupport::Modify}));
  EXPECT_EQ(c_->value().get(), w.get());
}

TEST_P(PropertyGroupTest, FullModifyValidatesTwiceAndSendsThreePhases)
{
  // One validator is connected, so a count of 2 means it ran twice for a single set. The phases
  // are not doubled: B still hears three.
  c_->connectValidation(countValidation);
  log().clear();
  EXPECT_TRUE(a_->setValue(num(5), voSupport::FullModify));
  EXPECT_EQ(log().validations, 2);
  EXPECT_EQ(log().events, threePhases("B"));
}

TEST_P(PropertyGroupTest, OnlyTheFirstMemberWithValidatorsRunsThem)
{
  // In every combination b_ comes before c_ in group order (transacted
  // members first, each half in joining order).
  const PropertyRef& first = b_;
  const PropertyRef& later = c_;
  // The validator of c_ is connected first, so it is the order in the group and not the order of
  // connecting that decides. Both validators of b_ run, giving 2. Had c_ been asked as well, the
  // count would be 3 and the stored value 7.
  later->connectValidation(replaceCandidate);
  first->connectValidation(countValidation);
  first->connectValidation(countValidation);
  log().clear();
  log().replacement = num(7);
  Ref v = num(6);
  EXPECT_TRUE(a_->setValue(v));
  EXPECT_EQ(log().validations, 2);
  EXPECT_EQ(a_->value().get(), v.get());
}

// GoogleTest finds this by argument lookup and prints the name for a parameter instead of its raw
// bytes.
void PrintTo(const GroupKind& kind, std::ostream* os) { *os << kind.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, PropertyGroupTest,
                         ::testing::Values(GroupKind{"untransacted", false, false},
                                           GroupKind{"transacted", true, true},
                                           GroupKind{"txdThenUntxd", true, false},
                                           GroupKind{"untxdThenTxd", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// a has no validators, so the search goes on to b, whose validator runs once and replaces the
// candidate. The caller setting a sees false although the validator belongs to another member.
TEST(PropertyTest, ValidatorsOfALaterMemberRunWhenTheFirstHasNone)
{
  log().clear();
  auto a = Property::createUnTxd("A");
  auto b = a->cloneUnTxd();
  log().replacement = num(1);
  b->connectValidation(replaceCandidate);
  EXPECT_FALSE(a->setValue(num(2)));
  EXPECT_EQ(log().validations, 1);
  EXPECT_EQ(a->value().get(), log().replacement.get());
  log().clear();
}

// Three inserts with two distinct names leave two entries, and the later "camera.fov" is the one
// found. A name that is not in the set gives a null reference, not an error.
TEST(PropertySetTest, InsertReplacesByName)
{
  ze::Reference<voSupport::PropertySet> set(new voSupport::PropertySet);
  auto first = Property::createUnTxd("camera.fov");
  auto second = Property::createUnTxd("camera.fov");
  set->insert(first);
  set->insert(Property::createUnTxd("a"));
  set->insert(second);
  EXPECT_EQ(set->getMap().size(), 2u);
  EXPECT_EQ(set->find("camera.fov").get(), second.get());
  EXPECT_TRUE(set->find("missing").isNull());
}

TEST(PropertyTBaseTest, HoldsOneProperty)
{
  voTXN::Manager m;
  voSupport::PropertyTBase handle;
  EXPECT_TRUE(handle.pty().isNull());
  handle.allocateUnTxd("u");
  EXPECT_FALSE(handle.pty()->isTxd());
  // The transacted property is created inside a transaction, while the untransacted one above
  // needed none. Allocating again replaces the property the handle held.
  m.startTransaction();
  handle.allocateTxd(m, "t");
  EXPECT_TRUE(handle.pty()->isTxd());
  EXPECT_EQ(handle.pty()->name(), zeString::CString("t"));
  handle.reset(nullptr);
  m.commitTransaction();
  EXPECT_TRUE(handle.pty().isNull());
}

// A transacted holder of a property reference, as the document model keeps one.
class Holder : public voTXN::Object {
public:
  explicit Holder(voTXN::Manager& m) : voTXN::Object(m) {}
  void set(PropertyRef p)
  {
    // Must come before the assignment, so that the state kept for undo is the old reference and
    // not the new one.
    transact();
    property_ = std::move(p);
  }
  const PropertyRef& property() const { return property_; }

protected:
  // Names the state that undo and redo have to bring back. The base class part is handled inside
  // the same begin and end pair, ahead of this class's own member.
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    voTXN::Object::onTransact(s);
    s.member(&property_, voTXN::referenceOps<Property>);
    s.endObject(this);
  }

private:
  PropertyRef property_;
};

TEST(PropertyTest, UndoRestoresAPropertyReferenceMember)
{
  voTXN::Manager m;
  m.startTransaction();
  auto* holder = new Holder(m);
  auto first = Property::createUnTxd("first");
  holder->set(first);
  voTXN::StateRef before = m.commitTransaction();
  // Untransacted properties are not kept by undo: the test holds both.
  auto second = Property::createUnTxd("second");
  m.startTransaction();
  holder->set(second);
  voTXN::StateRef after = m.commitTransaction();
  m.rollToState(before);
  EXPECT_EQ(holder->property().get(), first.get());
  m.rollToState(after);
  EXPECT_EQ(holder->property().get(), second.get());
  // With the manager switched off the holder can be destroyed without opening a transaction. It
  // was made with new and is ended through txnDestroy, not delete.
  m.enable(false);
  holder->txnDestroy();
}

}  // namespace
