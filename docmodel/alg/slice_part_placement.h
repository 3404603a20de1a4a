#pragma once
// Where the display meshes of a slice's parts (part_meshes.h, in the part's
// own frame) go in world space, for the exports that write the parts as
// solids: the ribbons by the slice-to-world matrix W (voDMD::getSliceToWorld),
// the top cap lifted by h (half the stock depth) first, the bottom cap
// mirrored in z and then lifted, which puts it at -h facing down.
//
// slicePlacement(slices, i): the three matrices of slice i (identities for
// a slice index out of range; h from scalarHalfThickness).
// placedMeshCopy(mesh, m): a copy of the mesh carried by m in single
// precision (zeGeom::meshTransform, normals included), with its triangles
// (and strips) reversed when m mirrors (3 x 3 determinant below 0), so the
// copy stays wound outwards. O(vertices + triangles).

#include "docmodel/fab/fab_slices.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace voDMA {

struct SlicePlacement {
  zeLinear::AffineMatrix ribbons;
  zeLinear::AffineMatrix top;
  zeLinear::AffineMatrix bottom;
};

SlicePlacement slicePlacement(const voDMD::FabSlices& slices, int i);
ze::Reference<zeGeom::CompactMesh> placedMeshCopy(const zeGeom::CompactMesh& mesh, const zeLinear::AffineMatrix& m);

}  // namespace voDMA
