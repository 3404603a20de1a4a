#pragma once
// The vocabulary of the self-intersection stages: the vertex classification,
// the intersection record, and the names of the temporary mesh properties the
// stages share (all removed by the final clean-up).
//
// Records live in one vector owned by the caller of the chain and are named by
// their index (-1 for none). Kind 0: an edge of the mesh crosses a face
// (`edge`, `face`, `t` along the edge from the to-vertex of its first halfedge,
// `barycentric` in the face's corner order, `point`). Kind 1: a loop vertex, an
// existing vertex where a crossing segment ends. Kind 2: two intersection
// curves cross inside a face.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/mesh/mesh.h"

#include <cstdint>
#include <ostream>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kerfwork {

enum VertexType : std::int32_t {
  Boring = 0,        // an input vertex no curve passes through
  Loop = 1,          // an input vertex where a crossing segment ends
  IFace = 2,         // added for a crossing, inserted into the crossed face
  IEdge = 3,         // its twin at the same place, inserted into the crossing edge
  Intersection = 4,  // added where two curves cross inside a face
};

// Writes the name ("Boring", "Loop", "IFace", "IEdge", "Intersection");
// nothing for a value outside 0..4.
std::ostream& operator<<(std::ostream& out, VertexType type);

struct intersection_t {
  intersection_t();

  int kind = -1;
  mesh_t::EdgeHandle edge;
  mesh_t::FaceHandle face;
  double t = 0;
  vec_t<3> barycentric;
  vec_t<3> point;
  mesh_t::VertexHandle edge_vertex;
  mesh_t::VertexHandle face_vertex;
  std::unordered_set<int> neighbours;
  std::set<int> loops;
  std::set<mesh_t::FaceHandle> faces;
  std::vector<mesh_t::VertexHandle> vertices;
  std::unordered_map<int, int> through;
};

using intersections_t = std::vector<intersection_t>;

// The step rule along the intersection curves: the record after `cur` when it
// was entered from `prev` (-1 for none). A loop vertex (kind 1) ends the
// curve (-1); a crossing (kind 2) continues through its `through` entry for
// prev (-1 when it has none, or pairs prev with none); a kind-0 record goes
// on to the first of its `neighbours`, in the set's order, other than prev
// (-1 when there is none).
int next_on_curve(const intersections_t& records, int prev, int cur);

// Appends a kind-0 record for each of `hits` (the crossings of edge e's
// segment with a tree of the mesh's faces, in the tree's order) whose face is
// live and has neither end of e as a corner.
void add_edge_crossings(const mesh_t& mesh, mesh_t::EdgeHandle e, const std::vector<abb_hit_t<3, 2>>& hits,
                        intersections_t& records);

// Temporary property names.
inline constexpr const char* intersection_property = "intersection";    // vertex: int record index
inline constexpr const char* intersections_property = "intersections";  // face, edge: vector<int>
inline constexpr const char* vertex_type_property = "vertex type";      // vertex: VertexType
inline constexpr const char* patch_property = "patch";                  // face: int
inline constexpr const char* to_be_deleted_property = "to be deleted";  // face: bool

// The named property (its handle type says element kind and value type),
// created when absent.
template <typename Handle>
Handle get_or_add_property(mesh_t& mesh, const char* name)
{
  Handle h;
  if (!mesh.get_property_handle(h, name))
    mesh.add_property(h, name);
  return h;
}

}  // namespace kerfwork
