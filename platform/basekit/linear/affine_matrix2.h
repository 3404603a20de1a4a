#pragma once
// AffineMatrix2: a 2-D affine transform of six doubles m0..m5, under the same
// convention as AffineMatrix: points are row vectors, p' = p * M with rows
// (m0 m1), (m2 m3), (m4 m5):
//     x' = m0 x + m2 y + m4,  y' = m1 x + m3 y + m5.
// translate, scale and rotate act on the points before everything applied to the
// matrix earlier (M := X * M); A *= B gives p * A * B. Angles are in radians,
// counter-clockwise.

#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

namespace zeLinear {

class AffineMatrix2 {
public:
    // The identity.
    constexpr AffineMatrix2() : AffineMatrix2(1.0) {}
    // s times the identity.
    constexpr explicit AffineMatrix2(double s) : m_{s, 0, 0, s, 0, 0} {}

    constexpr double operator[](int i) const { return m_[i]; }
    constexpr double& operator[](int i) { return m_[i]; }

    AffineMatrix2& translate(const Vector2& t);
    AffineMatrix2& translate(double x, double y) { return translate(Vector2(x, y)); }
    AffineMatrix2& scale(double x, double y);
    AffineMatrix2& rotate(double angle);

    // M := M * B.
    AffineMatrix2& operator*=(const AffineMatrix2& b);
    // M := B * M.
    AffineMatrix2& preMult(const AffineMatrix2& b);
    // Inverts in place and answers true; a singular matrix is left unchanged (false).
    bool invert();
    double det2x2() const { return m_[0] * m_[3] - m_[1] * m_[2]; }

    friend constexpr bool operator==(const AffineMatrix2&, const AffineMatrix2&) = default;

private:
    double m_[6];
};

AffineMatrix2 operator*(const AffineMatrix2& a, const AffineMatrix2& b);
Point2 operator*(const Point2& p, const AffineMatrix2& m);
Vector2 operator*(const Vector2& v, const AffineMatrix2& m);

} // namespace zeLinear
