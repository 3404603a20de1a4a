#pragma once
// sorvikDecompose: splits an affine matrix into translation, scale, shear and
// rotation, so that (in the point-first convention of AffineMatrix) the matrix is
//     p * M = p * S * H * R + t
// with S = diag(scale), H the lower unit-triangular shear (rows)
//     [1 0 0; xy 1 0; xz yz 1]  (shear = (xy, xz, yz)),
// and R = Rx(rotation.x) * Ry(rotation.y) * Rz(rotation.z): points turn about the
// world x axis first, then y, then z (radians, each angle as AffineMatrix::rotateX/
// Y/Z). Rebuilding it: identity, translate(t), rotateZ(rz), rotateY(ry),
// rotateX(rx), then the shear, then scale(s).
// A mirroring matrix (negative determinant) gets all three scales negated.
// The identity gives the origin, scale (1, 1, 1), rotation and shear zero.
// Returns false (outputs unspecified) when the linear part is singular.
// Costs O(1).

#include "platform/basekit/linear/affine_matrix.h"

namespace zeLinear {

bool sorvikDecompose(const AffineMatrix& m, Point& translation, Vector& scale, Vector& rotation,
                     Vector& shear);

} // namespace zeLinear
