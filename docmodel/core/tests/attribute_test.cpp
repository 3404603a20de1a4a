// Objects and attributes: delivery order, untransacted attributes, instance
// rings, typed look-up, sub-objects.

#include "docmodel/core/sub_object.h"
#include "testing/document_test_support.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

// Probes, object and document all write to the one events() log, so a test can compare the order
// of delivery across them.
class AttributeTest : public SessionTest {
protected:
  // Logs the object's and the document's modified signals too.
  void watch(voDMD::Object* object)
  {
    object->signalClient().addCallback(object->modified, [](const voDMD::Modification&) {
      events().push_back("object");
    });
    doc().signalClient().addCallback(doc().modified, [](const voDMD::Modification&) {
      events().push_back("document");
    });
  }
  // Sends a modification without changing a value, since these tests look only at who is told and
  // in what order.
  void send(Probe* p)
  {
    session.transaction([&] {
      ProbeMod mod(p);
      mod.send();
    });
  }
};

// Only attributes after the changed one are told. When b (index 1) changes, c hears of it and a
// does not; when c changes, no sibling is left to tell.
TEST_F(AttributeTest, DeliveryReachesLaterSiblingsInOrderThenObjectThenDocument)
{
  struct Case {
    std::size_t changed;
    Log expected;
  };
  const Case cases[] = {
      {0, {"modified:a", "sibling:b<a", "sibling:c<a", "object", "document"}},
      {1, {"modified:b", "sibling:c<b", "object", "document"}},
      {2, {"modified:c", "object", "document"}},
  };
  voDMD::Object* object = make(probeClassName);
  watch(object);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed);
    // The same object serves all the rounds, so the log must start empty in each.
    events().clear();
    send(probe(object, c.changed));
    EXPECT_EQ(events(), c.expected);
    // Each probe is changed in one round only, so its counter stands at 1 although its siblings
    // have changed as well.
    EXPECT_EQ(probe(object, c.changed)->changeCounter(), 1u);
  }
}

TEST_F(AttributeTest, ObjectOutsideADocumentFiresNoDocumentSignal)
{
  // The false keeps the object out of the document. watch still listens to the document, so a
  // stray signal would show up in the log.
  voDMD::Object* object = make(probeClassName, false);
  watch(object);
  events().clear();
  send(probe(object, 2));
  EXPECT_EQ(events(), (Log{"modified:c", "object"}));
  session.transaction([&] { object->destroy(); });
}

TEST_F(AttributeTest, UntransactedAttributeNotifiesAndCountsButRecordsNoUndo)
{
  auto* camera = static_cast<Probe*>(doc().getCameraObject()->getPrimaryAttribute());
  ASSERT_FALSE(camera->isTransacted());
  watch(doc().getCameraObject());
  events().clear();

  // The transaction is opened by hand because its emptiness has to be checked before the commit.
  session.startTransaction();
  {
    // The inner block ends the modification before the transaction is examined.
    ProbeMod mod(camera);
    mod.send();
  }
  EXPECT_TRUE(session.txnManager().isTransactionOpenAndEmpty());
  session.commitTransaction();
  EXPECT_EQ(events(), (Log{"modified:camera", "object", "document"}));
  EXPECT_EQ(camera->changeCounter(), 1u);

  // A transacted attribute records its delivery.
  Probe* a = probe(make(probeClassName), 0);
  // The same steps on a transacted probe give the opposite answer, which shows that the first
  // check can tell the two apart.
  session.startTransaction();
  {
    ProbeMod mod(a);
    mod.send();
  }
  EXPECT_FALSE(session.txnManager().isTransactionOpenAndEmpty());
  session.commitTransaction();
}

// The change is made to b, so undo reaches c, the one sibling after it, and a logs nothing.
TEST_F(AttributeTest, UndoTellsLaterSiblingsAndTheOwner)
{
  voDMD::Object* object = make(probeClassName);
  session.transaction([&] { probe(object, 1)->number.set(3); });
  int txnSignals = 0;
  object->signalClient().addCallback(object->txnModified, [&](voDMD::Object* o) {
    EXPECT_EQ(o, object);
    ++txnSignals;
  });
  // Cleared after the change, so that the log holds only what undo causes.
  events().clear();
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(events(), (Log{"siblingTxn:c"}));
  // At least one signal is required; the exact number is left open.
  EXPECT_GE(txnSignals, 1);
  EXPECT_EQ(probe(object, 1)->number.get(), 0);
}

// Covers both ways round the ring, since leaving it must mend the next and the previous links of
// both neighbours.
TEST_F(AttributeTest, RingOfThreeLeftByTheMiddleClosesIntoTwo)
{
  voDMD::Object* first = make(probeClassName);
  voDMD::Object* second = make(probeClassName);
  voDMD::Object* third = make(probeClassName);
  Probe* s = probe(first, 0);
  voDMD::Attribute* n1 = nullptr;
  voDMD::Attribute* n2 = nullptr;
  session.transaction([&] {
    voDMD::Creator creator;
    ASSERT_TRUE(s->canInstance());
    // The first instance gives s -> n1 -> s. The second is again put before s, and so lands
    // between n1 and s.
    n1 = s->instance(creator, second);
    n2 = s->instance(creator, third);
    second->addAttribute(creator, n1);
    third->addAttribute(creator, n2);
  });
  // s -> n1 -> n2 -> s: each new one goes just before the source.
  EXPECT_TRUE(s->isInstanced());
  EXPECT_EQ(n1->owner(), second);
  EXPECT_EQ(s->previousInstance(), n2);
  EXPECT_EQ(n2->previousInstance(), n1);
  EXPECT_EQ(n1->previousInstance(), s);
  EXPECT_EQ(s->nextInstance(), n1);

  session.transaction([&] { second->destroy(); });  // takes n1 out of the ring
  EXPECT_EQ(s->nextInstance(), n2);
  EXPECT_EQ(n2->nextInstance(), s);
  EXPECT_EQ(s->previousInstance(), n2);
  // An attribute that has left the ring points to itself in both directions, which is the state
  // isInstanced reports as false. n1 can still be read here because undo has to be able to bring
  // it back.
  EXPECT_EQ(n1->nextInstance(), n1);
  EXPECT_EQ(n1->previousInstance(), n1);
  EXPECT_FALSE(n1->isInstanced());

  ASSERT_TRUE(session.undo());
  EXPECT_EQ(s->nextInstance(), n1);
  EXPECT_EQ(n1->nextInstance(), n2);
  EXPECT_EQ(n1->owner(), second);
}

TEST_F(AttributeTest, FindAttributeMatchesTheFirstThatIsOrDerivesFromTheType)
{
  voDMD::Class& probes = cls(probeClassName);
  // The factories are registered before the object is made, so it gets these two attributes after
  // its three plain probes.
  probes.registerAttrFactory(factory<DerivedProbe>("derived"));
  probes.registerAttrFactory(factory<LinkProbe>("link"));
  voDMD::Object* object = make(probeClassName, false);

  // DerivedProbe is a Probe as well, but the primary attribute comes first and wins.
  EXPECT_EQ(object->findAttribute<Probe>(), object->getPrimaryAttribute());
  ASSERT_NE(object->findAttribute<DerivedProbe>(), nullptr);
  EXPECT_EQ(object->findAttribute<DerivedProbe>()->name(), "derived");
  EXPECT_EQ(object->findAttribute<LinkProbe>()->name(), "link");
  EXPECT_EQ(object->findAttribute<UntransactedProbe>(), nullptr);
  session.transaction([&] { object->destroy(); });
}

TEST(SubObject, OrdersByOwnerThenData1ThenData2AsUnsignedWords)
{
  // Made-up addresses are enough, as the comparison uses the owner only as a number and never
  // follows it.
  auto* o1 = reinterpret_cast<voDMD::Object*>(std::uintptr_t{0x1000});
  auto* o2 = reinterpret_cast<voDMD::Object*>(std::uintptr_t{0x2000});
  using D = voDMD::SubObject::Data;
  struct Case {
    voDMD::SubObject a, b;
    bool less;
  };
  const Case cases[] = {
      {{o1, D::fromInts(1, 1)}, {o1, D::fromInts(1, 2)}, true},
      {{o1, D::fromInts(1, 2)}, {o1, D::fromInts(1, 1)}, false},
      {{o1, D::fromInts(9, 9)}, {o2, D::fromInts(0, 0)}, true},
      {{o1, D::fromInts(2, 0)}, {o1, D::fromInts(-1, 0)}, true},  // -1 is the largest word
      {{o1, D::fromInts(1, 1)}, {o1, D::fromInts(1, 1)}, false},
  };
  // The third case shows that the owner decides first: data of 9 and 9 under o1 still comes before
  // 0 and 0 under o2.
  for (const Case& c : cases) EXPECT_EQ(c.a < c.b, c.less);
}

TEST(SubObject, EmptyIsNotValidAndUndoRecordRoundTrips)
{
  voDMD::SubObject empty;
  EXPECT_FALSE(empty.valid());
  EXPECT_FALSE(static_cast<bool>(empty));

  int element = 0;
  // The address of a local int stands in for an object. Only the pointer value is written and read
  // back, so nothing is reached through it.
  auto* owner = reinterpret_cast<voDMD::Object*>(&element);
  voDMD::SubObject s(owner, voDMD::SubObject::Data::fromPointers(&element, nullptr));
  EXPECT_TRUE(s.valid());
  EXPECT_EQ(s.data1Ptr(), &element);

  voTXN::Writer writer;
  voDMD::subObjectOps.write(writer, &s);
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t length = 0;
  writer.stealBuffer(bytes, length);
  // The record is the three words and nothing else, which makes 24 bytes where a pointer takes 8.
  EXPECT_EQ(length, 3 * sizeof(void*));
  voTXN::Reader reader(bytes.get(), length);
  voDMD::SubObject back;
  voDMD::subObjectOps.read(reader, &back);
  EXPECT_EQ(back.owner(), owner);
  EXPECT_EQ(back.data1Ptr(), &element);
  // The second word was written as a null pointer and comes back as the integer 0.
  EXPECT_EQ(back.data2Int(), 0);
  voDMD::subObjectOps.clear(voTXN::Clear{}, &back);
  EXPECT_FALSE(back.valid());
}

}  // namespace
}  // namespace dmtest
