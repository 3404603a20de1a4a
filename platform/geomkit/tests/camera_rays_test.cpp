/*
 * Checks that the camera's ways between world points and viewport pixels agree with each other:
 * project, rays, matrices, pixel scale and pixel distance. Most tests take their camera from
 * viewingCamera and compare one route with another instead of with fixed numbers. Failure cases
 * preset the output and check that it keeps its value.
 */
#include "platform/geomkit/camera.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using zeLinear::Point;

// The eye is at (3,-4,10) and looks at the origin. Aspect 1.5 matches the 300 by 200 viewport, and
// the offset (10, 20) makes a calculation that drops it give wrong pixels.
zeGeom::Camera viewingCamera(bool perspective)
{
  zeGeom::Camera camera;
  camera.setWorldToEye(Point(0, 0, 0), Point(3, -4, 10), zeLinear::Normal(0, 1, 0));
  camera.setFrustum(zeGeom::AngleAspect(0.8, 1.5, {1, 50}, perspective));
  camera.setViewport(zeGeom::Viewport(10, 20, 300, 200));
  return camera;
}

TEST(CameraRays, APixelRayPassesThroughThePointProjectedThere)
{
  const Point points[] = {{0, 0, 0}, {1.5, -0.5, 2}, {-2, 1, -3}};
  for (bool perspective : {true, false}) {
    const zeGeom::Camera camera = viewingCamera(perspective);
    for (const Point& p : points) {
      Point pixel;
      ASSERT_TRUE(camera.project(p, pixel));
      const zeLinear::Line ray = camera.getWorldSpaceRay({pixel.x, pixel.y});
      EXPECT_NEAR(zeLinear::distance(p, ray), 0, 1e-9) << perspective;
      // The ray runs away from the eye, so the point lies ahead of its origin.
      EXPECT_GT(dot(p - ray.origin, ray.direction), 0) << perspective;
    }
  }
}

TEST(CameraRays, ViewportMatrixPinsThePixelConvention)
{
  const zeGeom::Camera camera = viewingCamera(true);
  zeLinear::ProjMatrix toViewport, toWorld;
  camera.getWorldToViewport(toViewport);
  ASSERT_TRUE(camera.getViewportToWorld(toWorld));
  // The view centre lands in the middle of the viewport rectangle; depth 0 is the near plane.
  const Point centre = Point(0, 0, 0) * toViewport;
  EXPECT_NEAR(centre.x, 10 + 150, 1e-9);
  EXPECT_NEAR(centre.y, 20 + 100, 1e-9);
  // Takes a viewport corner on the near plane to the world and projects it again; the same pixel
  // and depth must come back, which ties project to the matrix pair.
  const Point nearCorner = Point(10, 20, 0) * toWorld;
  Point back;
  ASSERT_TRUE(camera.project(nearCorner, back));
  EXPECT_NEAR(back.x, 10, 1e-9);
  EXPECT_NEAR(back.y, 20, 1e-9);
  EXPECT_NEAR(back.z, 0, 1e-9);
  // Storage is column by column: element 4j + i is row i, column j.
  zeLinear::ProjMatrixFlt flt;
  camera.getWorldToViewport(flt);
  const zeLinear::PointFlt fc = zeLinear::PointFlt(1.5f, -0.5f, 2) * flt;
  const Point dc = Point(1.5, -0.5, 2) * toViewport;
  // The tolerance is wider because single precision resolves only about 0.000015 at coordinates
  // near 160.
  EXPECT_NEAR(fc.x, dc.x, 1e-3);
  EXPECT_NEAR(fc.y, dc.y, 1e-3);
}

TEST(CameraRays, PointsBehindTheEyeAndDegenerateCamerasDoNotProject)
{
  const zeGeom::Camera camera = viewingCamera(true);
  Point pixel(7, 7, 7);
  // This is twice the eye position, so it lies on the view axis, as far behind the eye as the
  // origin is in front.
  EXPECT_FALSE(camera.project(Point(6, -8, 20), pixel));  // behind the eye
  EXPECT_EQ(pixel, Point(7, 7, 7));
  zeGeom::Camera flat = camera;
  // An empty viewport leaves no inverse matrix. The ray then has to fall back to the eye point and
  // the view direction.
  flat.setViewport({});
  zeLinear::ProjMatrix m;
  EXPECT_FALSE(flat.getViewportToWorld(m));
  const zeLinear::Line ray = flat.getWorldSpaceRay({1, 1});
  EXPECT_NEAR(zeLinear::distance(ray.origin, Point(3, -4, 10)), 0, 1e-9);
  EXPECT_NEAR(dot(ray.direction.vector(), flat.getViewVector()), 1, 1e-12);
}

TEST(CameraRays, PixelScaleAtAPointsDepth)
{
  for (bool perspective : {true, false}) {
    const zeGeom::Camera camera = viewingCamera(perspective);
    const Point p(1, 2, -1);
    const double depth = camera.screenDepthAtPoint(p);
    const double s = camera.pixelScaleForDepth(depth, 100);
    // Moving p across the screen by s world units moves its image 100 pixels.
    const zeLinear::Vector right = cross(camera.getViewVector(), camera.getUpVector()).normalized().vector();
    Point a, b;
    ASSERT_TRUE(camera.project(p, a));
    ASSERT_TRUE(camera.project(p + s * right, b));
    EXPECT_NEAR(distance(a, b), 100, 1e-6) << perspective;
  }
  zeGeom::Camera flat;
  // With no viewport set the scale is exactly 0.
  EXPECT_EQ(flat.pixelScaleForDepth(0.5, 10), 0.0);
}

}  // namespace

TEST(CameraRays, PixelDistanceBetweenProjections)
{
  const zeGeom::Camera camera = viewingCamera(true);
  const Point a(0, 0, 0), b(0.5, 0.25, -1);
  Point pa, pb;
  ASSERT_TRUE(camera.project(a, pa) && camera.project(b, pb));
  double gap = -1;
  ASSERT_TRUE(camera.pixelDistance(a, b, gap));
  // Only x and y count; the projected depth, which differs between a and b, must not enter the
  // distance.
  EXPECT_NEAR(gap, std::hypot(pa.x - pb.x, pa.y - pb.y), 1e-9);
  gap = -1;
  EXPECT_FALSE(camera.pixelDistance(a, Point(6, -8, 20), gap));  // behind the eye
  EXPECT_EQ(gap, -1);
}
