// The recompute driver's schedule: which stages run, in which order, inside
// which send, for every kind of change, with recording stages in place of
// the engine's.

#include "docmodel/alg/tests/alg_fixture.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_layout.h"
#include "kerfwork/layout/layout_info.h"

#include <cmath>
#include <string>

namespace algtest {
namespace {

using Driver = voDMA::FabPipeline;

// Checks the recompute driver by making one change at a time and comparing the names of the stages
// that ran, and the dirty bits left over, with the expected schedule. Stages are bits: 1 prepares
// the mesh and its depths, 2 constructs slices or panels, 4 lays them out and 8 assembles. A test
// first builds a driver, often through the helper that also runs everything once, then changes a
// parameter, mesh or switch inside a transaction. The recording stages replace the real ones and
// keep the log the assertions read. The last tests cover undo, unit factors and the sheet and
// print mode queries.
class DriverTest : public PipelineTest {
public:
  // A driver of `mode` with every stage enabled and computed once.
  void settled(int mode = 1)
  {
    // Stage 8 is off in a new driver, so all stages are switched on before the driver is enabled;
    // the whole chain then runs within this one step and leaves no dirty bit.
    buildDriver(mode);
    step([&] {
      driver->enableStages(Driver::allStages);
      driver->enable(true);
    });
    // A failing ASSERT returns from this helper only, so the calling test would still go on.
    ASSERT_EQ(driver->getDirtyStages(), 0);
    // The initial run is dropped from both records, so a test sees just the stages its own change
    // causes.
    stages.log.clear();
    stages.dirtyAtStart.clear();
  }

  void changePrepParameter()
  {
    // The new value is derived from the current one, so repeated calls store a different number
    // each time.
    auto* prep = param<voDMD::FabPrepParams>();
    modify(prep, [&](auto& mod) { prep->decimationTarget.set(prep->decimationTarget.get() + 1, &mod); });
  }
  void changeSliceParameter()
  {
    auto* s = param<voDMD::FabSliceParams>();
    modify(s, [&](auto& mod) { s->sliceOffset.set(s->sliceOffset.get() + 0.5, &mod); });
  }
  void moveObject(voDMD::Object* object)
  {
    auto* transform = object->findAttribute<voDMD::MeshTransform>();
    zeLinear::AffineMatrix shift;
    shift.setTranslation({1, 0, 0});
    modify(transform, [&](auto&) { transform->assign(shift); });
  }
  void sendPrepared(bool geometry)
  {
    // The geometry flag must be set before the send, because the tests tell the two kinds of
    // change apart by it: without geometry a prepared mesh marks nothing.
    session.transaction([&] {
      voDMD::TypedMod<voDMD::Mesh> mod(prepared);
      mod.setGeometry(geometry);
      mod.send();
    });
  }
  void sendSlices()
  {
    // The edit is empty on purpose: the notification alone makes the driver mark stages 4 and 8.
    modify(slices, [](auto&) {});
  }

  RecordingStages stages;
};

TEST_F(DriverTest, ANewDriverIsDisabledWithStagesOneTwoFourEnabledAndAllDirty)
{
  buildDriver();
  EXPECT_FALSE(driver->isEnabled());
  EXPECT_TRUE(driver->isUniformSlicing());
  // 7 is 1 | 2 | 4, so the assembly is not enabled yet, while 15 below has the bits of all four
  // stages.
  EXPECT_EQ(driver->getCurrentStages(), 7);
  EXPECT_EQ(driver->getDirtyStages(), 15);
  EXPECT_EQ(data->algorithm(), driver);
  Driver* again = nullptr;
  // Acquiring for data that already has a driver hands back that driver and runs no stage.
  step([&] { again = Driver::acquire(data); });
  EXPECT_EQ(again, driver);
  EXPECT_TRUE(stages.log.empty());
}

TEST_F(DriverTest, EnablingRunsTheInitialStagesInOrderAndTheAssemblyOnlyOnceEnabled)
{
  buildDriver();
  step([&] { driver->enable(true); });
  // Bit 8 survives this run because its stage is disabled. The dirty values start at 15: prep and
  // depths share stage 1 and both see 14, slices see 12 and the layout sees 8.
  EXPECT_EQ(stages.log, (Log{"prep", "depths", "slices", "layout"}));
  EXPECT_EQ(driver->getDirtyStages(), 8);
  // Each stage's bit was already clear when it started.
  EXPECT_EQ(stages.dirtyAtStart, (std::vector<int>{14, 14, 12, 8}));
  stages.log.clear();
  // On an enabled driver, switching on a dirty stage whose predecessor is clean runs it at once,
  // with no separate update.
  step([&] { driver->enableStages(8); });
  EXPECT_EQ(stages.log, (Log{"assembly"}));
  EXPECT_EQ(driver->getDirtyStages(), 0);
}

TEST_F(DriverTest, OnePreparationChangeRunsTheWholeChainInsideItsOwnSend)
{
  settled();
  auto* prep = param<voDMD::FabPrepParams>();
  Log seenWhenSendReturned;
  session.transaction([&] {
    voDMD::TypedMod<voDMD::FabPrepParams> mod(prep);
    prep->decimationTarget.set(500, &mod);
    mod.send();
    // The log is copied before the transaction closes. Its equality with the final log afterwards
    // shows that the chain ran nested in the send and that closing added no second run.
    seenWhenSendReturned = stages.log;
  });
  EXPECT_EQ(seenWhenSendReturned, (Log{"prep", "depths", "slices", "layout", "assembly"}));
  EXPECT_EQ(stages.log, seenWhenSendReturned);
  EXPECT_EQ(driver->getDirtyStages(), 0);
}

TEST_F(DriverTest, InSplinePathModeTheSplineIsMadeBeforeTheDepths)
{
  settled();
  auto* s = param<voDMD::FabSliceParams>();
  modify(s, [&](auto&) { s->setMode(voDMD::FabSliceParams::SplinePath); });
  // The mode change is itself a slice parameter change, so whatever it ran is removed before the
  // change under test.
  stages.log.clear();
  changePrepParameter();
  EXPECT_EQ(stages.log, (Log{"prep", "spline", "depths", "slices", "layout", "assembly"}));
}

TEST_F(DriverTest, CanRunStageNeedsTheStageEnabledAndDirtyAndItsPredecessorEnabledAndClean)
{
  // With silent stages no notification carries the chain on, so each step advances by one stage
  // and the states in between can be examined.
  voDMA::ScopedFabStages silent{voDMA::FabStageFunctions{}};  // stages that send nothing
  buildDriver();
  struct Case {
    int stage, predecessor;
    bool expected;
  };
  // A predecessor of 0 means that none is required. The answer depends on the stage bits and not
  // on the driver's own switch: stage 1 may run in the new state although the driver is still
  // disabled.
  const auto check = [&](const char* state, std::initializer_list<Case> cases) {
    for (const Case& c : cases)
      EXPECT_EQ(driver->canRunStage(c.stage, c.predecessor), c.expected)
          << state << ": stage " << c.stage << " after " << c.predecessor;
  };
  // enabled 7, dirty 15
  check("new", {{1, 0, true}, {2, 1, false}, {4, 2, false}, {8, 2, false}});
  step([&] { driver->enable(true); });  // runs stage 1 only: nothing is sent
  ASSERT_EQ(driver->getDirtyStages(), 14);
  check("after 1", {{1, 0, false}, {2, 1, true}, {4, 2, false}, {2, 0, true}});
  // Stage 1 is clean at this point, but a disabled predecessor blocks stage 2 just as a dirty one
  // does.
  step([&] { driver->disableStages(1); });
  check("1 disabled", {{2, 1, false}, {1, 0, false}});
  step([&] { driver->enableStages(1); });  // enabled: runs stage 2
  ASSERT_EQ(driver->getDirtyStages(), 12);
  step([&] { driver->enable(false); });
  step([&] { driver->enableStages(8); });  // disabled: only the bits change
  EXPECT_EQ(driver->getCurrentStages(), 15);
  EXPECT_EQ(driver->getDirtyStages(), 12);
  // Enabled is 15 and dirty is 12 here. Stage 8 cannot follow 4, which is still dirty, and stage 2
  // is refused because it is already clean. The argument may also be a mask: 12 asks for 4 and 8
  // together, and both are enabled and dirty.
  check("after 2", {{4, 2, true}, {8, 2, true}, {8, 4, false}, {12, 2, true}, {2, 1, false}});
}

TEST_F(DriverTest, ADisabledConstructionStageBlocksItsSuccessors)
{
  settled();
  step([&] { driver->disableStages(2); });
  changeSliceParameter();
  sendSlices();
  EXPECT_TRUE(stages.log.empty());
  // The parameter change marks 2 and the sent slices mark 4 and 8. Stages 4 and 8 are enabled but
  // wait for 2, which is dirty and may not run.
  EXPECT_EQ(driver->getDirtyStages(), 2 | 4 | 8);
  EXPECT_EQ(driver->getCurrentStages(), 1 | 4 | 8);
}

TEST_F(DriverTest, TheAssemblyFollowsTheConstructionNotTheLayout)
{
  settled();
  step([&] { driver->disableStages(4); });
  sendSlices();
  // The slices mark 4 and 8. The assembly's predecessor is stage 2, which is clean, so it runs
  // even though the disabled layout stays dirty.
  EXPECT_EQ(stages.log, (Log{"assembly"}));
  EXPECT_EQ(driver->getDirtyStages(), 4);
}

TEST_F(DriverTest, ADisabledDriverMarksButRunsNothing)
{
  settled();
  step([&] { driver->enable(false); });
  changeSliceParameter();
  step([&] { driver->update(); });
  EXPECT_TRUE(stages.log.empty());
  // Just bit 2 is set, since the later bits are marked when new slices are sent. That happens once
  // the driver is enabled again, which is why layout and assembly still appear in the log below.
  EXPECT_EQ(driver->getDirtyStages(), 2);
  step([&] { driver->enable(true); });
  EXPECT_EQ(stages.log, (Log{"slices", "layout", "assembly"}));
}

TEST_F(DriverTest, EachKindOfChangeMarksItsStages)
{
  settled();
  // A disabled driver keeps its marks instead of working them off, so the bits of each change can
  // be read.
  step([&] { driver->enable(false); });
  struct Case {
    const char* change;
    std::function<void()> make;
    int marked;
  };
  // The expected value holds the directly marked bits, not the stages that would follow. Moving
  // the model marks preparation, while moving the prepared mesh marks nothing. Slices mark layout
  // and assembly (12), but panels mark the layout alone.
  const std::vector<Case> cases{
      {"preparation parameter", [&] { changePrepParameter(); }, 1},
      {"slice parameter", [&] { changeSliceParameter(); }, 2},
      {"panel parameter",
       [&] {
         auto* p = param<voDMD::FabPanelParams>();
         modify(p, [&](auto& mod) { p->holeRadius.set(p->holeRadius.get() + 0.25, &mod); });
       },
       2},
      {"general parameter",
       [&] {
         auto* g = param<voDMD::FabParams>();
         modify(g, [&](auto& mod) { g->kerf.set(g->kerf.get() + 0.01, &mod); });
       },
       2},
      {"pipeline data", [&] { modify(data, [&](auto& mod) { data->kerfUnits().set(0, &mod); }); }, 0},
      {"model transform", [&] { moveObject(model->owner()); }, 1},
      {"prepared mesh without geometry", [&] { sendPrepared(false); }, 0},
      {"prepared mesh transform", [&] { moveObject(prepared->owner()); }, 0},
      {"slices", [&] { sendSlices(); }, 4 | 8},
      {"slices layout", [&] { modify(slices->owner()->findAttribute<voDMD::FabLayout>(), [](auto&) {}); }, 0},
      {"panels", [&] { modify(panels, [](auto&) {}); }, 4},
  };
  for (const Case& c : cases) {
    step([&] {
      driver->enable(true);  // everything clean again
      driver->enable(false);
    });
    // A bit left from the previous case would be taken for a mark of this one, so the clean start
    // is required.
    ASSERT_EQ(driver->getDirtyStages(), 0) << c.change;
    stages.log.clear();
    c.make();
    EXPECT_EQ(driver->getDirtyStages(), c.marked) << c.change;
    EXPECT_TRUE(stages.log.empty()) << c.change;
  }
}

TEST_F(DriverTest, ANewPreparedMeshMarksConstructionDirectlyOnlyWithUniformSlicingOff)
{
  settled();
  auto* s = param<voDMD::FabSliceParams>();
  // This is a copy, so the comparisons below are against the depths as they were before the new
  // mesh.
  const std::vector<double> stored = s->primaryDepths.get();
  driver->enableUniformSlicing(false);
  step([&] { driver->enable(false); });
  sendPrepared(true);
  EXPECT_EQ(driver->getDirtyStages(), 2);
  EXPECT_TRUE(stages.log.empty());
  EXPECT_EQ(s->primaryDepths.get(), stored);
  step([&] { driver->enable(true); });
  // Neither prep nor depths is in the log: with uniform slicing off, the new mesh leads straight
  // to construction and the stored depths are kept.
  EXPECT_EQ(stages.log, (Log{"slices", "layout", "assembly"}));
  EXPECT_EQ(s->primaryDepths.get(), stored);
}

TEST_F(DriverTest, WithoutATechniqueOnlyThePreparedMeshIsComputed)
{
  buildDriver(0);
  step([&] {
    driver->enableStages(8);
    driver->enable(true);
  });
  EXPECT_EQ(stages.log, (Log{"prep", "depths"}));
  // Stage 2 was only marked clean and sent nothing; 4 and 8 wait for their turn.
  EXPECT_EQ(driver->getDirtyStages(), 4 | 8);
  // No send follows the empty stage 2, so it takes an explicit update to move on. The dirty bits
  // go from 15 to 12 in the first step and to 0 here, without any stage being called.
  step([&] { driver->update(); });
  EXPECT_EQ(stages.log, (Log{"prep", "depths"}));
  EXPECT_EQ(driver->getDirtyStages(), 0);
}

TEST_F(DriverTest, InPanelsModeTheStagesArePanelsAndPanelLayout)
{
  settled(2);
  changePrepParameter();
  // There is no assembly entry in this mode, although settled() enabled stage 8.
  EXPECT_EQ(stages.log, (Log{"prep", "depths", "panels", "panelLayout"}));
  stages.log.clear();
  // A change of the slices still marks 4 and 8: the panel layout is redone
  // and 8 is cleared without computing anything.
  sendSlices();
  EXPECT_EQ(stages.log, (Log{"panelLayout"}));
  EXPECT_EQ(driver->getDirtyStages(), 0);
}

TEST_F(DriverTest, AStageMissingAPartStaysDirtyHoldsBackTheRestAndNamesThePartOnce)
{
  struct Case {
    int mode;
    const char* dropped;
    Log log;
    int dirty;
    const char* error;
  };
  const Case cases[] = {
      {1, "slices", {"prep", "depths"}, 2 | 4 | 8, "the document holds no slices, so the slices cannot be computed"},
      {2, "panels", {"prep", "depths"}, 2 | 4 | 8, "the document holds no panels, so the panels cannot be computed"},
      {1, "prepared mesh", {}, 1 | 2 | 4 | 8,
       "the document holds no prepared mesh, so the prepared mesh cannot be computed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    // Each case needs a fresh document, because the dropped part and the recorded error would
    // otherwise carry over into the next.
    session.newDocument();
    stages.log.clear();
    buildDriver(c.mode);
    modify(data, [&](auto&) {
      // Comparing through std::string compares the text; two char pointers would be compared by
      // address.
      if (c.dropped == std::string("slices")) data->setSlices(nullptr);
      if (c.dropped == std::string("panels")) data->setPanels(nullptr);
      if (c.dropped == std::string("prepared mesh")) data->setPreppedMesh(nullptr);
    });
    step([&] {
      driver->enableStages(Driver::allStages);
      driver->enable(true);
    });
    // Asked again, by a change and by an update of its own.
    changeSliceParameter();
    step([&] { driver->update(); });
    EXPECT_EQ(stages.log, c.log);
    EXPECT_EQ(driver->getDirtyStages(), c.dirty);
    EXPECT_EQ(driver->getCurrentStages(), Driver::allStages);
    // Enabling, the parameter change and the update each met the missing part, yet one error is
    // recorded. The assertion also guards the access to error 0 below.
    ASSERT_EQ(data->getNumErrors(), 1);
    EXPECT_EQ(data->getError(0)->message(), std::string("document error: ") + c.error);
  }
}

TEST_F(DriverTest, UndoAndRedoRestoreTheSwitchesAndDirtyStagesButNotUniformSlicing)
{
  buildDriver();
  step([&] { driver->enable(true); });
  step([&] {
    driver->disableStages(2);
    driver->enableUniformSlicing(false);
  });
  changeSliceParameter();
  // Stage 2 was disabled in the step before, so the change leaves its bit set beside the 8 that
  // was never run.
  EXPECT_EQ(driver->getDirtyStages(), 8 | 2);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(driver->getDirtyStages(), 8);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(driver->getCurrentStages(), 7);
  EXPECT_TRUE(driver->isEnabled());
  // The second undo takes back the whole step, so stage 2 is enabled again, but the uniform
  // slicing flag set in that same step stays off.
  EXPECT_FALSE(driver->isUniformSlicing());
  ASSERT_TRUE(session.undo());
  EXPECT_FALSE(driver->isEnabled());
  EXPECT_EQ(driver->getCurrentStages(), 7);
  EXPECT_EQ(driver->getDirtyStages(), 15);
  ASSERT_TRUE(session.redo());
  ASSERT_TRUE(session.redo());
  EXPECT_TRUE(driver->isEnabled());
  // 5 is 7 without the disabled stage 2. The slice parameter change is not redone, so the dirty
  // value is 8 and not 10.
  EXPECT_EQ(driver->getCurrentStages(), 5);
  EXPECT_EQ(driver->getDirtyStages(), 8);
  EXPECT_FALSE(driver->isUniformSlicing());
  // Undoing the driver's creation takes it out of the data.
  ASSERT_TRUE(session.undo());
  ASSERT_TRUE(session.undo());
  ASSERT_TRUE(session.undo());
  // The first two undos take back the switches and the enabling, the third the creation.
  EXPECT_EQ(data->algorithm(), nullptr);
}

// The unit setting of pair i and the pair's two factors.
voDMD::Value<int>& unitOf(voDMD::FabPipeline& data, int i)
{
  // A reference is returned so that the caller can set the unit in the data. The indices must keep
  // the same order as in factorsOf, and any index other than 0 to 3 means the joint pair.
  switch (i) {
  case 0: return data.modelUnits();
  case 1: return data.stockUnits();
  case 2: return data.kerfUnits();
  case 3: return data.toolDiameterUnits();
  default: return data.jointUnits();
  }
}

std::pair<double, double> factorsOf(const Driver& d, int i)
{
  // The first factor converts to the display unit, the second back from it.
  switch (i) {
  case 0: return {d.toModelDisplayUnit(), d.fromModelDisplayUnit()};
  case 1: return {d.toStockDisplayUnit(), d.fromStockDisplayUnit()};
  case 2: return {d.toKerfDisplayUnit(), d.fromKerfDisplayUnit()};
  case 3: return {d.toToolDiameterDisplayUnit(), d.fromToolDiameterDisplayUnit()};
  default: return {d.toJointDisplayUnit(), d.fromJointDisplayUnit()};
  }
}

TEST_F(DriverTest, DisplayFactorsOfTheFivePairs)
{
  buildDriver();
  EXPECT_EQ(Driver::internalUnits(), voSupport::Units::Inches);
  for (int i = 0; i < 5; ++i) {
    // The units start as inches, which are also the internal units, so both factors are 1. With
    // millimeters, one inch becomes 25.4 and the way back is 1 / 25.4.
    EXPECT_EQ(factorsOf(*driver, i), std::make_pair(1.0, 1.0)) << "pair " << i;
    step([&] { unitOf(*data, i).set(int(voSupport::Units::Millimeters)); });
    const auto [to, from] = factorsOf(*driver, i);
    EXPECT_DOUBLE_EQ(to, 25.4) << "pair " << i;
    EXPECT_DOUBLE_EQ(from, 1 / 25.4) << "pair " << i;
    // A unit number from a damaged file has no factor.
    step([&] { unitOf(*data, i).set(42); });
    // NaN compares unequal even to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(factorsOf(*driver, i).first)) << "pair " << i;
    EXPECT_TRUE(std::isnan(factorsOf(*driver, i).second)) << "pair " << i;
  }
}

TEST_F(DriverTest, SheetsAndPrintableModes)
{
  buildDriver();
  EXPECT_FALSE(voDMA::hasSheets(driver));
  auto* layout = driver->layout();
  ASSERT_EQ(layout, slices->owner()->findAttribute<voDMD::FabLayout>());
  modify(layout, [&](auto&) {
    // One sheet without any parts is enough to count as having sheets.
    std::vector<std::vector<kerfwork::LayoutInfo>> sheets(1);
    layout->reset(sheets);
  });
  EXPECT_TRUE(voDMA::hasSheets(driver));

  auto* s = param<voDMD::FabSliceParams>();
  auto* p = param<voDMD::FabPanelParams>();
  struct Case {
    int sliceMode, panelMode;
    bool printable;
  };
  // Of these pairs just 0/6 is not printable: slice mode 1 makes up for panel mode 6, and panel
  // mode 0 for slice mode 0.
  for (const Case& c : {Case{0, 6, false}, Case{1, 6, true}, Case{0, 0, true}, Case{3, 2, true}}) {
    modify(s, [&](auto&) { s->setMode(voDMD::FabSliceParams::Mode(c.sliceMode)); });
    modify(p, [&](auto&) { p->setMode(voDMD::FabPanelParams::Mode(c.panelMode)); });
    EXPECT_EQ(voDMA::isPrintableMode(driver), c.printable) << c.sliceMode << "/" << c.panelMode;
  }
}

}  // namespace
}  // namespace algtest
