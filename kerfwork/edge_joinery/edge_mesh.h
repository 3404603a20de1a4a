#pragma once
// kerfwork::edge_mesh_t: the vertex-and-edge graph that the edge joinery
// works on: vertex positions and, per vertex, the vertices joined to it.
//
// Invariants (checked by the constructors): one neighbour list per point,
// every entry a vertex index, every point finite. Lists built from a triangle
// mesh hold each kept edge at both ends; an edge is a pair v < w with w in
// neighbors[v]. Once built, points and lists are not changed; `normals` is
// empty or holds one unit vector per vertex, filled by the caller.
// Meshes are shared through std::shared_ptr. Nothing here is thread-safe
// beyond const use; nothing is printed.

#include "kerfwork/base/vec.h"
#include "kerfwork/mesh/mesh.h"

#include <memory>
#include <vector>

namespace kerfwork {

class edge_mesh_t {
public:
  // The graph of a triangle mesh: one vertex per mesh vertex (index order,
  // deleted ones kept as isolated vertices), the edges entered from both ends
  // in halfedge order, leaving out the mesh edges listed in skip_edges (the
  // mesh's own edge numbers; unknown and repeated numbers have no effect).
  // Throws data_error "edge mesh: vertex %d is not finite" for a NaN or
  // infinite point. Cost: O(halfedges + skip_edges log skip_edges).
  edge_mesh_t(const mesh_t& mesh, const std::vector<int>& skip_edges);

  // Copies both; normals stays empty. Throws data_error "edge mesh: %d points
  // but %d neighbour lists" when the sizes differ, "edge mesh: vertex %d lists
  // %d, which is not a vertex" for an entry out of range, and the message
  // above for a point that is not finite. Cost: O(points + entries).
  edge_mesh_t(const std::vector<vec_t<3>>& points, const std::vector<std::vector<int>>& neighbors);

  int n_vertices() const { return static_cast<int>(points.size()); }

  // Every vertex once: breadth-first from the seeds, which are all vertices
  // in ascending (height z, index) order, so numbering starts at the lowest
  // vertex and each further component at its lowest not yet reached vertex.
  // Entry i is the old index of the vertex that comes i-th.
  // Cost: O(n log n + entries).
  std::vector<int> vertex_order() const;

  // A new mesh whose vertex i is old vertex vertex_order()[i]: points and
  // (when present) normals permuted, lists renumbered and sorted ascending.
  std::shared_ptr<edge_mesh_t> reordered() const;

  // Sum of the lengths of the edges, each pair v < w once; 0 without edges.
  double total_edge_length() const;
  // 2 * total_edge_length() over the number of list entries; 0 without entries.
  double mean_edge_length() const;

  std::vector<vec_t<3>> points;
  std::vector<vec_t<3>> normals;
  std::vector<std::vector<int>> neighbors;
};

// inv with inv[order[i]] = i, as long as order. Throws std::out_of_range for
// an entry of order outside 0..size - 1. Does not check that order is a
// permutation (a repeated entry leaves some inv entries 0).
std::vector<int> invert_permutation(const std::vector<int>& order);

}  // namespace kerfwork
