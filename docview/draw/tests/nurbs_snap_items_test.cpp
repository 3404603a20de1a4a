#include "docview/draw/snap_client.h"
#include "docview/draw/snap_items.h"
#include "docview/draw/snap_manager.h"

#include "docview/draw/tests/nurbs_drawing_fixture.h"

#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using zeLinear::Point;
using zeLinear::Point2;

// Tools supply what a snap yields and who made it.
template <class Base>
class ToolItem : public Base {
public:
  explicit ToolItem(int priority) : Base(static_cast<voDMG::SnapPriority>(priority)) {}

protected:
  ze::Reference<voDMG::SnapResult> onSnap(const Point2&) override { return {}; }
  voDMG::SelectionItem getCreator() const override { return {}; }
};
using ToolCurveItem = ToolItem<voDMG::CurveSnapItem>;
using ToolSurfaceItem = ToolItem<voDMG::SurfaceSnapItem>;

// The pick camera: pixel (50 + 10x, 50 + 10y) sees world (x, y).
class NurbsSnapItemsTest : public drawfix::NurbsDrawingTest {
protected:
  static ze::Reference<ToolCurveItem> curveItem(nu_spline* curve, int priority = 3)
  {
    ze::Reference<ToolCurveItem> item = new ToolCurveItem(priority);
    item->setCurve(zeNU::NUSharedHandle<nu_spline>(curve));
    return item;
  }
  static ze::Reference<ToolSurfaceItem> surfaceItem(nu_face* face, int priority = 3)
  {
    ze::Reference<ToolSurfaceItem> item = new ToolSurfaceItem(priority);
    item->setSurface(zeNU::NUSharedHandle<nu_face>(face));
    return item;
  }
};

TEST_F(NurbsSnapItemsTest, CurveItemHoldsWithinItsDistanceOnScreen)
{
  // Rising from (-3, -3, -2) to (3, 3, 4): on screen the diagonal through
  // pixel (60, 60), where t = 2/3.
  auto item = curveItem(nurbs_test::clampedSpline(1, {{-3, -3, -2}, {3, 3, 4}}, 3));
  EXPECT_EQ(item->snapDistance(), 8);
  EXPECT_EQ(item->tearDistance(), 8);
  const double across = 1 / std::sqrt(2.0);
  for (const auto& [gap, holds] : {std::pair{5.0, true}, {10.0, false}}) {
    SCOPED_TRACE(gap);
    const Point2 cursor(60 - gap * across, 60 + gap * across);
    EXPECT_EQ(item->shouldSnap(cursor), holds);
    EXPECT_EQ(item->shouldTear(cursor), !holds);
    double t = -7;
    Point2 screen;
    // The copy's depth (below 1) leans the search a little towards the
    // near end: to a hundredth of a pixel.
    ASSERT_EQ(item->computeIntersection(cursor, t, screen), 0);
    EXPECT_NEAR(t, 2.0 / 3, 1e-4);
    EXPECT_NEAR(screen.x, 60, 1e-2);
    EXPECT_NEAR(screen.y, 60, 1e-2);
    EXPECT_NEAR(item->getClosestParam(cursor), t, 1e-12);
  }
}

TEST_F(NurbsSnapItemsTest, SurfaceItemAnswersTheFaceOrItsNearestBoundary)
{
  // The square [1, 3]^2 cut from the plane z = 0 over [0, 4]^2.
  auto item = surfaceItem(nurbs_test::polygonFace({{1, 1}, {3, 1}, {3, 3}, {1, 3}}));
  struct Case {
    std::string name;
    Point2 cursor, uv, screen;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"over the face", {70, 72}, {2, 2.2}, {70, 72}, true},
      {"5 pixels beyond the right edge", {85, 70}, {3, 2}, {80, 70}, true},
      {"10 pixels beyond the right edge", {90, 70}, {3, 2}, {80, 70}, false},
      {"off the corner", {86, 88}, {3, 3}, {80, 80}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point2 uv(-7, -7), screen;
    ASSERT_EQ(item->computeIntersection(c.cursor, uv, screen), 0);
    EXPECT_NEAR(distance(uv, c.uv), 0, 1e-6);
    EXPECT_NEAR(distance(screen, c.screen), 0, 1e-4);
    EXPECT_NEAR(distance(item->getClosestParam(c.cursor), c.uv), 0, 1e-6);
    EXPECT_EQ(item->shouldSnap(c.cursor), c.holds);
    EXPECT_EQ(item->shouldTear(c.cursor), !c.holds);
  }
}

TEST_F(NurbsSnapItemsTest, EmptyHandlesAreNeverWithinAnyDistance)
{
  ze::Reference<ToolCurveItem> curve = new ToolCurveItem(3);
  ze::Reference<ToolSurfaceItem> surface = new ToolSurfaceItem(3);
  for (voDMG::SnapItem* item : {static_cast<voDMG::SnapItem*>(curve.get()), static_cast<voDMG::SnapItem*>(surface.get())}) {
    item->setSnapDistance(100000);
    item->setTearDistance(100000);
    EXPECT_FALSE(item->shouldSnap({50, 50}));
    EXPECT_TRUE(item->shouldTear({50, 50}));
  }
  EXPECT_EQ(curve->getClosestParam({50, 50}), 0.0);
  EXPECT_EQ(surface->getClosestParam({50, 50}), Point2(0, 0));
  double t = -7;
  Point2 uv(-7, -7), screen(-7, -7);
  EXPECT_LT(curve->computeIntersection({50, 50}, t, screen), 0);
  EXPECT_NE(surface->computeIntersection({50, 50}, uv, screen), 0);
  EXPECT_EQ(t, -7);
  EXPECT_EQ(uv, Point2(-7, -7));
  EXPECT_EQ(screen, Point2(-7, -7));
}

// Seen from below, the cone's apex is the nearest point of its viewport copy
// to a cursor right over it: a foot on the singular v-minimum edge, which
// the face search reports without a pair. That is no hold, however near.
TEST_F(NurbsSnapItemsTest, FootOnASingularEdgeIsNone)
{
  camera().setWorldToEye(Point(0, 0, 0), Point(0, 0, -10), zeLinear::Normal(0, 1, 0));
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  auto item = surfaceItem(nu_bld_face(nullptr, nullptr, nullptr, cone, 0, 0, nu_bld_srf_bnd(cone, 1)));
  const Point2 apex = pixelOf(Point(0, 0, 0));
  Point2 uv(-7, -7), screen(-7, -7);
  const int status = item->computeIntersection(apex, uv, screen);
  EXPECT_GE(status, 1);
  EXPECT_LE(status, 4);
  EXPECT_EQ(uv, Point2(-7, -7));
  EXPECT_EQ(screen, Point2(-7, -7));
  EXPECT_FALSE(item->shouldSnap(apex));
  EXPECT_TRUE(item->shouldTear(apex));
  EXPECT_EQ(item->getClosestParam(apex), Point2(0, 0));
}

TEST_F(NurbsSnapItemsTest, CurveItemOfPriorityThreeWinsOverTheMesh)
{
  addMesh({drawfix::square(0, 0, 2, 0)});
  documentDraw().draw();
  // Along x above the mesh; the cursor is on both, away from the mesh centre.
  auto item = curveItem(nurbs_test::clampedSpline(1, {{-4, 0, 1}, {4, 0, 1}}, 3), 3);
  voDMG::SnapClient client{voGR::HitTestConfig()};
  client.addFactory(ze::Reference<voDMG::SnapItemFactory>(
      new voDMG::FixedSnapItemFactory(ze::Reference<voDMG::SnapItem>(item.get()))));
  const Point2 cursor(65, 52);
  voDMG::SnapManager& manager = services->snapManager();
  EXPECT_EQ(manager.snap(&client, cursor), item);
  bool meshHolds = false;
  for (const auto& candidate : manager.candidates(&client))
    if (candidate->priority() == voDMG::MeshSnapPriority) meshHolds = candidate->shouldSnap(cursor);
  EXPECT_TRUE(meshHolds);
  manager.removeClient(&client);
}

}  // namespace
