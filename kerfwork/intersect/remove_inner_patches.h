#pragma once
// The last stages of the self-intersection removal: deleting the patches
// marked for removal, stitching the survivors along the intersection curves,
// and removing the chain's temporary properties.
//
// mark_patches(mesh): deletes every live face with a negative "patch" value
// (with the vertices left isolated), collects garbage and returns how many
// faces it deleted.
// remove_inner_patches(mesh): merges the surviving border copies of every
// intersection point into their lowest vertex and re-makes the faces around
// them; where a merged or loop vertex is shared by fans of faces that meet
// only there, each fan but the first gets a vertex of its own, moved off
// along the fan's mean normal by 0.001 of the mean first-edge length (along
// its first triangle's normal when the normals cancel). A triangle the mesh
// refuses is added on three new vertices coloured (255, 255, 0); their number
// is returned and, when not 0, written in one warning line to standard error,
// since the result then has holes. Ends with a garbage collection.
// remove_intersection_properties(mesh): removes "vertex type",
// "intersection", both "intersections", "patch", "side_0", "side_1", ... up to
// the first absent one, and "to be deleted", each where present.
// Costs: linear in the faces around the stitched vertices, quadratic in the
// faces re-made around one split vertex.

#include "kerfwork/intersect/intersection.h"

namespace kerfwork {

int mark_patches(mesh_t& mesh);
int remove_inner_patches(mesh_t& mesh);
void remove_intersection_properties(mesh_t& mesh);

}  // namespace kerfwork
