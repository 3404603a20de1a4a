// Where the slices fall: the position rules on plain numbers, and the
// set-up commands on a pipeline whose prepared mesh is a box.

#include "docmodel/alg/slice_positions.h"
#include "docmodel/alg/slice_setup.h"
#include "docmodel/alg/tests/alg_fixture.h"

#include "kerfwork/slicer/lattice.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace algtest {
namespace {

using Depths = std::vector<double>;
using Params = voDMD::FabSliceParams;

// A size mismatch ends this helper at the ASSERT, before the loop could index past the shorter
// list; the calling test goes on, since a fatal assertion returns from its own function alone.
void expectNear(const Depths& got, const Depths& want)
{
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "position " << i;
}

TEST(SlicePositions, EachRuleOnATableOfCases)
{
  constexpr double pi = std::numbers::pi;
  struct Case {
    const char* name;
    Depths got, want;
  };
  // Counts split the range into equal cells and take their centres: 8 / 4 = 2 gives 1, 3, 5, 7,
  // and an offset shifts each. Linear distances round extent / distance and centre the row: 7.2 /
  // 2 = 3.6 becomes 4 positions spanning 6, and half of the remaining 1.2 puts the first at 0.6.
  // For 1 / 2.5 = 0.4 the rounded count is 0. Splines fit as many whole steps as they can: three
  // steps of 3 along 10 leave 1, so four positions start at 0.5. A length of -1 means there is no
  // path.
  const Case cases[] = {
      {"count 4 over [0, 8]", voDMA::linearByCount(0, 8, 4, 0), {1, 3, 5, 7}},
      {"count 4 over [0, 8], offset 0.5", voDMA::linearByCount(0, 8, 4, 0.5), {1.5, 3.5, 5.5, 7.5}},
      {"count 0", voDMA::linearByCount(0, 8, 0, 0), {}},
      {"distance 2 over [0, 7]: an exact half rounds down", voDMA::linearByDistance(0, 7, 2), {1.5, 3.5, 5.5}},
      {"distance 2 over [0, 7.2]", voDMA::linearByDistance(0, 7.2, 2), {0.6, 2.6, 4.6, 6.6}},
      {"distance 2 over [-7.2, 0]", voDMA::linearByDistance(-7.2, 0, 2), {-6.6, -4.6, -2.6, -0.6}},
      {"distance 0: the middle", voDMA::linearByDistance(2, 6, 0), {4}},
      {"distance above twice the extent: none", voDMA::linearByDistance(0, 1, 2.5), {}},
      {"radial count 4", voDMA::radialAngles(4), {0, pi / 2, pi, 3 * pi / 2}},
      {"spline distance 3 along 10", voDMA::splineByDistance(10, 3), {0.5, 3.5, 6.5, 9.5}},
      {"spline distance 0 along 10", voDMA::splineByDistance(10, 0), {5}},
      {"spline count 4 along 10, offset 1", voDMA::splineByCount(10, 4, 1), {2.25, 4.75, 7.25, 9.75}},
      {"spline count without a path", voDMA::splineByCount(-1, 4, 0), {}},
      {"spline distance without a path", voDMA::splineByDistance(-1, 3), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(c.got, c.want);
  }
}

// Fixture for the set-up commands. Tests call settle() first, or assign params themselves, because
// store(), command() and the list accessors go through that pointer.
class SliceSetupTest : public PipelineTest {
public:
  // A settled driver in slicing `mode` whose prepared mesh is the box
  // [x0, x1] x [y0, y1] x [z0, z1] (its eight corners).
  void settle(int mode, zeLinear::Point lo = {0, 0, 0}, zeLinear::Point hi = {4, 5, 20})
  {
    buildDriver();
    ze::Reference<zeGeom::CompactMesh> box(new zeGeom::CompactMesh(8));
    // Bits 0, 1 and 2 of c choose hi or lo for x, y and z, so c = 5 is (hi.x, lo.y, hi.z). The
    // mesh gets no triangles; its vertices alone give the extents.
    for (int c = 0; c < 8; ++c)
      box->getVertices()[c] = zeLinear::PointFlt(zeLinear::Point(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y,
                                                                 c & 4 ? hi.z : lo.z));
    modify(prepared, [&](auto&) { prepared->addSubMesh(box); });
    params = param<Params>();
    modify(params, [&](auto&) { params->setMode(Params::Mode(mode)); });
    // The stages are switched on after the mesh and the mode are in place, so the settling run
    // works on both.
    step([&] {
      driver->enableStages(voDMA::FabPipeline::allStages);
      driver->enable(true);
    });
    // Drops what settling logged, so a test sees just the stages its own commands cause.
    stages.log.clear();
  }

  void store(const Depths& primary, const Depths& secondary)
  {
    // Both lists change in one modification, and the log is cleared afterwards so that storing the
    // starting values leaves no trace in it.
    modify(params, [&](auto& mod) {
      params->primaryDepths.set(primary, &mod);
      params->secondaryDepths.set(secondary, &mod);
    });
    stages.log.clear();
  }

  template <class F>
  void command(F&& fill)
  {
    // For commands that write through a modification the caller holds. fabSliceUniform and
    // fabSliceCreateSpline take the driver without one and run inside step() instead.
    modify(params, [&](voDMA::SliceParamsMod& mod) { fill(mod); });
  }

  const Depths& primary() const { return params->primaryDepths.get(); }
  const Depths& secondary() const { return params->secondaryDepths.get(); }

  RecordingStages stages;
  // Null until settle() or the test sets it.
  Params* params = nullptr;
};

TEST_F(SliceSetupTest, CountGoesToTheLongerExtentAndTheChangeIsUndoableAndRecomputesTheSlices)
{
  settle(Params::Stacked);
  // A starting list unlike the result, so that the undo below has a recognisable state to return
  // to.
  store({1}, {});
  // The height of 20 is the longer extent and gets all 10 slices, in cells of 2. The depth of 5
  // gets 3, in cells of 5/3 with centres at 5/6, 2.5 and 25/6.
  step([&] { voDMA::fabSliceUniform(driver, 10); });
  expectNear(primary(), {1, 3, 5, 7, 9, 11, 13, 15, 17, 19});
  // 5 x 10 / 20 = 2.5 rounds away from zero.
  expectNear(secondary(), {5.0 / 6, 2.5, 25.0 / 6});
  // No "prep" entry: changed slice depths rerun the stages from the slices on and leave the
  // prepared mesh as it is.
  EXPECT_EQ(stages.log, (Log{"slices", "layout", "assembly"}));

  // One undo brings back both lists, so the command has to write them as a single step.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(primary(), Depths{1});
  EXPECT_TRUE(secondary().empty());
}

TEST(SlicePositions, CountsBeyondTheBoundGiveNoListAndAreCountedWithoutOne)
{
  const int bound = kerfwork::slicer::max_slices_per_family;
  // One past the bound yields an empty list, not one cut down to the bound; exactly the bound is
  // still served in full.
  EXPECT_EQ(voDMA::linearByCount(0, 1, bound + 1, 0).size(), 0u);
  EXPECT_EQ(voDMA::radialAngles(bound + 1).size(), 0u);
  EXPECT_EQ(voDMA::linearByDistance(0, 1, 1e-8).size(), 0u);
  EXPECT_EQ(voDMA::splineByDistance(1, 1e-300).size(), 0u);
  EXPECT_EQ(voDMA::linearByCount(0, 1, bound, 0).size(), std::size_t(bound));
  // The count functions apply no bound, which lets a refusal name the real number. Their result is
  // floating point, as 1 / 1e-300 fits no integer type.
  EXPECT_EQ(voDMA::linearCountByDistance(0, 1, 1e-8), 1e8);
  EXPECT_EQ(voDMA::linearCountByDistance(0, 7, 2), 3);
  EXPECT_EQ(voDMA::splineCountByDistance(10, 3), 4);
  EXPECT_EQ(voDMA::splineCountByDistance(-1, 3), 0);
  EXPECT_GT(voDMA::splineCountByDistance(1, 1e-300), 1e299);
}

TEST_F(SliceSetupTest, AListBeyondTheBoundIsRefusedWithItsCountAndStoresNothing)
{
  struct Case {
    int mode;
    // One signature for commands that take a distance or a count; the last argument receives the
    // refusal text.
    std::function<bool(voDMA::FabPipeline*, voDMA::SliceParamsMod&, std::string*)> command;
    const char* refusal;
  };
  // The box is 20 high and 5 deep in inches, which is 508 mm and 127 mm. 20 / 1e-8 gives
  // 2000000000 slices and 5 / 1e-4 gives 50000. The suggested spacing is 508 / 10000 = 0.0508 mm,
  // rounded up to 0.051 so that following it stays within the bound.
  const Case cases[] = {
      {Params::LinearPath,
       [](auto* d, auto& mod, auto* why) { return voDMA::fabSliceUniformPrimaryByDistance(d, mod, 1e-8, why); },
       "too many slices: a spacing of 2.54e-07 mm across 508 mm gives 2000000000 slices, more than the 10000 one "
       "family may have; a spacing of at least 0.051 mm keeps within it"},
      {Params::LinearPath,
       [](auto* d, auto& mod, auto* why) { return voDMA::fabSliceUniformSecondaryByDistance(d, mod, 1e-4, why); },
       "too many slices: a spacing of 0.00254 mm across 127 mm gives 50000 slices"},
      {Params::LinearPath,
       [](auto* d, auto& mod, auto* why) { return voDMA::fabSliceUniformPrimaryByCount(d, mod, 2000000000, why); },
       "too many slices: 2000000000 slices, more than the 10000 one family may have"},
      {Params::RadialPath,
       [](auto* d, auto& mod, auto* why) { return voDMA::fabSliceUniformSecondaryByCount(d, mod, 10001, why); },
       "too many slices: 10001 radial slices, more than the 10000 one family may have"},
  };
  settle(Params::Stacked);
  // The pipeline's lengths are inches (the box is 20 inches high, the
  // spacings inches); the refusal tells them in the document's unit.
  modify(driver->fabParams(), [&](auto& mod) { driver->fabParams()->units.set(zeString::CString("mm"), &mod); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    modify(params, [&](auto&) { params->setMode(Params::Mode(c.mode)); });
    // Stored after the mode change, so both lists are known to hold {9} when the command runs.
    store({9}, {9});
    std::string refusal;
    command([&](auto& mod) { EXPECT_FALSE(c.command(driver, mod, &refusal)); });
    // rfind from position 0 matches at the start alone, so this is a prefix test and a row may
    // leave out the end of a long message.
    EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
    EXPECT_EQ(primary(), Depths{9});
    EXPECT_EQ(secondary(), Depths{9});
  }
  // The count for both lists: refused before either is touched.
  std::string refusal;
  // Cleared so that the empty log below proves the refused command recomputed nothing.
  stages.log.clear();
  step([&] { EXPECT_FALSE(voDMA::fabSliceUniform(driver, 10001, &refusal)); });
  EXPECT_EQ(refusal, "too many slices: 10001 slices, more than the 10000 one family may have");
  EXPECT_EQ(primary(), Depths{9});
  EXPECT_TRUE(stages.log.empty());
  // Within the bound the commands answer true.
  command([&](auto& mod) { EXPECT_TRUE(voDMA::fabSliceUniformPrimaryByDistance(driver, mod, 0.5, &refusal)); });
  // An extent of 20 at a spacing of 0.5 gives 40 positions.
  EXPECT_EQ(primary().size(), 40u);
}

TEST_F(SliceSetupTest, UniformKeepsTheListSizesAndAppliesTheOffset)
{
  settle(Params::Stacked);
  modify(params, [&](auto& mod) { params->sliceOffset.set(0.5, &mod); });
  // Without a count the command reads just the sizes of these lists, 2 and 1; the values are
  // overwritten. Cells of 10 have centres 5 and 15, one cell of 5 has 2.5, and the offset of 0.5
  // is added to both lists.
  store({0, 0}, {7});
  step([&] { voDMA::fabSliceUniform(driver); });
  expectNear(primary(), {5.5, 15.5});
  expectNear(secondary(), {3});
}

TEST_F(SliceSetupTest, EachModeFillsTheSecondaryListByItsOwnRule)
{
  constexpr double pi = std::numbers::pi;
  struct Case {
    int mode;
    Depths byCount2, byDistance2_5;
  };
  // Along the depth of 5, two slices fall at 1.25 and 3.75, by count or by a distance of 2.5. A
  // distance gives no secondary slices in the stacked and radial modes, radial counts give angles,
  // and the spline row is empty because no spline points are stored.
  const Case cases[] = {
      {Params::Stacked, {1.25, 3.75}, {}},
      {Params::LinearPath, {1.25, 3.75}, {1.25, 3.75}},
      {Params::SplinePath, {}, {}},
      {Params::RadialPath, {0, pi}, {}},
  };
  settle(Params::Stacked);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    modify(params, [&](auto&) { params->setMode(Params::Mode(c.mode)); });
    // The marker 9 tells a list that was emptied from one that was never written, and at the end
    // shows that the primary list is not touched.
    store({9}, {9});
    command([&](auto& mod) { voDMA::fabSliceUniformSecondaryByCount(driver, mod, 2); });
    expectNear(secondary(), c.byCount2);
    store({9}, {9});
    command([&](auto& mod) { voDMA::fabSliceUniformSecondaryByDistance(driver, mod, 2.5); });
    expectNear(secondary(), c.byDistance2_5);
    EXPECT_EQ(primary(), Depths{9});
  }
}

TEST_F(SliceSetupTest, SplineModePlacesTheSecondaryListAtArcLengthsAlongTheStoredPath)
{
  settle(Params::SplinePath);
  // Four evenly spaced points on a straight line make a path of length 10, so the expected arc
  // lengths can be worked out by hand.
  modify(params, [&](auto& mod) {
    params->splinePoints.set({{0, 1}, {10.0 / 3, 1}, {20.0 / 3, 1}, {10, 1}}, &mod);
    params->sliceOffset.set(0.25, &mod);
  });
  command([&](auto& mod) { voDMA::fabSliceUniformSecondaryByCount(driver, mod, 4); });
  const Depths byCount = secondary();
  ASSERT_EQ(byCount.size(), 4u);
  // Cells of 2.5 have centres from 1.25, and the offset adds 0.25. The tolerance is wider here
  // because the arc length is computed numerically.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(byCount[i], 0.25 + 1.25 + 2.5 * i, 0.001);
  command([&](auto& mod) { voDMA::fabSliceUniformSecondaryByDistance(driver, mod, 3); });
  const Depths byDistance = secondary();
  ASSERT_EQ(byDistance.size(), 4u);
  // Spacing by distance does not add the stored offset: the first position is 0.5, not 0.75.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(byDistance[i], 0.5 + 3.0 * i, 0.001);
}

TEST_F(SliceSetupTest, AModelOnTheNegativeSideGetsItsTrueExtent)
{
  // All coordinates are negative, so a maximum that started from zero would stretch the height
  // from [-10, -4] to [-10, 0] and move each position.
  settle(Params::Stacked, {-3, -9, -10}, {-1, -4, -4});
  command([&](auto& mod) {
    voDMA::fabSliceUniformPrimaryByCount(driver, mod, 3);
    voDMA::fabSliceUniformSecondaryByDistance(driver, mod, 1);
  });
  expectNear(primary(), {-9, -7, -5});
  EXPECT_TRUE(secondary().empty());
  // A height of 6 at distance 2 gives 3 positions spanning 4; half of the remaining 2 puts the
  // first at -9, the same list as by count.
  command([&](auto& mod) { voDMA::fabSliceUniformPrimaryByDistance(driver, mod, 2); });
  expectNear(primary(), {-9, -7, -5});
}

TEST_F(SliceSetupTest, AnEmptyPreparedMeshLeavesTheListsAlone)
{
  // settle() is skipped so that the prepared mesh gets no box, which is why params is assigned by
  // hand.
  buildDriver();
  params = param<Params>();
  store({1, 2}, {3});
  step([&] { voDMA::fabSliceUniform(driver, 4); });
  step([&] { voDMA::fabSliceCreateSpline(driver); });
  EXPECT_EQ(primary(), (Depths{1, 2}));
  EXPECT_EQ(secondary(), Depths{3});
  EXPECT_TRUE(params->splinePoints.get().empty());
}

TEST_F(SliceSetupTest, TheDefaultSplineSpansTheProjectedBoxWithItsInnerPointsPushedAside)
{
  settle(Params::SplinePath, {0, 0, 1}, {4, 2, 3});
  // Points are relative to the frame's origin, on its x and y axes: the
  // frame moved by (1, 1, 5) moves them by (-1, -1).
  for (const zeLinear::Vector& move : {zeLinear::Vector(0, 0, 0), zeLinear::Vector(1, 1, 5)}) {
    SCOPED_TRACE(move.x);
    zeLinear::AffineMatrix frame;
    frame.setTranslation(move);
    modify(params, [&](auto& mod) { params->frame.set(frame, &mod); });
    step([&] { voDMA::fabSliceCreateSpline(driver); });
    // The diagonal of the projected box runs along (4, 2), and n is the unit vector perpendicular
    // to it. The inner points sit at a quarter and three quarters of the diagonal, pushed 0.2 to
    // opposite sides.
    const zeLinear::Vector2 n = zeLinear::Vector2(-2, 4) / std::sqrt(20.0), shift(move.x, move.y);
    const std::vector<zeLinear::Point2> want{zeLinear::Point2(0, 0) - shift,
                                             zeLinear::Point2(1, 0.5) + 0.2 * n - shift,
                                             zeLinear::Point2(3, 1.5) - 0.2 * n - shift, zeLinear::Point2(4, 2) - shift};
    const auto& got = params->splinePoints.get();
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(zeLinear::equivalent(got[i], want[i], 1e-6)) << i;
  }
  // The steps come off in reverse: the second spline, then the second frame, which leaves the
  // first spline's four points. The third undo removes that spline as well.
  ASSERT_TRUE(session.undo());
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(params->splinePoints.get().size(), 4u);
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(params->splinePoints.get().empty());
}

}  // namespace
}  // namespace algtest
