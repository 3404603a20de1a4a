#pragma once
// Crossing points of intersection curves inside faces: where three sheets of
// a self-intersecting mesh meet, two curve pieces cross inside a face; the
// re-triangulation of that face adds a point there, which becomes an
// "Intersection" vertex and a kind-2 record whose `through` pairs the curve
// branches meeting at it (straightest continuation first; a branch that only
// turns by 90 degrees or more is paired with none, -1). The same crossing
// seen from each of its faces is merged into one record.
//
// merge_intersections(mesh, records, keep, gone): folds record `gone` into
// `keep` (neighbours, through entries keep lacks, vertices), renames every
// reference to it, moves the last record into its slot (renaming that too)
// and shortens the vector. rename_intersection(mesh, records, from, to):
// every vertex "intersection" value, `neighbours` entry and `through` key and
// value naming `from` names `to` afterwards. Both O(records + vertices).

#include "kerfwork/intersect/intersection.h"

namespace kerfwork {

void merge_intersections(mesh_t& mesh, intersections_t& records, int keep, int gone);
void rename_intersection(mesh_t& mesh, intersections_t& records, int from, int to);

}  // namespace kerfwork
