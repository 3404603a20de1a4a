/*
 * Composes, inverts and applies 2-D affine transforms stored as three rows of two numbers.
 * translate, scale and rotate each build an elementary matrix and prepend it through preMult,
 * which relies on the free operator* for the order of composition.
 */
#include "platform/basekit/linear/affine_matrix2.h"

#include <cmath>

namespace zeLinear {

AffineMatrix2 operator*(const AffineMatrix2& a, const AffineMatrix2& b)
{
    AffineMatrix2 c;
    // Rows of a (the last one the translation) through the linear part of b.
    for (int r = 0; r < 3; ++r) {
        // Only the translation row (r == 2) picks up b's translation, since the implied third
        // column is 0, 0, 1.
        c[2 * r] = a[2 * r] * b[0] + a[2 * r + 1] * b[2] + (r == 2 ? b[4] : 0.0);
        c[2 * r + 1] = a[2 * r] * b[1] + a[2 * r + 1] * b[3] + (r == 2 ? b[5] : 0.0);
    }
    return c;
}

AffineMatrix2& AffineMatrix2::operator*=(const AffineMatrix2& b) { return *this = *this * b; }
AffineMatrix2& AffineMatrix2::preMult(const AffineMatrix2& b) { return *this = b * *this; }

// Prepending makes the shift subject to the existing transform: after scale(2, 2), translate by
// (3, 0) leaves m4 = 6.
AffineMatrix2& AffineMatrix2::translate(const Vector2& t)
{
    AffineMatrix2 x;
    x.m_[4] = t.x;
    x.m_[5] = t.y;
    return preMult(x);
}

AffineMatrix2& AffineMatrix2::scale(double sx, double sy)
{
    AffineMatrix2 x;
    x.m_[0] = sx;
    x.m_[3] = sy;
    return preMult(x);
}

AffineMatrix2& AffineMatrix2::rotate(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    AffineMatrix2 x;
    x.m_[0] = c, x.m_[1] = s;
    x.m_[2] = -s, x.m_[3] = c;
    return preMult(x);
}

bool AffineMatrix2::invert()
{
    const double det = det2x2();
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det))
        return false;
    AffineMatrix2 inv;
    inv.m_[0] = m_[3] / det;
    inv.m_[1] = -m_[1] / det;
    inv.m_[2] = -m_[2] / det;
    inv.m_[3] = m_[0] / det;
    // Solving p' = p * L + t for p gives -t * L^-1, so the linear part of inv must be filled
    // first. With scale 2 and translation (6, 8) this is (-3, -4).
    const Vector2 t = -(Vector2(m_[4], m_[5]) * inv);
    inv.m_[4] = t.x;
    inv.m_[5] = t.y;
    for (double v : inv.m_)
        if (!std::isfinite(v))
            return false;
    *this = inv;
    return true;
}

Vector2 operator*(const Vector2& v, const AffineMatrix2& m)
{
    return {m[0] * v.x + m[2] * v.y, m[1] * v.x + m[3] * v.y};
}

Point2 operator*(const Point2& p, const AffineMatrix2& m)
{
    return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
}

} // namespace zeLinear
