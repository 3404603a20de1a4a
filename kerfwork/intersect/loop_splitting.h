#pragma once
// Deciding what to remove after insertion loop by loop, or from how patches
// lie behind one another at the curves, and combining two meshes.
//
// Costs: linear passes over faces and records; the cluster scan is quadratic
// in the patches.

#include "kerfwork/intersect/intersection_loops.h"
#include "kerfwork/intersect/patches.h"

#include <utility>
#include <vector>

namespace kerfwork {

using halfedge_pair_t = std::pair<mesh_t::HalfedgeHandle, mesh_t::HalfedgeHandle>;

// Cuts the live faces along the edges of loop n into regions numbered from 0
// (face property "side_<n>"); returns the region count.
int label_loop_sides(mesh_t& mesh, const intersections_t& records, int n);
// The regions that lie behind the other surface at loop n (and never in front
// of it); their faces are set in "to be deleted".
std::vector<int> mark_inner_sides(mesh_t& mesh, const intersections_t& records, int n);
// Deletes those faces, collects garbage; returns the count.
int delete_marked_faces(mesh_t& mesh);

// For every neighbour of record i, the pair of halfedges (one per surface; -1
// where none) that run along the curve to it; empty for a loop vertex.
std::vector<halfedge_pair_t> curve_edges(const mesh_t& mesh, const intersections_t& records, int i);

// Depth 0 for patches never behind another, and one more than the patch they
// lie behind otherwise; writes behind_length and front_length. It stops after
// as many passes as there are patches.
// Returns the largest depth. Throws data_error when the depths still change
// (a cycle of patches behind one another, or a patch behind two patches of
// different depths).
int crossing_depths(mesh_t& mesh, const intersections_t& records, const std::vector<intersection_loop_t>& loops,
                    std::vector<patch_t>& patches);

// In every group of patches joined by curves, keeps (positive "patch") the
// depth level enclosing the largest volume.
// Cost: the cluster scan is quadratic in the patches.
void keep_largest_volume_depth(mesh_t& mesh, const intersections_t& records,
                               const std::vector<intersection_loop_t>& loops, std::vector<patch_t>& patches);

// A copy of a with the faces of b (and only the vertices they use) added, its
// self-intersections resolved keeping depth `keep`; the inputs are unchanged.
// Throws what resolve_intersections throws.
mesh_t combine_meshes(const mesh_t& a, const mesh_t& b, int keep);

}  // namespace kerfwork
