#pragma once
// The faces around a vertex split into wedges by cut edges.
//
// vertex_wedges(mesh, v, cut): the faces round v in circulation order, split
// into wedges: a new wedge starts after a gap of the mesh border and at every
// cut edge with faces on both sides; the last run joins the first when no gap
// separates them. A vertex without edges gives no wedge. O(valence).

#include "kerfwork/mesh/mesh.h"

#include <unordered_set>
#include <vector>

namespace kerfwork {

std::vector<face_list_t> vertex_wedges(const mesh_t& mesh, mesh_t::VertexHandle v,
                                       const std::unordered_set<mesh_t::EdgeHandle>& cut);

}  // namespace kerfwork
