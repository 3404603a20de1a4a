#pragma once
// Plane clustering of a closed triangle mesh: greedy agglomeration of
// neighbouring triangles into planar clusters.
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/plane_fit.h"
#include "kerfwork/mesh/mesh.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kerfwork {

struct cluster_t {
  plane_fit_t fit;         // area moments of the cluster's triangles
  plane_t plane;           // fitted plane: area centroid and unit normal
  std::vector<int> faces;  // mesh face indices; empty once merged away
};
using cluster_ptr = std::shared_ptr<cluster_t>;

// Clusters the faces of a closed mesh (every edge with two faces; callers
// check) into planes: starting from one cluster per triangle, the pair of
// neighbouring clusters whose joint plane fit has the smallest cost
// (largest corner distance to the joint plane, at least tol / 100; an
// ill-conditioned fit costs the most) is merged while that distance is within
// tol, following only edges whose two triangles alone fit within tol. tol is
// `tolerance`, times the largest side of the mesh's bounding box unless
// `absolute`. Returns the cluster holding each face index. Stale pairs are
// dropped lazily from a heap: O(n log n) heap work for n faces, each fit
// error linear in the cluster's size. Throws data_error for non-finite
// coordinates, and for coordinates so large that the plane fits overflow.
std::unordered_map<int, cluster_ptr> cluster_planes(const mesh_t& mesh, double tolerance, bool absolute);

}  // namespace kerfwork
