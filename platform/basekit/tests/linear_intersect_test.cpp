#include "platform/basekit/linear/intersect.h"

#include <gtest/gtest.h>

namespace {

using zeLinear::Line;
using zeLinear::Normal;
using zeLinear::Point;

TEST(LinearIntersect, RaysMeetLinesAndPlanes)
{
  bool notParallel = false;
  const Line ray(Point(0, 0, 10), Normal(0, 0, -1));
  // A line crossing below the ray: the closest point lies on the line.
  const Point onLine = zeLinear::intersect(ray, Line(Point(-5, 1, 2), Normal(1, 0, 0)), notParallel, zeLinear::perpendicular2Tol);
  EXPECT_TRUE(notParallel);
  EXPECT_NEAR(distance(onLine, Point(0, 1, 2)), 0, 1e-12);
  const Point parallel = zeLinear::intersect(ray, Line(Point(3, 0, 0), Normal(0, 0, 1)), notParallel, zeLinear::perpendicular2Tol);
  EXPECT_FALSE(notParallel);
  EXPECT_NEAR(distance(parallel, Point(3, 0, 10)), 0, 1e-12);

  const Point hit = zeLinear::intersect(ray, zeLinear::Plane(Point(0, 0, 4), Normal(0, 1, 1)), notParallel, zeLinear::perpendicular2Tol);
  EXPECT_TRUE(notParallel);
  EXPECT_NEAR(distance(hit, Point(0, 0, 4)), 0, 1e-12);
  zeLinear::intersect(ray, zeLinear::Plane(Point(0, 0, 4), Normal(1, 0, 0)), notParallel, zeLinear::perpendicular2Tol);
  EXPECT_FALSE(notParallel);

  EXPECT_DOUBLE_EQ(zeLinear::toRadians(90), std::numbers::pi / 2);
  for (const Normal& n : {Normal(0, 0, 1), Normal(1, 2, 3), Normal(-4, 0.1, 0)}) {
    const zeLinear::Vector o = n.orthogonalVector();
    EXPECT_NEAR(o.length(), 1, 1e-12);
    EXPECT_NEAR(dot(o, n.vector()), 0, 1e-12);
  }
}

}  // namespace
