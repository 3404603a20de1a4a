#pragma once
// Where a point lies with respect to a closed polygon in the plane.
//
// isPointOnEdge(a, b, p, tol): p lies within tol of the segment ab (of the
// point a when a and b coincide).
// isPointInPolygon(p, polygon, relation, tol): relation is onBoundary when p
// lies within tol of a side, else inside or outside by the crossing rule
// (even-odd); the answer is true unless p is outside. The polygon is closed
// (its last point repeats the first; a polygon given open is closed here);
// fewer than three distinct corners hold nothing inside. O(n).

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"

namespace zeGeom {

enum pointPolygonRelation { insidePolygon = 0, onPolygonBoundary = 1, outsidePolygon = 2 };

bool isPointOnEdge(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& p, double tol);
bool isPointInPolygon(const zeLinear::Point2& p, const ze::vector<zeLinear::Point2>& polygon,
                      pointPolygonRelation& relation, double tol);

}  // namespace zeGeom
