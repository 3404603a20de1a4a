#pragma once
// Draws of the fabrication meshes; neither is pickable, both are type 0,
// depth interaction 0, and ignore selection and hover.
//
// voDMG::FabPrepMeshDraw: the prepared-mesh object (voDMD::FabPrepMeshClass)
// flat-shaded in "prepMeshColor" of "Fab.lua" (read at every construction
// into the class's copy and this draw's voGR::LambertShader): one item per
// sub-mesh, debug string "FabPrepMesh", all with the one shader. The
// flat-shaded copies are cached and the cache is emptied by every change,
// undo and redo of the object; the document's sub-meshes are only read.
//
// voDMG::FabOffsetMeshDraw: any object with a voDMD::Mesh, in four pieces
// cut by three planes p0, p1, p2 (setPlanes: a pointer to three consecutive
// planes; the draw keeps copies): each sub-mesh is emitted with region
// shader 0 {reverse p0}, 1 {p0, reverse p1}, 2 {p0, p1, reverse p2} in white
// and with the inner shader {p0, p1, p2} in (1, 1, 1, 0.2) (the reverse of a
// plane: its point, its normal negated), all voGR::LambertShaders of the
// class's "prepMeshColor" with those clipping planes in that order. Before
// setPlanes the four emissions go out without a shader. The meshes emitted
// are the draw's own copies of the sub-meshes with their normals and strips,
// cached like the prepared mesh's (emptied by every change, undo and redo of
// the object); the document's sub-meshes are only read. setPlanes replaces
// all four shaders and asks for an emission. Debug string "FabOffsetMesh".
// The shell makes and installs it.
//
// Invisible meshes, and meshes without sub-meshes, emit nothing.

#include "docview/draw/object_draw.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/gfxkit/shaders.h"

#include <array>

namespace voDMG {

class FabPrepMeshDraw : public ObjectDraw {
public:
  FabPrepMeshDraw(DocumentDraw* documentDraw, voDMD::Object* object);
  ~FabPrepMeshDraw() override;

  const ze::Reference<voGR::LambertShader>& shader() const noexcept { return shader_; }
  const ze::vector<ze::Reference<zeGeom::CompactMesh>>& meshCache() const noexcept { return meshes_; }

protected:
  void onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
              ItemIterator candidateFirst, ItemIterator candidateLast,
              const ze::Reference<voGR::DrawPolicy>& policy) override;
  void onObjectModified(const voDMD::Modification&) override { meshes_.clear(); }
  void onObjectTxnModified() override { meshes_.clear(); }

private:
  void computeMeshes();

  ze::Reference<voGR::LambertShader> shader_;
  ze::vector<ze::Reference<zeGeom::CompactMesh>> meshes_;
};

class FabOffsetMeshDraw : public ObjectDraw {
public:
  FabOffsetMeshDraw(DocumentDraw* documentDraw, voDMD::Object* object);
  ~FabOffsetMeshDraw() override;

  void setPlanes(const zeLinear::Plane* planes);
  const ze::Reference<voGR::LambertShader>& regionShader(int k) const { return regions_[static_cast<std::size_t>(k)]; }
  const ze::Reference<voGR::LambertShader>& innerShader() const noexcept { return inner_; }
  const ze::vector<ze::Reference<zeGeom::CompactMesh>>& meshCache() const noexcept { return meshes_; }

protected:
  void onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
              ItemIterator candidateFirst, ItemIterator candidateLast,
              const ze::Reference<voGR::DrawPolicy>& policy) override;
  void onObjectModified(const voDMD::Modification&) override { meshes_.clear(); }
  void onObjectTxnModified() override { meshes_.clear(); }

private:
  void computeMeshes();

  ze::vector<ze::Reference<zeGeom::CompactMesh>> meshes_;
  std::array<zeLinear::Plane, 3> planes_;
  std::array<ze::Reference<voGR::LambertShader>, 3> regions_;
  ze::Reference<voGR::LambertShader> inner_;
};

}  // namespace voDMG
