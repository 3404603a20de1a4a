#pragma once
// The base of the joinery kinds that work on an edge mesh (ball, balloon,
// fuller, octopus): the renumbered mesh they keep, and the vertex count and
// lowest vertices that come from it.

#include "kerfwork/edge_joinery/edge_mesh.h"
#include "kerfwork/edge_joinery/joinery.h"
#include "kerfwork/mesh/mesh.h"

#include <memory>
#include <utility>
#include <vector>

namespace kerfwork::edge_joinery {

class edge_mesh_joinery_t : public joinery_t {
public:
  int vertex_count() const override;  // vertices of the edge mesh
  std::unordered_set<int> lowest_vertices(const vec_t<3>& direction, int count) const override;

  // Every edge once as (i, n), i < n: vertices i ascending, n in i's list
  // order; the order in which the kinds number their members.
  std::vector<std::pair<int, int>> edge_pairs() const;

  std::shared_ptr<edge_mesh_t> mesh;

protected:
  // Binds the base keys, then keeps `mesh` renumbered in its vertex order
  // (edge_mesh_t::reordered). Throws data_error "<kind>: no edge mesh" for a
  // null mesh, and as joinery_t.
  edge_mesh_joinery_t(std::shared_ptr<prop_manager> props, const std::shared_ptr<edge_mesh_t>& mesh,
                      const char* kind);
  // Binds the base keys, then keeps the edge mesh of `mesh` without the
  // skip_edges edges, its normals the triangle mesh's vertex normals
  // (computed on a copy, face normals first), renumbered in its vertex order.
  // Throws the edge mesh's data_error for a point that is not finite, and as
  // joinery_t. Cost: a copy of the mesh plus O(halfedges).
  edge_mesh_joinery_t(std::shared_ptr<prop_manager> props, const mesh_t& mesh);

  // Sum of the `length` fields of records.
  template <typename Records>
  static double summed_length(const Records& records)
  {
    double total = 0;
    for (const auto& record : records)
      total += record.length;
    return total;
  }
};

}  // namespace kerfwork::edge_joinery
