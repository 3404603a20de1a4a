/*
 * Classifies points against a closed L-shaped polygon as inside, on the boundary or outside within
 * a tolerance, then checks an empty polygon and single edges.
 */
#include "platform/geomkit/point_in_polygon.h"

#include <gtest/gtest.h>

namespace {

using zeLinear::Point2;

TEST(PointInPolygon, InsideOnBoundaryOutside)
{
  // An L shape, closed.
  const ze::vector<Point2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}};
  struct Case {
    Point2 p;
    zeGeom::pointPolygonRelation relation;
  };
  const Case cases[] = {
      {{0.5, 0.5}, zeGeom::insidePolygon},      {{0.5, 1.5}, zeGeom::insidePolygon},
      {{1.5, 1.5}, zeGeom::outsidePolygon},     {{3, 0.5}, zeGeom::outsidePolygon},
      {{1, 1.5}, zeGeom::onPolygonBoundary},    {{2, 0}, zeGeom::onPolygonBoundary},
      {{1.0000001, 1.5}, zeGeom::onPolygonBoundary}, {{-1, 1}, zeGeom::outsidePolygon},  // level with a corner
      {{0.5, 1}, zeGeom::insidePolygon},        // level with the inner corner
  };
  for (const Case& c : cases) {
    zeGeom::pointPolygonRelation r = zeGeom::insidePolygon;
    // The return value is true on the boundary as well as inside; only r tells the two apart. The
    // point at x = 1.0000001 is 1e-7 off the edge, within the tolerance of 1e-6.
    EXPECT_EQ(zeGeom::isPointInPolygon(c.p, l, r, 1e-6), c.relation != zeGeom::outsidePolygon);
    EXPECT_EQ(r, c.relation) << c.p.x << " " << c.p.y;
  }
  zeGeom::pointPolygonRelation r = zeGeom::insidePolygon;
  EXPECT_FALSE(zeGeom::isPointInPolygon({0, 0}, {}, r, 1e-6));
  EXPECT_EQ(r, zeGeom::outsidePolygon);
  // An edge of zero length still works as a point with the tolerance around it.
  EXPECT_TRUE(zeGeom::isPointOnEdge({0, 0}, {0, 0}, {0, 1e-7}, 1e-6));
  EXPECT_FALSE(zeGeom::isPointOnEdge({0, 0}, {1, 0}, {1.1, 0}, 1e-6));
}

}  // namespace
