/*
 * Draws each slice as filled caps, cap outlines and side ribbons, coloured by component, engine
 * errors, prefix and selection state. Caps and outlines use the document's tessellation directly,
 * while the ribbons are flat-shaded copies kept in ribbons_, one list over all slices. Only a
 * running counter matches copies to slices, so computeMeshes and onDraw must walk the slices in
 * the same order and skip the same ones. The slice index serves as pick label and comes back
 * through onGetSubObjectItem.
 */
#include "docview/fab/fab_slices_draw.h"

#include "docmodel/core/object.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docview/fab/fab_flat_mesh.h"
#include "docview/fab/fab_module.h"
#include "docview/fab/fab_slices_meshes.h"
#include "kerfwork/slicer/slice.h"

#include <set>

namespace voDMG {

namespace {

// The order carries meaning: each side value directly follows its cap, so onDraw finds the side
// shader at cap index plus one, such as ErrorCap 2 and ErrorSide 3. shaderKeys must list its names
// in the same order.
enum ShaderIndex { SliceCap, SliceSide, ErrorCap, ErrorSide, ComponentCap, ComponentSide, ShaderCount };

constexpr const char* shaderKeys[ShaderCount] = {"sliceCapColor",  "sliceSideColor",    "errorCapColor",
                                                 "errorSideColor", "componentCapColor", "componentSideColor"};

// Outline colours by set (primary, secondary) and state.
enum OutlineState { LineColor, CandidateHighlight, SelectionHighlight, BothHighlight, OutlineStates };

// Rows are the set index and columns follow OutlineState, so reordering either side alone would
// load colours into the wrong state without a compile error.
constexpr const char* outlineKeys[2][OutlineStates] = {
    {"primaryLineColor", "primaryCandidateHighlight", "primarySelectionHighlight", "primaryBothHighlight"},
    {"secondaryLineColor", "secondaryCandidateHighlight", "secondarySelectionHighlight", "secondaryBothHighlight"}};

// The class's process-wide copies, opaque black until a draw is built.
zeUtil::Color outlineColors[2][OutlineStates] = {
    {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}, {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}};

const voDMD::FabSlices* slicesOf(const voDMD::Object* object)
{
  return object ? object->findAttribute<voDMD::FabSlices>() : nullptr;
}

OutlineState outlineState(bool candidate, bool selected)
{
  if (candidate) return selected ? BothHighlight : CandidateHighlight;
  return selected ? SelectionHighlight : LineColor;
}

// The cap shader of a part (its side shader follows it): the largest
// component's, in the error colours when the engine found errors in it, or
// any other component's.
int capShaderOf(bool largestComponent, bool errors)
{
  return largestComponent ? (errors ? ErrorCap : SliceCap) : ComponentCap;
}

// The part's caps filled, each at both cap placements.
void drawCaps(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation, const CapOffsets& caps, int label,
              const ze::Reference<voGR::FabShader>& fill)
{
  for (const ze::Reference<zeGeom::CompactMesh>& mesh : tessellation.caps()) {
    draw.setSubItem(true);
    for (const zeLinear::AffineMatrix& cap : caps) {
      draw.pushTransform();
      draw.setTransform(cap);
      draw.setLabel(label);
      draw.setMesh(mesh, true);
      draw.setShader(fill);
      draw.setColor(zeUtil::Color::white);
      draw.emit();
      // The shader is taken off after each emission because drawOutlines sets only a colour and
      // would otherwise draw with the fill shader.
      draw.setShader(nullptr);
      draw.popTransform();
    }
  }
}

// The same caps as outlines in `color`, active while the slice is selected
// or a candidate.
void drawOutlines(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation, const CapOffsets& caps, int label,
                  const zeUtil::Color& color, bool active)
{
  for (const ze::Reference<zeGeom::CompactMesh>& mesh : tessellation.caps()) {
    for (const zeLinear::AffineMatrix& cap : caps) {
      draw.pushTransform();
      draw.setTransform(cap);
      draw.setLabel(label);
      draw.setMesh(mesh, false);
      draw.setColor(color);
      draw.setActive(active);
      draw.emit();
      draw.setShader(nullptr);
      // Active state and colour are put back because drawRibbons sets neither, and the ribbons
      // drawn next would take on this slice's highlight.
      draw.setActive(false);
      draw.setColor(zeUtil::Color::white);
      draw.popTransform();
    }
  }
}

}  // namespace

FabSlicesDraw::FabSlicesDraw(DocumentDraw* documentDraw, voDMD::Object* object) : ObjectDraw(documentDraw, object)
{
  const ze::Reference<const voPLST::Dictionary> colors = readFabColorFile();
  for (const char* key : shaderKeys) {
    // Shaders are appended in shaderKeys order, which is what lets ShaderIndex values index
    // shaders_.
    shaders_.push_back(new voGR::FabShader());
    shaders_.back()->color = readFabColor(colors, key);
  }
  for (int set = 0; set < 2; ++set)
    for (int state = 0; state < OutlineStates; ++state) outlineColors[set][state] = readFabColor(colors, outlineKeys[set][state]);
}

FabSlicesDraw::~FabSlicesDraw() = default;

void FabSlicesDraw::computeMeshes()
{
  for (FabSlicesMeshIterator it(slicesOf(getObject())); it.valid(); it.advance()) {
    if (!it.subObject().owner()) continue;
    const ze::Reference<voDMD::FabPartTessellation> tessellation = it.tessellation();
    if (!tessellation) continue;
    // flatShadedCopy takes its normals from the triangles: the document's
    // ribbons are only read.
    for (const ze::Reference<zeGeom::CompactMesh>& ribbon : tessellation->ribbons())
      ribbons_.push_back(flatShadedCopy(*ribbon));
  }
}

void FabSlicesDraw::onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
                           ItemIterator candidateFirst, ItemIterator candidateLast, const ze::Reference<voGR::DrawPolicy>&)
{
  voGR::Draw draw(context, this, false);
  const voDMD::FabSlices* slices = slicesOf(getObject());
  // Returning before the cache is built means that hidden slices cost no ribbon copies.
  if (!slices || !slices->visible()) return;
  if (ribbons_.empty()) computeMeshes();
  setUpEmission(draw, *slices);

  // Both ranges are copied into sets once per emission, so the two tests for each slice are
  // lookups and not walks through the whole selection.
  const std::set<SelectionItem> candidates(candidateFirst, candidateLast), selected(selectionFirst, selectionLast);
  const int largest = slices->getLargestComponent();
  std::size_t ribbon = 0;
  for (FabSlicesMeshIterator it(slices); it.valid(); it.advance()) {
    const voDMD::SubObject sub = it.subObject();
    if (!sub.owner()) continue;
    const ze::Reference<voDMD::FabPartTessellation> tessellation = it.tessellation();
    if (!tessellation) continue;
    const int label = it.sliceIndex();
    const voDMD::FabSlices::SlicePtr slice = slices->getSlice(label);
    zeLinear::AffineMatrix toWorld;
    voDMD::getSliceToWorld(slice, toWorld);
    CapOffsets caps = capOffsets(it.halfThickness());
    // The cap placements come from the half thickness alone and are relative to the slice;
    // combining them with toWorld puts both caps where the slice stands in the model.
    for (zeLinear::AffineMatrix& cap : caps) cap.preMult(toWorld);

    const bool main = tessellation->component() == largest;
    // Errors are looked up only for parts of the largest component, the one case where capShaderOf
    // uses the answer. Any other part gets ComponentCap, 4, and therefore side shader 5 below.
    const int capShader = capShaderOf(main, main && it.hasErrors());
    drawCaps(draw, *tessellation, caps, label, shaders_[capShader]);

    // Prefix "Y" selects the secondary outline colours; any other prefix, or a null slice, selects
    // the primary ones.
    const int set = slice && slice->prefix == "Y" ? 1 : 0;
    const SelectionItem item(sub);
    const bool candidate = candidates.count(item) > 0, isSelected = selected.count(item) > 0;
    drawOutlines(draw, *tessellation, caps, label, outlineColors[set][outlineState(candidate, isSelected)],
                 candidate || isSelected);

    drawRibbons(draw, *tessellation, toWorld, label, shaders_[capShader + 1], ribbon);
  }
}

void FabSlicesDraw::setUpEmission(voGR::Draw& draw, const voDMD::FabSlices& slices)
{
  // The shaders are shared by all slices, so the axes are set once per emission, before the first
  // slice is drawn. Without parameters the shaders keep the axes they already have.
  if (const voDMD::FabSliceParams* params = slices.getParams()) {
    const zeLinear::AffineMatrix& frame = params->frame.get();
    for (const auto& shader : shaders_) shader->setAxes(frame.getZ(), frame.getY());
  }
  draw.setDebugString("FabSlices");
  draw.setType(0);
  draw.setDepthInteraction(0);
  draw.setDrawable(true);
  draw.setPickable(true);
}

// `ribbon` is the position in ribbons_ and is passed by reference so that it carries over between
// slices: if the first slice has 2 ribbons and the second 3, the second starts at 2 and leaves it
// at 5.
void FabSlicesDraw::drawRibbons(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation,
                                const zeLinear::AffineMatrix& toWorld, int label,
                                const ze::Reference<voGR::FabShader>& side, std::size_t& ribbon)
{
  draw.pushTransform();
  // One transform serves all ribbons of the part, since they need only the slice's own placement
  // and not the two cap offsets.
  draw.setTransform(toWorld);
  // The second condition keeps the index inside ribbons_ even if the tessellation lists more
  // ribbons than were copied; the surplus is not drawn.
  for (std::size_t k = 0; k < tessellation.ribbons().size() && ribbon < ribbons_.size(); ++k) {
    draw.setLabel(label);
    draw.setMesh(ribbons_[ribbon++]);
    draw.setSubItem(true);
    draw.setShader(side);
    draw.emit();
    draw.setShader(nullptr);
  }
  draw.popTransform();
}

SelectionItem FabSlicesDraw::onGetSubObjectItem(const voGR::HitRecord& record) const
{
  const voDMD::FabSlices* slices = slicesOf(getObject());
  // Caps, outlines and ribbons all carry the slice index as label, so a hit on any of them gives
  // the same sub-object. An object without slices gives a default-constructed item.
  return slices ? SelectionItem(slices->subObject(record.label)) : SelectionItem();
}

}  // namespace voDMG
