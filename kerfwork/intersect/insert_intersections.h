#pragma once
// Making the intersection curves part of the mesh, after find_intersections:
// every crossing (kind-0 record) gets two vertices at its point, "IFace" for
// the crossed face's sheet and "IEdge" for the crossing edge's sheet, so the
// two sheets each get their own copy of the curve; every face with a crossing
// on an edge or inside is replaced by its re-triangulation along the curves
// (retriangulate_face), which also adds the kind-2 records where curves cross.
//
// insert_intersections(mesh, records): needs the properties find_intersections
// made ("intersection", and "intersections" on faces and edges; data_error
// when one is missing). Fills "vertex type" ("Loop" where "intersection" is
// set, else "Boring", then the new kinds), colours every vertex by its type,
// leaves the replaced faces deleted but not collected, and removes both
// "intersections" properties. A triangle the mesh refuses is left out
// silently. Throws what the re-triangulation throws, leaving the work done so
// far. Cost: one re-triangulation per face with crossings.

#include "kerfwork/intersect/intersection.h"

namespace kerfwork {

void insert_intersections(mesh_t& mesh, intersections_t& records);

}  // namespace kerfwork
