/*
 * Runs the fab pipeline commands inside document transactions and checks what they leave in the
 * model, what undo or a rollback restores, and what happens to the caller's mesh. The fixture
 * holds the session, the driver and a record of the mesh sizes that stage one has seen. A test
 * creates a pipeline first, and enables the driver before it counts stage runs. Meshes pass
 * through reference-counted pointers, so whether the caller still holds one decides if the command
 * works on a copy. The repair tests also convert results to the engine's mesh to check that they
 * are closed.
 */
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/alg/tests/model_fixture.h"
#include "docmodel/core/bounding_box.h"
#include "docmodel/core/document.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_slices.h"
#include "platform/basekit/signals.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using algtest::boxMesh;
using algtest::boxSize;
using algtest::ModelTest;

void expectSize(const zeLinear::Vector& v, double x, double y, double z, double tol = 1e-5)
{
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

// Reads the size that the pipeline data recorded before normalising, in the units of the mesh as
// it was handed over.
zeLinear::Vector originalSize(const voDMA::FabPipeline* driver)
{
  zeLinear::Vector v;
  driver->pipelineData()->originalSize(v.x, v.y, v.z);
  return v;
}

// Counts the modifications delivered to an object.
struct ModCounter {
  // The callback captures this, so a counter must not be copied or moved. It counts modifications
  // of any type, but flags changes just for those of the assembly and keeps the latest value.
  explicit ModCounter(voDMD::Object* object)
  {
    client.addCallback(object->modified, [this](const voDMD::Modification& m) {
      ++count;
      if (auto* assembly = dynamic_cast<const voDMD::TypedMod<voDMD::FabAssembly>*>(&m)) flags = assembly->flags();
    });
  }
  zeRTB::SignalBase client;
  int count = 0;
  int flags = 0;
};

TEST_F(ModelTest, CreateBuildsFiveLinkedObjectsAroundTheNormalisedModel)
{
  // The document may already hold objects, so the test compares against the count before creation.
  const std::size_t before = session.document()->getObjects().size();
  // This reference lives on through the test, so the mesh is shared when create receives it.
  ze::Reference<zeGeom::CompactMesh> mesh = boxMesh(100, 50, 20);
  create(mesh);
  ASSERT_TRUE(driver);
  EXPECT_EQ(session.document()->getObjects().size(), before + 5);

  voDMD::FabPipeline* data = driver->pipelineData();
  // Both hold the document's own copy, never the caller's mesh.
  EXPECT_NE(data->originalMesh()->getSubMesh(0), mesh.get());
  // The original and the prepared mesh start out as one and the same sub-mesh.
  EXPECT_EQ(data->preppedMesh()->getSubMesh(0), data->originalMesh()->getSubMesh(0));
  EXPECT_FALSE(data->originalMesh()->visible());
  EXPECT_FALSE(data->preppedMesh()->visible());
  ASSERT_TRUE(data->slices());
  ASSERT_TRUE(data->panels());
  expectSize(originalSize(driver), 100, 50, 20);

  // Normalised (centred, largest extent 1) and scaled by 8, and the model
  // object's box reports that mesh; the caller's keeps its size.
  expectSize(boxSize(model()), 8, 4, 1.6);
  expectSize(boxSize(*mesh), 100, 50, 20);
  const zeLinear::Range3d world = data->originalMesh()->owner()->findAttribute<voDMD::BoundingBox>()->getWorldSpace();
  // The scale is 8 / 100 = 0.08, so the box measures 8 by 4 by 1.6. Centred on the origin, it
  // starts at x = -4 and ends at z = 0.8.
  EXPECT_NEAR(world.getMin().x, -4, 1e-5);
  EXPECT_NEAR(world.getMax().z, 0.8, 1e-5);

  const voDMD::FabMesh::MeshPtr engine = driver->fabMesh()->mesh();
  ASSERT_TRUE(engine);
  // A box has 8 corners and two triangles on each of its 6 faces, so the engine mesh shares its
  // corners between faces.
  EXPECT_EQ(engine->n_vertices(), 8u);
  EXPECT_EQ(engine->n_faces(), 12u);

  // Creation leaves the driver disabled, which is why tests that watch stage one call enableDriver
  // themselves.
  EXPECT_FALSE(driver->isEnabled());
  EXPECT_EQ(driver->getDirtyStages(), 15);
  EXPECT_EQ(driver->getCurrentStages(), 7);

  // One undo removes all five objects, so the creation is a single step.
  session.undo();
  EXPECT_EQ(session.document()->getObjects().size(), before);
}

// A mesh handed over with its only reference is nobody else's: kept as it
// is, normalised, with no copy made; the same mesh still shared is copied.
TEST_F(ModelTest, CreateKeepsAMeshHandedOverWithItsOnlyReference)
{
  ze::Reference<zeGeom::CompactMesh> mesh = boxMesh(100, 50, 20);
  // The raw pointer holds no reference, so it does not make the mesh shared; it serves just for
  // the comparison below.
  const zeGeom::CompactMesh* given = mesh.get();
  create(std::move(mesh));
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->pipelineData()->originalMesh()->getSubMesh(0), given);
  expectSize(boxSize(model()), 8, 4, 1.6);
  // The mesh itself was rescaled in place, so its first size survives only as this recorded value.
  expectSize(originalSize(driver), 100, 50, 20);

  ze::Reference<zeGeom::CompactMesh> shared = boxMesh(10, 10, 10);
  // The local variable still holds its reference during the call, so the command must copy before
  // it normalises.
  session.transaction([&] { voDMA::fabReplaceOriginalMesh(driver, shared); });
  EXPECT_NE(driver->pipelineData()->originalMesh()->getSubMesh(0), shared.get());
  expectSize(boxSize(*shared), 10, 10, 10);
}

TEST_F(ModelTest, ARolledBackCreateOrReplaceLeavesTheCallersMeshAsItWas)
{
  ze::Reference<zeGeom::CompactMesh> mesh = boxMesh(100, 50, 20);
  const std::size_t before = session.document()->getObjects().size();
  // The exception leaves the transaction after the command has done its work; the transaction must
  // undo that and let the exception through.
  EXPECT_THROW(session.transaction([&] {
    voDMA::fabCreate(mesh);
    throw std::runtime_error("the user cancelled");
  }),
               std::runtime_error);
  EXPECT_EQ(session.document()->getObjects().size(), before);
  expectSize(boxSize(*mesh), 100, 50, 20);

  create(boxMesh(1, 1, 1));
  // The replacement follows the same rule: the rollback brings back the unit cube scaled to 8, and
  // the caller's mesh keeps its size.
  EXPECT_THROW(session.transaction([&] {
    voDMA::fabReplaceOriginalMesh(driver, mesh);
    throw std::runtime_error("the user cancelled");
  }),
               std::runtime_error);
  expectSize(boxSize(*mesh), 100, 50, 20);
  expectSize(boxSize(model()), 8, 8, 8);
}

TEST_F(ModelTest, FindPipelineAnswersNullOrTheSameDriver)
{
  // Before a pipeline exists, the search answers null and does not create one.
  session.transaction([&] { EXPECT_EQ(voDMA::fabFindPipeline(), nullptr); });
  create(boxMesh(1, 2, 3));
  voDMA::FabPipeline* first = nullptr;
  voDMA::FabPipeline* second = nullptr;
  session.transaction([&] {
    first = voDMA::fabFindPipeline();
    second = voDMA::fabFindPipeline();
  });
  // Repeated searches return the driver that creation made, not a new object for each call.
  EXPECT_EQ(first, driver);
  EXPECT_EQ(second, driver);
}

TEST_F(ModelTest, FourQuarterTurnsComeBackToTheStartEachMarkingStageOne)
{
  create(boxMesh(1, 2, 3));
  enableDriver();
  // Enabling runs stage one once, so the counts below start from 1.
  ASSERT_EQ(stages.prepSeen.size(), 1u);
  const auto* transform = driver->originalMesh()->owner()->findAttribute<voDMD::Transform>();
  for (int turn = 1; turn <= 4; ++turn) {
    session.transaction([&] { voDMA::fabRotateModel(driver); });
    // Each turn is a transaction of its own and adds one run: 2 after the first turn, 5 after the
    // fourth.
    EXPECT_EQ(stages.prepSeen.size(), 1u + turn);
    if (turn == 1) {
      // y goes to z.
      const zeLinear::Point p = zeLinear::Point(0, 1, 0) * transform->getObjToWorld();
      EXPECT_NEAR(p.z, 1, 1e-12);
    }
  }
  const zeLinear::AffineMatrix& m = transform->getObjToWorld();
  const zeLinear::AffineMatrix identity(1.0);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(m[i], identity[i], 1e-12) << i;
  // Undo takes back the fourth turn alone. Three turns remain, which carry y to z, then to -y,
  // then to -z, hence z = -1.
  session.undo();
  EXPECT_NEAR((zeLinear::Point(0, 1, 0) * transform->getObjToWorld()).z, -1, 1e-12);
}

TEST_F(ModelTest, MaterialByIndexStoresTheNameWithReasonTwo)
{
  create(boxMesh(1, 1, 1));
  // The counter is attached after creation, so the flags it sees come from the material command.
  ModCounter slices(driver->slices()->owner());
  session.transaction([] { voDMA::fabSetMaterialByIndex(2); });
  EXPECT_EQ(driver->assembly()->materialName(), zeString::CString("Plywood"));
  EXPECT_EQ(slices.flags, 2);
  session.undo();
  EXPECT_EQ(driver->assembly()->materialName(), zeString::CString("Cardboard"));
}

TEST_F(ModelTest, ReplacingTheModelNormalisesItBeforeStageOneSeesIt)
{
  create(boxMesh(1, 1, 1));
  // The model is turned first so that the transform is not the identity and the replacement has
  // something to reset.
  session.transaction([&] { voDMA::fabRotateModel(driver); });
  enableDriver();
  // Enabling has already run stage one; clearing the record leaves just the runs caused by the
  // replacement.
  stages.prepSeen.clear();
  zeGeom::CompactMesh* old = &model();

  ze::Reference<zeGeom::CompactMesh> replacement = boxMesh(10, 40, 20);
  session.transaction([&] { voDMA::fabReplaceOriginalMesh(driver, replacement); });
  EXPECT_NE(&model(), old);
  EXPECT_NE(&model(), replacement.get());
  expectSize(boxSize(*replacement), 10, 40, 20);
  expectSize(originalSize(driver), 10, 40, 20);
  // The sub-mesh and the transform each ran stage 1, both on the final mesh.
  ASSERT_EQ(stages.prepSeen.size(), 2u);
  // The longest side, 40, becomes 8, so the factor is 0.2 and 10 by 40 by 20 becomes 2 by 8 by 4.
  // A run on the mesh before scaling would show up here.
  for (const zeLinear::Vector& seen : stages.prepSeen) expectSize(seen, 2, 8, 4);
  const zeLinear::Point p = zeLinear::Point(0, 1, 0) * driver->originalMesh()->owner()->findAttribute<voDMD::Transform>()->getObjToWorld();
  // y maps to y again, so the replacement has dropped the earlier quarter turn.
  EXPECT_NEAR(p.y, 1, 1e-12);

  session.undo();
  // Undo brings back the same mesh object, not an equal copy, along with its recorded size.
  EXPECT_EQ(&model(), old);
  expectSize(originalSize(driver), 1, 1, 1);
}

TEST_F(ModelTest, RepairFailsWithoutChangeOrRepairsABrokenCube)
{
  // A lone triangle closes into a sheet without volume: the repair gives up.
  ze::Reference<zeGeom::CompactMesh> sheet(new zeGeom::CompactMesh(geomkit_test::makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})));
  create(sheet);
  // Copies the points before the repair, so that the comparison afterwards is exact and
  // independent of the model's own storage.
  const std::vector<zeLinear::PointFlt> points(model().getVertices(), model().getVertices() + 3);
  ModCounter modelMods(driver->originalMesh()->owner());
  // Keeps anything the repair prints out of the test output.
  testing::internal::CaptureStdout();
  bool repaired = true;
  session.transaction([&] { repaired = voDMA::fabRepairMesh(driver); });
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(repaired);
  // A failed repair must not even announce a change, since listeners would react to it.
  EXPECT_EQ(modelMods.count, 0);
  ASSERT_EQ(model().numVertices(), 3);
  ASSERT_EQ(model().numTriangles(), 1);
  EXPECT_TRUE(std::equal(points.begin(), points.end(), model().getVertices()));

  // A cube without one face, with one face flipped and one given twice.
  ze::Reference<zeGeom::CompactMesh> cube = boxMesh(2, 2, 2);
  // Swapping the last two corners reverses the winding of the face.
  const zeGeom::MeshTri flipped(cube->getTriangle(1)[0], cube->getTriangle(1)[2], cube->getTriangle(1)[1]);
  const zeGeom::MeshTri twice = cube->getTriangle(2);
  // Overwriting triangle 0 with triangle 2 makes two defects at once: a missing face and a
  // duplicate.
  cube->getTriangle(0) = twice;
  cube->getTriangle(1) = flipped;
  testing::internal::CaptureStdout();
  // This overload takes the mesh itself and repairs it in place, with no transaction around it.
  const bool fixed = voDMA::fabRepairMesh(*cube);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(fixed);
  const kerfwork::mesh_ptr engine = voDMA::compactMeshToOpenMesh(*cube);
  EXPECT_EQ(static_cast<int>(engine->n_faces()), cube->numTriangles());  // no face refused: one orientation
  EXPECT_TRUE(kerfwork::test::is_closed_manifold(*engine));
  // The full cube has volume 8. The sign follows the orientation, so faces turned inward would
  // give about -8.
  EXPECT_GT(kerfwork::mesh_volume(*engine), 7.9);  // outward
}

TEST_F(ModelTest, RepairingTheModelStoresANewMeshThatUndoTakesBack)
{
  ze::Reference<zeGeom::CompactMesh> cube = boxMesh(1, 1, 1);
  // Dropping the last of the 12 triangles leaves a three-sided opening.
  cube->resizeTriangles(11);  // open
  create(cube);
  zeGeom::CompactMesh* old = &model();
  enableDriver();
  stages.prepSeen.clear();
  testing::internal::CaptureStdout();
  bool repaired = false;
  session.transaction([&] { repaired = voDMA::fabRepairMesh(driver); });
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(repaired);
  EXPECT_NE(&model(), old);
  // The repair stores one new sub-mesh and leads to one run of stage one, whereas the replacement
  // above caused two.
  EXPECT_EQ(stages.prepSeen.size(), 1u);
  EXPECT_TRUE(kerfwork::test::is_closed_manifold(*voDMA::compactMeshToOpenMesh(model())));
  session.undo();
  // The repair went into a new mesh, so undo can return the old object with its 11 triangles
  // untouched.
  EXPECT_EQ(&model(), old);
  EXPECT_EQ(model().numTriangles(), 11);
}

}  // namespace
