#pragma once
// Panels: connected sets of mesh triangles whose internal edges form a tree,
// unfolded flat from a root triangle without stretching any of them.
//
// Face corner order: for a face with halfedge h0, h1 = next(h0), h2 =
// next(h1), the corners are c0 = to(h0), c1 = to(h1), c2 = to(h2); edge i runs
// from corner i to corner i + 1 (the edge of halfedge h(i+1 mod 3)).
//
// panel_t holds, in this order: the mesh it reads (shared), its id (the face
// of a one-face panel; a merged panel takes the smaller id), the root face of
// the unfolding, the flat triangles keyed by face, the boundary (cut edges:
// every edge of a panel face that is not a tree edge, mesh border included; an
// edge whose two faces are both in the panel is a slit), the border (the
// closed counter-clockwise outline, one flat point per boundary halfedge), the
// errors the joinery records, and the box of the border.
//
// Constructors (all but 4 and 6 unfold from the root, then walk the border):
//   1. (mesh, face): one triangle.
//   2. (mesh, faces): id = root = faces[0] (empty: std::out_of_range "invalid
//      vector<T> subscript"); boundary = edges whose other side is not in the
//      set; throws std::runtime_error "panel_t: triangle set does not form a
//      tree" unless boundary = faces + 2.
//   3. (mesh, root, faces, boundary): the caller guarantees the tree.
//   4. (mesh, root, flat tris, boundary): flat positions kept as given.
//   5. (mesh, edge, tour1, tour2): the two joined across edge; asserts that the
//      edge is in both boundaries and that no face is in both. Keeps tour1's
//      root, so tour1's triangles stay where they were.
//   6. (id): empty, no mesh.
// Unfolding is an explicit-stack depth-first walk, O(faces), no recursion; the
// border walk is O(faces). A boundary whose internal edges hold a cycle makes
// the walk lay faces twice: the border assertion then fails (data_error).
//
// cut_open and straighten (single_strip.cpp) turn a single-strip panel into a
// sheet and then into a straight strip with darts; see there.

#include "kerfwork/base/error.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/mesh/mesh.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kerfwork {

struct mirror_map_t;

using mesh_cptr = std::shared_ptr<const mesh_t>;
using int_set_t = std::unordered_set<int>;
using int_map_t = std::unordered_map<int, int>;

// One corner of a flat triangle or one entry of a border.
struct flat_point_t {
  int vertex = -1;
  vec_t<2> point;
};

// A directed flat edge; halfedge is the mesh halfedge from `from` to `to`
// (found among the from-vertex's outgoing halfedges), -1 when none joins them.
struct flat_edge_t {
  flat_edge_t() = default;
  flat_edge_t(const mesh_t& mesh, const flat_point_t& from, const flat_point_t& to);

  int halfedge = -1;
  flat_point_t from;
  flat_point_t to;
};

// A face laid flat: the positions of its corners c0, c1, c2. Made from a face
// alone, all three are at the origin.
struct flat_tri_t {
  flat_tri_t() = default;
  explicit flat_tri_t(int face) : face(face) {}

  // The vertex with its position here; throws data_error "flat_tri_t::point:
  // vertex does not belong to triangle" for a vertex of another face.
  flat_point_t point(const mesh_t& mesh, int vertex) const;
  // Corner i to corner i + 1; asserts 0 <= i < 3.
  flat_edge_t edge(const mesh_t& mesh, int i) const;

  int face = -1;
  std::array<vec_t<2>, 3> points;
};

// A panel's flat triangles, keyed by face.
using flat_tris_t = std::unordered_map<int, flat_tri_t>;

class panel_t;
using panel_ptr = std::shared_ptr<panel_t>;

class panel_t {
public:
  panel_t(mesh_cptr mesh, int face);
  panel_t(mesh_cptr mesh, const std::vector<int>& faces);
  panel_t(mesh_cptr mesh, int root, const int_set_t& faces, const int_set_t& boundary);
  panel_t(mesh_cptr mesh, int root, const flat_tris_t& tris, const int_set_t& boundary);
  panel_t(mesh_cptr mesh, int edge, const panel_ptr& tour1, const panel_ptr& tour2);
  explicit panel_t(int id);

  // The flat triangle of a panel face; asserts that the face is in the panel.
  const flat_tri_t& flat_tri(int face) const;
  // The flat edge along halfedge 2·edge of a tree edge; asserts the edge is
  // not in the boundary.
  flat_edge_t internal_edge(int edge) const;
  std::array<vec_t<2>, 2> internal_edge_segment(int edge) const;
  // Border point i to border point i + 1 (closing edge included).
  std::vector<flat_edge_t> border_edges() const;

  double perimeter() const;
  double area() const;
  // 4π · area / perimeter²: 1 for a disk.
  double compactness() const;
  // Sum of the unsigned corner angles of the border over (n − 2): π when convex.
  double mean_border_angle() const;
  // A slit that ends inside the panel (the border runs in and straight back).
  bool has_dart() const;
  // A slit, or a vertex met twice by the border.
  bool touches_self() const;
  bool border_crosses_itself() const;

  // The panel carried to the mirrored mesh: side 0 keeps the flat points,
  // side 1 reflects them across the y axis with corners 0 and 1 exchanged.
  // Faces and edges go through the map's pairs.
  panel_ptr mirrored(int id, const mirror_map_t& map, int side) const;

  // Single-strip mode: see single_strip.cpp.
  void cut_open(panel_ptr& out, int_map_t& glue) const;
  void straighten(panel_ptr& out, int_map_t& halfedge_map, int_map_t& dart_glue) const;

  void print(std::ostream& out) const;

  mesh_cptr mesh;
  int id = 0;
  int root = 0;
  flat_tris_t tris;
  int_set_t boundary;
  std::vector<flat_point_t> border;
  errors_t errors;
  box_t<2> box;

private:
  void unfold();
  void init();
};

}  // namespace kerfwork
