// The prepared-mesh and offset-mesh draws and the fabrication selection
// filter.

#include "docview/fab/fab_mesh_draws.h"
#include "docview/fab/fab_selection_filter.h"
#include "docview/fab/tests/fab_draw_fixture.h"

#include "docmodel/core/mesh.h"
#include "docview/draw/selectors.h"

namespace {

// Fixture for the prepared-mesh and offset-mesh draws and the selection filter. Its colour file
// sets only prepMeshColor, which both kinds of draw take for their shaders.
class MeshDrawsTest : public fabdraw::FabDrawTest {
protected:
  // Written before a draw exists, because a shader keeps the colour it was constructed with. The
  // components are exact binary fractions, so the tests can compare colours with EXPECT_EQ.
  MeshDrawsTest() { writeColorFile("return { prepMeshColor = { 0.5, 0.25, 0.125, 1 } }"); }

  // Builds a prepared mesh of triangle(0), triangle(1) and so on, and puts its owner into the
  // document in the same transaction. The pointer returned is for looking at the mesh; the
  // document holds the object.
  voDMD::Mesh* addPrepMesh(int subMeshes)
  {
    voDMD::Mesh* mesh = nullptr;
    session.transaction([&] {
      mesh = voDMD::createFabPrepMesh();
      voDMD::TypedMod<voDMD::Mesh> mod(mesh);
      for (int i = 0; i < subMeshes; ++i) mesh->addSubMesh(fabdraw::triangle(float(i)));
      mod.send();
      document().addObject(mesh->owner());
    });
    return mesh;
  }
};

TEST_F(MeshDrawsTest, PreparedMeshOneItemPerSubMeshAndANewOneAfterAChange)
{
  voDMD::Mesh* mesh = addPrepMesh(2);
  documentDraw().draw();
  // The cast also proves which class was registered for the object. The assertion below stops the
  // test before a null draw is used.
  auto* draw = dynamic_cast<voDMG::FabPrepMeshDraw*>(documentDraw().getDraw(mesh->owner()));
  ASSERT_TRUE(draw);
  EXPECT_EQ(draw->shader()->color, zeUtil::Color(0.5f, 0.25f, 0.125f, 1));
  auto items = itemsOf(mesh->owner());
  ASSERT_EQ(items.size(), 2u);
  for (const voGR::DrawItem* item : items) {
    EXPECT_EQ(item->shader.get(), draw->shader().get());
    EXPECT_FALSE(item->pickable);
    EXPECT_EQ(item->debugString, zeString::CString("FabPrepMesh"));
    EXPECT_EQ(item->mesh->numVertices(), 3);
    EXPECT_TRUE(item->mesh->hasTriStrips());
  }
  // The document's sub-meshes are only read.
  EXPECT_FALSE(mesh->getSubMesh(0)->hasNormals());
  EXPECT_FALSE(mesh->getSubMesh(0)->hasTriStrips());
  session.transaction([&] {
    voDMD::TypedMod<voDMD::Mesh> mod(mesh);
    mesh->addSubMesh(fabdraw::triangle(5));
    mod.send();
  });
  // The change itself empties the cache, before a draw is asked for. The next draw then emits 2 +
  // 1 = 3 items.
  EXPECT_TRUE(draw->meshCache().empty());
  documentDraw().draw();
  EXPECT_EQ(itemsOf(mesh->owner()).size(), 3u);
}

TEST_F(MeshDrawsTest, OffsetMeshFourRegionsPerSubMesh)
{
  voDMD::Object* object = addMesh({fabdraw::triangle(), fabdraw::triangle(2)});
  auto* draw = new voDMG::FabOffsetMeshDraw(&documentDraw(), object);
  // The offset draw is installed by hand, in place of whatever the object would get by
  // registration. The test keeps using the raw pointer but does not delete it.
  documentDraw().setDraw(object, draw);
  documentDraw().draw();
  // Before the planes: four emissions per sub-mesh, without a shader.
  auto items = itemsOf(object);
  // Two sub-meshes with four emissions each: 2 * 4 = 8.
  ASSERT_EQ(items.size(), 8u);
  for (const voGR::DrawItem* item : items) EXPECT_FALSE(item->shader);

  // The planes are x = 0, y = 1 and z = 2. Origins and normals all differ, so a plane in the wrong
  // slot fails the comparisons below.
  const zeLinear::Plane p[3] = {{{0, 0, 0}, zeLinear::Normal(1, 0, 0)},
                                {{0, 1, 0}, zeLinear::Normal(0, 1, 0)},
                                {{0, 0, 2}, zeLinear::Normal(0, 0, 1)}};
  // Same origin, opposite normal: the same plane facing the other way.
  const auto reversed = [](const zeLinear::Plane& q) { return zeLinear::Plane(q.origin, -q.normal); };
  draw->setPlanes(p);
  // Without this mark the next draw could keep the items that were emitted before the shaders
  // existed.
  EXPECT_TRUE(draw->isModified());
  using Planes = ze::vector<zeLinear::Plane>;
  // The four plane lists divide space without overlap. The inner part lies on the facing side of
  // all three planes, and region k on that side of the planes before k but on the other side of
  // plane k. Region 1, for example, takes p[0] as given and p[1] reversed.
  EXPECT_EQ(draw->innerShader()->clippingPlanes.planes(), (Planes{p[0], p[1], p[2]}));
  EXPECT_EQ(draw->regionShader(0)->clippingPlanes.planes(), (Planes{reversed(p[0])}));
  EXPECT_EQ(draw->regionShader(1)->clippingPlanes.planes(), (Planes{p[0], reversed(p[1])}));
  EXPECT_EQ(draw->regionShader(2)->clippingPlanes.planes(), (Planes{p[0], p[1], reversed(p[2])}));
  EXPECT_EQ(draw->innerShader()->color, zeUtil::Color(0.5f, 0.25f, 0.125f, 1));
  documentDraw().draw();
  items = itemsOf(object);
  ASSERT_EQ(items.size(), 8u);
  const voDMD::Mesh* mesh = object->findAttribute<voDMD::Mesh>();
  // One copy per sub-mesh. It is asserted here because the loop indexes the cache with i / 4.
  ASSERT_EQ(draw->meshCache().size(), 2u);
  for (int i = 0; i < 8; ++i) {
    // Emissions run sub-mesh by sub-mesh, the three regions first and the inner part last. Item 6
    // is region 2 of sub-mesh 1 (6 % 4 = 2, 6 / 4 = 1), and item 7 is that sub-mesh's inner part
    // with alpha 0.2.
    const int k = i % 4;
    EXPECT_EQ(items[i]->shader.get(), k < 3 ? draw->regionShader(k).get() : draw->innerShader().get()) << i;
    EXPECT_EQ(items[i]->color, k < 3 ? zeUtil::Color::white : zeUtil::Color(1, 1, 1, 0.2f)) << i;
    // The draw's own copy of the sub-mesh, with normals and strips.
    EXPECT_EQ(items[i]->mesh.get(), draw->meshCache()[std::size_t(i / 4)].get()) << i;
    EXPECT_NE(items[i]->mesh.get(), mesh->getSubMesh(i / 4)) << i;
    EXPECT_EQ(items[i]->mesh->numTriangles(), mesh->getSubMesh(i / 4)->numTriangles()) << i;
    EXPECT_TRUE(items[i]->mesh->hasNormals()) << i;
    EXPECT_TRUE(items[i]->mesh->hasTriStrips()) << i;
    EXPECT_FALSE(items[i]->pickable);
  }
}

TEST_F(MeshDrawsTest, DrawingLeavesTheDocumentsMeshesAsTheyAre)
{
  // Normals or strips written into a document mesh would grow what undo
  // holds behind its back.
  voDMD::Object* object = addMesh({fabdraw::triangle(), fabdraw::triangle(2)});
  auto* draw = new voDMG::FabOffsetMeshDraw(&documentDraw(), object);
  documentDraw().setDraw(object, draw);
  voDMD::Mesh* prepared = addPrepMesh(1);
  // The second pass runs with the caches already filled, so both the first emission and a repeat
  // are covered.
  for (int pass = 0; pass < 2; ++pass) documentDraw().draw();
  for (const voDMD::Mesh* mesh : {object->findAttribute<voDMD::Mesh>(), prepared}) {
    for (int i = 0; i < mesh->numSubMeshes(); ++i) {
      EXPECT_FALSE(mesh->getSubMesh(i)->hasNormals()) << i;
      EXPECT_FALSE(mesh->getSubMesh(i)->hasTriStrips()) << i;
    }
  }

  // The offset draw's copies follow a change, and its undo.
  ze::Reference<zeGeom::CompactMesh> first = draw->meshCache()[0];
  session.transaction([&] {
    voDMD::Mesh* mesh = object->findAttribute<voDMD::Mesh>();
    voDMD::TypedMod<voDMD::Mesh> mod(mesh);
    mesh->addSubMesh(fabdraw::triangle(5));
    mod.send();
  });
  EXPECT_TRUE(draw->meshCache().empty());
  documentDraw().draw();
  EXPECT_EQ(draw->meshCache().size(), 3u);
  // Undo must empty the copies just as the edit did. The mesh goes from three sub-meshes back to
  // two, hence 2 * 4 = 8 items at the end.
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(draw->meshCache().empty());
  documentDraw().draw();
  EXPECT_EQ(itemsOf(object).size(), 8u);
}

TEST_F(MeshDrawsTest, SelectionFilterKeepsTheFirstItemAsItIs)
{
  voDMD::FabSlices* slices = addSlices({{"", 1, {{}}}, {"", 2, {{}}}});
  voDMD::Object* mesh = addMesh({fabdraw::triangle()});
  const ze::Reference<voDMG::FabSelectionFilter> filter = new voDMG::FabSelectionFilter();
  // An empty set goes through the filter first: there is no first item to keep, and the set must
  // stay empty.
  voDMG::SelectionSet set;
  (*filter)(set);
  EXPECT_TRUE(set.items().empty());

  {
    // The block ends the selector's life before the set is counted.
    voDMG::ObjectSelector selector(set);
    selector.add(slices->subObject(1));
    selector.add(slices->subObject(0));
    selector.add(mesh);
  }
  ASSERT_EQ(set.items().size(), 3u);
  // A copy, not a reference, because the filter is about to remove items from the set. Taking it
  // from the set also avoids assuming that the order of adding is the order of the items.
  const voDMG::SelectionItem first = *set.items().begin();
  int reports = 0;
  zeRTB::SignalBase client;
  // Connected after the three additions, so only the filter's own change is counted. Dropping two
  // items must give one report, not two.
  client.addCallback(set.sigItemsChanged, [&](const voDMG::SelectionItems&) { ++reports; });
  (*filter)(set);
  ASSERT_EQ(set.items().size(), 1u);
  EXPECT_EQ(*set.items().begin(), first);
  EXPECT_EQ(reports, 1);

  // A whole-object item stays a whole-object item.
  voDMG::SelectionSet whole;
  voDMG::ObjectSelector(whole).add(mesh);
  // A copied filter has to work like the one it was copied from.
  voDMG::FabSelectionFilter copy(*filter);
  copy(whole);
  ASSERT_EQ(whole.items().size(), 1u);
  EXPECT_EQ(*whole.items().begin(), voDMG::SelectionItem(mesh));
  EXPECT_TRUE(whole.items().begin()->valid());
}

}  // namespace
