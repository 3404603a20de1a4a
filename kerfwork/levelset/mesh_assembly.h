#pragma once
// kerfwork::levelset_detail::mesh_assembly_t: builds a triangle mesh from a
// list of triangles (private to kerfwork/levelset) with exactly the
// connectivity that adding the triangles one by one with OpenMesh's add_face
// gives (the same edge and halfedge numbering, next and previous links, each
// face's halfedge and each vertex's outgoing halfedge, on the border as
// well), storing every link directly in the mesh: its element arrays are
// sized in steps and trimmed at the end, instead of growing every property
// array per edge and face.
//
// add_triangle makes the same checks add_face makes and refuses a triangle
// in the same cases (a vertex inside a closed fan, an edge already used in
// that direction, a fan that cannot be relinked), leaving the mesh as it
// was; unlike add_face it writes nothing to the log.
//
// Cost: no memory beyond the mesh's own (sized for a closed surface of the
// given faces, 3/2 edges per face, like a reserve); find_halfedge walks the
// vertex's fan, as add_face does.

#include "kerfwork/base/vec.h"
#include "kerfwork/mesh/mesh.h"

#include <cstdint>
#include <vector>

namespace kerfwork::levelset_detail {

class mesh_assembly_t {
public:
  // Starts on `mesh`, which must be empty: its vertices become `points` in
  // order, with no faces yet; room for `faces` faces.
  mesh_assembly_t(mesh_t& mesh, const std::vector<vec_t<3>>& points, std::size_t faces);

  // Adds triangle (a, b, c) as add_face(a, b, c) would; false (and nothing
  // changed) where add_face would refuse it.
  bool add_triangle(std::int32_t a, std::int32_t b, std::int32_t c) { return add_triangle(a, b, c, unknown, unknown); }
  // The same, given what find_halfedge(a, b) (ab) and find_halfedge(c, a)
  // (ca) would return (-1: no such halfedge), or `unknown` to look them up.
  // The halfedge from c to a that the last call made is its third corner's
  // last_halfedge(2) (edges are numbered as made).
  static constexpr std::int32_t unknown = -2;
  bool add_triangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t ab, std::int32_t ca);
  // The halfedges of the face the last successful add_triangle made, from
  // its first, second and third corner.
  std::int32_t last_halfedge(int corner) const { return last_[corner]; }

  // True when every halfedge has a face (no border).
  bool is_closed() const { return border_halfedges_ == 0; }

  // Trims the mesh to the edges and faces made; the mesh is then what
  // add_face would have built. Call once, after the last triangle.
  void finish();

private:
  using HH = mesh_t::HalfedgeHandle;
  std::int32_t out(std::int32_t v) const { return mesh_.halfedge_handle(mesh_t::VertexHandle(v)).idx(); }
  void set_out(std::int32_t v, std::int32_t h) { mesh_.set_halfedge_handle(mesh_t::VertexHandle(v), HH(h)); }
  std::int32_t next(std::int32_t h) const { return mesh_.next_halfedge_handle(HH(h)).idx(); }
  std::int32_t prev(std::int32_t h) const { return mesh_.prev_halfedge_handle(HH(h)).idx(); }
  bool has_face(std::int32_t h) const { return mesh_.face_handle(HH(h)).is_valid(); }
  bool is_border_vertex(std::int32_t v) const { return out(v) < 0 || !has_face(out(v)); }
  std::int32_t find_halfedge(std::int32_t from, std::int32_t to) const;
  std::int32_t new_edge(std::int32_t from, std::int32_t to);
  void adjust_outgoing_halfedge(std::int32_t v);

  mesh_t& mesh_;
  std::size_t vertices_, edges_ = 0, faces_ = 0;
  std::size_t border_halfedges_ = 0;
  std::int32_t last_[3] = {-1, -1, -1};
};

}  // namespace kerfwork::levelset_detail
