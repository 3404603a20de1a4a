#pragma once
// Texture transforms of the sheet materials, and the writing of a mesh's
// second texture coordinates (ST) through one. A transform maps a point
// (x, y, z) of a part's display mesh (part_meshes.h) to (s, t, w), of which
// s and t are used; each function sets the whole matrix (points are row
// vectors, p' = p * M).

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace voDMA {

// cardboardCapTextureXform(m): (s, t, w) = (y, x, z). Nothing throws. O(1).
void cardboardCapTextureXform(zeLinear::AffineMatrix& m);

// plywoodCapTextureXform(box, u0, m): (s, t, w) = ((x + d)/2d + u0,
//   (y + d)/2d, (z + d)/2d), d the length of the box's diagonal.
//   A zero diagonal gives non-finite entries. Nothing throws. O(1).
void plywoodCapTextureXform(const zeLinear::Range3d& box, double u0, zeLinear::AffineMatrix& m);

// plywoodRibbonTextureXform(v, u0, m): (s, t, w) = (x + u0, (a - z)/2a,
//   (y + a)/2a), a = |v|.
//   A zero half-thickness gives non-finite entries. Nothing throws. O(1).
void plywoodRibbonTextureXform(const zeLinear::Vector& halfThickness, double u0, zeLinear::AffineMatrix& m);

// cardboardRibbonTextureXform(v, width, height, m): (s, t, w) = (k x,
//   (a - z)/2a, (y + a)/2a), a = |v|, k = (height * 0.5 / width) / 2a, the
//   side image's size in pixels.
//   A zero half-thickness or a zero image width gives non-finite entries.
//   Nothing throws. O(1).
void cardboardRibbonTextureXform(const zeLinear::Vector& halfThickness, int imageWidth, int imageHeight,
                                 zeLinear::AffineMatrix& m);

// cardboardRibbonTextureXform(v, m): the same, reading the size of the image
//   resource "DMD//CardboardSide" through the locator's voRES::Loader;
//   without a loader or a readable image it takes a square image
//   (k = 0.5 / 2a). Nothing throws but allocation.
void cardboardRibbonTextureXform(const zeLinear::Vector& halfThickness, zeLinear::AffineMatrix& m);

// generateMeshSTs(mesh, m): allocates the ST array when absent and stores
//   the first two coordinates of p * m for every vertex p. Nothing throws but
//   allocation. O(vertices).
void generateMeshSTs(const ze::Reference<zeGeom::CompactMesh>& mesh, const zeLinear::AffineMatrix& m);

}  // namespace voDMA
