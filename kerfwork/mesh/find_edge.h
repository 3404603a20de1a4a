#pragma once
// Looking up the edge between two vertices of the engine mesh.
//
// find_edge(mesh, p, q): when p has more than one outgoing halfedge, the edge
// of the outgoing halfedge of p that points to q (searched around p); else
// -1. O(valence of p); never throws.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

mesh_t::EdgeHandle find_edge(const mesh_t& mesh, mesh_t::VertexHandle p, mesh_t::VertexHandle q);

}  // namespace kerfwork
