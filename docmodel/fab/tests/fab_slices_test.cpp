// The slices attribute: generators and their slices, components, slice
// geometry, debug lines, undo; and the slices bounding box.

#include "corekit/debug.h"
#include "docmodel/fab/tests/fab_fixture.h"
#include "kerfwork/slicer/slice.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "testing/captured_channel.h"

#include <cmath>

namespace fabtest {
namespace {

using kerfwork::vec_t;
using Slices = voDMD::FabSlices;
using Meshes = voDMD::FabPartTessellation::Meshes;

// Checks how the slices attribute turns a slicing result into generators, components, geometry and
// a bounding box, and that undo restores all of it. A test stores a mode and depth lists with
// setUp, then imitates a slicing run: reset() takes over the slices and parts, and each slice then
// gets its tessellations. Generators stand for the depths that were asked for and slices for what
// the run produced, so a generator may have no slice. The two are numbered separately, and many
// checks depend on that difference.
std::shared_ptr<kerfwork::part_t> squarePart(double size = 1)
{
  auto part = std::make_shared<kerfwork::part_t>(1.0, 0.0);
  part->install_polygon({{0, 0}, {size, 0}, {size, size}, {0, size}}, vec_t<3>(0, 0, 1), 0.0);
  return part;
}

// A slice across the z axis (primary family) or the x axis (secondary), cut
// at `depth`, with `parts` square parts.
Slices::SlicePtr makeSlice(bool primary, double depth, int parts = 1)
{
  // The secondary frame permutes the axes: its local x is the world y, its local y the world z,
  // and its normal the world x. The cyclic order keeps the frame right-handed.
  const auto frame = primary ? kerfwork::mat_t<3>::id()
                             : kerfwork::mat_t<3>::from_columns(vec_t<3>(0, 1, 0), vec_t<3>(0, 0, 1),
                                                                vec_t<3>(1, 0, 0));
  std::vector<Slices::PartPtr> list;
  // Each part is a new object, because parts are looked up by pointer and a shared one could
  // belong to just one slice.
  for (int i = 0; i < parts; ++i) list.push_back(squarePart());
  auto slice = std::make_shared<kerfwork::slice_t>(primary ? "Z" : "Y", frame, 1, depth, list);
  // Given the same depth as the constructor, so that a slice's place on its path agrees with the
  // place of its cut.
  slice->path_position = depth;
  return slice;
}

class SlicesTest : public FabTest {
public:
  // Makes a second object for the slices, apart from the one that owns the parameters. The
  // initialize() call ties the slices to the parameters, from which later resets read the mode and
  // the depth lists.
  SlicesTest()
  {
    holder = make(slicesClassName);
    slices = holder->findAttribute<Slices>();
    box = holder->findAttribute<voDMD::FabSlicesBBox>();
    session.transaction([&] { slices->initialize(slice); });
  }

  // Takes arguments and is called by the tests themselves; it is not the SetUp hook that the test
  // framework runs. It stores parameters without slicing, so the existing generators are not
  // rebuilt until the next run.
  void setUp(voDMD::FabSliceParams::Mode mode, std::vector<double> primary, std::vector<double> secondary)
  {
    modifyWith(slice, [&](voDMD::FabSliceParams& s, voDMD::Modification& mod) {
      s.setMode(mode);
      s.primaryDepths.set(primary, &mod);
      s.secondaryDepths.set(secondary, &mod);
    });
  }

  // One slicing run: reset, one tessellation per part whose cap is a unit
  // square at z 0 and whose ribbon reaches far out, then send.
  void run(Slices::SliceList list, Slices::PartList biscuits = {})
  {
    // The whole run is a single modification, so one undo takes back the slices, their generators
    // and their tessellations together.
    modifyWith(slices, [&](Slices& s, voDMD::Modification&) {
      Slices::PartList parts;
      Slices::PartToSlice partToSlice;
      for (const auto& slice : list)
        for (const auto& part : slice->parts) {
          parts.push_back(part);
          partToSlice[part] = slice;
        }
      // reset() empties the containers it is given, so a copy is kept for the loop that follows.
      const auto kept = list;
      s.reset(list, parts, biscuits, partToSlice);
      for (std::size_t i = 0; i < kept.size(); ++i) {
        Slices::Tessellations records;
        for (std::size_t k = 0; k < kept[i]->parts.size(); ++k) {
          // The ribbon box of 100 units a side is there to be ignored: were ribbons measured, the
          // bounding box would be far too large.
          Meshes caps{dmtest::boxMesh({0, 0, 0}, {1, 1, 0})}, lines, ribbons{dmtest::boxMesh({-50, -50, -50}, {50, 50, 50})};
          records.push_back(voDMD::FabPartTessellation::create(caps, lines, ribbons));
        }
        // Has to come after reset(), which drops the earlier tessellations. The index is the
        // slice's place in the list, and the records match its parts one to one.
        s.resetSliceTessellation(static_cast<int>(i), records);
      }
    });
  }

  // Looks up a primary generator by its place in the depth list, which is not its slice number.
  const Slices::Generator* gen(int index) const { return slices->generator(slices->subObjectByDepth(true, index)); }

  voDMD::Object* holder;
  Slices* slices;
  voDMD::FabSlicesBBox* box;
};

TEST_F(SlicesTest, InterlockedGeneratorsFindTheSlicesCutAtTheirDepths)
{
  EXPECT_EQ(slices->getNumSlices(), 0);
  EXPECT_EQ(slices->getNumGenerators(), 0);
  EXPECT_TRUE(slices->visible());
  EXPECT_EQ(slices->getParams(), slice);

  setUp(voDMD::FabSliceParams::LinearPath, {1, 2, 3}, {0.5});
  // No slice is made at depth 2, as when a cut misses the model. The slice at 3 has two parts,
  // which keeps the part count apart from the slice count.
  run({makeSlice(true, 1), makeSlice(true, 3, 2), makeSlice(false, 0.5)});
  // Three primary depths and one secondary give four generators, although there are just three
  // slices.
  ASSERT_EQ(slices->getNumGenerators(), 4);
  EXPECT_EQ(slices->getNumParts(), 4);
  // Slice numbers by depth: depth 1 has slice 0, depth 2 has none, and depth 3 has slice 1.
  const int expected[] = {0, -1, 1};
  for (int i = 0; i < 3; ++i) {
    const voDMD::SubObject sub = slices->subObjectByDepth(true, i);
    EXPECT_EQ(slices->getSliceNum(sub), expected[i]) << i;
    EXPECT_EQ(slices->hasParts(sub), i != 1) << i;
    EXPECT_TRUE(slices->onPrimaryAxis(sub));
    EXPECT_EQ(slices->slicesOnAxis(sub), 3);
    EXPECT_EQ(slices->indexOnAxis(sub), i);
  }
  const voDMD::SubObject second = slices->subObjectByDepth(false, 0);
  EXPECT_EQ(slices->getDepth(second), 0.5);
  // The secondary slice was last in the list, so its number is 2 although it is the first on its
  // axis.
  EXPECT_EQ(slices->getSliceNum(second), 2);
  EXPECT_FALSE(slices->onPrimaryAxis(second));
  EXPECT_EQ(slices->getSlice(second), slices->getSlice(2));
  EXPECT_FALSE(slices->subObjectByDepth(false, 1).valid());
  EXPECT_FALSE(slices->subObjectByDepth(true, -1).valid());
  // subObject() counts slices, so 1 leads to the slice at depth 3; subObjectByDepth(true, 1) would
  // lead to the generator at depth 2.
  EXPECT_EQ(slices->getDepth(slices->subObject(1)), 3.0);
  EXPECT_EQ(slices->getDepth(slices->subObject(2)), 0.5);
  EXPECT_FALSE(slices->subObject(3).valid());
  EXPECT_FALSE(slices->hasParts(voDMD::SubObject()));
  // An unknown depth is NaN, which compares unequal to everything, so callers have to test it with
  // isnan.
  EXPECT_TRUE(std::isnan(slices->getDepth(voDMD::SubObject())));

  // Same list lengths: the same generator objects, following the edited depth.
  const Slices::Generator* before[] = {gen(0), gen(1), gen(2)};
  modifyWith(slice, [](voDMD::FabSliceParams& s, voDMD::Modification& mod) { s.primaryDepths.set({1, 2.5, 3}, &mod); });
  // The slice now falls on the edited depth 2.5 and none on 3, so the second generator gains a
  // slice and the third loses its own.
  run({makeSlice(true, 1), makeSlice(true, 2.5), makeSlice(false, 0.5)});
  EXPECT_EQ(gen(0), before[0]);
  EXPECT_EQ(gen(1), before[1]);
  EXPECT_EQ(gen(1)->sliceNumber(), 1);
  EXPECT_EQ(gen(2)->sliceNumber(), -1);

  // A list shortened without re-slicing: the generator past its end has no
  // depth and no slice.
  modifyWith(slice, [](voDMD::FabSliceParams& s, voDMD::Modification& mod) { s.primaryDepths.set({1}, &mod); });
  // The generators are still those of the last run while the list has shrunk to one entry, so a
  // lookup has to check the list's length before it reads a depth.
  const voDMD::SubObject past = slices->subObjectByDepth(true, 1);
  EXPECT_TRUE(std::isnan(slices->getDepth(past)));
  EXPECT_FALSE(slices->hasParts(past));
  EXPECT_EQ(slices->getSlice(past), nullptr);
  EXPECT_EQ(slices->getSliceNum(past), -1);

  // Another length: new generators; sub-objects taken before name nothing.
  const voDMD::SubObject old = slices->subObjectByDepth(true, 0);
  // The lists now hold one depth each, where the generators were built for three and one, so this
  // run replaces them.
  run({makeSlice(true, 1), makeSlice(false, 0.5)});
  EXPECT_EQ(slices->getNumGenerators(), 2);
  EXPECT_NE(gen(0), before[0]);
  EXPECT_EQ(slices->generator(old), nullptr);
  EXPECT_FALSE(slices->hasParts(old));
}

TEST_F(SlicesTest, StackedRunsMakeOneGeneratorPerSlice)
{
  // The primary list is filled with an unrelated depth to show that stacked mode takes its
  // generators from the slices instead.
  setUp(voDMD::FabSliceParams::Stacked, {9}, {});
  Slices::SliceList list;
  for (int i = 0; i < 5; ++i) list.push_back(makeSlice(true, 0.155 * i));
  run(list);
  ASSERT_EQ(slices->getNumGenerators(), 5);
  for (int i = 0; i < 5; ++i) {
    const voDMD::SubObject sub = slices->subObject(i);
    EXPECT_EQ(slices->getSliceNum(sub), i);
    EXPECT_EQ(slices->slicesOnAxis(sub), 5);
    EXPECT_EQ(slices->getDepth(sub), 0.155 * i);
  }
  // Interlocked with both lists empty: the five stacked generators must go, not linger from the
  // other mode.
  setUp(voDMD::FabSliceParams::LinearPath, {}, {});
  run({});
  EXPECT_EQ(slices->getNumGenerators(), 0);
}

TEST_F(SlicesTest, ResetTakesItsContainersAndUndoRestoresTheWholeResult)
{
  setUp(voDMD::FabSliceParams::LinearPath, {1, 2}, {});
  Slices::SliceList list{makeSlice(true, 1, 3), makeSlice(true, 2, 5)};
  Slices::PartList parts{squarePart()}, biscuits{squarePart()};
  // One part is mapped although the slices hold eight of their own; lookup by part goes through
  // this map and not through the slices.
  Slices::PartToSlice partToSlice{{parts[0], list[0]}};
  // Kept aside because reset() leaves the biscuit list empty.
  const auto biscuit = biscuits[0];
  modifyWith(slices, [&](Slices& s, voDMD::Modification&) { s.reset(list, parts, biscuits, partToSlice); });
  EXPECT_TRUE(list.empty() && parts.empty() && biscuits.empty() && partToSlice.empty());
  EXPECT_EQ(slices->biscuits().front(), biscuit);
  EXPECT_EQ(slices->allParts().size(), 1u);
  // Counts the parts held by the slices, 3 + 5 = 8. It does not depend on the list of all parts,
  // which has one entry.
  EXPECT_EQ(slices->getNumParts(), 8);
  EXPECT_EQ(slices->getSlice(Slices::PartPtr(slices->allParts()[0])), slices->getSlice(0));
  EXPECT_EQ(slices->getSlice(squarePart()), nullptr);
  EXPECT_EQ(slices->getSlice(2), nullptr);
  // A reset alone leaves each slice without tessellations until they are supplied.
  EXPECT_TRUE(slices->sliceTessellation(1).empty());

  // Components of 3, 5 and 5 parts: three components, the first of five parts largest.
  const auto a = makeSlice(true, 1, 3), b = makeSlice(true, 2, 5);
  run({a, b});
  const auto first = slices->generator(slices->subObject(0));
  // The last of the five tessellations of the second slice. The pointer is held through undo and
  // redo to prove that the same object returns.
  const auto tessellation = slices->sliceTessellation(1)[4];
  // The last group has as many parts as the second, and none of them is in a slice. It tests the
  // tie, where the earlier group wins, and parts that have no tessellation to mark.
  std::vector<Slices::PartList> groups{a->parts, b->parts, {squarePart(), squarePart(), squarePart(), squarePart(), squarePart()}};
  session.transaction([&] {
    pipeline->appendErrors({std::make_shared<kerfwork::slicer::multiple_components_error_t>(groups)});
  });
  // The groups are read from the pipeline's errors, so the error has to be appended before this
  // call.
  modifyWith(slices, [&](Slices& s, voDMD::Modification&) { s.resetComponents(pipeline); });
  EXPECT_EQ(slices->getNumComponents(), 3);
  EXPECT_EQ(slices->getLargestComponent(), 1);
  // Parts take the number of their group: those of the first slice 0, those of the second 1.
  EXPECT_EQ(slices->sliceTessellation(0)[2]->component(), 0);
  EXPECT_EQ(tessellation->component(), 1);

  // Undo the components, then the whole run: the earlier result comes back.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(slices->getNumComponents(), 0);
  // The number written into the tessellation is undone as well, not just the counts in the
  // attribute.
  EXPECT_EQ(tessellation->component(), 0);
  ASSERT_TRUE(session.undo());  // errors
  ASSERT_TRUE(session.undo());  // the run
  // Both results have three parts in their first slice; the single entry in allParts and the
  // missing tessellations show that the earlier one is back.
  EXPECT_EQ(slices->getSlice(0)->parts.size(), 3u);
  EXPECT_EQ(slices->allParts().size(), 1u);
  EXPECT_TRUE(slices->sliceTessellation(0).empty());
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(slices->getSlice(1), b);
  EXPECT_EQ(slices->sliceTessellation(1)[4], tessellation);
  EXPECT_EQ(slices->generator(slices->subObject(0)), first);

  // Without a multiple-components error both counts are 0.
  session.transaction([&] { pipeline->clearErrors(); });
  // Asked again without the error, the counts are set to 0 rather than left from an earlier
  // answer.
  modifyWith(slices, [&](Slices& s, voDMD::Modification&) { s.resetComponents(pipeline); });
  EXPECT_EQ(slices->getNumComponents(), 0);
  EXPECT_EQ(slices->getLargestComponent(), 0);

  // A clone starts without a slicing result.
  EXPECT_EQ(cloneObject(holder)->findAttribute<Slices>()->getNumSlices(), 0);
}

TEST_F(SlicesTest, SliceGeometryFollowsTheFrameAndDepth)
{
  setUp(voDMD::FabSliceParams::LinearPath, {}, {0.75});
  session.transaction([&] { general->stockDepth.set(0.25); });
  run({makeSlice(false, 0.75)});
  zeLinear::AffineMatrix m;
  voDMD::getSliceToWorld(slices->getSlice(0), m);
  // Points are row vectors multiplied from the left. The slice's local origin lands on the cut at
  // x = 0.75, and its local x axis runs along the world y.
  EXPECT_EQ(zeLinear::Point::origin * m, zeLinear::Point(0.75, 0, 0));
  EXPECT_EQ(zeLinear::Point(1, 0, 0) * m, zeLinear::Point(0.75, 1, 0));

  const zeLinear::ParamPlane plane = slices->plane(slices->subObject(0));
  EXPECT_EQ(plane.origin, zeLinear::Point(0.75, 0, 0));
  EXPECT_EQ(plane.normal.vector(), zeLinear::Vector(1, 0, 0));
  EXPECT_EQ(plane.u, zeLinear::Vector(0, 1, 0));
  // Half the stock depth of 0.25. As a vector it lies along the slice's normal, here x; a slice
  // number out of range gives a zero vector.
  EXPECT_EQ(slices->scalarHalfThickness(), 0.125);
  EXPECT_EQ(slices->halfThickness(0), zeLinear::Vector(0.125, 0, 0));
  EXPECT_EQ(slices->halfThickness(1), zeLinear::Vector(0, 0, 0));
}

TEST_F(SlicesTest, ResetPrintsItsStepsOnTheFabricationChannel)
{
  auto& channel = CapturedChannel::of(voSupport::DebugCode::Fabrication);
  // Taking the text also empties the channel, so each later comparison sees what was printed since
  // the last one.
  channel.take();
  setUp(voDMD::FabSliceParams::LinearPath, {1}, {});
  run({makeSlice(true, 1)});
  // While the channel is disabled a run prints nothing.
  EXPECT_EQ(channel.take(), "");

  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Fabrication);
  // The list lengths match the previous run, so the generators are kept and the rebuild step is
  // absent from the first block of output.
  run({makeSlice(true, 1)});
  // Going from one depth to two makes the next run rebuild the generators, which adds the middle
  // line of the second block.
  setUp(voDMD::FabSliceParams::LinearPath, {1, 2}, {});
  run({makeSlice(true, 1)});
  // The debug settings are one shared instance, so the channel is turned off again before the
  // comparison, or later tests would print to it.
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Fabrication);
  EXPECT_EQ(channel.take(),
            "FabSlices: reset\n  FabSlices: updateSliceMap\n"
            "FabSlices: reset\n  FabSlices: rebuildInterlockedGenerators\n  FabSlices: updateSliceMap\n");
}

TEST_F(SlicesTest, BoxEnclosesTheCapsAndFollowsEveryChange)
{
  // Before any run there is nothing to enclose, and the box is empty, not unbounded.
  EXPECT_TRUE(box->getObjectSpace().isEmpty());
  setUp(voDMD::FabSliceParams::LinearPath, {1, 2}, {0.5});
  // Created after setUp, so that it sees the modifications of the run alone.
  ModRecorder recorder(holder);
  run({makeSlice(true, 1), makeSlice(false, 0.5)});
  // The box's own modification follows the slices' one.
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(*recorder.seen[1], typeid(voDMD::FabSlicesBBox));

  // Caps: the unit square in each slice plane; ribbons are not measured.
  const zeLinear::Range3d all = box->getObjectSpace();
  // The primary cap covers x and y from 0 to 1 at z = 1; the secondary covers y and z from 0 to 1
  // at x = 0.5. Their union is the unit cube.
  EXPECT_TRUE(dmtest::sameRange(all, zeLinear::Range3d({0, 0, 0}, {1, 1, 1})));
  // The count grows when the box is computed anew. Asking again without a change has to answer
  // from the stored result.
  const auto updates = box->updateCount();
  box->getObjectSpace();
  EXPECT_EQ(box->updateCount(), updates);
  // A single slice's box is flat: its caps lie in the plane x = 0.5, with no stock thickness
  // added.
  EXPECT_TRUE(dmtest::sameRange(box->getObjectSpace(slices->subObject(1)), zeLinear::Range3d({0.5, 0, 0}, {0.5, 1, 1})));
  // The generator at depth 2 has no slice in this run, and its box is unbounded, unlike the empty
  // box of an attribute without slices.
  EXPECT_TRUE(box->getObjectSpace(slices->subObjectByDepth(true, 1)).isUnbounded());

  run({makeSlice(true, 2)});
  EXPECT_TRUE(dmtest::sameRange(box->getObjectSpace(), zeLinear::Range3d({0, 0, 2}, {1, 1, 2})));
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(dmtest::sameRange(box->getObjectSpace(), all));
  // One computation after the new run and one after the undo. Undo marks the box as out of date
  // and the next query computes it, while the queries for single slices added none.
  EXPECT_EQ(box->updateCount(), updates + 2);
}

}  // namespace
}  // namespace fabtest
