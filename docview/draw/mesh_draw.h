#pragma once
// voDMG::MeshDraw: the draw of a mesh object. For every sub-mesh it emits one
// pickable sub-item (label = the sub-mesh index) holding a prepared copy of
// the sub-mesh (normals and triangle strips of at most 128 triangles added
// when missing), coloured by selection and hover state:
//   selected and candidate (240, 100, 165, 102) / 255; selected only alpha 82;
//   candidate only (255, 255, 255, 10) / 255; neither (0.5, 0.5, 0.7, 0.2);
// active only when selected or a candidate, with the sub-mesh's layered
// material (null allowed). With debug channel 11 on it adds, per sub-mesh, a
// non-pickable overlay of the triangle outlines (line strips a, b, c, a; no
// triangles). An invisible mesh, or one without sub-meshes, emits nothing
// (so its earlier items vanish). A hit on any sub-mesh names the whole
// object and offers a mesh snap item. The prepared copies are kept until
// the object changes.

#include "docview/draw/object_draw.h"
#include "platform/basekit/color.h"
#include "platform/geomkit/compact_mesh.h"

namespace voDMD {
class Mesh;
}

namespace voDMG {

class MeshDraw : public ObjectDraw {
public:
  MeshDraw(DocumentDraw* documentDraw, voDMD::Mesh* mesh);

  // The highlight colour of a mesh in that state.
  static const zeUtil::Color& highlightColor(bool selected, bool candidate);

protected:
  void onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
              ItemIterator candidateFirst, ItemIterator candidateLast,
              const ze::Reference<voGR::DrawPolicy>& policy) override;
  SelectionItem onGetSubObjectItem(const voGR::HitRecord& record) const override;
  // A MeshSnapFactory for the object's mesh (any sub-mesh hit).
  ze::Reference<SnapItemFactory> onCreateSnapItemFactory(const voGR::HitRecord& record) const override;
  void onObjectModified(const voDMD::Modification&) override { prepared_.clear(); }
  void onObjectTxnModified() override { prepared_.clear(); }

private:
  // The drawing copy of sub-mesh i, made on first use.
  const ze::Reference<zeGeom::CompactMesh>& prepared(const voDMD::Mesh& mesh, int i);

  ze::vector<ze::Reference<zeGeom::CompactMesh>> prepared_;
};

}  // namespace voDMG
