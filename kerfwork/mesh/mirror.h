#pragma once
// Mirroring a mesh through a symmetry plane: the symmetric completion of a
// half model, with maps from every input vertex, face and edge to its copy and
// its mirror image, so results on the whole can be traced back to the half.
//
// mirror(mesh, plane, epsilon, map): a new mesh holding, for every input
//   vertex in index order (deleted ones included), a copy and then its
//   reflection p - 2((p - o).n)n; a vertex within epsilon times the largest
//   extent of the input's box from the plane is not reflected but shared
//   (copy = mirror). Every input face (deleted ones included) gives its copy
//   and its mirror with reversed corner order, so both halves face outward.
//   The normal is used as given (pass a unit normal).
//   Throws data_error "mesh_t mirror: a triangle lies entirely on the symmetry
//   plane" for a face whose three corners are all shared, and "mesh_t mirror:
//   face F (copy|mirror) refused (non-manifold)" when the half-edge mesh
//   refuses a face (the seam would carry more than two faces); the map then
//   holds the vertices and the faces done before. O(V + F) plus the hash maps.
//
// Handles in the mirrored mesh are not those of the input: callers go through
// the map.

#include "kerfwork/geom/plane.h"
#include "kerfwork/mesh/mesh.h"

#include <unordered_map>
#include <utility>

namespace kerfwork {

// Two integer handles, as the mirror maps and their callers pair them.
struct handle_pair_t {
  int a = -1;
  int b = -1;

  // b when given a, otherwise a.
  int other(int x) const { return x == a ? b : a; }
  bool equals(int x, int y) const { return a == x && b == y; }
  bool equals_reversed(int x, int y) const { return a == y && b == x; }
  bool equals_unordered(int x, int y) const { return equals(x, y) || equals_reversed(x, y); }
  bool contains(int x) const { return a == x || b == x; }
  // Replaces the first member equal to `from`; false when neither is.
  bool replace(int from, int to);
};

// Three integer handles (a triangle's corners).
struct handle_triple_t {
  int c[3] = {-1, -1, -1};

  bool contains(int x) const { return c[0] == x || c[1] == x || c[2] == x; }
  // Replaces the first member equal to `from`; false when none is.
  bool replace(int from, int to);
  // No member is -1 and all three differ.
  bool valid() const;
  // The same members in the same cyclic order, starting anywhere.
  bool equals_rotated(const handle_triple_t& other) const;
};

struct mirror_map_t {
  using vertex_pair_t = std::pair<mesh_t::VertexHandle, mesh_t::VertexHandle>;  // (copy, mirror)
  using face_pair_t = std::pair<mesh_t::FaceHandle, mesh_t::FaceHandle>;
  using edge_pair_t = std::pair<mesh_t::EdgeHandle, mesh_t::EdgeHandle>;

  mesh_ptr source;
  mesh_ptr mirrored;
  std::unordered_map<mesh_t::VertexHandle, vertex_pair_t> vertex_map;
  std::unordered_map<mesh_t::FaceHandle, face_pair_t> face_map;

  // The images of an input vertex or face; a handle not in the map fails the
  // engine assertion (data_error).
  const vertex_pair_t& operator[](mesh_t::VertexHandle v) const;
  const face_pair_t& operator[](mesh_t::FaceHandle f) const;
  // The images of an input edge: the edge between the copies of its two ends
  // and the edge between their mirrors (invalid where the mirrored mesh has no
  // such edge). Its ends go through the vertex form.
  edge_pair_t operator[](mesh_t::EdgeHandle e) const;
};

mesh_ptr mirror(const mesh_ptr& mesh, const plane_t& plane, double epsilon, mirror_map_t& map);

}  // namespace kerfwork
