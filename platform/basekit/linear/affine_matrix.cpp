/*
 * Builds, combines, inverts and applies 3-D affine transforms stored as four rows of three
 * numbers. The elementary operations each fill a small matrix and hand it to preMult, so the new
 * step acts on points before what the matrix already holds. preMult, operator*= and operator* all
 * end in product, which alone defines the order of composition. Inversion and the normal matrix
 * share det3x3 and the same singularity threshold.
 */
#include "platform/basekit/linear/affine_matrix.h"

#include <cmath>
#include <numbers>

namespace zeLinear {

namespace {

// Element (row r, column c) of the 4x4 row-vector form whose last column is
// (0, 0, 0, 1); c < 3.
inline double at(const AffineMatrix& m, int r, int c) { return m[3 * r + c]; }

// Points go through a first, then b. The implied last column is 0 for rows 0 to 2 and 1 for row 3,
// so b's translation enters the translation row only. The result is built in a separate matrix,
// which lets operator*= and preMult pass *this as an operand.
AffineMatrix product(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix c;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            c[3 * r + k] = at(a, r, 0) * at(b, 0, k) + at(a, r, 1) * at(b, 1, k)
                           + at(a, r, 2) * at(b, 2, k) + (r == 3 ? at(b, 3, k) : 0.0);
    return c;
}

// The rotation by angle about the unit axis a (Rodrigues), in row-vector form:
// row j is the image of unit axis j.
AffineMatrix rotationAboutUnitAxis(double angle, const Vector& a)
{
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    AffineMatrix r;
    // Worked case: a = (0, 0, 1) and angle pi/2 give c = 0, s = 1, t = 1, so row 0 is (0, 1, 0)
    // and x turns to y.
    r[0] = t * a.x * a.x + c;
    r[1] = t * a.x * a.y + s * a.z;
    r[2] = t * a.x * a.z - s * a.y;
    r[3] = t * a.x * a.y - s * a.z;
    r[4] = t * a.y * a.y + c;
    r[5] = t * a.y * a.z + s * a.x;
    r[6] = t * a.x * a.z + s * a.y;
    r[7] = t * a.y * a.z - s * a.x;
    r[8] = t * a.z * a.z + c;
    return r;
}

// Some unit vector perpendicular to the unit vector n.
Vector perpendicularTo(const Vector& n)
{
    // The cross product vanishes when n is parallel to the helper axis, so y replaces x once |n.x|
    // reaches 0.9. The length before normalising thus stays above about 0.43.
    Vector p = std::fabs(n.x) < 0.9 ? cross(n, Vector(1, 0, 0)) : cross(n, Vector(0, 1, 0));
    p.normalize();
    return p;
}

} // namespace

AffineMatrix AffineMatrix::fromElements(const double (&elements)[12])
{
    AffineMatrix m;
    for (int i = 0; i < 12; ++i)
        m.m_[i] = elements[i];
    return m;
}

AffineMatrix& AffineMatrix::translate(const Vector& t)
{
    AffineMatrix x;
    x.setTranslation(t);
    return preMult(x);
}

AffineMatrix& AffineMatrix::scale(const Vector& s)
{
    AffineMatrix x;
    x.m_[0] = s.x;
    x.m_[4] = s.y;
    x.m_[8] = s.z;
    return preMult(x);
}

AffineMatrix& AffineMatrix::rotate(double angle, const Vector& axis)
{
    Vector a = axis;
    if (!a.normalize())
        return *this;
    return preMult(rotationAboutUnitAxis(angle, a));
}

AffineMatrix& AffineMatrix::rotate(double angle, const Line& axis)
{
    if (!axis.direction.isValid())
        return *this;
    const Vector o = axis.origin - Point::origin;
    AffineMatrix x;
    // Each call prepends, so the last one acts first on a point: move the line's origin to zero,
    // rotate, move back. Swapping the two translations would turn about a line through -o instead.
    x.translate(o);
    x.rotate(angle, axis.direction.vector());
    x.translate(-o);
    return preMult(x);
}

AffineMatrix& AffineMatrix::rotate(const Normal& from, const Normal& to)
{
    if (!from.isValid() || !to.isValid())
        return *this;
    const Vector axis = cross(from, to);
    const double s = axis.length(), c = dot(from, to);
    // For unit directions s is the sine and c the cosine of the angle between them; atan2 stays
    // accurate near 0 and pi, where acos would lose digits.
    if (s > 1e-12)
        return rotate(std::atan2(s, c), axis);
    // With almost no sine the cross product gives no usable axis. A positive cosine means the
    // directions already agree; otherwise they are opposite, and any perpendicular axis serves for
    // the half turn.
    if (c > 0)
        return *this;
    return rotate(std::numbers::pi, perpendicularTo(from));
}

AffineMatrix& AffineMatrix::rotate(const Quaternion& q)
{
    Vector axis;
    double angle = 0;
    q.getAxisAngle(axis, angle);
    return rotate(angle, axis);
}

AffineMatrix& AffineMatrix::rotateX(double angle) { return preMult(rotationAboutUnitAxis(angle, {1, 0, 0})); }
AffineMatrix& AffineMatrix::rotateY(double angle) { return preMult(rotationAboutUnitAxis(angle, {0, 1, 0})); }
AffineMatrix& AffineMatrix::rotateZ(double angle) { return preMult(rotationAboutUnitAxis(angle, {0, 0, 1})); }

AffineMatrix& AffineMatrix::operator*=(const AffineMatrix& b) { return *this = product(*this, b); }
AffineMatrix& AffineMatrix::preMult(const AffineMatrix& b) { return *this = product(b, *this); }
AffineMatrix operator*(const AffineMatrix& a, const AffineMatrix& b) { return product(a, b); }

double AffineMatrix::det3x3() const
{
    const double* m = m_;
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
           + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// For scale(2, 1, 1) the cofactors are (1, 2, 2) on the diagonal and det is 2, giving (0.5, 1, 1).
// For scale(1, 1, 0) the division is skipped and (0, 0, 1) remains, which keeps the z normal.
AffineMatrix AffineMatrix::normalMatrix() const
{
    // Row-vector convention: n' = n * N with N = (L^-1)^T = cofactor(L) / det.
    const double* m = m_;
    AffineMatrix n(0.0);
    n.m_[0] = m[4] * m[8] - m[5] * m[7];
    n.m_[1] = m[5] * m[6] - m[3] * m[8];
    n.m_[2] = m[3] * m[7] - m[4] * m[6];
    n.m_[3] = m[2] * m[7] - m[1] * m[8];
    n.m_[4] = m[0] * m[8] - m[2] * m[6];
    n.m_[5] = m[1] * m[6] - m[0] * m[7];
    n.m_[6] = m[1] * m[5] - m[2] * m[4];
    n.m_[7] = m[2] * m[3] - m[0] * m[5];
    n.m_[8] = m[0] * m[4] - m[1] * m[3];
    const double det = det3x3();
    if (std::fabs(det) > 1e-300 && std::isfinite(det))
        for (int i = 0; i < 9; ++i)
            n.m_[i] /= det;
    return n;
}

bool AffineMatrix::invert()
{
    const double det = det3x3();
    // The negated comparison also rejects a NaN determinant, which a plain <= would let through.
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det))
        return false;
    const double* m = m_;
    AffineMatrix inv;
    // Linear part: the adjugate over the determinant.
    inv.m_[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    inv.m_[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    inv.m_[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    inv.m_[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    inv.m_[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    inv.m_[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    inv.m_[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    inv.m_[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    inv.m_[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    // p = (p' - t) L^-1, so the new translation is -t L^-1.
    inv.setTranslation(-(getTranslation() * inv));
    // Dividing by a tiny determinant can still overflow. Checking before the assignment keeps the
    // promise that a failed call leaves the matrix as it was.
    for (double v : inv.m_)
        if (!std::isfinite(v))
            return false;
    *this = inv;
    return true;
}

void AffineMatrix::setTranslation(const Vector& t)
{
    m_[9] = t.x;
    m_[10] = t.y;
    m_[11] = t.z;
}

void AffineMatrix::getFrame(Point& origin, Vector& x, Vector& y, Vector& z) const
{
    origin = Point::origin + getTranslation();
    x = getX();
    y = getY();
    z = getZ();
}

// The axes are stored as given, with no normalising or orthogonality check, so scaled or skewed
// frames are kept.
void AffineMatrix::setFrame(const Point& origin, const Vector& x, const Vector& y, const Vector& z)
{
    m_[0] = x.x, m_[1] = x.y, m_[2] = x.z;
    m_[3] = y.x, m_[4] = y.y, m_[5] = y.z;
    m_[6] = z.x, m_[7] = z.y, m_[8] = z.z;
    setTranslation(origin - Point::origin);
}

Vector operator*(const Vector& v, const AffineMatrix& m)
{
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

Point operator*(const Point& p, const AffineMatrix& m)
{
    return Point::origin + ((p - Point::origin) * m + m.getTranslation());
}

// This uses the linear part itself. Under scale(2, 1, 1) a normal along (1, 1, 0) turns to (2, 1,
// 0), while a surface normal needs (0.5, 1, 0); multiply by normalMatrix() for that.
Normal operator*(const Normal& n, const AffineMatrix& m)
{
    if (!n.isValid())
        return n;
    return Normal(n.vector() * m);
}

bool equivalent(const AffineMatrix& a, const AffineMatrix& b, double tol)
{
    for (int i = 0; i < 12; ++i)
        if (!equivalent(a[i], b[i], tol))
            return false;
    return true;
}

PointFlt operator*(const PointFlt& p, const AffineMatrixFlt& m)
{
    return {m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9], m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
            m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]};
}

} // namespace zeLinear
