/*
 * Checks the edits that replace a model's mesh: the distances derived from a setting and the model
 * size, then hollowing, thickening and shrink-wrapping. The model tests make their edits in
 * session transactions on the fixture's driver, then compare mesh pointers to tell a newly stored
 * mesh from an untouched one, and volumes or closedness to judge the geometry. FabModifyMesh works
 * in two steps: runAsyncOperation computes a result and finalize stores it, so finalize answers
 * false while there is none.
 */
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/alg/mesh_modification.h"
#include "docmodel/alg/tests/model_fixture.h"
#include "docmodel/core/modification.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

namespace {

using algtest::ModelTest;

TEST(MeshModification, DistancesFromTheSettingAndTheModelSize)
{
  const zeLinear::Vector size(10, 20, 30);
  // The hollowing setting is held to the range 0 to 1: 1.5 gives the distance of 1 and -1 that of
  // 0, while 0.5 gives the midpoint, (0.59 + 4.51) / 2 = 2.55.
  EXPECT_NEAR(voDMA::fabHollowDistance(0, size), 0.59, 1e-12);
  EXPECT_NEAR(voDMA::fabHollowDistance(1, size), 4.51, 1e-12);
  EXPECT_NEAR(voDMA::fabHollowDistance(1.5, size), 4.51, 1e-12);
  EXPECT_NEAR(voDMA::fabHollowDistance(-1, size), 0.59, 1e-12);
  EXPECT_NEAR(voDMA::fabHollowDistance(0.5, size), (0.59 + 4.51) / 2, 1e-12);
  // The size (3, 4, 0) has length 5 and 1.25 is a quarter of it; setting 2 doubles that, so
  // thickening is not capped at 1 as hollowing is.
  EXPECT_NEAR(voDMA::fabThickenDistance(1, zeLinear::Vector(3, 4, 0)), 1.25, 1e-12);
  EXPECT_NEAR(voDMA::fabThickenDistance(2, zeLinear::Vector(3, 4, 0)), 2.5, 1e-12);
}

double volume(const zeGeom::CompactMesh& mesh) { return kerfwork::mesh_volume(*voDMA::compactMeshToOpenMesh(mesh)); }

TEST_F(ModelTest, FinalizeWithoutAResultChangesNothing)
{
  create(algtest::boxMesh(1, 1, 1));
  const zeGeom::CompactMesh* before = &model();
  voDMA::FabModifyMesh operation(voDMA::FabModifyMesh::Thicken, driver, 0.5);
  session.transaction([&] { EXPECT_FALSE(operation.finalize()); });
  EXPECT_EQ(&model(), before);

  // A model without faces hollows to nothing: false, the model as it was.
  ze::Reference<zeGeom::CompactMesh> points = algtest::boxMesh(1, 1, 1);
  points->resizeTriangles(0);
  session.transaction([&] { voDMA::fabReplaceOriginalMesh(driver, points); });
  const zeGeom::CompactMesh* replaced = &model();
  testing::internal::CaptureStdout();
  session.transaction([&] { EXPECT_FALSE(voDMA::fabHollowedMesh(driver, 0.2)); });
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(&model(), replaced);
  EXPECT_EQ(model().numTriangles(), 0);
}

TEST_F(ModelTest, HollowingASphereAddsAnInwardShell)
{
  create(algtest::sphereMesh(1, 16, 32));
  const double solid = volume(model());
  ASSERT_GT(solid, 0);
  testing::internal::CaptureStdout();
  bool hollowed = false;
  session.transaction([&] { hollowed = voDMA::fabHollowedMesh(driver, 0); });
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(hollowed);
  const kerfwork::mesh_ptr shell = voDMA::compactMeshToOpenMesh(model());
  EXPECT_EQ(static_cast<int>(shell->n_faces()), model().numTriangles());
  EXPECT_TRUE(kerfwork::test::is_closed_manifold(*shell));
  // The sphere goes in with 1024 = 2 * 16 * 32 triangles: 32 at each pole and 64 in each of the 15
  // bands between its rings. A larger count means a second surface was added.
  EXPECT_GT(model().numTriangles(), 2 * 16 * 32);
  const double wall = kerfwork::mesh_volume(*shell);
  EXPECT_GT(wall, 0);
  EXPECT_LT(wall, 0.8 * solid);
}

TEST_F(ModelTest, ThickeningReplacesOnlyTheFirstSubMeshAndRecomputes)
{
  create(algtest::boxMesh(2, 2, 2));
  ze::Reference<zeGeom::CompactMesh> second = algtest::boxMesh(1, 1, 1);
  session.transaction([&] {
    voDMD::TypedMod<voDMD::Mesh> mod(driver->originalMesh());
    driver->originalMesh()->addSubMesh(second);
    mod.send();
  });
  const zeGeom::CompactMesh* first = &model();
  const double before = volume(*first);
  enableDriver();
  // Enabling the driver may already have run stage 1, so its notes are dropped; the single entry
  // expected below then belongs to the thickening.
  stages.prepSeen.clear();

  testing::internal::CaptureStdout();
  bool thickened = false;
  session.transaction([&] { thickened = voDMA::fabThickenMesh(driver, 0.1); });
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(thickened);
  EXPECT_NE(&model(), first);
  EXPECT_EQ(driver->originalMesh()->getSubMesh(1), second.get());
  EXPECT_GT(volume(model()), before);
  EXPECT_EQ(stages.prepSeen.size(), 1u);

  // The edit was one transaction, so one undo must bring back the very same mesh object, not an
  // equal copy.
  session.undo();
  EXPECT_EQ(&model(), first);
}

TEST_F(ModelTest, ShrinkWrapClosesAnOpenModelThroughASharedOperation)
{
  ze::Reference<zeGeom::CompactMesh> open = algtest::boxMesh(1, 1, 1);
  open->resizeTriangles(10);
  create(open);
  // The copy computes (as another thread would), the original stores.
  voDMA::FabModifyMesh operation(voDMA::FabModifyMesh::ShrinkWrap, driver, 0.2);
  {
    // The copy is destroyed at the end of this block, before finalize runs, so its result has to
    // live on in what it shares with the original.
    voDMA::FabModifyMesh shared(operation);
    testing::internal::CaptureStdout();
    shared.runAsyncOperation();
    testing::internal::GetCapturedStdout();
  }
  session.transaction([&] { EXPECT_TRUE(operation.finalize()); });
  zeGeom::CompactMesh* wrapped = &model();
  EXPECT_NE(wrapped, open.get());
  EXPECT_TRUE(kerfwork::test::is_closed_manifold(*voDMA::compactMeshToOpenMesh(*wrapped)));
  // Finalizing again stores the same result again.
  session.transaction([&] { EXPECT_TRUE(operation.finalize()); });
  EXPECT_EQ(&model(), wrapped);
}

}  // namespace
