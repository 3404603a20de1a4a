// Mesh shading data: per sub-mesh records following the mesh's changes.

#include "docmodel/core/tests/attr_fixture.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

// Fixture mesh with three boxes where only sub-meshes 0 and 2 have a record, so tests meet both an
// assigned and an unassigned index. records is filled in creation order: records[0] belongs to
// sub-mesh 0 and records[1] to sub-mesh 2.
class ShadingDataTest : public AttrTest {
protected:
  ShadingDataTest()
      : object(make(voDMD::classNames::mesh)),
        mesh(object->findAttribute<voDMD::Mesh>()),
        shading(object->findAttribute<voDMD::MeshShadingData>())
  {
    modify(mesh, [](voDMD::Mesh& m) {
      for (int i = 0; i < 3; ++i) m.addSubMesh(boxMesh({0, 0, 0}, {1.0 + i, 1, 1}));
    });
    session.transaction([&] {
      for (int i : {0, 2}) records.push_back(shading->createData(mesh->subObject(i)));
    });
    // watch is connected by its member initializer, before this body runs, so anything sent during
    // the set-up has been counted and must be wiped.
    shadingMods = 0;
  }
  // The slot captures this and writes shadingMods, so it has to be cut off before the members go
  // away.
  ~ShadingDataTest() override { watch->disconnect(); }

  std::vector<int> indexes() const
  {
    std::vector<int> out;
    for (const auto& [index, data] : shading->entries()) out.push_back(index);
    return out;
  }

  voDMD::Object* object;
  voDMD::Mesh* mesh;
  voDMD::MeshShadingData* shading;
  std::vector<voDMD::MaterialData*> records;
  int shadingMods = 0;
  // Declared after object because its initializer uses that pointer; members are initialised in
  // declaration order.
  zeRTB::ConnectionRef watch = object->modified.connect([this](const voDMD::Modification& m) {
    if (dynamic_cast<const voDMD::TypedMod<voDMD::ShadingData>*>(&m)) ++shadingMods;
  });
};

TEST_F(ShadingDataTest, MeshChangesDropRecordsAtOrAboveTheCount)
{
  struct Case {
    const char* name;
    std::function<void(voDMD::Mesh&)> change;
    std::vector<int> left;
    int mods;
  };
  // What counts is the number of sub-meshes left. Replacing or hiding keeps three, so indexes 0
  // and 2 both stay and nothing is sent. Deleting sub-mesh 1 leaves two, so the record at index 2
  // goes although its own box was not the one deleted.
  const Case cases[] = {
      {"replace 1", [](voDMD::Mesh& m) { m.setSubMesh(1, boxMesh({0, 0, 0}, {2, 2, 2})); }, {0, 2}, 0},
      {"hide", [](voDMD::Mesh& m) { m.setVisible(false); }, {0, 2}, 0},
      {"delete 1", [](voDMD::Mesh& m) { m.deleteSubMesh(1); }, {0}, 1},
      {"clear", [](voDMD::Mesh& m) { m.clearSubMeshes(); }, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shadingMods = 0;
    modify(mesh, c.change);
    EXPECT_EQ(indexes(), c.left);
    EXPECT_EQ(shadingMods, c.mods);
    EXPECT_NE(shading->getDefault(), nullptr);
    // Maps a sub-mesh index to its place in records: 0 to 0, 2 to 1. The surviving record must be
    // the same object, not an equal one.
    for (int i : c.left) EXPECT_EQ(shading->getData(mesh->subObject(i)), records[i == 0 ? 0 : 1]);
    if (c.mods) {
      EXPECT_FALSE(records.back()->isTxnExtant());
    }
    // Besides being tested itself, the undo gives the next case the three boxes and two records
    // again.
    ASSERT_TRUE(session.undo());
    EXPECT_EQ(indexes(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(records.back()->isTxnExtant());
  }
}

TEST_F(ShadingDataTest, AnUnassignedSubMeshGetsTheDefaultRecord)
{
  const voDMD::SubObject one = mesh->subObject(1);
  EXPECT_TRUE(shading->canAssign(one));
  EXPECT_FALSE(shading->isAssigned(one));
  EXPECT_EQ(shading->getData(one), shading->getDefault());
  EXPECT_TRUE(shading->isAssigned(mesh->subObject(2)));
  EXPECT_EQ(shading->getData(mesh->subObject(2)), records[1]);
  // Creating data for an assigned sub-mesh hands back the existing record.
  session.transaction([&] { EXPECT_EQ(shading->createData(mesh->subObject(2)), records[1]); });
}

TEST_F(ShadingDataTest, RemovedRecordsComeBackWithUndo)
{
  modify<voDMD::ShadingData>(shading, [&](voDMD::ShadingData& s) { s.removeData(mesh->subObject(2)); });
  EXPECT_EQ(indexes(), (std::vector<int>{0}));
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(shading->getData(mesh->subObject(2)), records[1]);

  // Index 5 lies beyond the three boxes, yet it can hold a record, and removeAllData has to drop
  // that one too.
  session.transaction([&] { shading->createData(mesh->subObject(5)); });
  modify<voDMD::ShadingData>(shading, [](voDMD::ShadingData& s) { s.removeAllData(); });
  EXPECT_TRUE(indexes().empty());
  for (int i : {0, 2, 5}) EXPECT_FALSE(shading->isAssigned(mesh->subObject(i)));
  voDMD::MaterialData* fresh = nullptr;
  session.transaction([&] { fresh = shading->createData(mesh->subObject(0)); });
  EXPECT_NE(fresh, nullptr);
  EXPECT_TRUE(shading->isAssigned(mesh->subObject(0)));
}

TEST_F(ShadingDataTest, CloneCopiesEveryRecord)
{
  auto* blinn = makeAttr<voDMD::BlinnMaterial>(voDMD::classNames::blinnMaterial);
  modify<voDMD::ShadingData>(shading, [&](voDMD::ShadingData&) { records[1]->setBase(blinn); });
  voDMD::Object* clone = cloneObject(object);
  auto* copy = clone->findAttribute<voDMD::MeshShadingData>();
  ASSERT_EQ(copy->entries().size(), 2u);
  // The lookup goes through the clone's own mesh, since a sub-object names the object it belongs
  // to.
  const voDMD::MaterialData* copied = copy->getData(clone->findAttribute<voDMD::Mesh>()->subObject(2));
  // A different address, equal content and a link back to the copy together show that the record
  // was duplicated, not shared.
  EXPECT_NE(copied, records[1]);
  EXPECT_TRUE(*copied == *records[1]);
  EXPECT_EQ(copied->getShadingData(), copy);
  EXPECT_NE(copy->getDefault(), shading->getDefault());
}

TEST_F(ShadingDataTest, DeletingTheObjectTakesTheRecordsAlongAndUndoBringsThemBack)
{
  // Fetched before the deletion so the same default record can be checked after it and again after
  // the undo.
  voDMD::MaterialData* fallback = shading->getDefault();
  session.transaction([&] { doc().deleteObject(object); });
  EXPECT_FALSE(fallback->isTxnExtant());
  for (voDMD::MaterialData* r : records) EXPECT_FALSE(r->isTxnExtant());
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(fallback->isTxnExtant());
  EXPECT_EQ(indexes(), (std::vector<int>{0, 2}));
  for (voDMD::MaterialData* r : records) EXPECT_TRUE(r->isTxnExtant());
}

}  // namespace
}  // namespace dmtest
