#pragma once
// Cutting the surface into patches along the inserted intersection curves:
// maximal sets of live faces reachable from each other across edges that lie
// on no curve.
//
// collect_patches(mesh, records): numbers the patches from 1 by their lowest
// live face, stores the number per face in "patch" (0 for deleted faces;
// created if absent) and returns one patch_t per patch (element id - 1) with
// its area, face count and the loop numbers of the curves on its border.
// edge_curve(mesh, records, u, v): the loop number of the curve the edge u-v
// lies on, -1 for none. Between two crossings or loop vertices, which can lie
// on several curves, it narrows the common loop numbers by walking through
// crossings; a walk that cannot advance, or whose common set runs empty,
// gives the smallest number of the last non-empty set. The form with `owner`
// takes the handle of the vertex property "intersection" (invalid: none), so
// that a loop over many edges looks it up once (intersection_owners(mesh)
// gives it). Costs: linear in the faces;
// edge_curve O(1) except for its walk.

#include "kerfwork/intersect/intersection.h"

#include <set>
#include <vector>

namespace kerfwork {

struct patch_t {
  int id = 0;
  double area = 0;
  int face_count = 0;
  double behind_length = 0;
  double front_length = 0;
  std::set<int> curves;
  int depth = 0;
};

std::vector<patch_t> collect_patches(mesh_t& mesh, const intersections_t& records);
int edge_curve(const mesh_t& mesh, const intersections_t& records, mesh_t::VertexHandle u, mesh_t::VertexHandle v);
int edge_curve(const mesh_t& mesh, const intersections_t& records, OpenMesh::VPropHandleT<int> owner,
               mesh_t::VertexHandle u, mesh_t::VertexHandle v);
OpenMesh::VPropHandleT<int> intersection_owners(const mesh_t& mesh);

}  // namespace kerfwork
