// A pipeline read back from a file comes back to life: older documents get
// their panels, the driver recomputes once from the stored slice depths, and
// the module subscribes to restored documents once per broadcaster.

#include "corekit/broadcaster.h"
#include "docmodel/alg/document_services.h"
#include "docmodel/alg/startup.h"
#include "docmodel/alg/tests/alg_fixture.h"
#include "docmodel/core/document_file.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/transform.h"
#include "testing/document_test_support.h"
#include "testing/temp_folder.h"
#include "testing/test_model.h"

#include <typeinfo>

namespace algtest {
namespace {

constexpr const char* olderPipelineClass = "test.olderPipeline";

class RestoreTest : public PipelineTest {
public:
  RestoreTest()
  {
    using F = voDMD::Class::AttrFactory;
    session.classRegistry().add(std::make_unique<dmtest::TestClass>(
        olderPipelineClass,
        std::vector<F>{&voDMD::FabPipeline::create, &voDMD::FabPrepParams::create, &voDMD::FabSliceParams::create}));
  }

  void setSliceParams(voDMD::FabSliceParams::Mode mode, std::vector<double> depths)
  {
    auto* s = param<voDMD::FabSliceParams>();
    modify(s, [&](auto& mod) {
      s->setMode(mode);
      s->primaryDepths.set(depths, &mod);
    });
  }

  // Saves the document and opens it again; data and driver then belong to
  // the restored document.
  void reopen()
  {
    const zeString::IString file(path.c_str());
    ASSERT_TRUE(voDMD::save(doc(), pftest::savingHeader(), file));
    ASSERT_TRUE(session.openDocument(file));
    data = voDMA::firstDocumentAttribute<voDMD::FabPipeline>(doc());
    driver = data ? dynamic_cast<voDMA::FabPipeline*>(data->algorithm()) : nullptr;
  }

  RecordingStages stages;
  const quillon::test::TempFolder folder;
  const std::string path = (folder / "restored.qdoc").string();
};

TEST_F(RestoreTest, AnOlderPipelineGetsItsPanelsAndRecomputesFromTheStoredDepths)
{
  build(1, olderPipelineClass, /*withPanels=*/false);
  setSliceParams(voDMD::FabSliceParams::Stacked, {3.0, 4.0});
  const std::size_t objects = doc().getObjects().size();
  stages.log.clear();
  reopen();
  ASSERT_NE(driver, nullptr);

  voDMD::Object* pipelineObject = data->owner();
  ASSERT_EQ(pipelineObject->getAttributes().size(), 5u);
  voDMD::FabPanels* restoredPanels = data->panels();
  ASSERT_NE(restoredPanels, nullptr);
  EXPECT_TRUE(doc().contains(restoredPanels->owner()));
  EXPECT_EQ(doc().getObjects().size(), objects + 1);
  EXPECT_EQ(restoredPanels->getParams(), pipelineObject->findAttribute<voDMD::FabPanelParams>());
  EXPECT_NE(pipelineObject->findAttribute<voDMD::FabParams>(), nullptr);

  // Uniform slicing was off for the one chain: the stored depths are used.
  EXPECT_EQ(stages.log, (Log{"prep", "slices", "layout"}));
  EXPECT_EQ(param<voDMD::FabSliceParams>()->primaryDepths.get(), (std::vector<double>{3.0, 4.0}));
  EXPECT_TRUE(driver->isEnabled());
  EXPECT_TRUE(driver->isUniformSlicing());
  EXPECT_EQ(driver->getCurrentStages(), 7);
  EXPECT_EQ(driver->getDirtyStages(), 8);
  // The recomputation is part of the restore, not a step to undo.
  EXPECT_FALSE(session.canUndo());
}

TEST_F(RestoreTest, WithoutAChosenTechniqueTheConstructionStageIsDisabled)
{
  build(1);
  stages.log.clear();
  reopen();
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(driver->getCurrentStages(), 1 | 4);
  EXPECT_EQ(stages.log, (Log{"prep"}));
  EXPECT_EQ(driver->getDirtyStages(), 2 | 4 | 8);
}

TEST_F(RestoreTest, APipelineObjectThatHasTheNewerAttributesKeepsOneSetOfThem)
{
  build(1, voDMD::fabClassNames::pipeline, /*withPanels=*/false);
  setSliceParams(voDMD::FabSliceParams::Stacked, {1.5});
  reopen();
  ASSERT_NE(data->panels(), nullptr);
  EXPECT_EQ(data->owner()->getAttributes().size(), 5u);
}

// A millimetre document written before the pipeline kept its lengths in
// inches reads as it did: its model's placement and its slicing positions
// come into inches once, as it is restored; radial angles stay angles.
TEST_F(RestoreTest, AnEarlierMillimetreDocumentKeepsItsModelAndItsSlicePositions)
{
  for (const auto mode : {voDMD::FabSliceParams::LinearPath, voDMD::FabSliceParams::RadialPath}) {
    SCOPED_TRACE(mode);
    session.newDocument();
    build(1);
    auto* general = param<voDMD::FabParams>();
    auto* s = param<voDMD::FabSliceParams>();
    modify(general, [&](auto& mod) {
      general->units.set("mm", &mod);
      general->stockDepth.set(3, &mod);
      general->lengthsInInches.set(false, &mod);
    });
    modify(s, [&](auto& mod) {
      s->setMode(mode);
      s->primaryDepths.set({25.4, 50.8}, &mod);
      s->secondaryDepths.set({0.5, 3.0}, &mod);
      s->sliceDepth.set(6.35, &mod);
      s->sliceOffset.set(2.54, &mod);
      s->splinePoints.set({{25.4, 2.54}}, &mod);
      zeLinear::AffineMatrix frame(1.0);
      frame.setTranslation(zeLinear::Vector(0, 0, 25.4));
      s->frame.set(frame, &mod);
    });
    for (int opening = 0; opening < 2; ++opening) {  // once converted, never again
      reopen();
      general = param<voDMD::FabParams>();
      s = param<voDMD::FabSliceParams>();
      EXPECT_TRUE(general->lengthsInInches.get());
      EXPECT_EQ(general->stockDepth.get(), 3);  // the general parameters keep their unit
      const std::vector<double> primary = s->primaryDepths.get(), secondary = s->secondaryDepths.get();
      ASSERT_EQ(primary.size(), 2u);
      EXPECT_NEAR(primary[0], 1, 1e-12);
      EXPECT_NEAR(primary[1], 2, 1e-12);
      const double k = mode == voDMD::FabSliceParams::RadialPath ? 1 : 1 / 25.4;
      ASSERT_EQ(secondary.size(), 2u);
      EXPECT_NEAR(secondary[1], 3 * k, 1e-12);
      EXPECT_NEAR(s->sliceDepth.get(), 0.25, 1e-12);
      EXPECT_NEAR(s->sliceOffset.get(), 0.1, 1e-12);
      ASSERT_EQ(s->splinePoints.get().size(), 1u);
      EXPECT_NEAR(s->splinePoints.get()[0].x, 1, 1e-12);
      EXPECT_NEAR(s->splinePoints.get()[0].y, 0.1, 1e-12);
      EXPECT_NEAR(s->frame.get().getTranslation().z, 1, 1e-12);
      const auto* placement = data->originalMesh()->owner()->findAttribute<voDMD::Transform>();
      ASSERT_NE(placement, nullptr);
      const zeLinear::Point corner = zeLinear::Point(25.4, 50.8, 0) * placement->getObjToWorld();
      EXPECT_NEAR(corner.x, 1, 1e-12);
      EXPECT_NEAR(corner.y, 2, 1e-12);
    }
  }
}

TEST_F(RestoreTest, ADocumentWithoutAPipelineIsLeftAlone)
{
  session.transaction(
      [&] { doc().addObject(session.classRegistry().find(voDMD::classNames::mesh)->create()); });
  const std::size_t objects = doc().getObjects().size();
  reopen();
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(doc().getObjects().size(), objects);
  EXPECT_TRUE(stages.log.empty());
}

std::size_t restoredHandlers(voSupport::Broadcaster& broadcaster)
{
  const auto* signals = broadcaster.signalsOf(typeid(voDMD::DocumentRestoredMsg));
  if (!signals) return 0;
  std::size_t count = 0;
  for (const auto& sig : *signals)
    count += static_cast<voSupport::Broadcaster::Sig<voDMD::DocumentRestoredMsg>&>(*sig).signal.numConnections();
  return count;
}

TEST(AlgorithmStartUp, SubscribesOncePerBroadcaster)
{
  for (int round = 0; round < 2; ++round) {
    // The session starts the module with its broadcaster.
    voQUI::Session session;
    EXPECT_EQ(restoredHandlers(session.broadcaster()), 1u) << "round " << round;
    voDMA::initialize();
    voDMA::initialize();
    EXPECT_EQ(restoredHandlers(session.broadcaster()), 1u) << "round " << round;
  }
}

}  // namespace
}  // namespace algtest
