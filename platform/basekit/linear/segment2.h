#pragma once
// Planar segments against boxes and against each other.
//
// classifySegmentRangeIntersection(box, a, b): how segment ab meets the closed
// box: 0 not at all, 1 both ends inside, 2 one end inside, 3 both ends outside
// but the segment passes through the box, 4 the box is empty (so nothing can
// be said). Touching the boundary counts as meeting. O(1).
//
// doesRayIntersectRange2d(origin, direction, box, tmin, tmax): whether some
// point origin + t direction with tmin <= t <= tmax lies in the closed box
// (slab test). An empty box is never hit. O(1).
//
// doLineSegmentsIntersect(a, b, c, d, t, point, single, tol): whether segments
// ab and cd share a point, with distances below tol counting as contact.
// single is true when they meet in one point: t is then its parameter along
// ab (0 at a, 1 at b) and point the point. Collinear overlapping segments give
// true with single false. A segment shorter than tol is treated as its point.
// O(1); never throws.

#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"

namespace zeLinear {

int classifySegmentRangeIntersection(const Range2d& box, const Point2& a, const Point2& b);

bool doesRayIntersectRange2d(const Point2& origin, const Vector2& direction, const Range2d& box,
                             double tmin, double tmax);

bool doLineSegmentsIntersect(const Point2& a, const Point2& b, const Point2& c, const Point2& d,
                             double& t, Point2& point, bool& single, double tol);

} // namespace zeLinear
