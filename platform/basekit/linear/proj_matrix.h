#pragma once
// ProjMatrix: a projective 3-D transform of sixteen doubles m0..m15 (camera
// world-to-clip transforms).
//
// Same convention as AffineMatrix, extended by a fourth column: points are
// homogeneous row vectors (x, y, z, 1) multiplied on the left, with rows
// (m0..m3), (m4..m7), (m8..m11), (m12..m15):
//     x' = m0 x + m4 y + m8 z + m12,  ...,  w' = m3 x + m7 y + m11 z + m15,
// and the point is (x'/w', y'/w', z'/w') — equivalently row i, column j of the
// column-vector matrix is m(4j + i). An AffineMatrix converts with its translation
// in m12..m14 and the fourth column (0, 0, 0, 1). A *= B gives p * A * B.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"

namespace zeLinear {

class ProjMatrix {
public:
    // The identity.
    constexpr ProjMatrix() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    explicit ProjMatrix(const AffineMatrix& a);

    constexpr double operator[](int i) const { return m_[i]; }
    constexpr double& operator[](int i) { return m_[i]; }
    constexpr const double* data() const { return m_; }

    // M := M * B.
    ProjMatrix& operator*=(const ProjMatrix& b);
    // M := B * M.
    ProjMatrix& preMult(const ProjMatrix& b);
    // Inverts in place (Gauss-Jordan, partial pivoting) and answers true; a
    // singular matrix is left unchanged and the answer is false.
    bool invert();

    friend constexpr bool operator==(const ProjMatrix&, const ProjMatrix&) = default;

private:
    double m_[16];
};

ProjMatrix operator*(const ProjMatrix& a, const ProjMatrix& b);
// The projected point; a point mapped to w' = 0 gets non-finite coordinates.
Point operator*(const Point& p, const ProjMatrix& m);

// Single-precision copy of a ProjMatrix (same storage order and convention),
// for projecting single-precision mesh vertices.
class ProjMatrixFlt {
public:
    constexpr ProjMatrixFlt() : ProjMatrixFlt(ProjMatrix()) {}
    constexpr explicit ProjMatrixFlt(const ProjMatrix& m) : m_{}
    {
        for (int i = 0; i < 16; ++i)
            m_[i] = static_cast<float>(m[i]);
    }

    constexpr float operator[](int i) const { return m_[i]; }
    constexpr const float* data() const { return m_; }

private:
    float m_[16];
};

PointFlt operator*(const PointFlt& p, const ProjMatrixFlt& m);

} // namespace zeLinear
