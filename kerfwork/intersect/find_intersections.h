#pragma once
// Finding the self-intersections of a closed triangle mesh: the first stage
// of their removal, and the crossing search that the mesh checker runs alone.
//
// edge_face_intersections(mesh): one kind-0 record per crossing of a mesh
// edge with a live mesh face that does not contain an end of the edge, edges
// in handle order and each edge's crossings in tree order; nothing is moved
// or merged. Requests and updates the face normals and leaves the request in
// place for the later stages. Cost: one triangle tree, one segment query per
// edge, the edges shared out over all cores (parallel_for.h).
//
// find_intersections(mesh): perturbs the mesh into general position
// (perturb_degeneracies with a = 1e-8 and b = 1e-6 of its box diagonal),
// collects the crossings, lists every record in its face's and its edge's
// "intersections" property (in increasing order), sets the vertex property
// "intersection" to -1 everywhere, and adds a kind-1 record for every vertex
// shared by a crossed face and a face beside the crossing edge (its
// `neighbours` hold the crossings that end there; "intersection" names it).
// Returns the crossings first, then the loop-vertex records. Throws what the
// perturbation throws.

#include "kerfwork/intersect/intersection.h"

namespace kerfwork {

intersections_t edge_face_intersections(mesh_t& mesh);
intersections_t find_intersections(mesh_t& mesh);

}  // namespace kerfwork
