/*
 * Checks how the camera places the world in eye space, maps eye space to the clip cube and reports
 * changes. The frustum is tested alone first, then combined with a placement, then through the
 * angle-and-aspect form. Refused or repeated settings matter as much as accepted ones: they must
 * neither alter the camera nor call its listeners.
 */
#include "platform/geomkit/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using zeLinear::Point;

// Compares coordinate by coordinate with an absolute tolerance, so it suits the small values used
// here; what names the table row in a failure.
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
  // The frame of a perspective frustum is measured at the near distance. Here near is 1 and far is
  // 10, so the corner (-1,-2) widens to (-10,-20) on the far plane.
  const zeGeom::EyeSpaceFrustum persp({{-1, -2}, {1, 2}}, {1, 10}, true);
  // The eye looks down -z, so depths are negative z: -5.25 is midway between 0.5 and 10 and gives
  // clip z 0. Perspective depth is not linear: at distance 4 the last row gives (44 - 20) / 9 / 4,
  // about 0.667, although 4 is nearer to the near plane than to the far one.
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
  // Shifting the world by -2 is the same as putting the eye at world z = 2.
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
  // World z = 1 becomes eye z = -1, which is the near distance 1 and so clip z -1. Applying the
  // frustum before the placement would give another result.
  expectNear(Point(1, -1, 1) * worldToClip, {1, -1, -1}, "near corner");
}

TEST(Camera, DefaultsToTheIdentityPlacementAndUnitCube)
{
  const zeGeom::Camera camera;
  zeLinear::ProjMatrix worldToClip;
  camera.getWorldToClip(worldToClip);
  // x and y pass through unchanged, while z changes sign because depth grows along -z.
  expectNear(Point(0.25, -0.5, 0.75) * worldToClip, {0.25, -0.5, -0.75}, "mirror in z");
}

using zeLinear::Normal;
using zeLinear::Vector;

TEST(Camera, PlacedByTwoPointsAndAnUpDirection)
{
  // A zero expectedUp means that no exact vector is compared; the perpendicular and same-side
  // checks still apply to that row.
  struct Case {
    const char* name;
    Point lookAt, eye;
    Normal up;
    Vector expectedUp;
  };
  // The given up need not be perpendicular to the view. In the leaning row the view is (0,1,0), so
  // (0,1,1) loses its y part and (0,0,1) remains.
  const Case cases[] = {
      {"looking down -z", {0, 0, -5}, {0, 0, 0}, Normal::y, {0, 1, 0}},
      {"the default view", Point::origin, {1.62088, -10.1569, 4.52516}, Normal::z, {}},
      {"up leaning into the view", {1, 1, 0}, {1, -3, 0}, Normal(0, 1, 1), {0, 0, 1}},
      {"from below", {2, 0, 0}, {2, 0, -4}, Normal(1, 0, 0), {1, 0, 0}},
  };
  for (const Case& c : cases) {
    zeGeom::Camera camera;
    ASSERT_TRUE(camera.setWorldToEye(c.lookAt, c.eye, c.up)) << c.name;
    const Vector view = (c.lookAt - c.eye).normalized();
    expectNear(camera.getEyeLocation(), c.eye, c.name);
    expectNear(Point::origin + camera.getViewVector(), Point::origin + view, c.name);
    const Vector up = camera.getUpVector();
    // Perpendicular to the view and on the side of the given up: together these rule out a tilted
    // or a flipped camera.
    EXPECT_NEAR(dot(up, view), 0, 1e-12) << c.name;
    EXPECT_GT(dot(up, c.up), 0) << c.name;
    if (c.expectedUp.length() > 0) expectNear(Point::origin + up, Point::origin + c.expectedUp, c.name);

    // In eye space the eye is the origin and the target lies down -z.
    zeLinear::AffineMatrix worldToEye;
    camera.getWorldToEye(worldToEye);
    expectNear(c.eye * worldToEye, Point::origin, c.name);
    // The target's eye z is minus its distance, -5 in the first row, so the placement neither
    // scales nor mirrors the depth.
    expectNear(c.lookAt * worldToEye, {0, 0, -(c.lookAt - c.eye).length()}, c.name);
    expectNear((c.eye + up) * worldToEye, {0, 1, 0}, c.name);
  }
}

TEST(Camera, RefusesADegeneratePlacement)
{
  zeGeom::Camera camera;
  // A valid placement comes first, so the final comparison can tell a camera left alone from one
  // reset to its default.
  ASSERT_TRUE(camera.setWorldToEye({0, 0, 0}, {0, 0, 3}, Normal::y));
  const zeGeom::Camera before = camera;
  EXPECT_FALSE(camera.setWorldToEye({1, 1, 1}, {1, 1, 1}, Normal::y)) << "no view direction";
  EXPECT_FALSE(camera.setWorldToEye({0, 0, 0}, {0, 0, 3}, Normal::z)) << "up along the view";
  EXPECT_FALSE(camera.setWorldToEye({0, 0, 0}, {0, 0, 3}, Normal())) << "no up";
  EXPECT_TRUE(camera == before);
}

TEST(AngleAspect, DescribesACentredFrustum)
{
  const zeGeom::AngleAspect standard;
  EXPECT_TRUE(standard.isPerspective());
  EXPECT_NEAR(standard.getAngleOfViewRad(), std::numbers::pi / 4, 1e-15);

  for (bool perspective : {true, false}) {
    const zeGeom::AngleAspect view(1.1, 1.5, {2, 50}, perspective);
    zeGeom::Camera camera;
    camera.setFrustum(view);
    const zeGeom::EyeSpaceFrustum& frustum = camera.getFrustum();
    EXPECT_EQ(frustum.isPerspective(), perspective);
    // In perspective the frame is taken at the near distance 2, otherwise at distance 1. The half
    // height is therefore 2 * tan(0.55), about 1.226, or 0.613, and the half width is 1.5 times
    // that.
    const double distance = perspective ? 2 : 1;
    EXPECT_NEAR(frustum.getFrame().getMax().y, distance * std::tan(0.55), 1e-15);
    EXPECT_NEAR(frustum.getFrame().getMin().x, -1.5 * distance * std::tan(0.55), 1e-15);

    // Reading the view back must undo this choice of distance, or the angle would come out wrong
    // in one of the two modes.
    zeGeom::AngleAspect back;
    camera.getFrustum(back);
    EXPECT_NEAR(back.getAngleOfViewRad(), 1.1, 1e-14);
    EXPECT_NEAR(back.getAspect(), 1.5, 1e-14);
    EXPECT_EQ(back.getDepthRange(), zeLinear::Range1d(2, 50));
    EXPECT_EQ(back.isPerspective(), perspective);
  }
}

TEST(Camera, AnnouncesEveryChange)
{
  zeGeom::Camera camera;
  int calls = 0;
  zeGeom::Camera* sender = nullptr;
  camera.changedSignal().connect([&](zeGeom::Camera* c) {
    ++calls;
    sender = c;
  });
  zeLinear::AffineMatrix moved;
  moved.translate(1, 0, 0);

  struct Step {
    const char* name;
    void (*apply)(zeGeom::Camera&, const zeLinear::AffineMatrix&);
    int calls;
  };
  // The steps share one camera, so their order matters and calls is a running total. A repeated
  // matrix, refused points and an equal assignment leave it as it was. The step that assigns a
  // default still reaches 5, which shows that assignment keeps the target's own connections.
  const Step steps[] = {
      {"matrix", [](zeGeom::Camera& c, const zeLinear::AffineMatrix& m) { c.setWorldToEye(m); }, 1},
      {"same matrix again", [](zeGeom::Camera& c, const zeLinear::AffineMatrix& m) { c.setWorldToEye(m); }, 1},
      {"points", [](zeGeom::Camera& c, const zeLinear::AffineMatrix&) { c.setWorldToEye({}, {0, 0, 1}, Normal::y); }, 2},
      {"refused points", [](zeGeom::Camera& c, const zeLinear::AffineMatrix&) { c.setWorldToEye({}, {}, Normal::y); }, 2},
      {"frustum", [](zeGeom::Camera& c, const zeLinear::AffineMatrix&) { c.setFrustum(zeGeom::AngleAspect()); }, 3},
      {"viewport", [](zeGeom::Camera& c, const zeLinear::AffineMatrix&) { c.setViewport({0, 0, 8, 8}); }, 4},
      {"assigned a default", [](zeGeom::Camera& c, const zeLinear::AffineMatrix&) { c = zeGeom::Camera(); }, 5},
      {"assigned an equal one", [](zeGeom::Camera& c, const zeLinear::AffineMatrix&) { c = zeGeom::Camera(); }, 5},
  };
  for (const Step& s : steps) {
    s.apply(camera, moved);
    EXPECT_EQ(calls, s.calls) << s.name;
  }
  EXPECT_EQ(sender, &camera);

  // A copy has the same view but none of the connections.
  camera.setViewport({1, 2, 3, 4});
  zeGeom::Camera copy = camera;
  EXPECT_TRUE(copy == camera);
  // Counted after the viewport change above, so only a call caused by the copy could raise it.
  const int before = calls;
  copy.setViewport({0, 0, 1, 1});
  EXPECT_EQ(calls, before);
  EXPECT_FALSE(copy == camera);
}

}  // namespace
