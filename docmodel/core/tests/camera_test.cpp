// The camera attribute: default view, untransacted changes, cloning.

#include "corekit/call_info.h"
#include "docmodel/core/tests/attr_fixture.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

using CameraTest = AttrTest;

// Checks the view a new document's camera starts with, that undo leaves a changed view in place,
// and that a cloned camera object carries the changed view. The tests reach the attribute through
// doc().camera(), make their changes inside modify and read the result back with get(). Eye
// positions are compared axis by axis within a tolerance, whole views by exact equality.
bool near(const zeLinear::Point& a, const zeLinear::Point& b, double tol = 1e-9)
{
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

TEST_F(CameraTest, DocumentCameraHasTheDefaultViewAndIsOffered)
{
  voDMD::Camera& camera = doc().camera();
  EXPECT_EQ(camera.owner(), doc().getCameraObject());
  EXPECT_EQ(voSupport::ci().find<voDMD::Camera>(), &camera);
  EXPECT_TRUE(near(camera.get().getEyeLocation(), {1.62088, -10.1569, 4.52516}));
  EXPECT_EQ(camera.get().getFrustum(), zeGeom::AngleAspect().toFrustum());
  // Looking at the origin, with z up.
  const zeLinear::Vector view = camera.get().getViewVector();
  const zeLinear::Vector toOrigin = zeLinear::Point::origin - camera.get().getEyeLocation();
  // For a unit view vector the dot product reaches the full distance, about 11.24 here, only when
  // the vector points straight at the origin.
  EXPECT_NEAR(zeLinear::dot(view, toOrigin), toOrigin.length(), 1e-9);
  EXPECT_GT(camera.get().getUpVector().z, 0);
}

TEST_F(CameraTest, UndoDoesNotMoveTheCameraBack)
{
  voDMD::Camera& camera = doc().camera();
  int heard = 0;
  zeRTB::ConnectionRef c = camera.owner()->modified.connect([&](const voDMD::Modification&) { ++heard; });
  modify(&camera, [](voDMD::Camera& a) {
    a.setWorldToEye({0, 0, 0}, {0, 0, 10}, zeLinear::Normal(0, 1, 0));
  });
  // A copy taken before the undo, so the later comparison is with the view as it was then.
  const zeGeom::Camera moved = camera.get();
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(near(moved.getEyeLocation(), {0, 0, 10}));
  session.undo();
  EXPECT_EQ(camera.get(), moved);
  // The handler writes to a local counter through a reference, so it is disconnected before that
  // counter goes out of scope.
  c->disconnect();
}

TEST_F(CameraTest, CloneCarriesTheMovedView)
{
  voDMD::Camera& camera = doc().camera();
  zeGeom::Camera view;
  view.setWorldToEye(zeLinear::Point(1, 1, 1), zeLinear::Point(5, 5, 5), zeLinear::Normal(0, 0, 1));
  view.setFrustum(zeGeom::AngleAspect(0.5, 2, {1, 50}));
  modify(&camera, [&](voDMD::Camera& a) { a.setCamera(view); });
  voDMD::Object* clone = cloneObject(camera.owner());
  EXPECT_EQ(clone->findAttribute<voDMD::Camera>()->get(), view);
}

}  // namespace
}  // namespace dmtest
