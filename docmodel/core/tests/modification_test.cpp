// Modifications, responses and value members.

#include "testing/document_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dmtest {
namespace {

// Keeps one transaction open for the whole test body, so modifications can be made directly. The
// three probes sit on the same object, which makes them siblings that can see each other's
// changes.
class ModificationTest : public SessionTest {
protected:
  ModificationTest()
  {
    object = make(probeClassName);
    a = probe(object, 0);
    b = probe(object, 1);
    c = probe(object, 2);
    // Drops what making the object logged, so each expected log starts with the test's own first
    // event.
    events().clear();
    session.startTransaction();
  }
  ~ModificationTest() override { session.commitTransaction(); }

  voDMD::Object* object;
  Probe* a;
  Probe* b;
  Probe* c;
};

// Response targets: each logs its name and may send a further modification.
struct Step {
  std::string name;
  Probe* sendsOn = nullptr;
  Step* next = nullptr;
  bool sawNested = false;

  void respond(const voDMD::Modification&)
  {
    events().push_back("response:" + name);
    if (!sendsOn) return;
    ProbeMod mod(sendsOn);
    // The next response has to be queued before the send, because one added afterwards is not run.
    if (next) mod.addResponse(next, &Step::respond);
    mod.send();
    events().push_back("sent-by:" + name);
  }
};

TEST_F(ModificationTest, ChainOfThreeSendsCompletesBeforeTheFirstSendReturns)
{
  // a's response sends on b; b's response sends on c; c's response ends it.
  Step third{"3"};
  // Built from the last step back to the first, since each step holds a pointer to the one that
  // follows it.
  Step second{"2", c, &third};
  Step first{"1", b, &second};
  {
    ProbeMod mod(a);
    mod.addResponse(&first, &Step::respond);
    mod.send();
    events().push_back("first-send-returned");
  }
  // A change reaches only siblings that come later: a tells b and c, b tells c, and c tells
  // nobody. The nested sends finish innermost first, so sent-by:2 comes before sent-by:1.
  EXPECT_EQ(events(), (Log{"modified:a", "sibling:b<a", "sibling:c<a", "response:1",  //
                           "modified:b", "sibling:c<b", "response:2",                 //
                           "modified:c", "response:3",                                //
                           "sent-by:2", "sent-by:1", "first-send-returned"}));
  for (Probe* p : {a, b, c}) EXPECT_FALSE(p->hasLiveModification());
}

TEST_F(ModificationTest, ResponsesQueuedWhileTheFirstListRunsRunInTheSamePassBeforeLateOnes)
{
  struct Queuer {
    std::string name;
    Queuer* queues = nullptr;
    void respond(const voDMD::Modification& m)
    {
      events().push_back(name);
      if (queues) m.addResponse(queues, &Queuer::respond);
    }
  };
  // early1 queues this one while the first list is running. It goes to the end, behind early2, but
  // still ahead of every late response.
  Queuer added{"added-during-run"};
  Queuer early1{"early1", &added};
  Queuer early2{"early2"};
  Queuer late{"late"};
  Queuer lateAdded{"late-added-by-observer"};
  // An observer queues one response in each list during delivery.
  object->signalClient().addCallback(object->modified, [&](const voDMD::Modification& m) {
    m.addLateResponse(&lateAdded, &Queuer::respond);
    events().push_back("observer");
  });
  {
    // c has no later siblings, so no sibling entries appear in the expected log.
    ProbeMod mod(c);
    mod.addLateResponse(&late, &Queuer::respond);
    mod.addResponse(&early1, &Queuer::respond);
    mod.addResponse(&early2, &Queuer::respond);
    mod.send();
    // Queued after send returned: never run.
    mod.addResponse(&early2, &Queuer::respond);
  }
  EXPECT_EQ(events(), (Log{"modified:c", "observer", "early1", "early2", "added-during-run", "late",
                           "late-added-by-observer"}));
}

TEST_F(ModificationTest, NestedOnlyWhileAnotherModificationOfTheSameAttributeIsLive)
{
  struct Nester {
    Probe* same;
    Probe* other;
    // Both flags start at the opposite of the expected result, so a response that never ran would
    // fail the checks.
    bool sameNested = false;
    bool otherNested = true;
    void respond(const voDMD::Modification&)
    {
      // The outer modification of a is still live while its responses run, so a second one on a is
      // nested, while one on b is not.
      ProbeMod onSame(same);
      ProbeMod onOther(other);
      sameNested = onSame.isNested();
      otherNested = onOther.isNested();
      onOther.send();
      onSame.send();
    }
  };
  Nester nester{a, b};
  ProbeMod mod(a);
  EXPECT_FALSE(mod.isNested());
  mod.addResponse(&nester, &Nester::respond);
  mod.send();
  EXPECT_TRUE(nester.sameNested);
  EXPECT_FALSE(nester.otherNested);

  // The first modification is still in scope but has been sent. Sending, not destruction, is what
  // ends its live period, so this one is not nested.
  ProbeMod after(a);
  EXPECT_FALSE(after.isNested());
  after.send();
}

TEST_F(ModificationTest, UnsentModificationLowersTheLiveCountWhenDestroyed)
{
  {
    // Never sent, so its destructor has to lower the live count. Otherwise later modifications of
    // a would wrongly count as nested.
    ProbeMod forgotten(a);
    EXPECT_TRUE(a->hasLiveModification());
  }
  EXPECT_FALSE(a->hasLiveModification());

  // An exception between construction and send.
  EXPECT_THROW(
      {
        ProbeMod mod(b);
        b->setKey(4);
        throw std::runtime_error("failed before send");
      },
      std::runtime_error);
  // Unwinding destroys the unsent modification, so the count is back to zero although the key had
  // already been set.
  EXPECT_FALSE(b->hasLiveModification());
  ProbeMod fresh(b);
  EXPECT_FALSE(fresh.isNested());
  fresh.send();
}

TEST_F(ModificationTest, SendTwiceDeliversOnce)
{
  ProbeMod mod(c);
  mod.send();
  // The second send has no effect: one event, a change counter of 1, and a live count that is not
  // lowered twice.
  mod.send();
  EXPECT_EQ(events(), (Log{"modified:c"}));
  EXPECT_EQ(c->changeCounter(), 1u);
  EXPECT_FALSE(c->hasLiveModification());
}

TEST_F(ModificationTest, EmptyModificationRunsHooksAndResponsesButDeliversNothing)
{
  // Reports itself as empty. The hooks log their names, so the test can see where the response
  // runs between them.
  struct EmptyMod : voDMD::Modification {
    explicit EmptyMod(Probe* p) : voDMD::Modification(p) {}
    bool empty() const override { return true; }
    void onPreSend() override { events().push_back("pre"); }
    void onPostSend() override { events().push_back("post"); }
  };
  Step response{"r"};
  {
    EmptyMod mod(a);
    mod.addResponse(&response, &Step::respond);
    mod.send();
  }
  EXPECT_EQ(events(), (Log{"pre", "response:r", "post"}));
  // Nothing counts as changed: the counter stays at 0 and the open transaction still holds no
  // entries.
  EXPECT_EQ(a->changeCounter(), 0u);
  EXPECT_TRUE(session.txnManager().isTransactionOpenAndEmpty());
}

TEST_F(ModificationTest, SettingAnEqualValueSendsNothing)
{
  // Sets the starting value. The log is cleared and the counter read only afterwards, so this
  // first, real change is not counted.
  a->samples.set({1.0, 2.0});
  events().clear();
  const std::uint64_t before = a->changeCounter();

  a->samples.set({1.0, 2.0});
  // Expected to be silent because number already holds 0 from the start.
  a->number.set(0);
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(a->changeCounter(), before);

  // One differing element, 2.5 for 2.0, is enough for the whole vector to count as changed and
  // send once.
  a->samples.set({1.0, 2.5});
  EXPECT_EQ(events(), (Log{"modified:a", "sibling:b<a", "sibling:c<a"}));
  EXPECT_EQ(a->samples.get(), (std::vector<double>{1.0, 2.5}));
}

TEST_F(ModificationTest, OneModificationForTwoValuesNotifiesOnce)
{
  struct Checker {
    const voDMD::ValueBase* number;
    const voDMD::ValueBase* samples;
    int calls = 0;
    void check(const voDMD::Modification& m)
    {
      ++calls;
      EXPECT_TRUE(m.hasValue(number));
      EXPECT_TRUE(m.hasValue(samples));
    }
  };
  Checker checker{&b->number, &b->samples};
  {
    ProbeMod mod(b);
    // Given a modification, set joins it instead of sending its own. Both values therefore share
    // one notification, and the change counter rises by 1, not 2.
    b->number.set(5, &mod);
    b->samples.set({3.0}, &mod);
    EXPECT_FALSE(mod.hasValue(&a->number));
    mod.addResponse(&checker, &Checker::check);
    mod.send();
  }
  EXPECT_EQ(checker.calls, 1);
  EXPECT_EQ(events(), (Log{"modified:b", "sibling:c<b"}));
  EXPECT_EQ(b->changeCounter(), 1u);
}

TEST_F(ModificationTest, ValueMadeModificationIsATypedModOfTheOwner)
{
  struct Catcher {
    Probe* seen = nullptr;
    bool holdsValue = false;
    const voDMD::ValueBase* value;
    void onModified(const voDMD::Modification& m)
    {
      // The cast succeeds only if the value built a ProbeMod and not a plain Modification.
      // Otherwise seen stays null and the check fails.
      auto* typed = dynamic_cast<const ProbeMod*>(&m);
      seen = typed ? typed->get() : nullptr;
      holdsValue = m.hasValue(value);
    }
  };
  Catcher catcher{nullptr, false, &c->number};
  object->signalClient().addCallback(object->modified, [&](const voDMD::Modification& m) { catcher.onModified(m); });
  // No modification is passed, so set makes and sends its own. It is finished by the time set
  // returns, hence no live modification below.
  c->number.set(9);
  EXPECT_EQ(catcher.seen, c);
  EXPECT_TRUE(catcher.holdsValue);
  EXPECT_FALSE(c->hasLiveModification());
}

}  // namespace
}  // namespace dmtest
