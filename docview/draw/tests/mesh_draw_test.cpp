/*
 * Checks the scenes and viewports set up by GraphicsPipeline, then the items MeshDraw emits for
 * mesh objects. A new pipeline attaches a render target and makes its document scene the active
 * one; overdraw adds a second viewport, and pushing its scene redirects items emitted from then
 * on. The mesh tests change the selection, the candidates, the visibility or a debug switch, call
 * draw() and look up the items by the object's draw. Since items are recorded only during draw(),
 * such a change has to come before it.
 */
#include "docview/draw/graphics_pipeline.h"
#include "docview/draw/mesh_draw.h"
#include "docview/draw/selectors.h"

#include "docview/draw/tests/drawing_fixture.h"

#include "docmodel/core/material_data.h"
#include "docmodel/core/shading_data.h"

#include "corekit/debug.h"

namespace {

class PipelineTest : public drawfix::DrawingTest {};

TEST_F(PipelineTest, DocumentLayerAndOverdraw)
{
  voGR::DrawSystem& system = drawSystem();
  {
    // The inner block limits the pipeline's life, so that the check after it can see the render
    // target detached again.
    voDMG::GraphicsPipeline pipeline(system);
    ASSERT_EQ(system.getAttachedRenderTargets().size(), 1u);
    const voGR::RenderTarget& target = *pipeline.renderTarget();
    EXPECT_EQ(target.getName(), zeString::CString("Document"));
    EXPECT_EQ(target.getColor(), zeUtil::Color(0.7f, 0.7f, 0.7f, 1.0f));
    ASSERT_EQ(target.getViewports().size(), 1u);
    EXPECT_EQ(target.getViewports()[0]->getName(), zeString::CString("Document"));
    EXPECT_EQ(target.getViewports()[0]->getScene()->getDebugString(), zeString::CString("Data Model"));
    voGR::Scene* documentScene = pipeline.documentScene().get();
    EXPECT_EQ(system.getActiveScene(), documentScene);

    pipeline.beginOverdraw();
    EXPECT_TRUE(pipeline.documentViewport()->getBackingStore());
    // The target must not clear during overdraw, or the kept document picture would be lost;
    // endOverdraw() turns clearing on again.
    EXPECT_FALSE(target.getClear());
    ASSERT_EQ(target.getViewports().size(), 2u);
    EXPECT_EQ(target.getViewports()[1]->getName(), zeString::CString("Overdraw Viewport"));
    EXPECT_EQ(target.getViewports()[1]->getScene()->getDebugString(), zeString::CString("Overdraw Scene"));
    pipeline.pushOverdrawScene();
    const char owner = 'o';
    {
      voGR::DrawContext context(system, system.allocateID());
      voGR::Draw draw(context, &owner, false);
      draw.emit();
    }
    // An item takes the scene that is active when it is emitted, which is why the push has to come
    // before the draw.
    EXPECT_EQ(system.itemsOf(&owner).front()->scene.get(), pipeline.overdrawScene().get());
    pipeline.popOverdrawScene();
    EXPECT_EQ(system.getActiveScene(), documentScene);
    pipeline.endOverdraw();
    EXPECT_TRUE(target.getClear());
    EXPECT_EQ(target.getViewports().size(), 1u);
    pipeline.popOverdrawScene();  // without a push: no scene stays active
    EXPECT_EQ(system.getActiveScene(), nullptr);
  }
  EXPECT_TRUE(system.getAttachedRenderTargets().empty());
}

class MeshDrawTest : public drawfix::DrawingTest {
protected:
  ze::vector<const voGR::DrawItem*> itemsOf(voDMD::Object* object)
  {
    // Items are recorded under the draw that emitted them, so the object is first mapped to its
    // draw.
    return drawSystem().itemsOf(documentDraw().getDraw(object));
  }
};

TEST_F(MeshDrawTest, OnePickableItemPerSubMeshInItsHighlightColour)
{
  voDMD::Object* object = addMesh({drawfix::square(0, 0, 1, 0), drawfix::square(3, 0, 1, 0)});
  struct Case {
    bool selected, candidate;
    zeUtil::Color color;
  };
  // The four combinations have four distinct colours. Being both selected and a candidate shares
  // the red, green and blue of being selected and differs in alpha, 102 against 82.
  const Case cases[] = {
      {false, false, {0.5f, 0.5f, 0.7f, 0.2f}},
      {true, true, zeUtil::Color(zeUtil::Color8(240, 100, 165, 102))},
      {true, false, zeUtil::Color(zeUtil::Color8(240, 100, 165, 82))},
      {false, true, zeUtil::Color(zeUtil::Color8(255, 255, 255, 10))},
  };
  const voDMD::Mesh* mesh = object->findAttribute<voDMD::Mesh>();
  const voDMD::ShadingData* shading = object->findAttribute<voDMD::ShadingData>();
  for (const Case& c : cases) {
    // Both sets keep their content between the cases, so they are emptied before the next
    // combination is built.
    services->selection().clear();
    services->candidates().clear();
    if (c.selected) voDMG::ObjectSelector(services->selection()).add(object);
    if (c.candidate) voDMG::ObjectSelector(services->candidates()).add(object);
    documentDraw().draw();
    const auto items = itemsOf(object);
    ASSERT_EQ(items.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      const voGR::DrawItem& item = *items[static_cast<std::size_t>(i)];
      // The label is the index of the sub-mesh, which ties an item, and later a hit on it, to its
      // part of the object.
      EXPECT_EQ(item.label, i);
      EXPECT_EQ(item.color, c.color);
      EXPECT_EQ(item.active, c.selected || c.candidate);
      EXPECT_TRUE(item.pickable && item.subItem && item.drawable);
      EXPECT_EQ(item.debugString, zeString::CString("Mesh"));
      // An object may have no shading data, and a sub-mesh may have no material in it; in both
      // cases the item must carry none.
      const voDMD::MaterialData* data = shading ? shading->getData(mesh->subObject(i)) : nullptr;
      EXPECT_EQ(item.material.get(), data ? static_cast<const ze::ReferenceCount*>(data->asLayeredMaterial().get())
                                          : nullptr);
      // Drawn from a prepared copy; the document's sub-mesh stays as it was.
      EXPECT_NE(item.mesh.get(), mesh->getSubMesh(i));
      // Normals and triangle strips are added to the copy for drawing. The check after the loop
      // makes sure that the document's own mesh got no normals.
      EXPECT_TRUE(item.mesh->hasNormals() && item.mesh->hasTriStrips());
    }
    EXPECT_FALSE(mesh->getSubMesh(0)->hasNormals());
  }
  // A hit on a sub-mesh names the whole object.
  const voDMG::ObjectDraw* draw = documentDraw().getDraw(object);
  // The record is built by hand with label 1, the second sub-mesh, and still has to lead to the
  // object as a whole.
  const voDMG::SelectionItem item = draw->getSubObjectItem({draw, documentDraw().getID(), 1, true});
  EXPECT_EQ(item.getObject(), object);
  EXPECT_FALSE(item.isSubItem());
}

TEST_F(MeshDrawTest, InvisibleOrEmptyMeshesLeaveNothing)
{
  voDMD::Object* object = addMesh({drawfix::square(0, 0, 1, 0)});
  voDMD::Object* none = addMesh({});
  documentDraw().draw();
  EXPECT_EQ(itemsOf(object).size(), 1u);
  // An object without sub-meshes still gets a draw, but that draw emits nothing.
  EXPECT_TRUE(itemsOf(none).empty());
  session.transaction([&] {
    voDMD::Mesh* mesh = object->findAttribute<voDMD::Mesh>();
    voDMD::TypedMod<voDMD::Mesh> mod(mesh);
    mesh->setVisible(false);
    mod.send();
  });
  // Hiding the mesh takes effect in this draw(), where the emission must also remove the item
  // recorded earlier.
  documentDraw().draw();
  EXPECT_TRUE(itemsOf(object).empty());
}

TEST_F(MeshDrawTest, EdgeOverlayWhenItsChannelIsOn)
{
  voDMD::Object* object = addMesh({drawfix::square(0, 0, 1, 0)});
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::DrawTopoMeshEdges);
  documentDraw().draw();
  // The switch is needed only while the items are emitted. Turning it off before the assertions
  // keeps it from staying on when one of them ends the test early.
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::DrawTopoMeshEdges);
  const auto items = itemsOf(object);
  ASSERT_EQ(items.size(), 2u);
  const voGR::DrawItem& overlay = *items[1];
  EXPECT_FALSE(overlay.pickable);
  EXPECT_FALSE(overlay.material);
  EXPECT_EQ(overlay.mesh->numTriangles(), 0);
  // Each triangle becomes a closed strip of four indices that returns to its first vertex: 0, 1,
  // 2, 0 and 0, 2, 3, 0. The shared diagonal between 0 and 2 is therefore present in both.
  EXPECT_EQ(overlay.mesh->getLineStrips().lengths, (ze::vector<int>{4, 4}));
  EXPECT_EQ(overlay.mesh->getLineStrips().indices, (ze::vector<int>{0, 1, 2, 0, 0, 2, 3, 0}));
}

}  // namespace
