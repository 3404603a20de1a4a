/*
 * Checks how the dominant modelling plane is picked from a view direction, how the plane follows
 * the session's camera, and what gets drawn for it. The first test works on bare cameras and
 * planes. The other two run in a drawing session: one turns the camera with look() and reads the
 * plane after each turn, the other finds the drawn item by its identifier.
 */
#include "docview/draw/modeling_planes.h"
#include "docview/draw/modeling_planes_draw.h"

#include "docview/draw/tests/drawing_fixture.h"

#include "docmodel/core/camera.h"
#include "docmodel/core/modification.h"
#include "matkit/texture.h"
#include "platform/reskit/image_key_accessor.h"

#include "corekit/call_info.h"

namespace {

using zeLinear::Normal;
using zeLinear::Point;

zeGeom::Camera lookingAlong(const zeLinear::Vector& view)
{
  zeGeom::Camera camera;
  const Point eye = Point(0, 0, 0) - 10 * view;
  // The up direction must not be parallel to the view, so views whose z component exceeds 0.9 in
  // size use y instead of z: (0.1, -0.2, -1) takes y, (1, 1, 0) takes z.
  camera.setWorldToEye(Point(0, 0, 0), eye, fabs(view.z) > 0.9 ? Normal(0, 1, 0) : Normal(0, 0, 1));
  return camera;
}

TEST(ModelingPlanesTest, DominantPlaneAndVisibility)
{
  struct Case {
    zeLinear::Vector view;
    Normal normal;
  };
  // Equal components go to the earlier axis: (1, 1, 0) and (1, 1, 1) give x, (0, 1, 1) gives y.
  // The sign is dropped, so a view mainly along -z still gives +z.
  const Case cases[] = {{{1, 1, 0}, Normal::x}, {{0, 1, 1}, Normal::y}, {{1, 1, 1}, Normal::x},
                        {{0.1, -0.2, -1}, Normal::z}, {{0.2, -1, 0.3}, Normal::y}};
  for (const Case& c : cases)
    EXPECT_EQ(voDMG::viewBasedDominantModelingPlane(lookingAlong(c.view)).normal, c.normal)
        << c.view.x << " " << c.view.y << " " << c.view.z;

  auto planes = voDMG::ModelingPlanes::create();
  EXPECT_EQ(planes->getParamPlane().u, zeLinear::Vector(0, 1, 0));
  EXPECT_EQ(planes->getParamPlane().v, zeLinear::Vector(0, 0, 1));
  int fired = 0;
  planes->sigModified.connect([&](voDMG::ModelingPlanes&) { ++fired; });
  planes->setVisibility(true);
  // New planes are visible already, so showing them changes nothing and sends no signal.
  EXPECT_EQ(fired, 0);
  planes->setVisibility(false);
  planes->setVisibility(false);
  EXPECT_EQ(fired, 1);
  planes->setPlane(zeLinear::Plane(Point(1, 2, 3), Normal(0, 0, 1)));
  const zeLinear::ParamPlane& p = planes->getParamPlane();
  // Together the two checks say that u lies in the plane and v = normal x u.
  EXPECT_NEAR(dot(p.u, p.normal.vector()), 0, 1e-12);
  EXPECT_NEAR(distance(Point(0, 0, 0) + cross(p.normal.vector(), p.u), Point(0, 0, 0) + p.v), 0, 1e-12);
}

class ModelingPlanesDrawingTest : public drawfix::DrawingTest {
protected:
  voDMD::Camera& camera() { return *session.callInfo().find<voDMD::Camera>(); }
  void look(const zeLinear::Vector& view)
  {
    voDMD::TypedMod<voDMD::Camera> mod(&camera());
    camera().setCamera(lookingAlong(view));
    mod.send();
  }
};

TEST_F(ModelingPlanesDrawingTest, FollowsTheViewKeepingItsOrigin)
{
  auto planes = voDMG::ModelingPlanes::create();
  planes->setPlane(zeLinear::Plane(Point(5, 6, 7), Normal(0, 0, 1)));
  voDMG::ModelingPlanesFromView follower(*planes, camera());
  look({1, 0.2, 0});
  EXPECT_EQ(planes->getPlane().normal, Normal::x);
  EXPECT_EQ(planes->getPlane().origin, Point(5, 6, 7));
  follower.setActive(false);
  look({0.1, 1, 0});
  EXPECT_EQ(planes->getPlane().normal, Normal::x);  // frozen
  follower.setActive(true);
  // The view is sent again after reactivation, so this does not settle whether setActive(true)
  // alone would catch up.
  look({0.1, 1, 0});
  EXPECT_EQ(planes->getPlane().normal, Normal::y);
}

TEST_F(ModelingPlanesDrawingTest, DrawsA1000PixelSquareUnderItsOwnIdentifier)
{
  documentDraw().draw();
  auto planes = voDMG::ModelingPlanes::create();
  planes->setPlane(zeLinear::Plane(Point(1, 1, 0), Normal(0, 0, 1)));  // facing the pick camera
  int freedBefore = drawSystem().freeCount();
  {
    voDMG::ModelingPlanesDraw draw(planes.get());
    EXPECT_NE(draw.getID(), documentDraw().getID());
    planes->setVisibility(false);
    draw.draw();
    EXPECT_TRUE(drawSystem().itemsWithID(draw.getID()).empty());
    planes->setVisibility(true);
    draw.draw();
    const auto items = drawSystem().itemsWithID(draw.getID());
    ASSERT_EQ(items.size(), 1u);
    const voGR::DrawItem& item = *items[0];
    EXPECT_EQ(item.type, 2);
    EXPECT_EQ(item.depthInteraction, 1);
    EXPECT_EQ(item.color, zeUtil::Color(1, 1, 1, 0.99f));
    EXPECT_FALSE(item.pickable);
    const auto* texture = dynamic_cast<const voMAT::Texture*>(item.material.get());
    ASSERT_TRUE(texture);
    EXPECT_EQ(voRES::ImageKeyAccessor(texture->getTexture()).xSize(), 128);  // the shipped plane image
    EXPECT_EQ(item.debugString, zeString::CString("ModellingPlane"));
    const zeGeom::Camera& view = camera().get();
    Point a, c;
    ASSERT_TRUE(view.project(item.mesh->getVertices()[0].toPoint(), a));
    ASSERT_TRUE(view.project(item.mesh->getVertices()[1].toPoint(), c));
    // Vertices 0 and 1 are neighbouring corners, so 1000 is the side; the diagonal would be about
    // 1414.
    EXPECT_NEAR(distance(a, c), 1000, 1e-3);

    // Copies share the identifier; it goes back once, with the last copy.
    {
      voDMG::ModelingPlanesDraw copy(draw);
      EXPECT_EQ(copy.getID(), draw.getID());
    }
    EXPECT_EQ(drawSystem().freeCount(), freedBefore);
  }
  // The baseline count predates both drawings, so exactly one return is due once they are gone.
  EXPECT_EQ(drawSystem().freeCount(), freedBefore + 1);
  EXPECT_EQ(drawSystem().freeErrors(), 0);
}

}  // namespace
