#pragma once
// Where a ray (a Line from an eye point) meets a line or a plane, and the
// angle helpers the interaction code uses.
//
// perpendicular2Tol: the squared sine below which two unit directions count
// as parallel (a line against a ray) or a direction as lying in a plane.
//
// intersect(ray, line, notParallel, tol): the point of `line` closest to the
// ray (the closest approach of the two infinite lines); notParallel is false,
// and the answer is the foot of the ray's origin on the line, when they are
// parallel within tol. intersect(ray, plane, notParallel, tol): the point
// where the ray's line crosses the plane; when the ray runs in the plane's
// direction within tol, notParallel is false and the answer is the foot of
// the ray's origin on the plane. Invalid directions count as parallel. O(1).

#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/plane.h"

#include <numbers>

namespace zeLinear {

inline constexpr double perpendicular2Tol = 1e-12;

inline constexpr double toRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

inline Point intersect(const Line& ray, const Line& line, bool& notParallel, double tol)
{
    const Vector d1 = ray.direction.vector(), d2 = line.direction.vector();
    const double b = dot(d1, d2);
    const double denom = 1.0 - b * b;  // |d1 x d2|^2 for unit directions
    notParallel = ray.direction.isValid() && line.direction.isValid() && denom > tol;
    if (!notParallel)
        return project(ray.origin, line);
    const Vector w = ray.origin - line.origin;
    const double t = (dot(d2, w) - b * dot(d1, w)) / denom;
    return line.eval(t);
}

inline Point intersect(const Line& ray, const Plane& plane, bool& notParallel, double tol)
{
    const double along = dot(ray.direction.vector(), plane.normal.vector());
    notParallel = ray.direction.isValid() && plane.normal.isValid() && along * along > tol;
    if (!notParallel)
        return project(ray.origin, plane);
    return ray.eval(-plane.signedDistance(ray.origin) / along);
}

} // namespace zeLinear
