/*
 * Draws screen-sized helpers (billboards, text, a dashed line, images that vary by state) into a
 * real draw system and compares the recorded items with what the pick camera projects. A drawing
 * test opens a DrawContext with a new identifier, draws under the address of one shared owner,
 * lets the Draw go out of scope and then reads back the single item. Pixel positions come from
 * multiplying recorded vertices by the item's world matrix and projecting them, so the camera's
 * current frustum takes part in the result.
 */
#include "docview/draw/affordances.h"
#include "docview/draw/image_affordances.h"
#include "docview/draw/image_generators.h"

#include "docview/draw/tests/drawing_fixture.h"

#include "docmodel/core/camera.h"
#include "platform/reskit/image_key_accessor.h"
#include "platform/reskit/procedural_image_key_data.h"
#include "platform/reskit/resource_loader.h"

#include "corekit/call_info.h"

#include <numbers>

namespace {

using zeLinear::Point;

class AffordanceTest : public drawfix::DrawingTest {
protected:
  // The live camera of the document, not a copy: a frustum set through it affects the next
  // project() or worldMatrix() call without a redraw.
  zeGeom::Camera& camera() { return session.callInfo().find<voDMD::Camera>()->modifyCameraDirectly(); }
  // The pixel where a recorded vertex of an item is seen.
  Point pixelOf(const voGR::DrawItem& item, int vertex)
  {
    Point pixel;
    // The vertices are in the item's local space. The world matrix is asked for again on each call
    // because a screen-sized item's matrix changes with the camera.
    EXPECT_TRUE(camera().project(item.mesh->getVertices()[vertex].toPoint() * item.worldMatrix(), pixel));
    return pixel;
  }
  const voGR::DrawItem& onlyItem()
  {
    // The list is a local container of pointers, so the returned reference is to the recorded item
    // itself and outlives the list. Tests that draw several times rely on a new draw for the same
    // owner replacing its earlier item.
    const auto items = drawSystem().itemsOf(&owner);
    EXPECT_EQ(items.size(), 1u);
    return *items.front();
  }
  // Only the address matters, as the key under which items are recorded and found; the character
  // is never read.
  char owner = 'o';
};

TEST_F(AffordanceTest, BillboardsKeepTheirPixelSizeAtEveryZoom)
{
  const voRES::ImageKey key(session.cacheManager(),
                            new voRES::ProceduralImageKeyData(new voDMG::SolidColorGenerator({1, 0, 0, 1}, 16, 8)),
                            zeKRCache::Shim::Cached);
  {
    voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
    voGR::Draw draw(context, &owner, false);
    voDMG::drawBillboard(draw, key, Point(1, 1, 0), zeLinear::Vector(8, 4, 0));
    EXPECT_FALSE(draw.getState().transformer);  // handed on, then cleared
  }
  const voGR::DrawItem& item = onlyItem();
  EXPECT_EQ(item.imageKey.shim(), key.shim());
  // The item is recorded once and not drawn again between the two frustums, so its size must be
  // worked out from the camera when the matrix is read. The expected 16 by 8 pixels are the size
  // given to the generator.
  for (double half : {5.0, 2.0}) {
    camera().setFrustum(zeGeom::EyeSpaceFrustum({{-half, -half}, {half, half}}, {1, 50}, false));
    const Point a = pixelOf(item, 0), b = pixelOf(item, 1), c = pixelOf(item, 2);
    EXPECT_NEAR(distance(a, b), 16, 1e-6) << half;
    EXPECT_NEAR(distance(b, c), 8, 1e-6) << half;
    // Centred on the anchor's pixel shifted by the offset.
    Point anchor;
    ASSERT_TRUE(camera().project(Point(1, 1, 0), anchor));
    // Vertices 0 and 2 are opposite corners, so their midpoint is the centre of the image.
    EXPECT_NEAR((a.x + c.x) / 2, anchor.x + 8, 1e-6);
    EXPECT_NEAR((a.y + c.y) / 2, anchor.y + 4, 1e-6);
  }
}

TEST_F(AffordanceTest, TextSitsAtTheTransformedAnchor)
{
  {
    voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
    voGR::Draw draw(context, &owner, false);
    zeLinear::AffineMatrix shift;
    shift.translate(2, 0, 0);
    draw.setTransform(shift);
    voDMG::drawText(draw, "7", Point(1, 0.5, 0), voGR::Font("Helvetica", 42), 0);
  }
  const voGR::DrawItem& item = onlyItem();
  ASSERT_TRUE(item.text.has_value());
  ASSERT_TRUE(item.transformer);
  const zeLinear::AffineMatrix placed = item.worldMatrix();
  // The local origin lands on the anchor after the draw's transform: (1, 0.5, 0) moved by (2, 0,
  // 0) is (3, 0.5, 0).
  EXPECT_NEAR(distance(Point(0, 0, 0) * placed, Point(3, 0.5, 0)), 0, 1e-9);
  // Local +z points at the viewer (the pick camera looks down -z).
  EXPECT_NEAR(dot(placed.getZ().normalized().vector(), zeLinear::Vector(0, 0, 1)), 1, 1e-9);
}

TEST_F(AffordanceTest, DashPhaseFollowsTheLockedOrigin)
{
  // One pixel covers 1/150, so the half length s is 300 / 150 = 2.
  camera().setFrustum(zeGeom::EyeSpaceFrustum({{-1 / 3.0, -1 / 3.0}, {1 / 3.0, 1 / 3.0}}, {1, 50}, false));
  // The frustum is 2/3 wide, and 2/3 divided by 1/150 makes 100 pixels across, which is why pixel
  // (50, 50) further down is the middle of the view.
  EXPECT_NEAR(voDMG::getScreenSpaceScale(Point(0, 0, 0)), 1 / 150.0, 1e-12);
  struct Case {
    Point origin;
    float phase;
  };
  // The expected phase equals the signed distance from the locked origin to the line's middle over
  // the drawn length of 4: 10 / 4 = 2.5 for an origin at x = -10, and -10 / 4 = -2.5 for one at x
  // = 10.
  for (const Case& c : {Case{{-10, 0, 0}, 2.5f}, Case{{10, 0, 0}, -2.5f}}) {
    const ze::Reference<voDMG::DashedLine> dashed = new voDMG::DashedLine();
    EXPECT_EQ(dashed->shader()->color, zeUtil::Color(0.35f, 0.35f, 0.35f, 1));
    dashed->setLine(zeLinear::Line(Point(0, 0, 0), zeLinear::Normal::x));
    dashed->lockPatternOrigin(c.origin);
    voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
    {
      voGR::Draw draw(context, &owner, false);
      dashed->draw(draw);
    }
    // The offset is read only after draw(), since it depends on the scale of the view at that
    // moment.
    EXPECT_NEAR(dashed->shader()->patternOffset, c.phase, 1e-5);
    const voGR::DrawItem& item = onlyItem();
    EXPECT_EQ(item.shader.get(), dashed->shader().get());
    EXPECT_NEAR(distance(item.mesh->getVertices()[0].toPoint(), Point(-2, 0, 0)), 0, 1e-6);
    EXPECT_NEAR(distance(item.mesh->getVertices()[1].toPoint(), Point(2, 0, 0)), 0, 1e-6);
  }
  const zeLinear::Line ray = voDMG::getWorldSpaceRay({50, 50});
  EXPECT_NEAR(ray.origin.x, 0, 1e-9);
  EXPECT_NEAR(ray.direction.vector().z, -1, 1e-12);
}

TEST_F(AffordanceTest, ImageStatesFallBackToTheDefault)
{
  voRES::Loader& loader = session.resourceLoader();
  const auto variant = [&](const char* name, const char* which) { return loader.createImageKey(name, which, 0).shim(); };
  // Every state has its own image.
  voDMG::ImageAffordance marker("DMG/PointSnapResult");
  EXPECT_EQ(marker.currentKey().shim(), variant("DMG/PointSnapResult", "default"));
  struct Step {
    int state;
    const char* expected;
  };
  // The values 5 and -1 are not plain states. The expectations match a test of bits in which 2
  // wins over 1: 5 holds 1 but not 2 and gives "highlight", while -1 holds both and gives
  // "selected". The final 0 shows that the default comes back.
  for (const Step& step : {Step{1, "highlight"}, Step{5, "highlight"}, Step{2, "selected"}, Step{-1, "selected"},
                           Step{0, "default"}}) {
    marker.setState(static_cast<voDMG::AffordanceState>(step.state));
    EXPECT_EQ(marker.currentKey().shim(), variant("DMG/PointSnapResult", step.expected)) << step.state;
  }
  // No "default" variant: the plain name stands in, and for the other states too.
  voDMG::ImageAffordance plane("DMG//FabModelingPlane");
  const auto plain = loader.createImageKey("DMG//FabModelingPlane", 0).shim();
  // Without a real image here, the comparisons below could succeed by matching null with null.
  ASSERT_TRUE(plain);
  EXPECT_EQ(plane.currentKey().shim(), plain);
  plane.setState(voDMG::AffordanceHighlight);
  EXPECT_EQ(plane.currentKey().shim(), plain);
  // A name without any image leaves the key invalid, of no size.
  voDMG::ImageAffordance none("DMG/NoSuchImage");
  EXPECT_FALSE(none.currentKey().keyData());
}

TEST_F(AffordanceTest, ImagesAtPointsAreCentredOrAlignedByTheirMinimumCorner)
{
  Point anchor;
  ASSERT_TRUE(camera().project(Point(1, 1, 0), anchor));
  struct Case {
    voDMG::AffordanceAlignment alignment;
    double dx, dy;  // the image centre's pixel offset from the anchor
  };
  // With the minimum corner on the anchor, the centre of a 16 x 16 image lies half its size away,
  // 8 pixels in x and in y.
  for (const Case& c : {Case{voDMG::AlignCenter, 0, 0}, Case{voDMG::AlignMinCorner, 8, 8}}) {
    voDMG::ImageAtPoint image("DMG/CenterSnapResult", c.alignment);  // 16 x 16
    image.setWorldPosition(Point(1, 1, 0));
    {
      voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
      voGR::Draw draw(context, &owner, false);
      image.draw(draw);
    }
    const voGR::DrawItem& item = onlyItem();
    EXPECT_EQ(item.imageKey.shim(), image.currentKey().shim());
    const Point a = pixelOf(item, 0), c2 = pixelOf(item, 2);
    EXPECT_NEAR(distance(a, pixelOf(item, 1)), 16, 1e-6);
    EXPECT_NEAR((a.x + c2.x) / 2 - anchor.x, c.dx, 1e-6) << c.alignment;
    EXPECT_NEAR((a.y + c2.y) / 2 - anchor.y, c.dy, 1e-6) << c.alignment;
  }
}

TEST_F(AffordanceTest, ImagesOnPlanesLieInThePlaneAtTheirPixelSize)
{
  voDMG::ImageOnPlane image("DMG/SurfaceSnapResult", 7, 1.0, 0.5, 0.0);  // 16 x 16
  // The angle goes in as degrees and is read back in radians.
  image.setRotate(90);
  EXPECT_DOUBLE_EQ(image.rotation(), std::numbers::pi / 2);
  // The plane z = 0 faces the pick camera; (1, 0.5) in it is the point (1, 1, 0).
  const zeLinear::ParamPlane plane(Point(0, 0, 0), zeLinear::Normal(0, 0, 1), zeLinear::Vector(1, 0, 0),
                                   zeLinear::Vector(0, 2, 0));
  // The plane's second axis has length 2, so the parameter 0.5 reaches y = 1. Axis lengths
  // therefore count for the position, while the image keeps its pixel size.
  image.setPlane(plane);
  EXPECT_EQ(image.origin(), Point(0, 0, 0));
  {
    voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
    voGR::Draw draw(context, &owner, false);
    image.draw(draw);
    // The label, image key and depth interaction are set for the emitted item alone; the caller's
    // draw must have its earlier state back afterwards.
    EXPECT_EQ(draw.getLabel(), 0);
    EXPECT_FALSE(draw.getState().imageKey);
    EXPECT_EQ(draw.getState().depthInteraction, 0);
  }
  const voGR::DrawItem& item = onlyItem();
  EXPECT_EQ(item.label, 7);
  EXPECT_EQ(item.depthInteraction, 1);
  EXPECT_EQ(item.color, zeUtil::Color(1, 1, 1, 0.99f));
  EXPECT_EQ(item.imageKey.shim(), image.currentKey().shim());
  Point centre;
  ASSERT_TRUE(camera().project(Point(1, 1, 0), centre));
  Point corners[4];
  for (int i = 0; i < 4; ++i) {
    corners[i] = pixelOf(item, i);
    // A quarter turn maps a square onto itself, so the corners stay 8 pixels from the centre along
    // both axes. A turn by 45 degrees would not pass.
    EXPECT_NEAR(std::abs(corners[i].x - centre.x), 8, 1e-6) << i;  // a 16-pixel square around the centre
    EXPECT_NEAR(std::abs(corners[i].y - centre.y), 8, 1e-6) << i;
  }
  // Turned a quarter about its centre: the first corner moved to where another one was.
  const Point unturned(centre.x - 8, centre.y - 8, 0);
  // A quarter turn carries a corner a full side, 16 pixels, so a threshold of one pixel separates
  // it clearly from no turn.
  EXPECT_GT(std::hypot(corners[0].x - unturned.x, corners[0].y - unturned.y), 1);
  // A lift raises it along the normal in proportion to its distance from the eye (10 here).
  voDMG::ImageOnPlane lifted("DMG/SurfaceSnapResult", 0, zeLinear::Point2(1, 0.5), 0.01);
  {
    voGR::DrawContext context(drawSystem(), drawSystem().allocateID());
    voGR::Draw draw(context, &owner, false);
    lifted.draw(draw, plane);
  }
  const voGR::DrawItem& raised = onlyItem();
  // The lift factor 0.01 times the eye distance 10 gives the expected height of 0.1.
  EXPECT_NEAR((raised.mesh->getVertices()[0].toPoint() * raised.worldMatrix()).z, 0.1, 1e-3);
}

}  // namespace
