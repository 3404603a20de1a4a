/*
 * Goes round all outgoing halfedges of p, counting them and keeping the first that ends at q; the
 * count then decides whether that match is returned.
 */
#include "kerfwork/mesh/find_edge.h"

namespace kerfwork {

mesh_t::EdgeHandle find_edge(const mesh_t& mesh, mesh_t::VertexHandle p, mesh_t::VertexHandle q)
{
  int outgoing = 0;
  mesh_t::EdgeHandle found;
  for (mesh_t::HalfedgeHandle h : mesh.voh_range(p)) {
    ++outgoing;
    if (!found.is_valid() && mesh.to_vertex_handle(h) == q)
      found = mesh.edge_handle(h);
  }
  return outgoing > 1 ? found : mesh_t::EdgeHandle();
}

}  // namespace kerfwork
