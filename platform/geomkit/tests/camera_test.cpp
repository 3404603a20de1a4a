#include "platform/geomkit/camera.h"

#include <gtest/gtest.h>

namespace {

using zeLinear::Point;

void expectNear(const Point& got, const Point& want, const char* what)
{
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
  EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

TEST(EyeSpaceFrustum, MapsTheFrustumOntoTheClipCube)
{
  struct Case {
    const char* name;
    bool perspective;
    Point eye;
    Point clip;
  };
  const zeGeom::EyeSpaceFrustum ortho({{0, 0}, {1, 1}}, {0.5, 10}, false);
  const zeGeom::EyeSpaceFrustum persp({{-1, -2}, {1, 2}}, {1, 10}, true);
  const Case cases[] = {
      {"ortho near lower left", false, {0, 0, -0.5}, {-1, -1, -1}},
      {"ortho far upper right", false, {1, 1, -10}, {1, 1, 1}},
      {"ortho centre", false, {0.5, 0.5, -5.25}, {0, 0, 0}},
      {"perspective near corner", true, {1, 2, -1}, {1, 1, -1}},
      {"perspective far corner", true, {-10, -20, -10}, {-1, -1, 1}},
      {"perspective on the axis", true, {0, 0, -4}, {0, 0, (4 * 11.0 - 20) / 9 / 4}},
  };
  for (const Case& c : cases) {
    zeLinear::ProjMatrix m;
    (c.perspective ? persp : ortho).getEyeToClip(m);
    expectNear(c.eye * m, c.clip, c.name);
  }
}

TEST(Camera, WorldToClipPlacesTheWorldFirst)
{
  zeGeom::Camera camera;
  zeLinear::AffineMatrix worldToEye;
  worldToEye.translate(0, 0, -2);
  camera.setWorldToEye(worldToEye);
  camera.setFrustum(zeGeom::EyeSpaceFrustum({{-1, -1}, {1, 1}}, {1, 3}, false));
  camera.setViewport(zeGeom::Viewport(0, 0, 64, 32));

  zeLinear::AffineMatrix back;
  camera.getWorldToEye(back);
  EXPECT_EQ(back, worldToEye);
  EXPECT_EQ(camera.getViewport(), zeGeom::Viewport(0, 0, 64, 32));

  zeLinear::ProjMatrix worldToClip;
  camera.getWorldToClip(worldToClip);
  // The world origin sits 2 in front of the eye: the middle of the depth range.
  expectNear(Point(0, 0, 0) * worldToClip, {0, 0, 0}, "origin");
  expectNear(Point(1, -1, 1) * worldToClip, {1, -1, -1}, "near corner");
}

TEST(Camera, DefaultsToTheIdentityPlacementAndUnitCube)
{
  const zeGeom::Camera camera;
  zeLinear::ProjMatrix worldToClip;
  camera.getWorldToClip(worldToClip);
  expectNear(Point(0.25, -0.5, 0.75) * worldToClip, {0.25, -0.5, -0.75}, "mirror in z");
}

}  // namespace
