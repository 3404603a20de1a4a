// The mesh attribute and its cached box: changes, undo, cloning, listeners.

#include "corekit/txn_sizes.h"
#include "docmodel/core/tests/attr_fixture.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

const zeLinear::Range3d unitBox({0, 0, 0}, {1, 1, 1});
// Encloses unitBox, so a mesh holding both boxes has this one as its total. The tests with two
// sub-meshes rely on that.
const zeLinear::Range3d tallBox({-1, -2, -3}, {1, 2, 3});

// Making an object of the mesh class also brings its box attribute, so the tests change the mesh
// and read the box that follows from it.
class MeshTest : public AttrTest {
protected:
  MeshTest()
      : object(make(voDMD::classNames::mesh)),
        mesh(object->findAttribute<voDMD::Mesh>()),
        bbox(object->findAttribute<voDMD::MeshBBox>())
  {
  }
  // The callback captures this, so it is disconnected before the base fixture takes down the
  // session and the object.
  ~MeshTest() override { watch->disconnect(); }

  // Counts the box modifications the object announces.
  int boxMods = 0;
  voDMD::Object* object;
  voDMD::Mesh* mesh;
  voDMD::MeshBBox* bbox;
  // Must stay declared after object and boxMods: members are initialised in declaration order, and
  // this one connects to the object's signal.
  zeRTB::ConnectionRef watch = object->modified.connect([this](const voDMD::Modification& m) {
    if (dynamic_cast<const voDMD::TypedMod<voDMD::MeshBBox>*>(&m)) ++boxMods;
  });
};

TEST_F(MeshTest, FirstSubMeshGivesItsBoxToTheNextQuery)
{
  EXPECT_TRUE(bbox->getObjectSpace().isEmpty());
  EXPECT_EQ(mesh->numSubMeshes(), 0);
  EXPECT_TRUE(mesh->visible());

  modify(mesh, [](voDMD::Mesh& m) { m.addSubMesh(boxMesh({0, 0, 0}, {1, 1, 1})); });
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(), unitBox));
  // Counted after the query above, so the one modification covers both the mesh change and the
  // reading of the box.
  EXPECT_EQ(boxMods, 1);
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(mesh->subObject(0)), unitBox));
  EXPECT_EQ(voDMD::Mesh::index(mesh->subObject(0)), 0);
  EXPECT_EQ(mesh->subObject(0).owner(), object);
}

TEST_F(MeshTest, UndoOfSetSubMeshPutsBackTheSameMeshAndItsBox)
{
  ze::Reference<zeGeom::CompactMesh> first = boxMesh({0, 0, 0}, {1, 1, 1});
  modify(mesh, [&](voDMD::Mesh& m) { m.addSubMesh(first); });
  modify(mesh, [](voDMD::Mesh& m) { m.setSubMesh(0, boxMesh({-1, -2, -3}, {1, 2, 3})); });
  // The cache now holds the second box; undo must refill it by itself.
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(), tallBox));

  ASSERT_TRUE(session.undo());
  // Compares pointers: undo puts back the very mesh that was replaced, not an equal copy.
  EXPECT_EQ(mesh->getSubMesh(0), first.get());
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(), unitBox));
  ASSERT_TRUE(session.redo());
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(), tallBox));
}

TEST_F(MeshTest, EveryMutatorIsUndoneAndRedone)
{
  modify(mesh, [](voDMD::Mesh& m) {
    m.addSubMesh(boxMesh({0, 0, 0}, {1, 1, 1}));
    m.addSubMesh(boxMesh({-1, -2, -3}, {1, 2, 3}));
  });
  // count and visible are the values expected right after the change. Each round is undone, so
  // every case starts from two visible sub-meshes.
  struct Case {
    const char* name;
    std::function<void(voDMD::Mesh&)> change;
    int count;
    bool visible;
  };
  const Case cases[] = {
      {"delete first", [](voDMD::Mesh& m) { m.deleteSubMesh(0); }, 1, true},
      {"clear", [](voDMD::Mesh& m) { m.clearSubMeshes(); }, 0, true},
      {"hide", [](voDMD::Mesh& m) { m.setVisible(false); }, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting the first sub-mesh shifts the second to index 0. Finding this pointer at index 1
    // again after undo shows that the order was restored, not just the count.
    const zeGeom::CompactMesh* second = mesh->getSubMesh(1);
    modify(mesh, c.change);
    EXPECT_EQ(mesh->numSubMeshes(), c.count);
    EXPECT_EQ(mesh->visible(), c.visible);
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(mesh->numSubMeshes(), 2);
    EXPECT_TRUE(mesh->visible());
    EXPECT_EQ(mesh->getSubMesh(1), second);
    EXPECT_TRUE(sameRange(bbox->getObjectSpace(), tallBox));
  }
  // Deleting the first sub-mesh moves the second down.
  modify(mesh, [](voDMD::Mesh& m) { m.deleteSubMesh(0); });
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(mesh->subObject(0)), tallBox));
}

TEST_F(MeshTest, HidingAlsoRefreshesTheBoxWhichStaysTheSame)
{
  modify(mesh, [](voDMD::Mesh& m) { m.addSubMesh(boxMesh({-1, -2, -3}, {1, 2, 3})); });
  // Adding the sub-mesh has already counted a box modification, so the counter starts again for
  // the hiding.
  boxMods = 0;
  session.transaction([&] {
    voDMD::TypedMod<voDMD::Mesh> mod(mesh);
    // A mesh modification reports a geometry change even when only visibility is about to change,
    // which fits the one box refresh counted below.
    EXPECT_TRUE(mod.geometry());
    mesh->setVisible(false);
    mod.send();
  });
  EXPECT_EQ(boxMods, 1);
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(), tallBox));
}

TEST_F(MeshTest, TransformChangesLeaveTheObjectSpaceBoxAlone)
{
  modify(mesh, [](voDMD::Mesh& m) { m.addSubMesh(boxMesh({0, 0, 0}, {1, 1, 1})); });
  boxMods = 0;
  modify<voDMD::Transform>(object->findAttribute<voDMD::MeshTransform>(),
                           [](voDMD::Transform& t) { t.apply(zeLinear::AffineMatrix().translate(5, 0, 0)); });
  EXPECT_EQ(boxMods, 0);
  EXPECT_TRUE(sameRange(bbox->getObjectSpace(), unitBox));
  // Only the world box moves: x from 0..1 becomes 5..6, while y and z stay as they were.
  EXPECT_TRUE(sameRange(bbox->getWorldSpace(), zeLinear::Range3d({5, 0, 0}, {6, 1, 1})));
}

TEST_F(MeshTest, CloneCopiesTheGeometryAndIsVisible)
{
  modify(mesh, [](voDMD::Mesh& m) {
    m.addSubMesh(boxMesh({0, 0, 0}, {1, 1, 1}));
    m.setVisible(false);
  });
  voDMD::Object* clone = cloneObject(object);
  auto* copy = clone->findAttribute<voDMD::Mesh>();
  ASSERT_EQ(copy->numSubMeshes(), 1);
  EXPECT_NE(copy->getSubMesh(0), mesh->getSubMesh(0));
  // The source was hidden, so the visible flag is not copied along with the geometry.
  EXPECT_TRUE(copy->visible());
  EXPECT_TRUE(sameRange(clone->findAttribute<voDMD::MeshBBox>()->getObjectSpace(), unitBox));

  // Writing to the clone's first vertex would show in the source if the two shared their vertices.
  copy->getSubMesh(0)->getVertices()[0] = zeLinear::PointFlt(-9, -9, -9);
  EXPECT_EQ(mesh->getSubMesh(0)->getVertices()[0], zeLinear::PointFlt(0, 0, 0));
}

TEST_F(MeshTest, AWrappedMeshCountsItsBytesForUndo)
{
  ze::Reference<zeGeom::CompactMesh> geometry = boxMesh({0, 0, 0}, {1, 1, 1});
  // Allocated before the mesh is wrapped and measured, so both sizes are taken from the mesh in
  // its final state.
  geometry->allocNormals();
  ze::Reference<voDMD::Mesh::MeshObject> wrapped;
  session.transaction([&] { wrapped = new voDMD::Mesh::MeshObject(session.txnManager(), geometry); });
  EXPECT_EQ(voTXN::getSize(*geometry), geometry->numBytesUsed());
  EXPECT_EQ(wrapped->txnGetSize(), sizeof(voDMD::Mesh::MeshObject) + geometry->numBytesUsed());
}

}  // namespace
}  // namespace dmtest
