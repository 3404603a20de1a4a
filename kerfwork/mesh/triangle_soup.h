#pragma once
// kerfwork::triangle_soup_t: the intermediate form that turns a broken
// triangle mesh (seams of duplicated corners, cracks, flipped and duplicated
// faces, edges shared by more than two faces) into a manifold, consistently
// oriented half-edge mesh. Stages:
//
// 1. The constructor welds coincident boundary vertices (within w = t1 times
//    the bounding-box diagonal; interior vertices are never merged) and closes
//    cracks with sliver triangles (a boundary vertex within d = t2 times the
//    diagonal of another boundary edge, projecting onto it).
// 2. manifoldify orients the faces patch by patch (the majority of a patch
//    keeps its orientation), pairs up the faces around non-manifold edges
//    ("zipping", best-aligned pairs first) and splits every vertex whose faces
//    form more than one fan into one vertex per fan.
// 3. to_mesh builds the half-edge mesh.
// 4. nonmanifold_errors lists what is still wrong.
//
// Vertices are indices into `points`; faces and edges are indices into
// `faces` and `edges`. A face is stored once in one orientation: add_face
// refuses degenerate faces, repeats in any rotation and reversed repeats.
// Terms: an edge is manifold with at most two faces, a boundary edge with
// one, non-manifold with more than two; two faces on an edge are consistent
// when the edge runs in opposite directions in them.
//
// Per-vertex face and edge sets are small vectors in insertion order, and the
// edge map is never iterated, so the result never depends on hash order. A
// face is found through the map entry of its first side, among the faces on
// that edge. Costs: construction linear expected for the weld (a grid,
// point_weld.h; O(n log n) with the point tree where the grid does not suit)
// and O(n log n) for crack closing through point-tree box queries;
// manifoldify linear in the faces plus the work around non-manifold edges.
// Verbose progress goes to the log's output (log.h); edges that stay
// non-manifold and welding asymmetries go to its error stream regardless.

#include "kerfwork/mesh/corner_index.h"
#include "kerfwork/mesh/flat_index_map.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh_error.h"

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kerfwork {

class triangle_soup_t {
public:
  // Small lists held in place: a vertex has about six faces and edges, an
  // edge one or two faces, so most lists never reach the heap.
  using vertex_list_t = boost::container::small_vector<int, 6>;
  using edge_faces_t = boost::container::small_vector<int, 2>;

  struct edge_t {
    int a = -1, b = -1;                    // ends, in the order of first creation
    edge_faces_t faces;                    // in the order they were added
    std::vector<std::pair<int, int>> pairs;  // face pairs zipped across this edge
  };
  struct face_t {
    std::array<int, 3> c{-1, -1, -1};      // corners
    std::array<int, 3> s{-1, -1, -1};      // sides {c0,c1}, {c1,c2}, {c2,c0}
    int patch = -1;
  };
  using fan_t = std::vector<int>;

  std::vector<vec_t<3>> points;
  std::vector<vertex_list_t> vertex_faces;
  std::vector<vertex_list_t> vertex_edges;
  std::vector<int> origin;                 // the input vertex a vertex was split from
  std::vector<edge_t> edges;
  std::vector<face_t> faces;
  std::vector<std::vector<int>> patches;   // filled by orient_patches
  // Input faces the constructors left out (add_face alone counts nothing):
  // fewer than three distinct corners once welded, and repeats of a face
  // already there, in either orientation.
  std::size_t dropped_degenerate = 0;
  std::size_t dropped_repeats = 0;

  triangle_soup_t() = default;
  // The soup of the mesh's live faces, welded with t1 and crack-closed with t2.
  triangle_soup_t(const mesh_t& mesh, double t1, double t2);
  // The same soup as from a mesh holding every triangle on three vertices of
  // its own, in order (an STL file's triangles), without building that mesh:
  // corners at exactly equal points, which the weld would join anyway, are
  // joined first, so the weld works on distinct points only. The triangles
  // are released as soon as their corners are indexed.
  triangle_soup_t(std::vector<triangle_t> triangles, double t1, double t2);

  // Separate triangles welded as the constructor above welds them: the
  // vertices, three corners per triangle on them, and the crack distance.
  struct welded_t {
    std::vector<vec_t<3>> points;
    std::vector<int> corners;
    double crack_distance = 0;
  };
  // The same weld from the triangles' corners as `index` numbered them
  // (`corners`: three per triangle, in order); nothing when the constructor
  // would keep equal corners apart (a non-finite point or a negative weld
  // distance), which the numbering cannot undo. `corners` is taken over
  // (left empty) when there is a weld, and is neither read nor written before
  // `weld_known` is called, once: with whether the weld gave every point a
  // vertex of its own (the corners then keep their numbers), false when
  // there is no weld.
  static std::optional<welded_t> weld_corners(const corner_index_t& index, std::vector<int>&& corners, double t1,
                                              double t2, const std::function<void(bool)>& weld_known = {});
  // The soup of welded triangles: every face added in order, then cracks
  // closed; the same soup as from the triangles themselves.
  explicit triangle_soup_t(welded_t welded);

  int add_point(const vec_t<3>& p);
  // The new face, or -1 when an index is -1, two are equal, or the face or its
  // reverse is already there.
  int add_face(int a, int b, int c);
  void flip_face(int f);

  void manifoldify(bool verbose);

  // Adds every point and face to the empty `out`. A refused face throws
  // nonmanifold_error (what was added stays) unless isolated faces are
  // allowed: then it goes on three new vertices, coloured red when the mesh
  // carries colours.
  void to_mesh(mesh_t& out, bool allow_isolated);
  // The same, never allowing isolated faces, and filling the maps origin
  // vertex -> output vertices and soup face -> output face.
  void to_mesh(mesh_t& out, std::unordered_map<int, std::vector<mesh_t::VertexHandle>>& vertex_map,
               std::unordered_map<int, mesh_t::FaceHandle>& face_map);

  // Edges with more than two faces (nonmanifold_edge_error_t) or two
  // inconsistent ones (misoriented_edge_error_t), in edge order, so that the
  // first kind counts what manifoldify reports as non-manifold edges; then
  // vertices with more than one fan (in vertex order).
  mesh_errors_t nonmanifold_errors() const;
  bool is_manifold() const;

  // The stages of manifoldify, for callers and tests that run them alone.
  void close_cracks(double d);
  void orient_patches(bool verbose);
  // The faces of v grouped into fans: faces reached from one another across
  // v's edges with two consistent faces or a zipped pair.
  std::vector<fan_t> vertex_fans(int v) const;
  // Whether a fan of v holds more than two faces of one non-manifold edge at v.
  bool has_loop(int v) const;
  int find_edge(int a, int b) const;
  int find_face(int a, int b, int c) const;
  bool consistent(int f, int g) const;

private:
  struct chain_t {
    std::vector<int> edges;
    std::vector<std::vector<int>> lists;  // per edge, its faces; position k is one sheet
  };
  struct step_t {
    int face = -1, edge = -1;
  };

  void add_faces(const std::vector<int>& corners);
  void reserve(std::size_t vertices, std::size_t faces);
  step_t step(int f, int c, int v, bool pairs_allowed) const;
  int side_into(int f, int v) const;
  int side_out_of(int f, int v) const;
  bool is_nonmanifold(int e) const { return edges[e].faces.size() > 2; }
  int partner(int e, int f) const;

  std::vector<chain_t> find_zips(bool verbose);
  bool extend_chain(chain_t& chain, int& v, const std::vector<char>& pending_edge);
  void zip(const std::vector<chain_t>& chains, bool verbose);
  bool try_zip(const chain_t& chain, int i, int j);
  bool would_loop(int v, const std::unordered_map<int, std::pair<int, int>>& tentative);
  void split_vertex(int v, const fan_t& fan);
  void report_nonmanifold_edges() const;

  void rekey_edge(int e, int a, int b);
  void add_face_to_mesh(mesh_t& out, int f, bool allow_isolated, std::vector<mesh_t::VertexHandle>& vh,
                        mesh_t::FaceHandle* added);

  struct edge_key_t {
    int lo, hi;
    bool operator==(const edge_key_t&) const = default;
  };
  struct edge_hash {
    std::size_t operator()(const edge_key_t& k) const
    {
      return std::uint32_t(524287u * std::uint32_t(k.hi) + 131071u * std::uint32_t(k.lo));
    }
  };
  static edge_key_t edge_key(int a, int b);

  void new_marks() const;
  void mark(int f, unsigned value) const;
  bool marked(int f, unsigned value) const;

  flat_index_map_t<edge_key_t, edge_hash> edge_map_;
  // Scratch marks of the fan walks (not thread-safe, like the rest).
  mutable std::vector<std::uint64_t> face_mark_;
  mutable std::uint64_t mark_generation_ = 0;
};

}  // namespace kerfwork
