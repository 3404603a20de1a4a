// Documents: creation, adding and removing objects, destruction, merging.

#include "docmodel/core/blinn_material.h"
#include "docmodel/core/create_functions.h"
#include "docmodel/core/layered_material.h"
#include "testing/document_test_support.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

// Fixture for tests that compare the order in which a document reports changes. watch() connects
// callbacks that turn object pointers into names through `labels` and append them to events(). A
// test creates its objects, fills `labels`, clears events() to drop what the setup logged, and
// then runs the one transaction it wants to check.
class DocumentTest : public SessionTest {
protected:
  // The observers read `labels`: the document goes while they still can.
  ~DocumentTest() override { session.closeDocument(); }

  // Logs the document's object signals as "added:<n>", "removed:<n>" with n
  // the object's position in `known`, and "contentsDestroyed".
  void watch(voDMD::Document& d, const std::string& tag = "")
  {
    // The label is looked up when the signal fires, not when watch() runs, so `labels` may be
    // filled after connecting. The tag is copied into the callback and tells two watched documents
    // apart in the shared log.
    d.signalClient().addCallback(d.objectAdded, [this, tag](voDMD::Object* o) { events().push_back(tag + "objectAdded:" + label(o)); });
    d.signalClient().addCallback(d.objectRemoved, [this, tag](voDMD::Object* o) { events().push_back(tag + "objectRemoved:" + label(o)); });
    // Needs no label, so it captures the tag alone and not the fixture.
    d.signalClient().addCallback(d.contentsDestroyed, [tag](voDMD::Document*) { events().push_back(tag + "contentsDestroyed"); });
  }
  std::string label(voDMD::Object* o)
  {
    // Compares addresses without looking into the object, so it also works for an object that is
    // being destroyed. The first match wins; an object without a label logs as "?" and so still
    // spoils an exact comparison instead of vanishing.
    for (auto& [object, name] : labels)
      if (object == o) return name;
    return "?";
  }
  voDMD::Document* newDocument()
  {
    // The caller has to end the document with destroy() in a transaction; the fixture's destructor
    // closes only the session's own document.
    voDMD::Document* d = nullptr;
    session.transaction([&] { d = voDMD::Document::create(session.txnManager()); });
    return d;
  }
  std::vector<std::pair<voDMD::Object*, std::string>> labels;
};

TEST_F(DocumentTest, NewDocumentHoldsCameraThenHistoryAndSetsTolerances)
{
  const auto& objects = doc().getObjects();
  // These two objects count in every later size or order check: a document with two added objects
  // holds four.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects.front(), doc().getCameraObject());
  EXPECT_EQ(objects.back(), doc().getHistoryObject());
  EXPECT_EQ(doc().getCameraObject()->getDocument(), &doc());
  EXPECT_EQ(doc().getToleranceTable().g0Tol(), 1e-6);
  EXPECT_EQ(doc().getToleranceTable().g1Tol(), 0.03490658503988659);
  // A default-constructed table holds -1.0, which shows that the values above were set by the
  // document and do not come from the type's defaults.
  EXPECT_EQ(voDMD::Tolerances().g0Tol(), -1.0);
  EXPECT_EQ(doc().getActiveMaterial(), nullptr);
  EXPECT_EQ(doc().getStamps(), nullptr);
}

TEST_F(DocumentTest, AddAndRemoveTellTheAttributesAndTheObservers)
{
  // With false as second argument the object starts outside any document, so that addObject has
  // something to do.
  voDMD::Object* object = make(probeClassName, false);
  labels = {{object, "o"}};
  watch(doc());
  events().clear();
  session.transaction([&] { EXPECT_TRUE(doc().addObject(object)); });
  // The three attributes hear of the addition before the document's observers do. Their entries
  // come from the probes, while the "objectAdded" entry comes from watch().
  EXPECT_EQ(events(), (Log{"added:a", "added:b", "added:c", "objectAdded:o"}));
  EXPECT_EQ(object->getDocument(), &doc());
  EXPECT_EQ(doc().getObjects().back(), object);

  events().clear();
  session.transaction([&] { EXPECT_TRUE(doc().removeObject(object)); });
  // Removal keeps the same order: attributes first, observers last.
  EXPECT_EQ(events(), (Log{"removing:a", "removing:b", "removing:c", "objectRemoved:o"}));
  EXPECT_EQ(object->getDocument(), nullptr);
  EXPECT_FALSE(doc().contains(object));
  // removeObject only detaches, unlike deleteObject. The object stays extant without a document,
  // so the test must destroy it itself.
  EXPECT_TRUE(object->isTxnExtant());
  session.transaction([&] { object->destroy(); });
}

TEST_F(DocumentTest, RefusedAddRemoveAndDeleteChangeNothing)
{
  voDMD::Document* other = newDocument();
  // The three objects cover the three kinds of ownership: in doc(), in the other document, and in
  // none.
  voDMD::Object* mine = make(probeClassName);
  voDMD::Object* theirs = make(probeClassName, true, other);
  voDMD::Object* loose = make(probeClassName, false);

  enum Op { Add, Remove, Delete };
  struct Case {
    const char* what;
    Op op;
    voDMD::Object* object;
  };
  const Case cases[] = {
      {"add null", Add, nullptr},
      {"add an object of another document", Add, theirs},
      {"add an object already here", Add, mine},
      {"remove null", Remove, nullptr},
      {"remove an object of another document", Remove, theirs},
      {"remove an object of no document", Remove, loose},
      {"delete null", Delete, nullptr},
      {"delete an object of another document", Delete, theirs},
      {"delete an object of no document", Delete, loose},
  };
  watch(doc());
  watch(*other, "other.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each case, so a change made by one case is not blamed on the next.
    const auto before = snapshot(doc());
    const auto otherBefore = snapshot(*other);
    events().clear();
    session.transaction([&] {
      // The operation is always asked of doc(), so `theirs` is foreign to it and `loose` unknown
      // to it.
      const bool done = c.op == Add      ? doc().addObject(c.object)
                        : c.op == Remove ? doc().removeObject(c.object)
                                         : doc().deleteObject(c.object);
      EXPECT_FALSE(done);
    });
    // Neither document may signal. Had adding `theirs` moved it, the log would show
    // "other.objectRemoved:?", as no labels are set here.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(snapshot(doc()), before);
    EXPECT_EQ(snapshot(*other), otherBefore);
  }
  // A refused delete must not destroy its argument either.
  EXPECT_TRUE(theirs->isTxnExtant());
  EXPECT_TRUE(loose->isTxnExtant());
  // `loose` belongs to no document, so no document's end would destroy it; `mine` is left to the
  // session's document.
  session.transaction([&] {
    loose->destroy();
    other->destroy();
  });
}

TEST_F(DocumentTest, RemovingTheCameraObjectClearsThePointerAndUndoDoesNotRestoreIt)
{
  voDMD::Object* camera = doc().getCameraObject();
  voDMD::Object* history = doc().getHistoryObject();
  // A failing ASSERT inside the lambda leaves only the lambda, so the checks after the transaction
  // still run.
  session.transaction([&] { ASSERT_TRUE(doc().removeObject(camera)); });
  EXPECT_EQ(doc().getCameraObject(), nullptr);
  EXPECT_EQ(doc().getHistoryObject(), history);

  ASSERT_TRUE(session.undo());
  // Undo restores the object list and the object's link to its document, but not the document's
  // own camera pointer. After this sequence the camera is in the list while getCameraObject()
  // returns null, so callers have to cope with null.
  EXPECT_TRUE(doc().contains(camera));
  EXPECT_EQ(camera->getDocument(), &doc());
  EXPECT_EQ(doc().getCameraObject(), nullptr);
}

TEST_F(DocumentTest, DeleteObjectDestroysItAndUndoRevivesIt)
{
  voDMD::Object* object = make(probeClassName);
  // Both raw pointers are used again after the deletion: undo revives the same objects at the same
  // addresses, not copies of them.
  Probe* a = probe(object, 0);
  session.transaction([&] { EXPECT_TRUE(doc().deleteObject(object)); });
  EXPECT_FALSE(object->isTxnExtant());
  EXPECT_FALSE(doc().contains(object));

  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(object->isTxnExtant());
  EXPECT_TRUE(a->isTxnExtant());
  // The attributes come back with their number and order, so the first one is the primary
  // attribute again.
  EXPECT_EQ(object->getAttributes().size(), 3u);
  EXPECT_EQ(object->getPrimaryAttribute(), a);
  EXPECT_EQ(object->getDocument(), &doc());
}

TEST_F(DocumentTest, DestroyingSignalsUserObjectsThenCameraThenHistoryThenContentsDestroyed)
{
  voDMD::Document* d = newDocument();
  labels = {{d->getCameraObject(), "camera"}, {d->getHistoryObject(), "history"}};
  // The user objects follow camera and history in the list, yet are expected first in the log.
  // Destruction is therefore no plain walk from front to back.
  for (const char* name : {"u1", "u2", "u3"}) labels.emplace_back(make(probeClassName, true, d), name);
  watch(*d);
  events().clear();
  session.transaction([&] { d->destroy(); });
  // Within each user object the attributes precede the document's signal. User objects go in the
  // order they were added, and contentsDestroyed closes the log once the last object has been
  // reported.
  EXPECT_EQ(events(), (Log{"removing:a", "removing:b", "removing:c", "objectRemoved:u1",  //
                           "removing:a", "removing:b", "removing:c", "objectRemoved:u2",  //
                           "removing:a", "removing:b", "removing:c", "objectRemoved:u3",  //
                           "removing:camera", "objectRemoved:camera",                     //
                           "removing:history", "objectRemoved:history", "contentsDestroyed"}));
}

TEST_F(DocumentTest, ActiveMaterialIsUndoneAndStampsAreNot)
{
  int m1 = 0, m2 = 0;
  // The addresses of two ints pose as material pointers. This works only as long as the setters
  // store and announce the pointer without looking into it.
  auto* first = reinterpret_cast<voDMD::Material*>(&m1);
  auto* stamps = reinterpret_cast<voDMD::LayeredMaterial*>(&m2);
  std::vector<voDMD::Material*> announced;
  doc().signalClient().addCallback(doc().activeMaterialChanged, [&](voDMD::Material* m) { announced.push_back(m); });
  session.transaction([&] {
    doc().setActiveMaterial(first);
    doc().setStamps(stamps);
  });
  // Compared before the undo, so it covers the setter's single announcement and says nothing about
  // signals sent by undo.
  EXPECT_EQ(announced, (std::vector<voDMD::Material*>{first}));
  ASSERT_TRUE(session.undo());
  // Both setters ran in the same transaction, but only the active material is recorded for undo
  // and returns to null. The stamps pointer keeps the value it was given.
  EXPECT_EQ(doc().getActiveMaterial(), nullptr);
  EXPECT_EQ(doc().getStamps(), stamps);
}

TEST_F(DocumentTest, IteratorWalksTheListInOrder)
{
  voDMD::Object* extra = make(probeClassName);
  std::vector<voDMD::Object*> seen;
  // A new iterator already stands on the first object, so the loop reads before it advances;
  // valid() turns false after the last one.
  voDMD::DocumentObjectIterator it(&doc());
  for (; it.valid(); it.next()) seen.push_back(it.getObject());
  EXPECT_EQ(seen, (std::vector<voDMD::Object*>{doc().getCameraObject(), doc().getHistoryObject(), extra}));
  // reset() makes the exhausted iterator usable again from the first object.
  it.reset();
  EXPECT_EQ(it.getObject(), doc().getCameraObject());
}

TEST_F(DocumentTest, MergingIntoAnEqualDocumentMovesNothing)
{
  makePair(1);
  makePair(2);
  voDMD::Document* other = newDocument();
  // The pairs are created in the opposite order, 2 then 1, so equal objects have to be found by
  // content and not by their place in the list.
  makePair(2, other);
  makePair(1, other);
  watch(doc());
  watch(*other, "other.");
  const auto before = snapshot(doc());
  events().clear();

  session.transaction([&] { doc().merge(*other); });
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(snapshot(doc()), before);
  // Camera, history and the two matched objects stay behind: merge does not empty or destroy the
  // incoming document, which remains the caller's to end.
  EXPECT_EQ(other->getObjects().size(), 4u);
  session.transaction([&] { other->destroy(); });
}

TEST_F(DocumentTest, MergingMovesUnmatchedObjectsAndRedirectsReferencesToEquals)
{
  voDMD::Object* kept = makePair(1);
  voDMD::Document* other = newDocument();
  voDMD::Object* matched = makePair(1, other);
  // No object in doc() equals this pair, so it has to move, while pair 1 above finds its equal in
  // `kept`.
  voDMD::Object* moved = makePair(7, other);
  voDMD::Object* movedToo = make(probeClassName, true, other);
  // The moved object refers to the matched one, which stays behind.
  auto* link = static_cast<LinkProbe*>(moved->getAttributes()[1]);
  // The cast above is unchecked and relies on the second attribute of a pair object being a
  // LinkProbe.
  session.transaction([&] { link->setTarget(matched); });
  labels = {{moved, "moved"}, {movedToo, "movedToo"}, {matched, "matched"}};
  watch(doc());
  watch(*other, "other.");
  events().clear();

  session.transaction([&] { doc().merge(*other); });
  // Both removals come before the first addition, so observers see all moved objects leave before
  // any arrives. Although movedToo carries probe attributes, no "added:" or "removing:" entries
  // appear: a merge does not make the attribute calls that addObject and removeObject make.
  EXPECT_EQ(events(), (Log{"other.objectRemoved:moved", "other.objectRemoved:movedToo", "objectAdded:moved",
                           "objectAdded:movedToo"}));
  EXPECT_EQ(moved->getDocument(), &doc());
  EXPECT_EQ(movedToo->getDocument(), &doc());
  EXPECT_EQ(matched->getDocument(), other);
  // Without this redirection the moved object would still refer to `matched`, which is destroyed
  // with the other document below.
  EXPECT_EQ(link->target(), kept);
  const auto& objects = doc().getObjects();
  // Moved objects are appended behind the existing ones and keep their order from the incoming
  // document.
  EXPECT_EQ(std::vector<voDMD::Object*>(objects.begin(), objects.end()),
            (std::vector<voDMD::Object*>{doc().getCameraObject(), doc().getHistoryObject(), kept, moved, movedToo}));
  const auto& rest = other->getObjects();
  EXPECT_EQ(std::vector<voDMD::Object*>(rest.begin(), rest.end()),
            (std::vector<voDMD::Object*>{other->getCameraObject(), other->getHistoryObject(), matched}));
  session.transaction([&] { other->destroy(); });
  // Ending the incoming document must destroy only what it still holds.
  EXPECT_TRUE(moved->isTxnExtant());
  EXPECT_FALSE(matched->isTxnExtant());
}

// Stamps with `layers` Blinn layers, added to `into` and set as its stamps.
voDMD::LayeredMaterial* makeStamps(voQUI::Session& session, voDMD::Document& into, int layers)
{
  voDMD::LayeredMaterial* stamps = nullptr;
  session.transaction([&] {
    stamps = voDMD::createLayeredMaterial();
    // addObject wants a mutable object while owner() yields a const one, hence the cast. The
    // stamps and each layer have objects of their own, and each must be added to the document.
    into.addObject(const_cast<voDMD::Object*>(stamps->owner()));
    // Opened before the first layer is added and sent after the last, so the whole set of layers
    // falls within one modification.
    voDMD::TypedMod<voDMD::LayeredMaterial> mod(stamps);
    for (int i = 0; i < layers; ++i) {
      voDMD::BlinnMaterial* layer = voDMD::createBlinnMaterial();
      into.addObject(const_cast<voDMD::Object*>(layer->owner()));
      stamps->addLayer(layer);
    }
    mod.send();
    // Set last, when the stamps already have all their layers. With `layers` at 0 the document
    // still gets stamps, only empty ones, which differs from having none.
    into.setStamps(stamps);
  });
  return stamps;
}

TEST_F(DocumentTest, MergingTakesTheStampsAlongAndCountsMissingOnesAsEmpty)
{
  struct Case {
    int here;      // layers of the receiving stamps, -1: no stamps
    int incoming;  // likewise for the incoming document
    int layersAfter;
    bool incomingObjectMoves;
  };
  // In the first row 1 + 2 layers give 3 and the receiving stamps survive. In the second there is
  // nothing to join, so the incoming stamps object itself changes documents. An expected -1 means
  // that the result has no stamps at all.
  const Case cases[] = {
      {1, 2, 3, false},  // the incoming layers join the receiving stamps
      {-1, 2, 2, true},  // the incoming stamps become the receiving ones
      {1, -1, 1, false},
      {-1, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.here << " <- " << c.incoming);
    // Gives each case a fresh receiving document; from here on doc() refers to the new one.
    session.newDocument();
    voDMD::LayeredMaterial* here = c.here < 0 ? nullptr : makeStamps(session, doc(), c.here);
    voDMD::Document* other = newDocument();
    voDMD::LayeredMaterial* incoming = c.incoming < 0 ? nullptr : makeStamps(session, *other, c.incoming);

    session.transaction([&] { doc().merge(*other); });
    voDMD::LayeredMaterial* after = doc().getStamps();
    // Compares identity, not content. When neither side has stamps, `here` is null and so must the
    // result be.
    EXPECT_EQ(after, c.incomingObjectMoves ? incoming : here);
    EXPECT_EQ(after ? int(after->getMaterials().size()) : -1, c.layersAfter);
    for (voDMD::Material* layer : after ? after->getMaterials() : voDMD::LayeredMaterial::Layers{})
      EXPECT_EQ(layer->owner()->getDocument(), &doc());
    // Where both sides had stamps, the incoming layers were moved and not copied, so the old
    // stamps stay in their document with no layers left.
    if (incoming && !c.incomingObjectMoves) {
      EXPECT_EQ(incoming->owner()->getDocument(), other);
      EXPECT_TRUE(incoming->getMaterials().empty());
    }
    session.transaction([&] { other->destroy(); });
  }
}

}  // namespace
}  // namespace dmtest
