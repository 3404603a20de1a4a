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

enum ShaderIndex { SliceCap, SliceSide, ErrorCap, ErrorSide, ComponentCap, ComponentSide, ShaderCount };

constexpr const char* shaderKeys[ShaderCount] = {"sliceCapColor",  "sliceSideColor",    "errorCapColor",
                                                 "errorSideColor", "componentCapColor", "componentSideColor"};

// Outline colours by set (primary, secondary) and state.
enum OutlineState { LineColor, CandidateHighlight, SelectionHighlight, BothHighlight, OutlineStates };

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

}  // namespace

FabSlicesDraw::FabSlicesDraw(DocumentDraw* documentDraw, voDMD::Object* object) : ObjectDraw(documentDraw, object)
{
  const ze::Reference<const voPLST::Dictionary> colors = readFabColorFile();
  for (const char* key : shaderKeys) {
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
  if (!slices || !slices->visible()) return;
  if (ribbons_.empty()) computeMeshes();

  if (const voDMD::FabSliceParams* params = slices->getParams()) {
    const zeLinear::AffineMatrix& frame = params->frame.get();
    for (const auto& shader : shaders_) shader->setAxes(frame.getZ(), frame.getY());
  }
  draw.setDebugString("FabSlices");
  draw.setType(0);
  draw.setDepthInteraction(0);
  draw.setDrawable(true);
  draw.setPickable(true);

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
    const zeLinear::Vector h = it.halfThickness();
    zeLinear::AffineMatrix caps[2];
    caps[0].translate(h);
    caps[1].translate(-1.0 * h);
    for (zeLinear::AffineMatrix& cap : caps) cap.preMult(toWorld);

    const bool main = tessellation->component() == largest;
    const bool errors = main && it.hasErrors();
    const int capShader = main ? (errors ? ErrorCap : SliceCap) : ComponentCap;
    const ze::Reference<voGR::FabShader>& capFill = shaders_[capShader];
    const ze::Reference<voGR::FabShader>& side = shaders_[capShader + 1];

    for (const ze::Reference<zeGeom::CompactMesh>& mesh : tessellation->caps()) {
      draw.setSubItem(true);
      for (const zeLinear::AffineMatrix& cap : caps) {
        draw.pushTransform();
        draw.setTransform(cap);
        draw.setLabel(label);
        draw.setMesh(mesh, true);
        draw.setShader(capFill);
        draw.setColor(zeUtil::Color::white);
        draw.emit();
        draw.setShader(nullptr);
        draw.popTransform();
      }
    }

    const int set = slice && slice->prefix == "Y" ? 1 : 0;
    const SelectionItem item(sub);
    const bool candidate = candidates.count(item) > 0, isSelected = selected.count(item) > 0;
    const zeUtil::Color& outline = outlineColors[set][outlineState(candidate, isSelected)];
    for (const ze::Reference<zeGeom::CompactMesh>& mesh : tessellation->caps()) {
      for (const zeLinear::AffineMatrix& cap : caps) {
        draw.pushTransform();
        draw.setTransform(cap);
        draw.setLabel(label);
        draw.setMesh(mesh, false);
        draw.setColor(outline);
        draw.setActive(candidate || isSelected);
        draw.emit();
        draw.setShader(nullptr);
        draw.setActive(false);
        draw.setColor(zeUtil::Color::white);
        draw.popTransform();
      }
    }

    draw.pushTransform();
    draw.setTransform(toWorld);
    for (std::size_t k = 0; k < tessellation->ribbons().size() && ribbon < ribbons_.size(); ++k) {
      draw.setLabel(label);
      draw.setMesh(ribbons_[ribbon++]);
      draw.setSubItem(true);
      draw.setShader(side);
      draw.emit();
      draw.setShader(nullptr);
    }
    draw.popTransform();
  }
}

SelectionItem FabSlicesDraw::onGetSubObjectItem(const voGR::HitRecord& record) const
{
  const voDMD::FabSlices* slices = slicesOf(getObject());
  return slices ? SelectionItem(slices->subObject(record.label)) : SelectionItem();
}

}  // namespace voDMG
