/*
 * Checks how DocumentDraw keeps one draw per drawable object in step with the document and
 * re-emits only what was modified. Transactions, undo and redo change the objects, selection
 * changes and draw policies mark draws as modified, and the next draw() call turns those marks
 * into items in the draw system. Counting draws put in place of the factory's own make the number
 * of emissions visible. The last test handles the graphics identifier by itself, with a session
 * and draw system of its own.
 */
#include "docview/draw/document_draw.h"
#include "docview/draw/mesh_draw.h"
#include "docview/draw/selectors.h"

#include "corekit/call_info.h"

#include "docview/draw/tests/drawing_fixture.h"

#include <typeinfo>

namespace {

using drawfix::square;

// A draw that counts its emissions and emits one item.
class CountingDraw : public voDMG::ObjectDraw {
public:
  // The counter belongs to the test and must outlive the draw. It is held by pointer so that the
  // count stays readable after resetDraw() has replaced the draw.
  CountingDraw(voDMG::DocumentDraw* d, voDMD::Object* o, int* emits) : ObjectDraw(d, o), emits_(emits) {}

protected:
  void onDraw(voGR::DrawContext& context, ItemIterator sf, ItemIterator sl, ItemIterator cf, ItemIterator cl,
              const ze::Reference<voGR::DrawPolicy>&) override
  {
    ++*emits_;
    // The first pair of iterators spans the selected items of this object and the second pair its
    // candidate items; only their lengths are kept.
    ranges = {static_cast<int>(std::distance(sf, sl)), static_cast<int>(std::distance(cf, cl))};
    voGR::Draw draw(context, this, false);
    draw.emit();
  }

public:
  std::pair<int, int> ranges;

private:
  int* emits_;
};

// Adds no behaviour; it exists to have another typeid, so that a policy set for the base class can
// be seen to pass it by.
class SubCountingDraw : public CountingDraw {
  using CountingDraw::CountingDraw;
};

class DocumentDrawTest : public drawfix::DrawingTest {};

TEST_F(DocumentDrawTest, DrawsFollowTheDocumentThroughUndoAndRedo)
{
  documentDraw().draw();
  const int id = documentDraw().getID();
  EXPECT_NE(id, -1);  // allocated by the first draw, with no draws at all
  EXPECT_TRUE(drawSystem().items().empty());
  voDMD::Object* mesh = addMesh({square(0, 0, 1, 0), square(3, 0, 1, 0)});
  // The draw exists as soon as the adding transaction is over, before draw() is called; its items
  // appear only with the draw() below.
  ASSERT_NE(documentDraw().getDraw(mesh), nullptr);
  EXPECT_EQ(documentDraw().getDraw(document().getCameraObject()), nullptr);  // no factory
  documentDraw().draw();
  EXPECT_EQ(drawSystem().itemsWithID(id).size(), 2u);

  ASSERT_TRUE(session.undo());
  documentDraw().draw();
  // The object pointer serves only as a lookup key here, while the object is out of the document.
  EXPECT_EQ(documentDraw().getDraw(mesh), nullptr);
  EXPECT_TRUE(drawSystem().items().empty());
  ASSERT_TRUE(session.redo());
  documentDraw().draw();
  EXPECT_NE(documentDraw().getDraw(mesh), nullptr);
  EXPECT_EQ(drawSystem().itemsWithID(id).size(), 2u);
  // Undo and redo replace items under the same identifier rather than allocating a new one.
  EXPECT_EQ(documentDraw().getID(), id);
}

TEST_F(DocumentDrawTest, OnlyModifiedDrawsEmit)
{
  voDMD::Object* a = addMesh({square(0, 0, 1, 0)});
  voDMD::Object* b = addMesh({square(3, 0, 1, 0)});
  int emitsA = 0, emitsB = 0;
  documentDraw().setDraw(a, new CountingDraw(&documentDraw(), a, &emitsA));
  documentDraw().setDraw(b, new SubCountingDraw(&documentDraw(), b, &emitsB));
  documentDraw().draw();
  EXPECT_EQ(std::make_pair(emitsA, emitsB), std::make_pair(1, 1));
  documentDraw().draw();  // nothing modified
  EXPECT_EQ(std::make_pair(emitsA, emitsB), std::make_pair(1, 1));

  // A selection change re-emits the listed objects' draws only, with their ranges.
  {
    voDMG::ObjectSelector selector(services->selection());
    selector.add(a);
    selector.add(voDMD::SubObject(a, {1, 0}));
    selector.add(voDMD::SubObject(a, {2, 0}));
  }
  documentDraw().draw();
  EXPECT_EQ(std::make_pair(emitsA, emitsB), std::make_pair(2, 1));
  // The whole object and its two sub-objects count as three separate selected items, though they
  // cause a single emission.
  EXPECT_EQ(static_cast<CountingDraw*>(documentDraw().getDraw(a))->ranges, std::make_pair(3, 0));

  // A policy marks the draws of exactly that class.
  documentDraw().setDrawPolicy(typeid(CountingDraw), new voGR::DrawPolicy());
  documentDraw().draw();
  EXPECT_EQ(std::make_pair(emitsA, emitsB), std::make_pair(3, 1));
  EXPECT_TRUE(documentDraw().getDrawPolicy(typeid(CountingDraw)));
  EXPECT_FALSE(documentDraw().getDrawPolicy(typeid(SubCountingDraw)));

  // resetDraw: a fresh draw from the factory; without a factory the draw stays.
  documentDraw().resetDraw(a);
  // The mesh's factory makes a MeshDraw, so the counting draw is gone. The camera has no factory,
  // so its counting draw survives the same call.
  EXPECT_NE(dynamic_cast<voDMG::MeshDraw*>(documentDraw().getDraw(a)), nullptr);
  voDMD::Object* camera = document().getCameraObject();
  int emitsCamera = 0;
  documentDraw().setDraw(camera, new CountingDraw(&documentDraw(), camera, &emitsCamera));
  documentDraw().resetDraw(camera);
  EXPECT_NE(dynamic_cast<CountingDraw*>(documentDraw().getDraw(camera)), nullptr);
}

TEST(DocumentDrawLifetime, DestroyFreesOnlyAnAllocatedIdentifier)
{
  voQUI::Session session;
  session.newDocument();
  voGR::DrawSystem system;
  // No drawing services are created in this test, so the draw system has to be registered before a
  // DocumentDraw can find it.
  session.callInfo().add<voGR::DrawSystem>(&system);
  (new voDMG::DocumentDraw(session.document()))->destroy();
  // Frees and failed freeing attempts are added up, so zero means that destroy() did not even try:
  // without a draw() there was no identifier.
  EXPECT_EQ(system.freeCount() + system.freeErrors(), 0);
  auto* drawn = new voDMG::DocumentDraw(session.document());
  drawn->draw();
  const int id = drawn->getID();
  drawn->destroy();
  EXPECT_EQ(system.freeCount(), 1);
  system.freeID(id);
  // Freeing the identifier again must count as an error, which proves that destroy() released this
  // very one.
  EXPECT_EQ(system.freeErrors(), 1);  // it was freed once already
}

}  // namespace
