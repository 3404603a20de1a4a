#include "platform/basekit/linear/plane.h"

#include <cmath>

namespace zeLinear {

namespace {

// Least-squares parameter of d along one vector; 0 for a zero vector.
double projectOnto(const Vector& axis, const Vector& d)
{
    const double aa = axis.length2();
    return aa > 0 ? dot(axis, d) / aa : 0.0;
}

} // namespace

Point2 projectParam(const ParamPlane& plane, const Point& p)
{
    const Vector d = p - plane.origin;
    const double uu = plane.u.length2(), uv = dot(plane.u, plane.v), vv = plane.v.length2();
    const double ud = dot(plane.u, d), vd = dot(plane.v, d);
    const double det = uu * vv - uv * uv;
    // Relative test: det is |u|^2 |v|^2 sin^2 of the angle between them.
    if (std::fabs(det) > 1e-12 * uu * vv && det != 0)
        return {(ud * vv - vd * uv) / det, (vd * uu - ud * uv) / det};
    if (uu >= vv)
        return {projectOnto(plane.u, d), 0.0};
    return {0.0, projectOnto(plane.v, d)};
}

} // namespace zeLinear
