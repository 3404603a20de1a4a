#pragma once
// kerfwork::polymesh_t: a closed mesh of planar polygon faces. A face is a
// plane (point and unit outward normal) bounded by loops of directed
// half-edges: the outer loop counter-clockwise seen from the normal's side,
// holes clockwise. Vertex positions are not primary data: a vertex is where
// three or more faces meet, and its position is the least-squares point of
// their planes, computed on demand and cached in `points`; changing planes
// moves the vertices.
//
// Invariants of a valid mesh: every edge has an opposite on another face
// (e.opposite.opposite == e); following next around a loop returns to the
// start and prev inverts next; the edge e and the edge e.opposite.next start
// at the same vertex, and a vertex has at least three outgoing edges.
//
// Failures throw data_error (failed assertions carry the condition's text); a
// failure inside an edit leaves the mesh partly edited. Not thread-safe: even
// the reading operations fill the position cache and triangulation draws from
// the mesh's generator. Faces, edges and the elements waiting to be freed are
// owned by the mesh.
//
// The members are defined by topic: construction, copying and edits in
// polymesh.cpp; triangulation, measures and the text dump in
// polymesh_measures.cpp; construction from a triangle mesh in
// polymesh_from_mesh.cpp; snapping of planes in polymesh_snap.cpp.
#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/disjoint_sets.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/poly.h"
#include "kerfwork/mesh/mesh.h"

#include <iosfwd>
#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kerfwork {

class polymesh_t;
using polymesh_ptr = std::shared_ptr<polymesh_t>;

class polymesh_t {
public:
  struct edge_t;
  struct face_t {
    int id = 0;
    std::vector<edge_t*> loops;  // one edge of each loop: the outer loop first
    vec_t<3> point;
    vec_t<3> normal;
  };
  struct edge_t {
    int id = 0;
    face_t* face = nullptr;
    edge_t* opposite = nullptr;
    edge_t* next = nullptr;
    edge_t* prev = nullptr;
    int vertex = -1;  // start vertex; set by compute_points
  };
  // Hashed by id, so that iteration repeats from run to run (pointers do not).
  // An element's id changes only while it is out of the set (renumber).
  struct element_hash {
    template <typename T>
    std::size_t operator()(const T* element) const { return std::hash<int>()(element->id); }
  };
  using face_set_t = std::unordered_set<face_t*, element_hash>;
  using edge_set_t = std::unordered_set<edge_t*, element_hash>;
  using point_map_t = std::unordered_map<int, vec_t<3>>;
  using vertex_triangle_t = vec_t<3, int>;
  using contact_t = std::pair<face_t*, face_t*>;
  // Faces and edges taken out of the mesh that wait to be freed.
  class deleted_set_t {
  public:
    void insert(face_t* face) { faces_.insert(face); }
    void insert(edge_t* edge) { edges_.insert(edge); }
    std::size_t count(const face_t* face) const { return faces_.count(const_cast<face_t*>(face)); }
    std::size_t count(const edge_t* edge) const { return edges_.count(const_cast<edge_t*>(edge)); }
    std::size_t size() const { return faces_.size() + edges_.size(); }
    // Frees every element and empties the set.
    void free_all();
    ~deleted_set_t() { free_all(); }

  private:
    std::unordered_set<face_t*> faces_;
    std::unordered_set<edge_t*> edges_;
  };

  int tag = 0;
  face_set_t faces;
  edge_set_t edges;
  point_map_t points;
  deleted_set_t deleted;
  std::mt19937 random;

  // --- construction, copying, edits (polymesh.cpp) ---

  // The empty mesh.
  polymesh_t();
  // One face per entry of `polygons`, each a list of loops (outer loop first,
  // then holes) of indices into `points`. Throws data_error on
  // "polys.size() && polys[0].size()" (a face without an outer loop),
  // "poly.size() > 2", "!edge" (a directed point pair used twice) and
  // "edge_map.count(edge.first.reverse())==1" (a pair without its reverse:
  // the surface is open); an index outside `points` throws data_error too, as
  // do points that are not finite or so large that a face's normal overflows
  // ("polymesh_t: face normal is not finite").
  // A face whose loop spans no area gets the normal (1, 0, 0). Linear cost.
  polymesh_t(const std::vector<vec_t<3>>& points, const std::vector<std::vector<std::vector<int>>>& polygons);
  // Clusters the triangles of a closed mesh into planes (cluster_planes, with
  // the tolerance relative to the mesh's largest box side unless `absolute`)
  // and makes one face per cluster. Throws data_error
  // "polymesh_t: meshes with boundary are not supported" for an open mesh,
  // "faces.size() != 1" for a mesh that is one plane, and the one-ring and
  // "face %d has degree < 3" errors (with the source faces and flatness) when
  // a cluster cannot be a polygon face. Cost of the clustering, n log n.
  polymesh_t(const mesh_t& mesh, double tolerance, bool absolute);
  // Deep copy; the position cache and the deleted set start empty; tag and
  // generator state are copied.
  polymesh_t(const polymesh_t& other);
  polymesh_t& operator=(const polymesh_t&) = delete;
  ~polymesh_t();

  // Deep copy with the position cache; the generator starts afresh (683).
  polymesh_ptr clone() const;
  // Adds a copy of `mesh` as separate components (ids continue after this
  // mesh's). Throws data_error "!mesh.deleted.size()", and
  // "!faces.count(face)" / "!edges.count(edge)" when `mesh` is this mesh.
  void merge(const polymesh_t& mesh);
  // Dense ids from the given starts in set order; clears the cache.
  void renumber(int first_face_id, int first_edge_id);
  // The positions of the vertices (and each edge's `vertex`), from the
  // least-squares points of the planes around each vertex; cached. Throws
  // data_error "info.second.size() >= 3" for a vertex of fewer than three
  // edges. The reference is valid until the next change of the mesh.
  const point_map_t& compute_points();
  // Takes one directed edge out of its loop; a face whose loop shrinks to two
  // edges disappears and the outside edges become twins. Throws data_error
  // "edge0 != edge1" for a loop of one edge and
  // "polymesh_t: Trying to collapse a face with holes". Leaves the cache and
  // the removed elements (in `deleted`) to the caller.
  void collapse_halfedge(edge_t* edge);
  // Contracts the undirected edge to its midpoint (in the cache).
  void collapse_edge(edge_t* edge);
  // Contracts every edge not longer than `length` until none is; returns the
  // number of contractions; frees the removed elements.
  int collapse_short_edges(double length);
  // Joins neighbouring faces whose unit normals differ by less than
  // `tolerance`; returns the number of joins; frees the removed elements.
  int merge_coplanar_faces(double tolerance);
  // Frees the elements in `deleted` and clears the cache.
  void purge_deleted();
  // Turns the mesh inside out: normals negated, loops reversed.
  void reverse_orientation();

  // --- triangulation and measures (polymesh_measures.cpp) ---
  // Each may fill the position cache and so throws what compute_points
  // throws.

  // The face's 2-D frame: columns t1 = normalized(n x e_k) for the axis k of
  // n's smallest component (ties to the later axis) and t2 = n x t1.
  static mat_t<3, 2> face_frame(const face_t* face);
  // The positions of the loops' start vertices, loops in `loops` order.
  std::vector<std::vector<vec_t<3>>> face_loops(const face_t* face);
  // face_loops mapped through `frame`; each polygon reversed when asked.
  polys_t face_polygon(const face_t* face, const mat_t<3, 2>& frame, bool reverse);
  // Constrained triangulation of the face (holes left out) on jittered 2-D
  // points, drawing from `random`. `unchecked` calls the triangulation that
  // may add points; a result index outside the face's points counts as a
  // failure either way. Failures throw data_error
  // "polymesh_t::triangulate_face: invalid face detected, exception: ...".
  std::vector<triangle_t> triangulate_face(face_t* face, bool unchecked);
  // The same as vertex-id triples (always checked).
  std::vector<vertex_triangle_t> discrete_triangulate_face(face_t* face);
  // Every face's triangles, face after face in set order.
  std::vector<triangle_t> triangulate(bool unchecked);
  // Adds the vertices and the triangles of every face (reversed when asked).
  void append_to_mesh(mesh_t& mesh, bool reversed);
  // Enclosed volume (positive for outward normals); 0 for no faces.
  double volume();
  // Centre of mass of the solid; NaN or infinite for no faces.
  vec_t<3> center_of_mass();
  // Area of the face region (holes subtracted).
  double face_area(const face_t* face);
  std::unordered_map<face_t*, double> face_areas();
  // Box of the cached positions; empty for a mesh without vertices.
  box_t<3> bounding_box();
  // From the edge's start vertex to its end vertex.
  vec_t<3> edge_vector(const edge_t* edge);
  // The shortest edge; +infinity without edges.
  double min_edge_length();
  // The positions of the vertices with more than three edges.
  std::vector<vec_t<3>> high_valence_points();
  // Pairs (face of this mesh, face of `other`) that face each other within
  // `tolerance` (relative to the larger box side) and overlap. Throws
  // data_error "signed_poly_area(polys0) > 0 && signed_poly_area(polys1) > 0"
  // for a candidate face whose loops disagree with its normal. Quadratic in
  // the faces.
  std::vector<contact_t> contacts(polymesh_t& other, double tolerance);

  // --- snapping of planes (polymesh_snap.cpp) ---
  // Each changes only face points and normals, clears the cache and writes
  // its report to log_out().

  // Normals within `tolerance` of a signed coordinate axis become that axis.
  void snap_to_axis_aligned(double tolerance);
  // Makes nearly perpendicular neighbours exactly perpendicular (and nearly
  // parallel faces parallel) by at most `max_iterations` linearised
  // least-squares corrections. True when the largest |n.n'| over the nearly
  // perpendicular edges is at most `convergence_tolerance` after an iteration
  // past the first; false when a correction exceeds 0.1, the iterations run
  // out, or there is nothing to snap (no pair of groups to make
  // perpendicular). Dense SVD of (pairs x 2 groups); pairs of faces are
  // compared, so quadratic in the faces.
  bool snap_to_orthogonal(double orthogonal_tolerance, double parallel_tolerance, double convergence_tolerance,
                          int max_iterations);
  // Moves faces that lie nearly in one plane (within `tolerance` times the
  // largest box side, normals within `normal_tolerance`) into a common plane:
  // a plane fit of the group when change_normals, else the group's area
  // centroid with each face keeping its normal. Triangulation failures throw
  // data_error. Quadratic in the faces.
  void snap_to_coplanar(bool change_normals, double tolerance, double normal_tolerance);
  // The grouping step of snap_to_coplanar: joins faces (keys are face
  // pointers) into `groups`; `skipped` receives the smallest plane distance
  // that was too large (1e10 when none).
  void group_coplanar_faces(double tolerance, double normal_tolerance, disjoint_sets_t& groups, double& skipped);

private:
  void copy_from(const polymesh_t& other, bool with_points);
  void clear_points();
};

// The text dump: counts, every face's triangles and every edge's dihedral
// angle in degrees. Triangulates, so it draws from the mesh's generator.
std::ostream& operator<<(std::ostream& out, polymesh_t& mesh);

}  // namespace kerfwork
