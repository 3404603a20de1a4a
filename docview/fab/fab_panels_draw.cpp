/*
 * Draws panels and their numbers by walking one iterator twice, first for pickable meshes and then
 * for labels that cannot be picked. The iterator passes over panels with an empty tessellation
 * list, and both passes apply the same two further tests, so a panel gets a number exactly when
 * its meshes are drawn. The panel index is set as the pick label of each mesh, and
 * onGetSubObjectItem turns it back into a sub-object. A separate map class uses the same iterator
 * to find a tessellation by engine panel or by part.
 */
#include "docview/fab/fab_panels_draw.h"

#include "docmodel/core/object.h"
#include "docview/fab/fab_module.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_set.h"
#include "platform/basekit/istring.h"
#include "platform/gfxkit/text.h"

#include <cstring>
#include <string>

namespace voDMG {

namespace {

const zeUtil::Color trisErrorColor(0.5f, 0.0f, 0.0f, 1.0f);
const zeUtil::Color outerLineErrorColor(1.0f, 0.234375f, 0.0f, 1.0f);
const zeUtil::Color innerLineErrorColor(0.5f, 0.4296875f, 0.0f, 0.08f);

constexpr const char* highlightKeys[] = {"primaryLineColor", "primaryCandidateHighlight", "primarySelectionHighlight",
                                         "primaryBothHighlight"};
// The class's copies; read at construction, not applied (panels show no
// selection state).
zeUtil::Color highlightColors[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};

const voDMD::FabPanels* panelsOf(const voDMD::Object* object)
{
  return object ? object->findAttribute<voDMD::FabPanels>() : nullptr;
}

// One colour stands for the whole mesh; the colours of later vertices are not looked at. The
// vertex count is tested because element 0 does not exist in an empty mesh.
zeUtil::Color firstVertexColor(const zeGeom::CompactMesh& mesh)
{
  if (!mesh.hasColours() || mesh.numVertices() == 0) return zeUtil::Color::white;
  const zeGeom::Rgba& c = mesh.getColours()[0];
  return zeUtil::Color(c.r, c.g, c.b, c.a);
}

// The `filled` argument separates triangles from lines: onDraw passes true for the triangle meshes
// and false for both line lists. With `errors` set, the mesh's own colours are not read at all.
void drawElements(voGR::Draw& draw, const voDMD::MeshList& meshes, bool filled, int label, bool errors,
                  const zeUtil::Color& errorColor)
{
  for (const ze::Reference<zeGeom::CompactMesh>& mesh : meshes) {
    draw.setSubItem(true);
    draw.pushTransform();
    draw.setLabel(label);
    draw.setMesh(mesh, filled);
    draw.setColor(errors ? errorColor : firstVertexColor(*mesh));
    draw.emit();
    draw.popTransform();
  }
}

// The number of a panel; 0 when the set has none for it (never inserted).
int panelNumber(const kerfwork::panel_set_t* set, const voDMD::FabPanels::PanelPtr& panel)
{
  if (!set || !panel) return 0;
  const auto found = set->tour_numbers.find(panel);
  return found == set->tour_numbers.end() ? 0 : found->second;
}

}  // namespace

FabPanelsDraw::FabPanelsDraw(DocumentDraw* documentDraw, voDMD::Object* object) : ObjectDraw(documentDraw, object)
{
  const ze::Reference<const voPLST::Dictionary> colors = readFabColorFile();
  // Keys and colours run in step, so entry i of one array belongs to entry i of the other.
  for (int i = 0; i < 4; ++i) highlightColors[i] = readFabColor(colors, highlightKeys[i]);
}

FabPanelsDraw::~FabPanelsDraw() = default;

void FabPanelsDraw::onDraw(voGR::DrawContext& context, ItemIterator, ItemIterator, ItemIterator, ItemIterator,
                           const ze::Reference<voGR::DrawPolicy>&)
{
  voGR::Draw draw(context, this, false);
  const voDMD::FabPanels* panels = panelsOf(getObject());
  if (!panels || !panels->visible()) return;
  draw.setDebugString("FabPanels");
  draw.setType(0);
  draw.setDepthInteraction(0);
  draw.setDrawable(true);
  draw.setPickable(true);
  for (FabPanelsMeshIterator it(panels); it.valid(); it.advance()) {
    // A hit is resolved through the sub-object of the label's panel, so a panel whose sub-object
    // has no owner is left out here and in the label pass.
    if (!it.subObject().owner()) continue;
    const ze::Reference<voDMD::FabPanelTessellation> tessellation = it.tessellation();
    if (!tessellation) continue;
    const bool errors = it.hasErrors();
    drawElements(draw, tessellation->tris(), true, it.panelIndex(), errors, trisErrorColor);
    drawElements(draw, tessellation->outerLines(), false, it.panelIndex(), errors, outerLineErrorColor);
    drawElements(draw, tessellation->innerLines(), false, it.panelIndex(), errors, innerLineErrorColor);
  }

  // These settings hold for everything emitted after them, so they can change only once the last
  // pickable mesh has gone out.
  draw.setType(2);
  draw.setDepthInteraction(0);
  draw.setDrawable(true);
  draw.setPickable(false);
  // The closing emit of each label must not carry the last panel's line mesh
  // to every label place.
  draw.setMesh(nullptr);
  // The set may be null: panelNumber then gives 0 for each panel, and the 0 is drawn like any
  // other number.
  const voDMD::FabPanels::PanelSetPtr set = panels->getPanelSet();
  for (FabPanelsMeshIterator it(panels); it.valid(); it.advance()) {
    if (!it.subObject().owner()) continue;
    const ze::Reference<voDMD::FabPanelTessellation> tessellation = it.tessellation();
    if (!tessellation) continue;
    draw.pushTransform();
    draw.setPickable(false);
    draw.setTransform(tessellation->getLabelTransform());
    draw.setColor(zeUtil::Color::white);
    zeString::IString text;
    text.format("%d", panelNumber(set.get(), panels->getPanel(it.panelIndex())));
    // Numbers written with 6 and 9 alone can be misread upside down, as 66 turns into 99. For "69"
    // nothing remains after the two replacements and "__" is drawn under it; for "16" the "1"
    // remains and no underline is drawn.
    zeString::IString rest = text;
    rest.replace("6", "").replace("9", "");
    if (rest.isEmpty())
      voGR::drawText(draw, std::string(std::strlen(text.asUTF8()), '_').c_str(), fabLabelFont(), 0);
    voGR::drawText(draw, text, fabLabelFont(), 0);
    // The colour is changed only after the text is drawn, and the next label starts by setting
    // white again.
    draw.setColor(zeUtil::Color(0, 0, 0, 0));
    draw.emit();
    draw.popTransform();
  }
}

SelectionItem FabPanelsDraw::onGetSubObjectItem(const voGR::HitRecord& record) const
{
  const voDMD::FabPanels* panels = panelsOf(getObject());
  return panels ? SelectionItem(panels->subObject(record.label)) : SelectionItem();
}

FabPanelsMeshIterator::FabPanelsMeshIterator(const voDMD::FabPanels* panels) : panels_(panels) { skipEmptyPanels(); }

FabPanelsMeshIterator::~FabPanelsMeshIterator() = default;

// Leaves list_ at the first non-empty list from panel_ onwards, or null when there is none, which
// is what valid() tests. With lists of sizes 0, 2, 0 and 1 the walk stops at panels 1 and 3 and
// ends with panel_ at 4. list_ is a bare pointer, so the panels object must stay alive and its
// tessellations unchanged during the walk.
void FabPanelsMeshIterator::skipEmptyPanels()
{
  list_ = nullptr;
  if (!panels_) return;
  for (; panel_ < panels_->getNumPanels(); ++panel_) {
    const voDMD::FabPanels::Tessellations& list = panels_->panelTessellation(panel_);
    if (!list.empty()) {
      list_ = &list;
      return;
    }
  }
}

void FabPanelsMeshIterator::advance()
{
  // At the end this does nothing, so repeated calls do not push panel_ beyond the panel count.
  if (!list_) return;
  ++panel_;
  skipEmptyPanels();
}

ze::Reference<voDMD::FabPanelTessellation> FabPanelsMeshIterator::tessellation() const
{
  // front() needs a non-empty list, which skipEmptyPanels guarantees whenever list_ is set. The
  // callers in onDraw still test the reference itself for null.
  return list_ ? list_->front() : ze::Reference<voDMD::FabPanelTessellation>();
}

// Call only while valid() is true, because panels_ is used without a null test. A panel without a
// part counts as having no errors.
bool FabPanelsMeshIterator::hasErrors() const
{
  const voDMD::FabPanels::PartPtr part = panels_->getPart(panels_->getPanel(panel_));
  return part && !part->errors.empty();
}

// A null panels object is accepted: the iterator is then never valid, the loop body does not run
// and both maps stay empty.
FabPanelsToMeshMap::FabPanelsToMeshMap(const voDMD::FabPanels* panels) : panels_(panels)
{
  for (FabPanelsMeshIterator it(panels); it.valid(); it.advance()) {
    const voDMD::FabPanels::PanelPtr panel = panels->getPanel(it.panelIndex());
    panelMap_[panel] = it.tessellation();
    partMap_[panels->getPart(panel)] = it.tessellation();
  }
}

namespace {
// Shared by both overloads of tessellation(). A miss returns a null reference and adds no entry to
// the map.
template <class Map, class Ptr>
ze::Reference<voDMD::FabPanelTessellation> lookUp(const Map& map, const Ptr& key)
{
  const auto found = map.find(key);
  return found == map.end() ? ze::Reference<voDMD::FabPanelTessellation>() : found->second;
}
}  // namespace

ze::Reference<voDMD::FabPanelTessellation> FabPanelsToMeshMap::tessellation(const voDMD::FabPanels::PanelPtr& panel) const
{
  return lookUp(panelMap_, panel);
}

ze::Reference<voDMD::FabPanelTessellation> FabPanelsToMeshMap::tessellation(const voDMD::FabPanels::PartPtr& part) const
{
  return lookUp(partMap_, part);
}

}  // namespace voDMG
