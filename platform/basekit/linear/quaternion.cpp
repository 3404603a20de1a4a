/*
 * Converts between axis-angle form and quaternions, composes them and turns vectors. rotate uses
 * the components as they stand, so its caller must supply unit length, whereas getAxisAngle
 * normalises a copy first.
 */
#include "platform/basekit/linear/quaternion.h"

#include <cmath>

namespace zeLinear {

Quaternion::Quaternion(double angle, const Vector& axis)
{
    Vector a = axis;
    if (!a.normalize())
        return;
    const double s = std::sin(angle / 2);
    x = a.x * s;
    y = a.y * s;
    z = a.z * s;
    w = std::cos(angle / 2);
}

double Quaternion::length() const { return std::sqrt(x * x + y * y + z * z + w * w); }

bool Quaternion::normalize()
{
    const double len = length();
    // NaN fails the first test and infinity the second.
    if (!(len > 0) || !std::isfinite(len)) {
        *this = Quaternion();
        return false;
    }
    x /= len;
    y /= len;
    z /= len;
    w /= len;
    return true;
}

Quaternion operator*(const Quaternion& a, const Quaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector Quaternion::rotate(const Vector& v) const
{
    // v' = v + 2w (q x v) + 2 q x (q x v), q the vector part.
    const Vector q(x, y, z);
    // Quarter turn about z applied to (1, 0, 0): t is about (0, 1.414, 0), w * t adds (0, 1, 0),
    // cross(q, t) adds (-1, 0, 0), giving (0, 1, 0).
    const Vector t = 2.0 * cross(q, v);
    return v + w * t + cross(q, t);
}

void Quaternion::getAxisAngle(Vector& axis, double& angle) const
{
    Quaternion q = *this;
    q.normalize();
    if (q.w < 0) // the same rotation with the angle in [0, pi]
        q = Quaternion(-q.x, -q.y, -q.z, -q.w);
    axis = Vector(q.x, q.y, q.z);
    const double s = axis.length();
    angle = 2 * std::atan2(s, q.w);
    if (!axis.normalize())
        axis = Vector(1, 0, 0);
}

} // namespace zeLinear
