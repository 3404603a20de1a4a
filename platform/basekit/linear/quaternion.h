#pragma once
// Quaternion: a rotation as four doubles, stored in the order x, y, z, w
// (vector part first, then the scalar part).
//
// Quaternion(angle, axis) turns by angle radians about axis, counter-clockwise
// when looking from the tip of the axis towards the origin: the same sense as
// AffineMatrix::rotate(angle, axis). The product a * b is the Hamilton product:
// rotating by a * b rotates by b first, then by a. A zero axis gives the identity.

#include "platform/basekit/linear/vector.h"

namespace zeLinear {

struct Quaternion {
    double x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion(double angle, const Vector& axis);

    double length() const;
    // Scales to unit length; a zero quaternion becomes the identity (answer false).
    bool normalize();
    constexpr Quaternion conjugate() const { return {-x, -y, -z, w}; }

    // v turned by this (unit) quaternion.
    Vector rotate(const Vector& v) const;
    // Angle in [0, pi] and unit axis; the identity gives angle 0 and the x axis.
    void getAxisAngle(Vector& axis, double& angle) const;

    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);

} // namespace zeLinear
