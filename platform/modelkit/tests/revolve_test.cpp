// Surfaces of revolution of a 2-D polyline about the y axis.

#include "platform/modelkit/revolve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

zeGeom::Polyline2d polyline(std::initializer_list<zeLinear::Point2> points)
{
  zeGeom::Polyline2d p;
  for (const auto& q : points) p.appendVertex(q);
  // Gives the vertices evenly spaced parameters, independent of segment length. The cylinder test
  // relies on this when it expects v = 2 for the third point, although its height is 3.
  p.makeUniform();
  return p;
}

TEST(Revolve, ACylinderProfileGivesRingsOfOutwardTriangles)
{
  const auto mesh = zeModeling::polylineWithPointsOnAxisRevolve(polyline({{2, 0}, {2, 1}, {2, 3}}), 16);
  // 3 points * 16 rings = 48 vertices; 2 segments * 16 bands * 2 triangles = 64.
  ASSERT_EQ(mesh->numVertices(), 48);
  ASSERT_EQ(mesh->numTriangles(), 64);
  for (int i = 0; i < mesh->numVertices(); ++i) {
    const auto p = mesh->getVertices()[i].toPoint();
    // The tolerance allows for vertices being stored as floats.
    EXPECT_NEAR(std::hypot(p.x, p.z), 2, 1e-6);
  }
  EXPECT_FLOAT_EQ(mesh->getUVs()[2].y, 2);
  for (int t = 0; t < mesh->numTriangles(); ++t) {
    const auto& tri = mesh->getTriangle(t);
    const auto a = mesh->getVertices()[tri.v[0]].toPoint(), b = mesh->getVertices()[tri.v[1]].toPoint(),
               c = mesh->getVertices()[tri.v[2]].toPoint();
    const zeLinear::Vector n = cross(b - a, c - a);
    // Points from the axis to the triangle's centroid; y is left out, so a positive dot product
    // means the winding faces outwards.
    const zeLinear::Vector radial((a.x + b.x + c.x) / 3, 0, (a.z + b.z + c.z) / 3);
    EXPECT_GT(dot(n, radial), 0) << "triangle " << t;
  }
}

TEST(Revolve, TooFewPointsOrStepsGiveAnEmptyMesh)
{
  EXPECT_EQ(zeModeling::polylineWithPointsOnAxisRevolve(polyline({{1, 0}}), 8)->numVertices(), 0);
  // Enough points this time, so the step count alone causes the refusal.
  EXPECT_EQ(zeModeling::polylineWithPointsOnAxisRevolve(polyline({{1, 0}, {1, 1}}), 2)->numVertices(), 0);
}

}  // namespace
