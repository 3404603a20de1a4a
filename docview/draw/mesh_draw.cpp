/*
 * Emits a mesh object's sub-meshes for drawing and picking, and answers hits on them. onDraw takes
 * a ready copy of each sub-mesh from prepared_ and emits it with the colour of the current state
 * and the material found through the object's ShadingData. Copies are made on first use and
 * dropped by the modification callbacks, so a redraw for hover or selection alone does not compute
 * normals and strips again. The sub-mesh index serves as graphics label, cache index and key to
 * the material.
 */
#include "docview/draw/mesh_draw.h"

#include "docview/draw/snap_items.h"

#include "docmodel/core/material_data.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "docmodel/core/shading_data.h"
#include "matkit/layered.h"
#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_normals.h"
#include "platform/geomkit/mesh_strips.h"

#include "corekit/debug.h"

namespace voDMG {

namespace {

constexpr int maxStripTriangles = 128;

// A copy of the sub-mesh ready to draw: normals and strips added when absent.
ze::Reference<zeGeom::CompactMesh> prepare(const zeGeom::CompactMesh& subMesh)
{
  // Normals and strips are added to a copy, so the document's own mesh does not change. Normals it
  // already has are kept.
  ze::Reference<zeGeom::CompactMesh> copy = new zeGeom::CompactMesh(subMesh);
  if (!copy->hasNormals()) zeGeom::meshComputeNormals(*copy);
  if (!copy->hasTriStrips()) {
    const zeGeom::MeshAdjTris adjacency = zeGeom::meshAdjTris(*copy);
    zeGeom::MeshTriStrip(*copy, adjacency).computeStrips(maxStripTriangles, false);
  }
  return copy;
}

// The triangle outlines of a sub-mesh as line strips a, b, c, a, without triangles.
ze::Reference<zeGeom::CompactMesh> edgeOverlay(const zeGeom::CompactMesh& subMesh)
{
  ze::Reference<zeGeom::CompactMesh> copy = new zeGeom::CompactMesh(subMesh);
  const int t = copy->numTriangles();
  zeGeom::MeshSequence& strips = copy->getLineStrips();
  // Each triangle owns four consecutive slots: triangle 2 with corners 5, 6, 9 writes 5, 6, 9, 5
  // to slots 8 to 11.
  strips.lengths.assign(static_cast<std::size_t>(t), 4);
  strips.indices.resize(4 * static_cast<std::size_t>(t));
  for (int k = 0; k < t; ++k) {
    const zeGeom::MeshTri& tri = copy->getTriangle(k);
    const int corners[4] = {tri[0], tri[1], tri[2], tri[0]};
    std::copy(corners, corners + 4, strips.indices.begin() + 4 * k);
  }
  // Triangles go only now because the loop above reads them. The copied triangle strips must go
  // too, or the overlay would still carry the surface. The vertices stay, as the line strips index
  // them.
  copy->resizeTriangles(0);
  copy->getTriStrips().clear();
  return copy;
}

}  // namespace

// The mesh must not be null. Only its owner is passed on, and later calls look the mesh up again
// from the object.
MeshDraw::MeshDraw(DocumentDraw* documentDraw, voDMD::Mesh* mesh) : ObjectDraw(documentDraw, mesh->owner()) {}

const zeUtil::Color& MeshDraw::highlightColor(bool selected, bool candidate)
{
  // Function-local statics are built once and live on, so the returned reference stays valid after
  // the call.
  static const zeUtil::Color both(zeUtil::Color8(240, 100, 165, 102));
  static const zeUtil::Color selectedOnly(zeUtil::Color8(240, 100, 165, 82));
  static const zeUtil::Color candidateOnly(zeUtil::Color8(255, 255, 255, 10));
  static const zeUtil::Color neither(0.5f, 0.5f, 0.7f, 0.2f);
  if (selected) return candidate ? both : selectedOnly;
  return candidate ? candidateOnly : neither;
}

const ze::Reference<zeGeom::CompactMesh>& MeshDraw::prepared(const voDMD::Mesh& mesh, int i)
{
  // A different count means the cached indices no longer match the mesh, so all copies go. The new
  // entries start null and are filled one at a time as they are asked for.
  if (prepared_.size() != static_cast<std::size_t>(mesh.numSubMeshes())) {
    prepared_.clear();
    prepared_.resize(static_cast<std::size_t>(mesh.numSubMeshes()));
  }
  ze::Reference<zeGeom::CompactMesh>& copy = prepared_[static_cast<std::size_t>(i)];
  if (!copy) copy = prepare(*mesh.getSubMesh(i));
  return copy;
}

void MeshDraw::onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
                      ItemIterator candidateFirst, ItemIterator candidateLast, const ze::Reference<voGR::DrawPolicy>&)
{
  const voDMD::Mesh* mesh = getObject()->findAttribute<voDMD::Mesh>();
  const voDMD::ShadingData* shading = getObject()->findAttribute<voDMD::ShadingData>();
  voGR::Draw draw(context, this, false);
  draw.setDebugString("Mesh");
  if (!mesh || !mesh->visible()) return;
  // Only whether each range is empty matters: any item in it highlights the whole object.
  const bool selected = selectionFirst != selectionLast, candidate = candidateFirst != candidateLast;
  const bool edges = voSupport::Debug::getInstance().isEnabled(voSupport::DebugCode::DrawTopoMeshEdges);
  for (int i = 0; i < mesh->numSubMeshes(); ++i) {
    // The full state is set on every pass because the edge overlay below changes mesh, material,
    // colour and pickability on the same Draw.
    draw.setLabel(i);
    draw.setType(0);
    draw.setDepthInteraction(0);
    draw.setMesh(prepared(*mesh, i));
    draw.setDrawable(true);
    draw.setSubItem(true);
    draw.setActive(selected || candidate);
    draw.setColor(highlightColor(selected, candidate));
    const voDMD::MaterialData* data = shading ? shading->getData(mesh->subObject(i)) : nullptr;
    draw.setMaterial(data ? ze::Reference<const ze::ReferenceCount>(data->asLayeredMaterial()) : nullptr);
    draw.setPickable(true);
    draw.emit();
    if (edges) {
      // Rebuilt from the document's sub-mesh on each draw, not cached. It is not pickable, so hits
      // go to the surface under the same label.
      draw.setMesh(edgeOverlay(*mesh->getSubMesh(i)));
      draw.setMaterial(nullptr);
      draw.setPickable(false);
      draw.setColor({0.2f, 0.1f, 0.0f, 0.1f});
      draw.emit();
    }
  }
}

SelectionItem MeshDraw::onGetSubObjectItem(const voGR::HitRecord&) const { return SelectionItem(getObject()); }

ze::Reference<SnapItemFactory> MeshDraw::onCreateSnapItemFactory(const voGR::HitRecord&) const
{
  // An object that has no mesh attribute yields an empty factory reference.
  voDMD::Mesh* mesh = getObject()->findAttribute<voDMD::Mesh>();
  return mesh ? ze::Reference<SnapItemFactory>(new MeshSnapFactory(mesh)) : ze::Reference<SnapItemFactory>();
}

}  // namespace voDMG
