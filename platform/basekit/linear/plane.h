#pragma once
// Planes: Plane (a point on it and its unit normal) and ParamPlane (origin,
// normal and two in-plane vectors u, v; eval(s, t) = origin + s u + t v).
//
// `projectParam(plane, p)` gives the parameters (s, t) of the point of the
// ParamPlane nearest to p, from the 2x2 normal equations
//     [u.u u.v] [s]   [u.d]
//     [u.v v.v] [t] = [v.d],   d = p - origin;
// u and v need be neither unit nor orthogonal. When they are parallel (the
// system is singular) the point is projected onto the longer one alone, and
// onto nothing (0, 0) when both are zero.

#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"

namespace zeLinear {

struct Plane {
    Point origin;
    Normal normal;

    constexpr Plane() = default;
    constexpr Plane(const Point& o, const Normal& n) : origin(o), normal(n) {}

    // Positive on the side the normal points to.
    double signedDistance(const Point& p) const { return dot(p - origin, normal); }

    friend constexpr bool operator==(const Plane&, const Plane&) = default;
};

// The foot of the perpendicular from p on the plane.
inline Point project(const Point& p, const Plane& plane)
{
    return p - plane.signedDistance(p) * plane.normal.vector();
}

struct ParamPlane {
    Point origin;
    Normal normal;
    Vector u, v;

    constexpr ParamPlane() = default;
    constexpr ParamPlane(const Point& o, const Normal& n, const Vector& u_, const Vector& v_)
        : origin(o), normal(n), u(u_), v(v_) {}
    // The normal is u x v, normalised (invalid when u and v are parallel).
    ParamPlane(const Point& o, const Vector& u_, const Vector& v_)
        : origin(o), normal(cross(u_, v_)), u(u_), v(v_) {}

    Point eval(double s, double t) const { return origin + s * u + t * v; }

    friend constexpr bool operator==(const ParamPlane&, const ParamPlane&) = default;
};

Point2 projectParam(const ParamPlane& plane, const Point& p);

} // namespace zeLinear
