#pragma once
// How deep each patch of a self-intersecting closed mesh lies: the signed
// number of surfaces a ray from the patch's first face, along its normal,
// leaves (+1) and enters (-1) on its way out of the mesh's box. For outward
// shells this counts the shells enclosing the space in front of the face.
//
// patch_depths(mesh, records, patches, keep): one ray per patch; writes every
// patch's `depth` and signs every live face's "patch" value (+id when its
// patch's depth is `keep`, else -id). Requests and updates the face normals
// and leaves the request in place. An intersection edge with both sides kept
// is reported on standard output ("patch depth error: ...").
// face_depth: a ray that passes through an edge or corner of a face (where
// rounding can drop or double a crossing), or runs along a triangle, is cast
// again from a start and direction drawn from an MT19937 seeded 0 per call
// (so the same face always gets the same rays); after 1000 tries it throws data_error, so a
// pathological mesh cannot hang the caller.
// components_at_depth(mesh, depth): a copy of the mesh with every face
// component reversed where it encloses negative volume, and only the
// components whose first face lies at `depth` kept (depth 0: the outermost
// shells, facing out). The input is unchanged.
// keep_outer_shells(mesh): what components_at_depth(mesh, 0) returns, made in
// place and without the shells that enclose negative volume (for a surface
// whose shells do not cross, as a level set's is, those never lie at depth 0):
// no copy, no face normals, and the tree holds only the shells that may be
// kept. Components keep their orientation (a kept one never needs the flip).
// Costs: one triangle tree per call, one ray per patch.

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/intersect/patches.h"

#include <vector>

namespace kerfwork {

// The tree's triangle of each face, by face index (-1: none), and the face
// of each triangle.
using face_index_map_t = std::vector<int>;
using index_face_map_t = std::vector<mesh_t::FaceHandle>;

int face_depth(const mesh_t& mesh, mesh_t::FaceHandle f, const abb_tree_t<3, 2>& tree,
               std::vector<abb_hit_t<3, 2>>& hits, const face_index_map_t& face_to_triangle,
               const index_face_map_t& triangle_to_face);
int single_face_depth(const mesh_t& mesh, mesh_t::FaceHandle f);
void patch_depths(mesh_t& mesh, const intersections_t& records, std::vector<patch_t>& patches, int keep);
mesh_t components_at_depth(const mesh_t& mesh, int depth);
void keep_outer_shells(mesh_t& mesh);

}  // namespace kerfwork
