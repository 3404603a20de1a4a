#pragma once
// kerfwork::levelset_detail::mesh_assembly_t: builds a triangle mesh from a
// list of triangles (private to kerfwork/levelset) with exactly the
// connectivity that adding the triangles one by one with OpenMesh's add_face
// gives (the same edge and halfedge numbering, next and previous links, each
// face's halfedge and each vertex's outgoing halfedge, on the border as
// well), but on flat arrays, and hands it to a mesh_t in one go: the mesh's
// element arrays are sized once and every link is stored directly, instead
// of growing every property array per edge and face.
//
// add_triangle makes the same checks add_face makes and refuses a triangle
// in the same cases (a vertex inside a closed fan, an edge already used in
// that direction, a fan that cannot be relinked), leaving the assembly as it
// was; unlike add_face it writes nothing to the log.
//
// Cost: 16 bytes per halfedge, 4 per vertex and face, besides the points;
// find_halfedge walks the vertex's fan, as add_face does.

#include "kerfwork/base/vec.h"
#include "kerfwork/mesh/mesh.h"

#include <cstdint>
#include <vector>

namespace kerfwork::levelset_detail {

class mesh_assembly_t {
public:
  // An assembly of `vertices` vertices and no faces; room for `faces` faces.
  mesh_assembly_t(std::size_t vertices, std::size_t faces);

  // Adds triangle (a, b, c) as add_face(a, b, c) would; false (and nothing
  // changed) where add_face would refuse it.
  bool add_triangle(std::int32_t a, std::int32_t b, std::int32_t c);

  // True when every halfedge has a face (no border).
  bool is_closed() const { return border_halfedges_ == 0; }
  std::size_t face_count() const { return face_halfedge_.size(); }

  // Stores the assembled connectivity in `mesh`, which must be empty, with
  // points[v] as vertex v's position.
  void fill(mesh_t& mesh, const std::vector<vec_t<3>>& points) const;

private:
  bool is_border_vertex(std::int32_t v) const { return out_[v] < 0 || face_[out_[v]] < 0; }
  std::int32_t find_halfedge(std::int32_t from, std::int32_t to) const;
  std::int32_t new_edge(std::int32_t from, std::int32_t to);
  void adjust_outgoing_halfedge(std::int32_t v);

  std::vector<std::int32_t> out_;  // per vertex, -1 when none
  // Per halfedge; halfedges 2e and 2e + 1 make edge e.
  std::vector<std::int32_t> to_, next_, prev_, face_;
  std::vector<std::int32_t> face_halfedge_;
  std::size_t border_halfedges_ = 0;
};

}  // namespace kerfwork::levelset_detail
