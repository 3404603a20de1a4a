// The assembly preview: placement, directions by slicing mode, the step
// animation on the manual clock, materials and texture offsets.

#include "docview/fab/fab_assembly_draw.h"
#include "docview/fab/tests/fab_draw_fixture.h"

#include "docmodel/fab/texture_transforms.h"
#include "docmodel/core/bounding_box.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_materials.h"
#include "platform/appshell/manual_timers.h"

namespace {

using fabdraw::PartDesc;
using fabdraw::SliceDesc;
using zeLinear::Point;
using zeLinear::Vector;
using Mode = voDMD::FabSliceParams::Mode;

// Builds a small assembly and reads the draw's output back as emitted items. The helpers tell
// items apart by two fields: caps have the mesh flag set, ribbons have it clear with type 0, and
// guides have type 2. The numeric expectations rest on build() putting slice i at depth i with one
// part and one ribbon each.
class AssemblyDrawTest : public fabdraw::FabDrawTest {
protected:
  // The body runs before the members below are destroyed; without the reset, services would
  // outlive interaction.
  ~AssemblyDrawTest() override { services.reset(); }  // the draw's watcher before the animation manager

  // Slices of one part each (slice i at depth i), all parts assembled in
  // order at the last step, and the assembly draw installed.
  void build(const std::vector<std::string>& prefixes, Mode mode = voDMD::FabSliceParams::Stacked)
  {
    std::vector<SliceDesc> descs;
    // The inner braces give one default part: component 0, no errors, one ribbon.
    for (std::size_t i = 0; i < prefixes.size(); ++i) descs.push_back({prefixes[i], double(i), {{}}});
    slices = addSlices(descs);
    assembly = slices->owner()->findAttribute<voDMD::FabAssembly>();
    session.transaction([&] {
      voDMD::FabSliceParams* params = slices->getParams();
      voDMD::TypedMod<voDMD::FabSliceParams> mod(params);
      params->setMode(mode);
      mod.send();
    });
    // Two joint points per part are what later makes a moving part show two guides.
    for (int i = 0; i < slices->getNumSlices(); ++i)
      slices->getSlice(i)->parts[0]->joint_points = {{0.5, 0.25}, {0.25, 0.5}};
    modify(1, [&] {
      voDMD::FabAssembly::Parts parts;
      for (int i = 0; i < slices->getNumSlices(); ++i)
        parts.push_back(voDMD::AssembledPart::create(i, i, slices->getSlice(i)->parts[0], slices->getSlice(i), 0));
      assembly->reset(parts);
    });
    // The draw is created last, so mode, parts and step are already in place when it is
    // constructed.
    draw = new voDMG::FabAssemblyDraw(&documentDraw(), slices->owner());
    documentDraw().setDraw(slices->owner(), draw);
  }
  // Runs the change between creating the modification and sending it, inside one transaction. In
  // these tests flag 1 goes with replaced parts, 2 with the material and 4 with the step; adding 8
  // to 4 makes the step take effect without an animation.
  template <class F>
  void modify(int flags, F&& change)
  {
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabAssembly> mod(assembly, flags);
      change();
      mod.send();
    });
  }
  void setStep(double step, int flags)
  {
    modify(flags, [&] { assembly->setStep(step); });
  }
  void setMaterial(const char* name)
  {
    modify(2, [&] { assembly->setMaterialName(name); });
  }

  // Where the origin of part i's ribbon is drawn, less where it sits in place.
  std::vector<Vector> ribbonShifts()
  {
    // This helper draws first, while guides() and caps() only read the items of the latest draw.
    // Calling them after it, or after an explicit draw(), is what keeps their answers current.
    documentDraw().draw();
    std::vector<Vector> shifts;
    for (const voGR::DrawItem* item : itemsOf(slices->owner()))
      if (!item->meshFlag && item->type == 0) {
        // The number of ribbons found so far doubles as the part index and thus as the slice
        // depth. A third ribbon drawn at z = 3 therefore gives the shift (0, 0, 1).
        const double depth = double(shifts.size());
        shifts.push_back((Point(0, 0, 0) * item->matrix) - Point(0, 0, depth));
      }
    return shifts;
  }
  std::vector<const voGR::DrawItem*> guides()
  {
    std::vector<const voGR::DrawItem*> out;
    for (const voGR::DrawItem* item : itemsOf(slices->owner()))
      if (item->type == 2) out.push_back(item);
    return out;
  }
  std::vector<const voGR::DrawItem*> caps()
  {
    std::vector<const voGR::DrawItem*> out;
    for (const voGR::DrawItem* item : itemsOf(slices->owner()))
      if (item->meshFlag) out.push_back(item);
    return out;
  }
  static void expectNear(const Vector& a, const Vector& b, const char* what)
  {
    // The tolerance applies to the length of the difference, not to each coordinate.
    EXPECT_NEAR((a - b).length(), 0, 1e-9) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
  }

  voQUI::InteractionServices interaction{session.callInfo()};
  voDMD::FabSlices* slices = nullptr;
  voDMD::FabAssembly* assembly = nullptr;
  voDMG::FabAssemblyDraw* draw = nullptr;
};

TEST_F(AssemblyDrawTest, PartsUpToTheStepInPlaceAndTheNewestMoving)
{
  build({"", "", ""});
  EXPECT_DOUBLE_EQ(draw->shownStep(), 3.0);
  std::vector<Vector> shifts = ribbonShifts();
  ASSERT_EQ(shifts.size(), 3u);
  for (const Vector& shift : shifts) expectNear(shift, Vector(0, 0, 0), "in place");
  for (const voGR::DrawItem* item : itemsOf(slices->owner())) {
    EXPECT_FALSE(item->pickable);
    EXPECT_FALSE(item->active);
    EXPECT_TRUE(item->subItem);
    EXPECT_EQ(item->debugString, zeString::CString("FabAssembly"));
  }
  // Caps at ±h around their slice.
  const auto capItems = caps();
  ASSERT_EQ(capItems.size(), 6u);
  // Caps come in pairs per part, +h first, so items 4 and 5 belong to the third part, whose slice
  // lies at depth 2.
  const double h = slices->scalarHalfThickness();
  EXPECT_NEAR((Point(0, 0, 0) * capItems[4]->matrix).z, 2 + h, 1e-12);
  EXPECT_NEAR((Point(0, 0, 0) * capItems[5]->matrix).z, 2 - h, 1e-12);

  // At 2.5 the first two parts rest and the third has half its way left. A part starts at twice
  // its direction, so the remaining shift is 2 * 0.5 = 1 along z.
  setStep(2.5, 4 | 8);
  EXPECT_FALSE(draw->isAnimating());
  shifts = ribbonShifts();
  ASSERT_EQ(shifts.size(), 3u);
  expectNear(shifts[1], Vector(0, 0, 0), "part 1");
  expectNear(shifts[2], Vector(0, 0, 1), "part 2 by one direction");
  // At a whole step nothing is on its way: step 1 shows the first part alone.
  setStep(1.0, 4 | 8);
  EXPECT_EQ(ribbonShifts().size(), 1u);

  // A part whose engine part has no tessellation is skipped; no parts, nothing.
  modify(1, [&] {
    // The first entry gets a newly made engine part that no slice lists, so no tessellation is
    // found for it. Step 2 covers both entries, yet one ribbon appears.
    voDMD::FabAssembly::Parts parts{
        voDMD::AssembledPart::create(0, 0, std::make_shared<kerfwork::part_t>(1.0, 0.0), slices->getSlice(0), 0),
        voDMD::AssembledPart::create(0, 0, slices->getSlice(0)->parts[0], slices->getSlice(0), 0)};
    assembly->reset(parts);
  });
  setStep(2.0, 4 | 8);
  EXPECT_EQ(ribbonShifts().size(), 1u);
  modify(1, [&] {
    voDMD::FabAssembly::Parts none;
    assembly->reset(none);
  });
  // The items read below are those of the last draw, so the emptied assembly has to be drawn once.
  documentDraw().draw();
  EXPECT_TRUE(itemsOf(slices->owner()).empty());
}

TEST_F(AssemblyDrawTest, DirectionsBySlicingMode)
{
  struct Case {
    Mode mode;
    Vector part0, part1, part2;  // slices "", "Y", ""
  };
  // A zero vector means the part appears in place without moving, as the first part does for the
  // spline and radial modes. In the linear mode the "Y" slice moves against the other two.
  const Case cases[] = {
      {voDMD::FabSliceParams::Stacked, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
      {voDMD::FabSliceParams::LinearPath, {-1, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
      {voDMD::FabSliceParams::SplinePath, {0, 0, 0}, {0, 1, 0}, {0, -1, 0}},
      {voDMD::FabSliceParams::RadialPath, {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
  };
  build({"", "Y", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // The same draw is kept through all cases, so each one also checks that a mode changed after
    // construction is picked up.
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabSliceParams> mod(slices->getParams());
      slices->getParams()->setMode(c.mode);
      mod.send();
    });
    const Vector expected[] = {c.part0, c.part1, c.part2};
    for (int part = 0; part < 3; ++part) {
      // Half a step makes the shift equal the direction itself, since 2 * 0.5 = 1. For part 1 the
      // step is 1.5: two ribbons are drawn and the last one is moving.
      setStep(part + 0.5, 4 | 8);
      const std::vector<Vector> shifts = ribbonShifts();
      ASSERT_EQ(shifts.size(), std::size_t(part + 1));
      expectNear(shifts[std::size_t(part)], expected[part], "moving part");
    }
  }
}

TEST_F(AssemblyDrawTest, AStepChangeSlidesTheNewPartInWithGuides)
{
  build({"", "", ""});
  // Settles at step 2 without animation, so that the next change has a known start.
  setStep(2.0, 4 | 8);
  documentDraw().draw();
  setStep(3.0, 4);
  ASSERT_TRUE(draw->isAnimating());
  interaction.frame();
  EXPECT_EQ(ribbonShifts().size(), 2u);  // s = 2 exactly: the new part not yet
  // The ramp is linear and lasts 0.6 s on the manual clock. After 0.15 s the step is 2.25, which
  // leaves 0.75 of the way: 2 * 0.75 = 1.5.
  interaction.timers().advance(0.15);
  interaction.frame();
  std::vector<Vector> shifts = ribbonShifts();
  ASSERT_EQ(shifts.size(), 3u);
  expectNear(shifts[2], Vector(0, 0, 1.5), "a quarter of the way from twice its direction");
  auto lines = guides();
  ASSERT_EQ(lines.size(), 2u);  // one per joint point of the moving part
  EXPECT_EQ(lines[0]->color, zeUtil::Color::blue);
  EXPECT_EQ(lines[0]->depthInteraction, 1);
  // A guide spans the whole path, from the joint point on the resting part at z = 2 to the same
  // point two directions away at z = 4. It does not depend on the current shift of 1.5.
  const zeGeom::CompactMesh& guide = *lines[0]->mesh;
  EXPECT_EQ(guide.getVertices()[0].toPoint(), Point(0.5, 0.25, 2));
  EXPECT_EQ(guide.getVertices()[1].toPoint(), Point(0.5, 0.25, 4));

  interaction.timers().advance(0.15);
  interaction.frame();
  shifts = ribbonShifts();
  expectNear(shifts[2], Vector(0, 0, 1), "half way");
  EXPECT_EQ(guides().size(), 2u);

  // A new change while it moves ramps from the step last handed over (3).
  setStep(2.0, 4);
  // Half of the 0.6 s ramp from 3 to 2 gives 2.5. A ramp starting from the displayed 2.5 would
  // give 2.25 here, so the value tells the two apart.
  interaction.timers().advance(0.3);
  interaction.frame();
  EXPECT_NEAR(draw->displayedStep(), 2.5, 1e-9);
  EXPECT_EQ(ribbonShifts().size(), 3u);

  // 0.3 + 0.4 s exceeds the ramp. The draw must then be marked modified, or the resting picture
  // would not be asked for.
  interaction.timers().advance(0.4);
  interaction.frame();  // expired: the watcher stops
  EXPECT_FALSE(draw->isAnimating());
  EXPECT_TRUE(draw->isModified());
  shifts = ribbonShifts();
  ASSERT_EQ(shifts.size(), 2u);
  expectNear(shifts[1], Vector(0, 0, 0), "final picture");
  EXPECT_TRUE(guides().empty());

  // Parts replaced: no animation either, and an offset for every part at once.
  modify(1, [&] {
    // Repeating the last entry turns three parts into four; the offsets are checked without a draw
    // in between.
    voDMD::FabAssembly::Parts parts = assembly->assembledParts();
    parts.push_back(parts.back());
    assembly->reset(parts);
  });
  EXPECT_FALSE(draw->isAnimating());
  EXPECT_EQ(draw->textureOffsets().size(), 4u);
}

TEST_F(AssemblyDrawTest, MaterialsShadeCapsAndRibbons)
{
  build({"", "Y"});
  voRES::Loader& loader = session.resourceLoader();
  // Names are resolved through the session's own loader, so the keys can be compared with those
  // held by the samplers.
  const auto key = [&](const char* name) { return loader.createImageKey(name, 0).shim(); };
  const double h = slices->scalarHalfThickness();

  setMaterial("Cardboard");
  documentDraw().draw();
  EXPECT_EQ(draw->materialIndex(), 0);
  for (const voGR::DrawItem* item : itemsOf(slices->owner())) {
    if (item->meshFlag) {
      const auto* shader = dynamic_cast<const voGR::TexturedSurfaceShader*>(item->shader.get());
      ASSERT_TRUE(shader);
      EXPECT_EQ(shader->sampler.getImageKey().shim(), key("DMD//CardboardSurface"));
      EXPECT_EQ(shader->textureMatrix, zeLinear::AffineMatrix());
    } else {
      // Ribbons use another shader class than caps, and their texture matrix depends on the
      // half-thickness; the caps above keep the default matrix.
      const auto* shader = dynamic_cast<const voGR::SolidTextureShader*>(item->shader.get());
      ASSERT_TRUE(shader);
      EXPECT_EQ(shader->sampler.getImageKey().shim(), key("DMD//CardboardSide"));
      zeLinear::AffineMatrix expected;
      voDMA::cardboardRibbonTextureXform(Vector(0, 0, h), expected);
      EXPECT_EQ(shader->textureMatrix, expected);
    }
  }

  setMaterial("Plastic");
  documentDraw().draw();
  const zeUtil::Color face = voDMD::fabGetMaterialColor("Plastic", voDMD::FabMaterialFace, voDMD::FabMaterialDiffuse);
  const zeUtil::Color edge = voDMD::fabGetMaterialColor("Plastic", voDMD::FabMaterialEdge, voDMD::FabMaterialDiffuse);
  const auto capItems = caps();
  ASSERT_EQ(capItems.size(), 4u);
  for (std::size_t i = 0; i < capItems.size(); ++i) {
    const auto* shader = dynamic_cast<const voGR::PlasticShader*>(capItems[i]->shader.get());
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->color, face);
    EXPECT_EQ(capItems[i]->color, face);
    // Two caps per part: items 0 and 1 lie on the plain slice, 2 and 3 on the "Y" slice.
    EXPECT_FLOAT_EQ(shader->scalar, i >= 2 ? 0.75f : 0.0f) << i;  // the second part is on a "Y" slice
  }
  for (const voGR::DrawItem* item : itemsOf(slices->owner()))
    if (!item->meshFlag) {
      EXPECT_EQ(item->color, edge);
    }

  setMaterial("Plywood");
  documentDraw().draw();
  const auto plywood = caps();
  ASSERT_EQ(plywood.size(), 4u);
  // Casting to a reference throws if a cap has another shader type, so a wrong shader fails the
  // test instead of yielding a matrix.
  const auto matrixOf = [](const voGR::DrawItem* item) {
    return dynamic_cast<const voGR::TexturedSurfaceShader&>(*item->shader).textureMatrix;
  };
  EXPECT_EQ(matrixOf(plywood[0]), matrixOf(plywood[1]));  // both caps of a part
  EXPECT_NE(matrixOf(plywood[0]), matrixOf(plywood[2]));  // another part, another offset
  ASSERT_EQ(draw->textureOffsets().size(), 2u);
  for (double offset : draw->textureOffsets()) {
    EXPECT_GE(offset, 0.0);
    EXPECT_LT(offset, 1.0);
  }
  // Copied, because the values are compared again after the next material change.
  const ze::vector<double> offsets = draw->textureOffsets();
  zeLinear::AffineMatrix expected;
  // Item 2 is the first cap of the second part, hence offsets[1].
  voDMA::plywoodCapTextureXform(slices->owner()->findAttribute<voDMD::BoundingBox>()->getWorldSpace(), offsets[1],
                                expected);
  EXPECT_EQ(matrixOf(plywood[2]), expected);

  // Both the index and the offsets must survive, so an unknown name does not roll new offsets.
  setMaterial("Marble");  // unknown: keeps plywood
  documentDraw().draw();
  EXPECT_EQ(draw->materialIndex(), 2);
  EXPECT_EQ(draw->textureOffsets(), offsets);
}

// Checks that drawing brings the offsets up to the length of the part list even when no
// modification announced the new parts.
TEST_F(AssemblyDrawTest, OffsetsCoverAPartListThatGrewWithoutItsModification)
{
  build({""});
  setMaterial("Plywood");
  documentDraw().draw();
  ASSERT_EQ(draw->textureOffsets().size(), 1u);
  // A longer list arriving without the parts-replaced flag (as an undo brings it back).
  modify(2, [&] {
    voDMD::FabAssembly::Parts parts;
    for (int i = 0; i < 3; ++i)
      parts.push_back(voDMD::AssembledPart::create(0, i, slices->getSlice(0)->parts[0], slices->getSlice(0), 0));
    assembly->reset(parts);
  });
  // Step 3 brings all three entries into view. They share one engine part and its single cap mesh,
  // and each is still drawn separately: 3 * 2 = 6 caps.
  setStep(3.0, 4 | 8);
  documentDraw().draw();
  EXPECT_EQ(draw->textureOffsets().size(), 3u);
  EXPECT_EQ(caps().size(), 6u);
}

}  // namespace
