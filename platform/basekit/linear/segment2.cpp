/*
 * Classifies segments against boxes and finds contacts between two segments. The box
 * classification settles what it can from the end points and leaves the rest to the slab test, run
 * over parameters 0 to 1. Segment contact is solved by cross products when the directions differ
 * enough, and otherwise by end-point distances.
 */
#include "platform/basekit/linear/segment2.h"

#include <algorithm>
#include <cmath>

namespace zeLinear {

int classifySegmentRangeIntersection(const Range2d& box, const Point2& a, const Point2& b)
{
    if (box.isEmpty())
        return 4;
    const bool inA = box.contains(a), inB = box.contains(b);
    if (inA && inB)
        return 1;
    if (inA || inB)
        return 2;
    return doesRayIntersectRange2d(a, b - a, box, 0.0, 1.0) ? 3 : 0;
}

bool doesRayIntersectRange2d(const Point2& origin, const Vector2& direction, const Range2d& box,
                             double tmin, double tmax)
{
    if (box.isEmpty())
        return false;
    for (int axis = 0; axis < 2; ++axis) {
        const double lo = box.getMin()[axis], hi = box.getMax()[axis];
        const double o = origin[axis], dir = direction[axis];
        // A zero component cannot be divided by; the origin is either within this slab for every t
        // or for none.
        if (dir == 0) {
            if (o < lo || o > hi)
                return false;
            continue;
        }
        // Parameters where the line crosses the slab's two sides: slab 0..2, o = -1, dir = 4 gives
        // 0.25 and 0.75. The swap handles negative directions.
        double t0 = (lo - o) / dir, t1 = (hi - o) / dir;
        if (t0 > t1)
            std::swap(t0, t1);
        tmin = std::max(tmin, t0);
        tmax = std::min(tmax, t1);
        if (tmin > tmax)
            return false;
    }
    return true;
}

namespace {

// Parameter of the foot of p on ab, and the distance from p to the segment.
double segmentDistance(const Point2& p, const Point2& a, const Point2& b, double& t)
{
    const Vector2 ab = b - a;
    const double len2 = ab.length2();
    t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return distance(p, a + t * ab);
}

} // namespace

bool doLineSegmentsIntersect(const Point2& a, const Point2& b, const Point2& c, const Point2& d,
                             double& t, Point2& point, bool& single, double tol)
{
    single = false;
    const Vector2 r = b - a, s = d - c;
    const double den = cross(r, s);
    const double scale = r.length() * s.length();
    // den / scale is the sine of the angle between the segments, so this test does not depend on
    // their lengths.
    if (std::fabs(den) > tol * scale && scale > 0) {
        const double ta = cross(c - a, s) / den, tc = cross(c - a, r) / den;
        // Converts tol from a distance to a parameter on each segment: 0.01 on a length of 2
        // allows 0.005 past either end.
        const double ea = tol / r.length(), ec = tol / s.length();
        if (ta < -ea || ta > 1 + ea || tc < -ec || tc > 1 + ec)
            return false;
        t = std::clamp(ta, 0.0, 1.0);
        point = a + t * r;
        single = true;
        return true;
    }
    // Parallel or degenerate: contact by distances of the end points.
    double tp = 0, unused = 0;
    const double dc = segmentDistance(c, a, b, tp), dd = segmentDistance(d, a, b, unused);
    const double da = segmentDistance(a, c, d, unused), db = segmentDistance(b, c, d, unused);
    // For collinear ab = 0..2 and cd = 1..3, c and b touch but no ends coincide, so single stays
    // false and t and point are not written. With cd = 2..3 the shared end makes it single, with t
    // = 1.
    const int touching = (dc < tol) + (dd < tol) + (da < tol) + (db < tol);
    if (touching == 0)
        return false;
    // One shared end point only (end to end) is a single contact.
    const bool endToEnd = touching <= 2 &&
        (equivalent(a, c, tol) || equivalent(a, d, tol) || equivalent(b, c, tol) || equivalent(b, d, tol)) &&
        std::min({distance(a, c), distance(a, d), distance(b, c), distance(b, d)}) < tol &&
        !(dc < tol && dd < tol) && !(da < tol && db < tol);
    if (endToEnd || r.length() < tol || s.length() < tol) {
        single = true;
        const Point2 p = dc < tol ? c : (dd < tol ? d : (da < tol ? a : b));
        segmentDistance(p, a, b, t);
        point = a + t * r;
    }
    return true;
}

} // namespace zeLinear
