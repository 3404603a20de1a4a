#pragma once
// AffineMatrix: a 3-D affine transform of twelve doubles m0..m11 — and
// AffineMatrixFlt, its single-precision copy.
//
// Convention (the whole system relies on it):
//   * Points are row vectors multiplied on the left, p' = p * M, with rows
//     (m0 m1 m2), (m3 m4 m5), (m6 m7 m8), (m9 m10 m11):
//         x' = m0 x + m3 y + m6 z + m9,  y' = m1 x + m4 y + m7 z + m10,
//         z' = m2 x + m5 y + m8 z + m11.
//     Read as a column-major 3x4 [L | t] the same numbers act on column vectors.
//   * getX/getY/getZ are the images of the unit axes (the rows above, the
//     columns of [L | t]); the translation is m9..m11.
//   * translate, scale and rotate* act on the points BEFORE everything applied
//     to the matrix earlier: M := X * M, i.e. they work in the matrix's own frame.
//     After setFrame(o, x, y, z), translate(0, 0, d) moves the origin to o + d z.
//   * A *= B gives p * A * B (A first, then B); preMult(B) gives p * B * A.
//   * Vectors and normals are transformed by the linear part only (no
//     translation); a transformed Normal is renormalised.
//   * Angles are in radians; rotations are counter-clockwise looking from the
//     tip of the axis towards the origin (rotateZ(pi/2) takes x to y).
// All operations are O(1), allocate nothing and never throw.

#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/quaternion.h"
#include "platform/basekit/linear/vector.h"

namespace zeLinear {

class AffineMatrix {
public:
    // The identity.
    constexpr AffineMatrix() : AffineMatrix(1.0) {}
    // s times the identity (no translation): AffineMatrix(1.0) is the identity.
    constexpr explicit AffineMatrix(double s) : m_{s, 0, 0, 0, s, 0, 0, 0, s, 0, 0, 0} {}
    // The twelve numbers in storage order m0..m11.
    static AffineMatrix fromElements(const double (&elements)[12]);

    constexpr double operator[](int i) const { return m_[i]; }
    constexpr double& operator[](int i) { return m_[i]; }
    constexpr const double* data() const { return m_; }

    AffineMatrix& setIdentity() { return *this = AffineMatrix(); }

    // M := X * M for the elementary transform X (see the convention above).
    AffineMatrix& translate(const Vector& t);
    AffineMatrix& translate(double x, double y, double z) { return translate(Vector(x, y, z)); }
    AffineMatrix& scale(const Vector& s);
    AffineMatrix& scale(double x, double y, double z) { return scale(Vector(x, y, z)); }
    AffineMatrix& scale(double s) { return scale(Vector(s, s, s)); }
    // About an axis through the origin; a zero axis leaves the matrix unchanged.
    AffineMatrix& rotate(double angle, const Vector& axis);
    // About the given line (its origin stays in place).
    AffineMatrix& rotate(double angle, const Line& axis);
    // The shortest rotation taking direction `from` onto direction `to` (a half
    // turn about some perpendicular axis when they are opposite). Unchanged when
    // either normal is invalid.
    AffineMatrix& rotate(const Normal& from, const Normal& to);
    AffineMatrix& rotate(const Quaternion& q);
    AffineMatrix& rotateX(double angle);
    AffineMatrix& rotateY(double angle);
    AffineMatrix& rotateZ(double angle);

    // M := M * B (points go through M, then through B).
    AffineMatrix& operator*=(const AffineMatrix& b);
    // M := B * M (points go through B, then through M).
    AffineMatrix& preMult(const AffineMatrix& b);

    // Inverts in place and answers true; a singular matrix (|det3x3| not above
    // 1e-300, or a non-finite result) is left unchanged and the answer is false.
    bool invert();
    // Determinant of the linear part (negative for a mirroring matrix).
    double det3x3() const;
    // The matrix that carries surface normals along with this one: the
    // inverse transpose of the linear part, no translation (renormalise what
    // it gives). A singular linear part gives its cofactor matrix, which keeps
    // the normals of the directions that survive.
    AffineMatrix normalMatrix() const;

    Vector getX() const { return {m_[0], m_[1], m_[2]}; }
    Vector getY() const { return {m_[3], m_[4], m_[5]}; }
    Vector getZ() const { return {m_[6], m_[7], m_[8]}; }
    Vector getTranslation() const { return {m_[9], m_[10], m_[11]}; }
    void setTranslation(const Vector& t);
    // The image of the origin and of the three unit axes.
    void getFrame(Point& origin, Vector& x, Vector& y, Vector& z) const;
    // The matrix that maps the origin to `origin` and the unit axes to x, y, z.
    void setFrame(const Point& origin, const Vector& x, const Vector& y, const Vector& z);

    friend constexpr bool operator==(const AffineMatrix&, const AffineMatrix&) = default;

private:
    double m_[12];
};

// p * a * b: a first, then b.
AffineMatrix operator*(const AffineMatrix& a, const AffineMatrix& b);

Point operator*(const Point& p, const AffineMatrix& m);
Vector operator*(const Vector& v, const AffineMatrix& m);
Normal operator*(const Normal& n, const AffineMatrix& m);
inline Point& operator*=(Point& p, const AffineMatrix& m) { return p = p * m; }
inline Vector& operator*=(Vector& v, const AffineMatrix& m) { return v = v * m; }
inline Normal& operator*=(Normal& n, const AffineMatrix& m) { return n = n * m; }

// Element by element within tol.
bool equivalent(const AffineMatrix& a, const AffineMatrix& b, double tol = epsilonTol);

// Single-precision copy of an AffineMatrix (same storage order and convention),
// for transforming single-precision mesh vertices.
class AffineMatrixFlt {
public:
    constexpr AffineMatrixFlt() : AffineMatrixFlt(AffineMatrix()) {}
    constexpr explicit AffineMatrixFlt(const AffineMatrix& m) : m_{}
    {
        for (int i = 0; i < 12; ++i)
            m_[i] = static_cast<float>(m[i]);
    }

    constexpr float operator[](int i) const { return m_[i]; }
    constexpr const float* data() const { return m_; }

private:
    float m_[12];
};

PointFlt operator*(const PointFlt& p, const AffineMatrixFlt& m);

} // namespace zeLinear
