// The panels draw: mesh and error colours, numbers and their underlines,
// hits, panels without tessellations, and the panel maps.

#include "docview/fab/fab_module.h"
#include "docview/fab/fab_panels_draw.h"
#include "docview/fab/tests/fab_draw_fixture.h"

namespace {

using fabdraw::PanelDesc;

class PanelsDrawTest : public fabdraw::FabDrawTest {
protected:
  // update() comes first so that a draw exists for panels that were just added. The result is null
  // if the draw is of another class.
  voDMG::FabPanelsDraw* drawOf(voDMD::FabPanels* panels)
  {
    documentDraw().update();
    return dynamic_cast<voDMG::FabPanelsDraw*>(documentDraw().getDraw(panels->owner()));
  }
  // The panel meshes are the pickable items and the number labels are not, so this flag separates
  // the two.
  std::vector<const voGR::DrawItem*> meshItems(voDMD::FabPanels* panels)
  {
    std::vector<const voGR::DrawItem*> out;
    for (const voGR::DrawItem* item : itemsOf(panels->owner()))
      if (item->pickable) out.push_back(item);
    return out;
  }
  // Strings in the order of emission, in which an underline comes just before the number it
  // belongs to.
  std::vector<std::string> texts(voDMD::FabPanels* panels)
  {
    std::vector<std::string> out;
    for (const voGR::DrawItem* item : itemsOf(panels->owner()))
      if (item->text) out.push_back(item->text->text.asUTF8());
    return out;
  }
};

TEST_F(PanelsDrawTest, MeshColoursUnlessThePartHasErrors)
{
  voDMD::FabPanels* panels = addPanels({{1, false}, {2, true}});
  documentDraw().draw();
  const auto items = meshItems(panels);
  // Three emissions per panel, one filled and two of lines: 2 * 3 = 6.
  ASSERT_EQ(items.size(), 6u);
  // The first row is the panel without errors, the second the one whose part has errors.
  const zeUtil::Color expected[6] = {{0, 0.2f, 0.3f, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f},
                                     {0.5f, 0, 0, 1}, {1, 0.234375f, 0, 1}, {0.5f, 0.4296875f, 0, 0.08f}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(items[i]->color, expected[i]) << i;
    EXPECT_EQ(items[i]->meshFlag, i % 3 == 0) << i;  // triangles filled, lines not
    // The label is the panel index. Item 4, for example, is the second emission of panel 1 (4 / 3
    // = 1, 4 % 3 = 1).
    EXPECT_EQ(items[i]->label, i / 3) << i;
    EXPECT_TRUE(items[i]->subItem);
    EXPECT_EQ(items[i]->type, 0);
    EXPECT_EQ(items[i]->debugString, zeString::CString("FabPanels"));
  }
}

TEST_F(PanelsDrawTest, NumbersOfSixesAndNinesAreUnderlined)
{
  const int numbers[] = {6, 9, 66, 69, 969, 16, 60, 0};
  std::vector<PanelDesc> descs;
  for (int n : numbers) descs.push_back({n});
  voDMD::FabPanels* panels = addPanels(descs);
  documentDraw().draw();
  // A number made only of sixes and nines can be misread upside down, so it gets one underscore
  // per digit: 969 gives "___". A single other digit settles the reading, so 16, 60 and 0 stay
  // plain. 69 is underlined too, although it reads the same both ways.
  EXPECT_EQ(texts(panels), (std::vector<std::string>{"_", "6", "_", "9", "__", "66", "__", "69", "___", "969", "16",
                                                     "60", "0"}));
  for (const voGR::DrawItem* item : itemsOf(panels->owner())) {
    if (!item->text) continue;
    EXPECT_FALSE(item->pickable);
    EXPECT_EQ(item->type, 2);
    EXPECT_EQ(item->color, zeUtil::Color::white);
    EXPECT_EQ(item->text->font, voDMG::fabLabelFont());
    EXPECT_EQ(item->text->font, voGR::Font("Helvetica", 42));
  }
  // Nothing but text is drawn at the label places.
  for (const voGR::DrawItem* item : itemsOf(panels->owner()))
    if (!item->pickable) {
      EXPECT_FALSE(item->mesh);
    }
  // The label sits at the tessellation's label transform (panel i at (i, 5, 0)).
  for (const voGR::DrawItem* item : itemsOf(panels->owner()))
    if (item->text && std::string(item->text->text.asUTF8()) == "969") {
      // 969 is entry 4 of the numbers, which puts its panel at (4, 5, 0). Transforming the origin
      // leaves just the translation of the matrix.
      EXPECT_EQ(zeLinear::Point(0, 0, 0) * item->matrix, zeLinear::Point(4, 5, 0));
    }
}

TEST_F(PanelsDrawTest, ANumberIsReadWithoutEnteringThePanel)
{
  voDMD::FabPanels* panels = addPanels({{7, false, true, false}});
  documentDraw().draw();
  EXPECT_EQ(texts(panels), (std::vector<std::string>{"0"}));
  // Drawing must only look the number up. A panel without an entry shows 0, and no entry may
  // appear in tour_numbers as a side effect.
  EXPECT_TRUE(panelSet->tour_numbers.empty());
}

TEST_F(PanelsDrawTest, HitsGiveTheWholePanelAndBarePanelsAreSkipped)
{
  std::vector<PanelDesc> descs(6, PanelDesc{1});
  descs[2].tessellated = false;
  voDMD::FabPanels* panels = addPanels(descs);
  documentDraw().draw();
  voDMG::FabPanelsDraw* draw = drawOf(panels);
  const auto items = meshItems(panels);
  // Panel 2 has no tessellation, which leaves 5 * 3 = 15 mesh items and five labels.
  ASSERT_EQ(items.size(), 15u);  // five tessellated panels
  EXPECT_EQ(texts(panels).size(), 5u);
  const voGR::DrawItem* inner = nullptr;
  for (const voGR::DrawItem* item : items)
    if (item->label == 4 && item->color == zeUtil::Color(0, 0, 1, 0.5f)) inner = item;
  ASSERT_TRUE(inner);
  // The label is the panel's own index, not its place among the panels drawn. Panel 4 is the
  // fourth one drawn, because panel 2 is skipped, yet its hit must lead to sub-object 4.
  EXPECT_EQ(draw->getSubObjectItem({inner->owner, inner->id, inner->label, inner->subItem}),
            voDMG::SelectionItem(panels->subObject(4)));
  for (const voGR::DrawItem* item : items) EXPECT_NE(item->label, 2);

  std::vector<int> walked;
  // The iterator passes over panel 2 but goes on reporting real panel indices, so 3 follows 1.
  for (voDMG::FabPanelsMeshIterator it(panels); it.valid(); it.advance()) walked.push_back(it.panelIndex());
  EXPECT_EQ(walked, (std::vector<int>{0, 1, 3, 4, 5}));
  const voDMG::FabPanelsToMeshMap map(panels);
  // A map can be made from null and assigned later.
  voDMG::FabPanelsToMeshMap copy(nullptr);
  copy = map;
  // A tessellation is found by the panel or by the panel's part, and both keys lead to the panel's
  // first tessellation.
  EXPECT_EQ(copy.tessellation(panels->getPanel(3)), panels->panelTessellation(3)[0]);
  EXPECT_EQ(copy.tessellation(panels->getPart(panels->getPanel(4))), panels->panelTessellation(4)[0]);
  // Without a tessellation both kinds of key give null, which callers have to expect.
  EXPECT_FALSE(copy.tessellation(panels->getPanel(2)));
  EXPECT_FALSE(copy.tessellation(panels->getPart(panels->getPanel(2))));
}

}  // namespace
