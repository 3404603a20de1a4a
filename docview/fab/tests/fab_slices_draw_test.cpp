// The slices draw: shaders by component and errors, outline colours by
// selection state and axis, labels, cap placement, the part iterator and map,
// and the ribbon cache.

#include "docview/fab/fab_slices_draw.h"
#include "docview/fab/fab_slices_meshes.h"
#include "docview/fab/tests/fab_draw_fixture.h"

#include "docview/draw/selectors.h"

#include <set>

namespace {

using fabdraw::PartDesc;
using fabdraw::SliceDesc;

// Distinct colours for every key, so that each choice can be told apart.
const char* const colorFile = R"(return {
  sliceCapColor = { 0.1, 0, 0, 1 }, sliceSideColor = { 0.2, 0, 0, 1 },
  errorCapColor = { 0.3, 0, 0, 1 }, errorSideColor = { 0.4, 0, 0, 1 },
  componentCapColor = { 0.5, 0, 0, 1 }, componentSideColor = { 0.6, 0, 0, 1 },
  primaryLineColor = { 0, 0.1, 0, 1 }, primaryCandidateHighlight = { 0, 0.2, 0, 1 },
  primarySelectionHighlight = { 0, 0.3, 0, 1 }, primaryBothHighlight = { 0, 0.4, 0, 1 },
  secondaryLineColor = { 0, 0, 0.1, 1 }, secondaryCandidateHighlight = { 0, 0, 0.2, 1 },
  secondarySelectionHighlight = { 0, 0, 0.3, 1 }, secondaryBothHighlight = { 0, 0, 0.4, 1 },
})";

// Fixture for the slices draw. It sorts the emitted items into caps, outlines and ribbons, so the
// tests can check each kind by its place in the order of emission.
class SlicesDrawTest : public fabdraw::FabDrawTest {
protected:
  // The file has to be in place before the first draw is constructed, since shaders read their
  // colours then.
  SlicesDrawTest() { writeColorFile(colorFile); }

  voDMG::FabSlicesDraw* drawOf(voDMD::FabSlices* slices)
  {
    documentDraw().update();
    return dynamic_cast<voDMG::FabSlicesDraw*>(documentDraw().getDraw(slices->owner()));
  }
  // The items of each kind: filled caps (mesh flag true), outlines (flag
  // false, no shader) and ribbons (flag false, the side shader).
  struct Split {
    std::vector<const voGR::DrawItem*> caps, outlines, ribbons;
  };
  // Keeps the order of emission within each kind. That lets the tests find the caps of part p at 2
  // * p and 2 * p + 1.
  Split split(voDMD::FabSlices* slices)
  {
    Split out;
    for (const voGR::DrawItem* item : itemsOf(slices->owner())) {
      // The mesh flag is tested before the shader because caps have a shader as well; the other
      // way round they would land among the ribbons.
      if (item->meshFlag)
        out.caps.push_back(item);
      else if (item->shader)
        out.ribbons.push_back(item);
      else
        out.outlines.push_back(item);
    }
    return out;
  }
  // Shader colours in the test file differ in red alone, so this one channel identifies the
  // shader. Not for outlines, which have no shader to read from.
  static float red(const voGR::DrawItem* item) { return item->shader->color.r; }
  // Sends a modification even when the value stays the same. The ribbon cache test relies on this
  // to get a change that alters nothing visible.
  void setVisible(voDMD::FabSlices* slices, bool visible)
  {
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabSlices> mod(slices);
      slices->setVisible(visible);
      mod.send();
    });
  }
};

TEST_F(SlicesDrawTest, ShadersFollowComponentAndErrors)
{
  // Largest component 0: clean, with errors; another component with and without errors.
  voDMD::FabSlices* slices = addSlices({{"", 1, {{0, false}, {0, true}, {1, false}, {1, true}}}});
  documentDraw().draw();
  const Split items = split(slices);
  // Each of the four parts has two caps and one ribbon: 8 and 4.
  ASSERT_EQ(items.caps.size(), 8u);
  ASSERT_EQ(items.ribbons.size(), 4u);
  // The component decides before the errors do. Part 1, in the largest component, turns to the
  // error colours 0.3 and 0.4, while part 3 has errors too but keeps the component colours 0.5 and
  // 0.6.
  const float caps[] = {0.1f, 0.3f, 0.5f, 0.5f}, sides[] = {0.2f, 0.4f, 0.6f, 0.6f};
  for (int part = 0; part < 4; ++part) {
    EXPECT_FLOAT_EQ(red(items.caps[2 * part]), caps[part]) << part;
    EXPECT_FLOAT_EQ(red(items.caps[2 * part + 1]), caps[part]) << part;
    EXPECT_FLOAT_EQ(red(items.ribbons[part]), sides[part]) << part;
  }
  for (const voGR::DrawItem* item : itemsOf(slices->owner())) {
    EXPECT_TRUE(item->pickable);
    EXPECT_EQ(item->type, 0);
    EXPECT_EQ(item->debugString, zeString::CString("FabSlices"));
  }
  // Every shader gets the slicing frame's axes.
  const voGR::FabShader& shader = *drawOf(slices)->shader(0);
  EXPECT_EQ(shader.z, zeLinear::Vector(0, 0, 1));
  EXPECT_EQ(shader.y, zeLinear::Vector(0, 1, 0));
}

TEST_F(SlicesDrawTest, OutlinesShowSelectionAndAxis)
{
  // Only a prefix of exactly "Y" gives the secondary colours. "YZ" starts with the same letter and
  // must still be primary, like the empty prefix.
  voDMD::FabSlices* slices = addSlices({{"", 1, {{}}}, {"Y", 2, {{}}}, {"YZ", 3, {{}}}});
  struct Case {
    bool candidate, selected;
    float primary, secondary;  // green of the primary, blue of the secondary colour
  };
  for (const Case& c : {Case{false, false, 0.1f, 0.1f}, Case{true, false, 0.2f, 0.2f}, Case{false, true, 0.3f, 0.3f},
                        Case{true, true, 0.4f, 0.4f}}) {
    SCOPED_TRACE(testing::Message() << c.candidate << c.selected);
    voDMG::SelectionSet none;
    // Both sets are emptied for each case, or the state of one case would leak into the next.
    services->selection().assign(none);
    services->candidates().assign(none);
    for (int i = 0; i < 3; ++i) {
      if (c.selected) voDMG::ObjectSelector(services->selection()).add(slices->subObject(i));
      if (c.candidate) voDMG::ObjectSelector(services->candidates()).add(slices->subObject(i));
    }
    // Nothing is marked modified by hand: a change of selection or candidates has to be enough for
    // new outline colours.
    documentDraw().draw();
    const Split items = split(slices);
    // Three slices with one part each, and two outlines per part.
    ASSERT_EQ(items.outlines.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
      const voGR::DrawItem* item = items.outlines[k];
      const bool secondary = item->label == 1;  // prefix exactly "Y"
      // Primary colours vary in green and secondary ones in blue, so the channel compared depends
      // on the slice. With both flags set, slice 1 must show blue 0.4 and the others green 0.4.
      EXPECT_FLOAT_EQ(secondary ? item->color.b : item->color.g, secondary ? c.secondary : c.primary) << k;
      EXPECT_EQ(item->active, c.candidate || c.selected) << k;
    }
  }
}

TEST_F(SlicesDrawTest, LabelsHitsAndPlacement)
{
  voDMD::FabSlices* slices = addSlices({{"", 1, {{}}}, {"", 2, {{}}}, {"", 3, {{0, false, 2}}}});
  documentDraw().draw();
  voDMG::FabSlicesDraw* draw = drawOf(slices);
  const Split items = split(slices);
  // The third slice's part has two ribbons, so there are 1 + 1 + 2 = 4. The last one belongs to
  // slice 2.
  ASSERT_EQ(items.ribbons.size(), 4u);
  const voGR::DrawItem* ribbon = items.ribbons.back();
  EXPECT_EQ(ribbon->label, 2);
  // The label carries the slice index, so a hit on any ribbon selects the whole slice.
  const voDMG::SelectionItem hit = draw->getSubObjectItem({ribbon->owner, ribbon->id, ribbon->label, ribbon->subItem});
  EXPECT_EQ(hit, voDMG::SelectionItem(slices->subObject(2)));
  // Caps of the slice at depth 3 lie at 3 ± h (identity frame), ribbons at 3.
  const double h = slices->scalarHalfThickness();
  // With a zero thickness both caps would lie at 3, and the checks below could not tell them
  // apart.
  ASSERT_GT(h, 0);
  const zeLinear::Point corner(0, 0, 0);
  // Two caps per slice put those of slice 2 at places 4 and 5, the upper one first.
  EXPECT_NEAR((corner * items.caps[4]->matrix).z, 3 + h, 1e-12);
  EXPECT_NEAR((corner * items.caps[5]->matrix).z, 3 - h, 1e-12);
  EXPECT_NEAR((corner * ribbon->matrix).z, 3, 1e-12);
  // The copies are flat-shaded: three vertices per triangle, with normals and strips.
  EXPECT_EQ(ribbon->mesh->numVertices(), 3);
  EXPECT_TRUE(ribbon->mesh->hasNormals());
  EXPECT_TRUE(ribbon->mesh->hasTriStrips());
  EXPECT_EQ(ribbon->mesh->getNormals()[0], zeGeom::NormalFlt(0, 0, 1));
}

TEST_F(SlicesDrawTest, IteratorAndMapSkipEmptySlices)
{
  // Empty slices stand at the start, in the middle and at the end, the three places where skipping
  // can go wrong.
  voDMD::FabSlices* slices = addSlices({{"", 0, {}}, {"", 1, {{}, {}}}, {"", 2, {}}, {"", 3, {{}}}, {"", 4, {}}});
  std::vector<std::pair<int, int>> walked;
  // The iterator must already stand on slice 1 when it is made, since slice 0 has no parts. After
  // the last part of slice 3 it has to pass the empty slice 4 and become invalid.
  for (voDMG::FabSlicesMeshIterator it(slices); it.valid(); it.advance()) {
    walked.emplace_back(it.sliceIndex(), it.partIndex());
    EXPECT_EQ(it.tessellation(), slices->sliceTessellation(it.sliceIndex())[std::size_t(it.partIndex())]);
    EXPECT_EQ(voDMG::SelectionItem(it.subObject()), voDMG::SelectionItem(slices->subObject(it.sliceIndex())));
    EXPECT_FALSE(it.hasErrors());
  }
  EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {3, 0}}));
  // A null slices object gives an iterator that is at its end from the start.
  EXPECT_FALSE(voDMG::FabSlicesMeshIterator(nullptr).valid());

  const voDMG::FabSlicesToMeshMap map(slices);
  const voDMG::FabSlicesToMeshMap copy = map;
  // Parts are looked up by identity, and the copied map answers for the same parts as the
  // original.
  EXPECT_EQ(copy.tessellation(slices->getSlice(3)->parts[0]), slices->sliceTessellation(3)[0]);
  EXPECT_EQ(copy.tessellation(slices->getSlice(1)->parts[1]), slices->sliceTessellation(1)[1]);
  // A part that belongs to no slice here gives null.
  EXPECT_FALSE(copy.tessellation(std::make_shared<kerfwork::part_t>(1.0, 0.0)));
}

TEST_F(SlicesDrawTest, ChangesEmptyTheRibbonCacheAndTheNextEmissionRefillsIt)
{
  // The ribbons number 2 + 0 + 3 = 5. Slice 1 has no parts and so no first tessellation, which is
  // why the loop further down visits slices 0 and 2 only.
  voDMD::FabSlices* slices = addSlices({{"", 1, {{0, false, 2}}}, {"", 2, {}}, {"", 3, {{0, false, 3}}}});
  documentDraw().draw();
  voDMG::FabSlicesDraw* draw = drawOf(slices);
  EXPECT_EQ(draw->ribbonCache().size(), 5u);
  // The slices were visible already. The modification alone empties the cache and marks the draw,
  // whatever it changed.
  setVisible(slices, true);
  EXPECT_TRUE(draw->ribbonCache().empty());
  EXPECT_TRUE(draw->isModified());
  documentDraw().draw();
  EXPECT_EQ(draw->ribbonCache().size(), 5u);
  // The document's ribbons are only read: the cache is the draw's own.
  for (int i : {0, 2})
    for (const auto& ribbon : slices->sliceTessellation(i)[0]->ribbons()) {
      EXPECT_FALSE(ribbon->hasNormals()) << i;
      EXPECT_FALSE(ribbon->hasTriStrips()) << i;
    }
  ASSERT_TRUE(session.undo());
  // Undo keeps the draw object, so the pointer taken earlier may still be used in the next check.
  ASSERT_EQ(documentDraw().getDraw(slices->owner()), draw);
  EXPECT_TRUE(draw->ribbonCache().empty());
}

TEST_F(SlicesDrawTest, InvisibleSlicesEmitNothing)
{
  voDMD::FabSlices* slices = addSlices({{"", 1, {{}}}});
  // Hidden before the first draw, so no items from an earlier emission can be left over.
  setVisible(slices, false);
  documentDraw().draw();
  EXPECT_TRUE(itemsOf(slices->owner()).empty());
}

}  // namespace
