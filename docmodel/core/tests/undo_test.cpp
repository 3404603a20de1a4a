// Undo and redo of every kind of change restore the exact state before and
// after the change.

#include "testing/document_test_support.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

// Everything a case may change, compared as a whole; two states are equal only if all three parts
// are.
struct State {
  std::vector<ObjectState> document;
  // Holds the fixture's objects separately, because one that is outside the document does not
  // appear in the document's snapshot.
  std::vector<ObjectState> tracked;
  voDMD::Material* activeMaterial;
  bool operator==(const State&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print both states when a comparison
// fails.
void PrintTo(const State& s, std::ostream* os)
{
  *os << "document:" << testing::PrintToString(s.document) << "\ntracked:" << testing::PrintToString(s.tracked)
      << "\nactive material " << s.activeMaterial;
}

class UndoTest : public SessionTest {
public:  // reached from the tables of changes
  UndoTest()
  {
    o1 = make(probeClassName);
    o2 = makePair(3);
    loose = make(probeClassName, false);
    // Gives o1 values that differ from the defaults, so an undo that merely reset them would be
    // noticed.
    session.transaction([&] {
      probe(o1, 0)->number.set(1);
      probe(o1, 2)->samples.set({0.5});
    });
  }

  State state()
  {
    State s{snapshot(doc()), {}, doc().getActiveMaterial()};
    // The fixed order o1, o2, loose lets two states be compared position by position.
    for (voDMD::Object* o : {o1, o2, loose}) s.tracked.push_back(objectState(o));
    return s;
  }

  // Objects left outside every document go, so nothing outlives the session.
  void destroyLooseObjects()
  {
    session.transaction([&] {
      for (voDMD::Object* o : {o1, o2, loose})
        if (o->isTxnExtant() && !o->getDocument()) o->destroy();
    });
  }

  voDMD::Object* o1;
  voDMD::Object* o2;
  voDMD::Object* loose;
  // Only the address is used, as a pointer to set and compare; it is never read as a material.
  int material = 0;
};

TEST_F(UndoTest, UndoAndRedoRestoreTheExactStates)
{
  using Change = std::function<void(UndoTest&)>;
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {
      {"add a new object", [](UndoTest& t) { t.doc().addObject(t.cls(probeClassName).create()); }},
      {"add a loose object", [](UndoTest& t) { t.doc().addObject(t.loose); }},
      {"remove an object", [](UndoTest& t) { t.doc().removeObject(t.o1); }},
      {"delete an object", [](UndoTest& t) { t.doc().deleteObject(t.o1); }},
      {"destroy an object", [](UndoTest& t) { t.o2->destroy(); }},
      {"remove the camera object", [](UndoTest& t) { t.doc().removeObject(t.doc().getCameraObject()); }},
      {"set a value", [](UndoTest& t) { probe(t.o1, 0)->number.set(42); }},
      {"set a vector value", [](UndoTest& t) { probe(t.o1, 2)->samples.set({1.0, 2.0, 3.0}); }},
      {"one modification for two values and a key",
       [](UndoTest& t) {
         Probe* b = probe(t.o1, 1);
         // One modification is opened before the first change, passed to both value setters and
         // sent once after the last change.
         ProbeMod mod(b);
         b->number.set(8, &mod);
         b->samples.set({9.0}, &mod);
         b->setKey(10);
         mod.send();
       }},
      {"change a value of a loose object", [](UndoTest& t) { probe(t.loose, 0)->number.set(5); }},
      {"instance an attribute into a new object",
       [](UndoTest& t) {
         voDMD::Creator creator;
         voDMD::Object* fresh = t.cls(probeClassName).create();
         fresh->addAttribute(creator, probe(t.o1, 0)->instance(creator, fresh));
         t.doc().addObject(fresh);
       }},
      {"set the active material",
       [](UndoTest& t) { t.doc().setActiveMaterial(reinterpret_cast<voDMD::Material*>(&t.material)); }},
      {"merge a document",
       [](UndoTest& t) {
         // The source document is created, filled, merged and destroyed within the case's single
         // transaction, so undo and redo must cover its whole life.
         voDMD::Document* other = voDMD::Document::create(t.session.txnManager());
         voDMD::Object* equal = t.cls(pairClassName).create();
         other->addObject(equal);
         Probe* k = probe(equal, 0);
         k->setComparable(true);
         probe(equal, 1)->setComparable(true);
         {
           ProbeMod mod(k);
           // Repeats the 3 that makePair was given for o2.
           k->setKey(3);
           mod.send();
         }
         auto* link = static_cast<LinkProbe*>(probe(t.cls(pairClassName).create(), 1));
         other->addObject(link->owner());
         // The link points at another object of the source document, so the merge also has a
         // reference between objects to deal with.
         link->setTarget(equal);
         t.doc().merge(*other);
         other->destroy();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const State before = state();
    session.transaction([&] { c.change(*this); });
    const State after = state();
    // Without a visible change the undo checks below would pass while proving nothing.
    ASSERT_NE(after, before);

    ASSERT_TRUE(session.undo());
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(session.redo());
    EXPECT_EQ(state(), after);
    // Leaves the starting state for the next case, and checks that undo still works after a redo.
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(state(), before);
  }
  // By now every case is undone, so loose is outside the document again and has to be destroyed
  // here.
  destroyLooseObjects();
}

}  // namespace
}  // namespace dmtest
