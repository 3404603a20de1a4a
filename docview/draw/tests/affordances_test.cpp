#include "docview/draw/affordances.h"
#include "docview/draw/image_generators.h"

#include "docview/draw/tests/drawing_fixture.h"

#include "docmodel/core/camera.h"
#include "platform/reskit/procedural_image_key_data.h"

#include "corekit/call_info.h"

namespace {

using zeLinear::Point;

class AffordanceTest : public drawfix::DrawingTest {
protected:
  zeGeom::Camera& camera() { return session.callInfo().find<voDMD::Camera>()->modifyCameraDirectly(); }
  // The pixel where a recorded vertex of an item is seen.
  Point pixelOf(const voGR::DrawItem& item, int vertex)
  {
    Point pixel;
    EXPECT_TRUE(camera().project(item.mesh->getVertices()[vertex].toPoint() * item.worldMatrix(), pixel));
    return pixel;
  }
  const voGR::DrawItem& onlyItem()
  {
    const auto items = drawSystem().itemsOf(&owner);
    EXPECT_EQ(items.size(), 1u);
    return *items.front();
  }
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
  for (double half : {5.0, 2.0}) {
    camera().setFrustum(zeGeom::EyeSpaceFrustum({{-half, -half}, {half, half}}, {1, 50}, false));
    const Point a = pixelOf(item, 0), b = pixelOf(item, 1), c = pixelOf(item, 2);
    EXPECT_NEAR(distance(a, b), 16, 1e-6) << half;
    EXPECT_NEAR(distance(b, c), 8, 1e-6) << half;
    // Centred on the anchor's pixel shifted by the offset.
    Point anchor;
    ASSERT_TRUE(camera().project(Point(1, 1, 0), anchor));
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
  EXPECT_NEAR(distance(Point(0, 0, 0) * placed, Point(3, 0.5, 0)), 0, 1e-9);
  // Local +z points at the viewer (the pick camera looks down -z).
  EXPECT_NEAR(dot(placed.getZ().normalized().vector(), zeLinear::Vector(0, 0, 1)), 1, 1e-9);
}

TEST_F(AffordanceTest, DashPhaseFollowsTheLockedOrigin)
{
  // One pixel covers 1/150, so the half length s is 300 / 150 = 2.
  camera().setFrustum(zeGeom::EyeSpaceFrustum({{-1 / 3.0, -1 / 3.0}, {1 / 3.0, 1 / 3.0}}, {1, 50}, false));
  EXPECT_NEAR(voDMG::getScreenSpaceScale(Point(0, 0, 0)), 1 / 150.0, 1e-12);
  struct Case {
    Point origin;
    float phase;
  };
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

}  // namespace
