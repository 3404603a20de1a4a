#pragma once
// Texture transforms of the sheet materials, and the writing of a mesh's
// second texture coordinates (ST) through one. A transform maps a point
// (x, y, z) of a part's display mesh (part_meshes.h) to (s, t, w), of which
// s and t are used; each function sets the whole matrix (points are row
// vectors, p' = p * M):
//
// | function                       | (s, t, w)                                     |
// | cardboardCapTextureXform       | (y, x, z)                                     |
// | plywoodCapTextureXform(box,u0) | ((x + d)/2d + u0, (y + d)/2d, (z + d)/2d),    |
// |                                | d the length of the box's diagonal            |
// | plywoodRibbonTextureXform(v,u0)| (x + u0, (a - z)/2a, (y + a)/2a), a = |v|     |
// | cardboardRibbonTextureXform    | (k x, (a - z)/2a, (y + a)/2a), a = |v|,       |
// |  (v, width, height)            | k = (height * 0.5 / width) / 2a, the side     |
// |                                | image's size in pixels                        |
//
// cardboardRibbonTextureXform(v, m) reads the size of the image resource
// "DMD//CardboardSide" through the locator's voRES::Loader; without a loader
// or a readable image it takes a square image (k = 0.5 / 2a).
//
// A zero diagonal or half-thickness, or a zero image width, gives non-finite
// entries. generateMeshSTs(mesh, m): allocates the ST array when absent and
// stores the first two coordinates of p * m for every vertex p. O(1) for the
// transforms, O(vertices) for the STs; nothing throws but allocation.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

namespace voDMA {

void cardboardCapTextureXform(zeLinear::AffineMatrix& m);
void plywoodCapTextureXform(const zeLinear::Range3d& box, double u0, zeLinear::AffineMatrix& m);
void plywoodRibbonTextureXform(const zeLinear::Vector& halfThickness, double u0, zeLinear::AffineMatrix& m);
void cardboardRibbonTextureXform(const zeLinear::Vector& halfThickness, int imageWidth, int imageHeight,
                                 zeLinear::AffineMatrix& m);
void cardboardRibbonTextureXform(const zeLinear::Vector& halfThickness, zeLinear::AffineMatrix& m);
void generateMeshSTs(const ze::Reference<zeGeom::CompactMesh>& mesh, const zeLinear::AffineMatrix& m);

}  // namespace voDMA
