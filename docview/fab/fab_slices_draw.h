#pragma once
// voDMG::FabSlicesDraw: the draw of a slices object (voDMD::FabSlicesClass).
// Every part of every slice that has a sub-object is drawn as
//   - its caps twice, moved by +h and -h (h the slice's half-thickness
//     vector) after the slice-to-world transform, filled (setMesh flag true)
//     with a cap shader and white colour;
//   - the same caps again as outlines (flag false) in the outline colour of
//     the slice's state, active only while the slice is selected or a
//     candidate;
//   - its ribbons, flat-shaded copies kept in a cache, with a side shader.
// Shaders by part: largest component without engine errors: slice cap/side;
// largest component with errors: error cap/side; any other component:
// component cap/side. Outline colours: "Y" slices (prefix exactly "Y") use
// the secondary set, all others the primary; candidate and selected: Both,
// candidate: Candidate, selected: Selection, neither: LineColor.
// Every item is pickable, type 0, depth interaction 0, debug string
// "FabSlices", and carries the slice index as its label: a hit gives the
// item of the whole slice (FabSlices::subObject(label)).
//
// Colours come from "Fab.lua" (fab_module.h) at every construction: the six
// shader colours are copied into this draw's shaders, the eight outline
// colours into the class's process-wide copies, which every slices draw reads
// at each emission. The ribbon cache is emptied by every change, undo and
// redo of the object and rebuilt by the next emission; the document's
// tessellations are only read. Invisible slices emit nothing.

#include "docview/draw/object_draw.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/gfxkit/shaders.h"

#include <cstddef>

namespace voDMD {
class FabPartTessellation;
class FabSlices;
}  // namespace voDMD

namespace voDMG {

class FabSlicesDraw : public ObjectDraw {
public:
  FabSlicesDraw(DocumentDraw* documentDraw, voDMD::Object* object);
  ~FabSlicesDraw() override;

  // For inspection: the six shaders (slice cap, slice side, error cap, error
  // side, component cap, component side) and the ribbon cache.
  const ze::Reference<voGR::FabShader>& shader(int i) const { return shaders_[static_cast<std::size_t>(i)]; }
  const ze::vector<ze::Reference<zeGeom::CompactMesh>>& ribbonCache() const noexcept { return ribbons_; }

protected:
  void onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
              ItemIterator candidateFirst, ItemIterator candidateLast,
              const ze::Reference<voGR::DrawPolicy>& policy) override;
  SelectionItem onGetSubObjectItem(const voGR::HitRecord& record) const override;
  void onObjectModified(const voDMD::Modification&) override { ribbons_.clear(); }
  void onObjectTxnModified() override { ribbons_.clear(); }

private:
  void computeMeshes();
  // The pieces of one emission: the shaders' axes and the draw's settings,
  // then per part its caps, outlines (anonymous helpers in the source) and
  // ribbons from the cache, whose next entry is `ribbon`.
  void setUpEmission(voGR::Draw& draw, const voDMD::FabSlices& slices);
  void drawRibbons(voGR::Draw& draw, const voDMD::FabPartTessellation& tessellation,
                   const zeLinear::AffineMatrix& toWorld, int label, const ze::Reference<voGR::FabShader>& side,
                   std::size_t& ribbon);

  ze::vector<ze::Reference<voGR::FabShader>> shaders_;
  ze::vector<ze::Reference<zeGeom::CompactMesh>> ribbons_;
};

}  // namespace voDMG
