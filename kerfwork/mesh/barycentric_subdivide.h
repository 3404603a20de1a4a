#pragma once
// Barycentric subdivision: every triangle split into six around its centroid,
// with a record of which new edges lie along each input edge.
//
// barycentric_subdivide(mesh, edge_map): a new mesh whose vertices are, in
//   order, a copy of every input vertex, the midpoint of every input edge and
//   the centroid of every input face (deleted elements included, so the new
//   mesh has V + E + F vertices and 6F faces). Each new triangle keeps the
//   orientation of its source face. edge_map[e] receives, for input edge e,
//   the edges of the new mesh along it: two per face beside e, so an interior
//   edge lists each of its two halves twice. The input is read only. O(V + E +
//   F). Meant for valid meshes; a face the new mesh refuses (the input was not
//   manifold) throws data_error.

#include "kerfwork/mesh/mesh.h"

#include <unordered_map>
#include <vector>

namespace kerfwork {

using subdivision_edge_map_t = std::unordered_map<int, std::vector<int>>;

mesh_ptr barycentric_subdivide(const mesh_t& mesh, subdivision_edge_map_t& edge_map);

}  // namespace kerfwork
