/*
 * Checks the camera that a PlanarProjection derives from its scale, rotation, depth shift, view
 * and image. Setters are tried one at a time for their signal, and relative changes are chained to
 * see that they add up. The matrices are tested by sending points through them and comparing with
 * positions worked out by hand.
 */
#include "matkit/planar_projection.h"

#include "testing/image_cache_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace {

using voMAT::PlanarProjection;
using zeLinear::Point;

using PlanarProjectionTest = imagetest::ImageCacheTest;

void expectNear(const Point& got, const Point& want, const char* what)
{
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
  EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

TEST_F(PlanarProjectionTest, RelativeChangesAccumulate)
{
  PlanarProjection p;
  p.rotate(10);
  p.rotate(10);
  EXPECT_EQ(p.getRotate(), 20);
  p.scale({2, 2, 2});
  EXPECT_EQ(p.getScale(), (zeLinear::Vector{2, 2, 2}));
  p.scale({0.5, 3, 1});
  // Factors multiply component by component: (2, 2, 2) times (0.5, 3, 1) is (1, 6, 2).
  EXPECT_EQ(p.getScale(), (zeLinear::Vector{1, 6, 2}));
  p.translateZ(0.25);
  // The depth shift starts at 0.5 rather than 0, hence 0.75.
  EXPECT_EQ(p.getTranslateZ(), 0.75);
}

TEST_F(PlanarProjectionTest, EverySetterEmitsChanged)
{
  const zeLinear::AffineMatrix shifted = zeLinear::AffineMatrix().translate(1, 2, 3);
  const voRES::ImageKey image = pictureKey(imagetest::solidImage(2, 2, {}));
  const std::function<void(PlanarProjection&)> setters[] = {
      [](PlanarProjection& p) { p.setScale({2, 1, 1}); },
      [](PlanarProjection& p) { p.setRotate(1); },
      [](PlanarProjection& p) { p.setTranslateZ(2); },
      [&](PlanarProjection& p) { p.setView(shifted); },
      [](PlanarProjection& p) { p.setFrame({1, 1, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}); },
      [](PlanarProjection& p) { p.scale({2, 2, 2}); },
      [](PlanarProjection& p) { p.rotate(0.5); },
      [](PlanarProjection& p) { p.translateZ(1); },
      [&](PlanarProjection& p) { p.setImage(image); },
  };
  // A fresh object for each setter keeps the counts apart. The arguments all differ from the
  // defaults, so the test does not settle what happens when a value is set again unchanged.
  for (std::size_t i = 0; i < std::size(setters); ++i) {
    PlanarProjection p;
    int changes = 0;
    p.changed.connect([&](voMAT::Material*) { ++changes; });
    setters[i](p);
    EXPECT_EQ(changes, 1) << "setter " << i;
  }
}

TEST_F(PlanarProjectionTest, ProjectsTheFrameOntoTheUnitSquare)
{
  PlanarProjection p;
  // Defaults: scale 1, no rotation, depth shift 0.5, identity view.
  zeLinear::AffineMatrix worldToEye;
  p.getWorldToEye(worldToEye);
  // The image is centred by moving it half its scale, 0.5, to the left and down, and the depth
  // shift adds 0.5 in z. The corner (1, 1, 0) therefore lands on (0.5, 0.5, 0.5).
  expectNear(Point(0, 0, 0) * worldToEye, {-0.5, -0.5, 0.5}, "origin");
  expectNear(Point(1, 1, 0) * worldToEye, {0.5, 0.5, 0.5}, "corner");

  p.setView(zeLinear::AffineMatrix().translate(10, 0, 0));
  p.getWorldToEye(worldToEye);
  zeLinear::AffineMatrix object, view;
  p.getViewTransform(view);
  // Rebuilds the object matrix from the default values in the order the class uses; the zero
  // rotation and unit scale are kept to show that order.
  object.rotateZ(0).translate(-0.5, -0.5, 0.5).scale(1, 1, 1);
  // The view is moved by 10 so that it is no longer the identity, with which the product could not
  // show whether the view is used.
  EXPECT_TRUE(zeLinear::equivalent(worldToEye, object * view));
}

TEST_F(PlanarProjectionTest, ImageSetsViewportAndOrthographicFrustum)
{
  PlanarProjection p;
  p.setImage(pictureKey(imagetest::solidImage(6, 3, {})));
  EXPECT_EQ(p.getCamera().getViewport(), zeGeom::Viewport(0, 0, 6, 3));
  zeLinear::ProjMatrix eyeToClip;
  p.getEyeToClip(eyeToClip);
  // The eye looks along negative z, so the depths 0.0001 and 100 are points at -0.0001 and -100.
  // They map to -1 and 1, and the unit square maps to -1..1 in x and y.
  expectNear(Point(0, 0, -0.0001) * eyeToClip, {-1, -1, -1}, "near corner");
  expectNear(Point(1, 1, -100) * eyeToClip, {1, 1, 1}, "far corner");

  p.setImage({});
  // An empty key must reset the viewport to nothing instead of leaving the 6 x 3 of the image
  // before.
  EXPECT_EQ(p.getCamera().getViewport(), zeGeom::Viewport(0, 0, 0, 0));
}

}  // namespace
