#pragma once
// Face tours over a subdivided mesh: a walk from face to face across the
// edges that are not cut, keeping the cut edges on one side like a hand on a
// wall, which lays a group of triangles out as one strip of folds.

#include "kerfwork/geom/plane.h"
#include "kerfwork/mesh/barycentric_subdivide.h"
#include "kerfwork/mesh/mesh.h"

#include <unordered_set>
#include <vector>

namespace kerfwork {

// 1. inserts edge_map[g] (from barycentric_subdivide) of every listed input
//    edge g into `cut`;
// 2. the start face is the first face, in index order, with an edge in `cut`
//    (its loop read from the face's halfedge); it is appended to `faces`;
// 3. the walk turns through the start face's loop from there and crosses
//    every uncut edge with a face behind it, appending each face entered (a
//    face can appear more than once) and recording the crossed edge; a face
//    with two cut edges sends the walk back the way it came; the walk ends
//    when it would enter the start face again;
// 4. every edge not crossed is inserted into `cut`.
// When no face has an edge in `cut` there is no start face: the invalid face
// is returned, `faces` is left as it was and `cut` holds only the entries of
// step 1. Edges listed without an entry in edge_map add nothing. keep_alive
// holds the mesh for the call.
// Returns the start face. A walk that has not ended after visiting every
// halfedge state (a mesh corrupted during the call) throws data_error.
// Cost: O(E) plus hash look-ups.
mesh_t::FaceHandle group_boundary_edges(const mesh_t& mesh, const mesh_ptr& keep_alive, const std::vector<int>& edges,
                                        const subdivision_edge_map_t& edge_map, std::vector<int>& faces,
                                        std::unordered_set<int>& cut);

// Replaces each end p of s with (p - o).n < 0 by q; true when both ends were
// replaced.
bool replace_behind_plane(segment3_t& s, const vec_t<3>& q, const plane_t& plane);

}  // namespace kerfwork
