#include "docview/draw/modeling_planes.h"
#include "docview/draw/projectors.h"

#include "docview/draw/tests/drawing_fixture.h"

#include "docmodel/core/camera.h"

#include "corekit/call_info.h"

namespace {

using zeLinear::Normal;
using zeLinear::Point;

class ProjectorTest : public drawfix::DrawingTest {
protected:
  // Pixel (60, 50) of the pick camera looks straight down at (1, 0).
  const zeLinear::Point2 pixel{60, 50};
};

TEST_F(ProjectorTest, LinesAndPlanesMeetTheCameraRay)
{
  auto line = inTransaction([] { return voDMG::LineProjector::create(zeLinear::Line(Point(-5, 0, 3), Normal::x)); });
  EXPECT_NEAR(distance(line->project(pixel), Point(1, 0, 3)), 0, 1e-9);
  Point through(0, 2, 0);
  session.transaction([&] { line->update(through); });
  EXPECT_EQ(line->getLine().direction, Normal::x);
  EXPECT_NEAR(distance(line->project(pixel), Point(1, 2, 0)), 0, 1e-9);

  auto plane = inTransaction([] { return voDMG::PlaneProjector::create(zeLinear::Plane(Point(0, 0, 2), Normal::z)); });
  EXPECT_NEAR(distance(plane->project(pixel), Point(1, 0, 2)), 0, 1e-9);
  Point up(7, 7, 5);
  session.transaction([&] { plane->update(up); });
  EXPECT_NEAR(distance(plane->project(pixel), Point(1, 0, 5)), 0, 1e-9);
  // A model point goes through the screen first.
  EXPECT_NEAR(distance(plane->project(Point(1, 0, -40)), Point(1, 0, 5)), 0, 1e-9);
}

TEST_F(ProjectorTest, SupportingPlaneFollowsTheModellingPlaneNormal)
{
  auto planes = voDMG::ModelingPlanes::create();
  planes->setPlane(zeLinear::Plane(Point(0, 0, 0), Normal::z));
  session.callInfo().add<voDMG::ModelingPlanes>(planes.get());
  auto supporting = inTransaction([] { return voDMG::SupportingPlaneProjector::create(); });
  Point at(0, 0, 3);
  session.transaction([&] { supporting->update(at); });
  EXPECT_NEAR(distance(supporting->project(pixel), Point(1, 0, 3)), 0, 1e-9);
  planes->setPlane(zeLinear::Plane(Point(9, 9, 9), Normal(1, 0, 1)));
  // The new normal is a change of the projector: inside a transaction.
  session.transaction([&] { EXPECT_NEAR(distance(supporting->project(pixel), Point(1, 0, 2)), 0, 1e-9); });  // x + z = 3
  EXPECT_EQ(supporting->getPlane().origin, Point(0, 0, 3));
  const Normal turned = supporting->getPlane().normal;
  EXPECT_NE(turned, Normal::z);
  // Projecting again finds the normal as it is and records nothing.
  EXPECT_NEAR(distance(supporting->project(pixel), Point(1, 0, 2)), 0, 1e-9);

  // Undo brings back the normal the projector had, redo the one it took.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(supporting->getPlane().normal, Normal::z);
  EXPECT_EQ(supporting->getPlane().origin, Point(0, 0, 3));
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(supporting->getPlane().normal, turned);
}

TEST_F(ProjectorTest, CastsUnprojectablePointsAndUndo)
{
  const zeLinear::Line original(Point(0, 0, 0), Normal::y), moved(Point(1, 1, 1), Normal::z);
  ze::Reference<voDMG::LineProjector> line =
      inTransaction([&] { return voDMG::LineProjector::create(original); });
  ze::Reference<voDMG::Projector> plane =
      inTransaction([] { return ze::Reference<voDMG::Projector>(voDMG::PlaneProjector::create({})); });
  ze::Reference<voDMG::Projector> supporting =
      inTransaction([] { return ze::Reference<voDMG::Projector>(voDMG::SupportingPlaneProjector::create()); });
  EXPECT_FALSE(voDMG::LineProjector::tryTypeCast(plane));
  EXPECT_TRUE(voDMG::PlaneProjector::tryTypeCast(plane));
  EXPECT_TRUE(voDMG::PlaneProjector::tryTypeCast(supporting));
  EXPECT_FALSE(voDMG::SupportingPlaneProjector::tryTypeCast(plane));
  EXPECT_TRUE(voDMG::LineProjector::tryTypeCast(line));

  // A point the camera cannot project comes back unchanged.
  voDMD::Camera* camera = session.callInfo().find<voDMD::Camera>();
  camera->modifyCameraDirectly().setViewport({});
  EXPECT_EQ(line->project(Point(3, 4, 5)), Point(3, 4, 5));

  session.transaction([&] { line->setLine(moved); });
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(line->getLine(), original);
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(line->getLine(), moved);

  // Released inside a step, the projector goes to the manager; undo revives it.
  releaseAndUndo(line);
  EXPECT_EQ(line->getLine(), moved);
}

}  // namespace
