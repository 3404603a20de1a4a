/*
 * Walks the sides of a polygon once: a side within tol of the point settles the answer as
 * boundary, and the others toggle an inside flag when a ray toward larger x crosses them.
 */
#include "platform/geomkit/point_in_polygon.h"

#include <algorithm>

namespace zeGeom {

bool isPointOnEdge(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& p, double tol)
{
  const zeLinear::Vector2 ab = b - a;
  const double length2 = ab.length2();
  // The clamp keeps the nearest point on the segment: a projection at 1.4 of the length is
  // measured from b.
  const double s = length2 > 0 ? std::clamp(dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
  return zeLinear::distance2(p, a + s * ab) <= tol * tol;
}

bool isPointInPolygon(const zeLinear::Point2& p, const ze::vector<zeLinear::Point2>& polygon,
                      pointPolygonRelation& relation, double tol)
{
  const std::size_t n = polygon.size();
  bool inside = false;
  for (std::size_t i = 0; i < n; ++i) {
    const zeLinear::Point2& a = polygon[i];
    // The wrap closes an open polygon; if the first point is already repeated, the extra side has
    // no length and toggles nothing.
    const zeLinear::Point2& b = polygon[(i + 1) % n];
    if (isPointOnEdge(a, b, p, tol)) {
      relation = onPolygonBoundary;
      return true;
    }
    // Half-open rule on y so a crossing through a corner counts once.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  relation = inside ? insidePolygon : outsidePolygon;
  return inside;
}

}  // namespace zeGeom
