/*
 * Records draws into a draw system and checks what it kept: the scene each item went to, the box a
 * scene derives from its items, the contents of render targets and viewports, and the payload of a
 * text item. Each test builds its own draw system, so nothing recorded in one shows up in another.
 * The tests that draw do so in an inner block, which ends the draw and its context before
 * system.items() is read.
 */
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/draw_system.h"
#include "platform/gfxkit/text.h"

#include <gtest/gtest.h>

namespace {

// Made while the test program loads, before any draw system exists.
const voGR::Font loadTimeFont("Helvetica", 42.0);

TEST(Scenes, ItemsGoToTheActiveSceneWhoseBoxIsThatOfItsItems)
{
  voGR::DrawSystem system;
  ze::Reference<voGR::Default3DScene> scene =
      new voGR::Default3DScene(0, system.getDeviceContext(), voGR::DrawSettings());
  scene->setDebugString("Data Model");
  system.setActiveScene(scene.get());
  EXPECT_EQ(system.getActiveScene(), scene.get());

  ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(2);
  mesh->getVertices()[0] = {0, 0, 0};
  mesh->getVertices()[1] = {1, 2, 3};
  const char owner = 'o';
  {
    voGR::DrawContext context(system, system.allocateID());
    voGR::Draw draw(context, &owner, false);
    zeLinear::AffineMatrix shift;
    shift.translate(10, 0, 0);
    draw.setTransform(shift);
    draw.setMesh(mesh);
    draw.emit();
    // Switching scenes between two emits of one draw shows that an item belongs to the scene
    // active when it was emitted, not to the one active when the draw was made.
    system.setActiveScene(nullptr);
    draw.setTransform(zeLinear::AffineMatrix(5));
    draw.emit();  // into no scene: not part of the box
  }
  const auto items = system.items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->scene.get(), scene.get());
  EXPECT_FALSE(items[1]->scene);
  zeGeom::BoundingBox box;
  scene->getBoundingBox(box);
  // The mesh spans (0,0,0) to (1,2,3), and the shift adds 10 to x only, giving (10,0,0) to
  // (11,2,3).
  EXPECT_EQ(box, zeGeom::BoundingBox({10, 0, 0}, {11, 2, 3}));
  ze::Reference<voGR::SimpleScene> empty = new voGR::SimpleScene(system.getDeviceContext(), true);
  zeGeom::BoundingBox none;
  empty->getBoundingBox(none);
  // A scene without items has to leave the box invalid; a valid box at the origin would wrongly
  // count as content.
  EXPECT_FALSE(none.isValid());
}

TEST(Scenes, TargetsAndViewportsHoldWhatWasSet)
{
  voGR::DrawSystem system;
  ze::Reference<voGR::RenderTarget> target = system.createRenderTarget();
  target->setName("Document");
  target->setColor({0.7f, 0.7f, 0.7f, 1});
  EXPECT_TRUE(target->getClear());
  ze::Reference<voGR::Scene> scene = new voGR::SimpleScene(system.getDeviceContext(), true);
  zeGeom::Camera camera;
  camera.setViewport({0, 0, 4, 4});
  ze::Reference<voGR::Viewport> one = new voGR::Viewport(camera, scene);
  // Both viewports share one scene, so a removal that matched by scene would take this one as
  // well.
  ze::Reference<voGR::Viewport> two = new voGR::Viewport(zeGeom::Camera(), scene);
  one->setBackingStore(true);
  target->addViewport(one);
  target->addViewport(two);
  target->removeViewport(one.get());
  // Removing a viewport that has already gone must do nothing, and above all must not take the
  // remaining one.
  target->removeViewport(one.get());
  ASSERT_EQ(target->getViewports().size(), 1u);
  EXPECT_EQ(target->getViewports()[0], two);
  EXPECT_EQ(one->getCamera(), camera);
  EXPECT_TRUE(one->getBackingStore());
  system.attachRenderTarget(target, true);
  // A repeated attach adds no second entry, which is why the single detach below is enough to
  // empty the list.
  system.attachRenderTarget(target, true);
  EXPECT_EQ(system.getAttachedRenderTargets().size(), 1u);
  system.detachRenderTarget(target.get());
  EXPECT_TRUE(system.getAttachedRenderTargets().empty());
}

// Gives the text test a transformer to pass along; there only the pointer is compared, not the
// matrix it evaluates to.
class Anchor : public voGR::Transformer {
public:
  zeLinear::AffineMatrix evaluate() override { return {}; }
};

TEST(Text, DrawTextRecordsOneMeshlessItemAndLeavesTheDrawAlone)
{
  EXPECT_EQ(loadTimeFont.getName(), zeString::CString("Helvetica"));
  EXPECT_EQ(loadTimeFont.getSize(), 42.0);
  voGR::DrawSystem system;
  const char owner = 'o';
  ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(1);
  ze::Reference<voGR::Transformer> anchor = new Anchor();
  zeLinear::AffineMatrix at;
  at.translate(1, 2, 3);
  {
    voGR::DrawContext context(system, system.allocateID());
    voGR::Draw draw(context, &owner, false);
    // The mesh and its flag are set so that the test can see drawText drop them from the text item
    // while the draw keeps them.
    draw.setMesh(mesh, true);
    draw.setColor({0, 1, 0, 1});
    draw.setTransformer(anchor);
    draw.setTransform(at);
    voGR::drawText(draw, "12", loadTimeFont, 0);
    EXPECT_EQ(draw.getState().mesh.get(), mesh.get());
    EXPECT_TRUE(draw.getState().meshFlag);
    // This ordinary emit becomes items[1]; it must carry the mesh and no text, so nothing of the
    // text call stays behind in the draw.
    draw.emit();
  }
  const auto items = system.items();
  ASSERT_EQ(items.size(), 2u);
  const voGR::DrawItem& text = *items[0];
  ASSERT_TRUE(text.text.has_value());
  EXPECT_EQ(text.text->text, zeString::IString("12"));
  EXPECT_EQ(text.text->font, loadTimeFont);
  EXPECT_EQ(text.text->layout, voGR::TextLayout(0));
  EXPECT_FALSE(text.mesh);
  EXPECT_EQ(text.matrix, at);
  EXPECT_EQ(text.transformer, anchor);
  EXPECT_EQ(text.color, zeUtil::Color(0, 1, 0, 1));
  EXPECT_EQ(items[1]->mesh.get(), mesh.get());
  EXPECT_FALSE(items[1]->text.has_value());
}

}  // namespace
