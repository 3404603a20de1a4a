#pragma once
// kerfwork::checked_importer_t: OpenMesh's own importer into a mesh, for
// readers that must say what they left out of a file. Every face is checked
// before OpenMesh sees it, and polygons are split into triangles that stay
// inside them.
//
// add_face(corners), as OpenMesh's file readers call it:
// - a corner index outside the vertices read so far: the face is left out
//   and counted in `out_of_range`;
// - fewer than three corners, or a corner twice: left out and counted in
//   `degenerate`;
// - otherwise a triangle goes to OpenMesh's importer as it is, and a face
//   of more than three corners as the triangles of split_polygon
//   (polygon_split.h), each on its own (OpenMesh's importer puts a triangle
//   the mesh refuses on copies of its vertices). The first triangle's
//   handle is returned, or an invalid handle for a face left out.
// `faces` counts every face handed over, left out or not, so a reader that
// leaves faces out before they reach the importer can be caught by
// comparing counts. Nothing is written to any stream. Costs: those of
// split_polygon per polygon; constant per triangle.

#include "kerfwork/mesh/mesh.h"

#include <OpenMesh/Core/IO/importer/ImporterT.hh>

#include <cstddef>

namespace kerfwork {

class checked_importer_t : public OpenMesh::IO::ImporterT<mesh_t> {
public:
  explicit checked_importer_t(mesh_t& mesh) : ImporterT(mesh), mesh_(mesh) {}

  OpenMesh::FaceHandle add_face(const VHandles& corners) override;
  using ImporterT::add_face;

  std::size_t faces = 0;
  std::size_t out_of_range = 0;
  std::size_t degenerate = 0;

private:
  mesh_t& mesh_;
};

}  // namespace kerfwork
