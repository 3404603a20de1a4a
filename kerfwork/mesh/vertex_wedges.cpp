#include "kerfwork/mesh/vertex_wedges.h"

#include "kerfwork/mesh/mesh_measures.h"

namespace kerfwork {

// The fan walk of mesh_measures already splits at separators and joins the
// run that wraps round the start.
std::vector<face_list_t> vertex_wedges(const mesh_t& mesh, mesh_t::VertexHandle v,
                                       const std::unordered_set<mesh_t::EdgeHandle>& cut)
{
  return boundary_loop(mesh, v, cut);
}

}  // namespace kerfwork
