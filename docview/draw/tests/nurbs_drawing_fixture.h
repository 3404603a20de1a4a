#pragma once
// A drawing session whose kernel objects go through the kernel tests'
// counting allocator: everything the test, its projectors and snap items
// and the undo history made must be released once the document and its
// history are gone. Cameras for the tests that look at the model from
// elsewhere than the pick camera.

#include "docview/draw/tests/drawing_fixture.h"

#include "docmodel/core/camera.h"
#include "testing/kernel_test_support.h"

#include "corekit/call_info.h"

namespace drawfix {

class NurbsDrawingTest : public DrawingTest {
protected:
  void SetUp() override { kernel_.start(); }
  void TearDown() override
  {
    services.reset();
    session.closeDocument();
    kernel_.stop();
  }

  zeGeom::Camera& camera() { return session.callInfo().find<voDMD::Camera>()->modifyCameraDirectly(); }

  // Looks from `eye` at `lookAt` through a perspective frustum of 90 degrees
  // onto the 100 by 100 viewport.
  void usePerspectiveCamera(const zeLinear::Point& eye, const zeLinear::Point& lookAt, const zeLinear::Normal& up)
  {
    camera().setWorldToEye(lookAt, eye, up);
    camera().setFrustum(zeGeom::EyeSpaceFrustum({{-1, -1}, {1, 1}}, {1, 100}, true));
  }

  // The pixel of a world point; the test fails when the camera cannot map it.
  zeLinear::Point2 pixelOf(const zeLinear::Point& world)
  {
    zeLinear::Point p;
    EXPECT_TRUE(camera().project(world, p));
    return zeLinear::Point2(p.x, p.y);
  }

private:
  // The kernel tests' set-up and checks, run around the session's life here.
  struct KernelChecks : nurbs_test::KernelTest {
    void TestBody() override {}
    void start() { SetUp(); }
    void stop() { TearDown(); }
  };
  KernelChecks kernel_;
};

}  // namespace drawfix
