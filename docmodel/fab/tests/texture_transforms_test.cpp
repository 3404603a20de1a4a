// The material texture transforms, point by point, and the ST coordinates
// written through one.

#include "docmodel/fab/texture_transforms.h"
#include "platform/appshell/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using zeLinear::AffineMatrix;
using zeLinear::Point;

// Compares each texture transform with a formula written out by hand, on a few sample points. A
// case pairs a function that fills the matrix with one that gives the wanted point, and both use
// the same a, u0 and box, so a change to these inputs carries through to both sides.
TEST(TextureTransforms, MapPointsAsTheirTablesSay)
{
  const zeLinear::Range3d box({-1, -2, 0}, {1, 2, 4});
  // The box measures 2 x 4 x 4, so its diagonal d is 6 and the plywood cap maps x = -6 .. 6 onto 0
  // .. 1 before u0 is added.
  const double d = std::sqrt(4.0 + 16 + 16), a = 0.3, u0 = 0.7;
  const zeLinear::Vector half(0, 0, a);
  // With a = 0.3 this is 2 / 0.6, about 3.33 texture units per unit along the wall.
  const double k = (256 * 0.5 / 64) / (2 * a);
  struct Case {
    const char* name;
    std::function<void(AffineMatrix&)> make;
    std::function<Point(double, double, double)> want;
  };
  const Case cases[] = {
      {"cardboard cap", [](AffineMatrix& m) { voDMA::cardboardCapTextureXform(m); },
       [](double x, double y, double z) { return Point(y, x, z); }},
      {"plywood cap", [&](AffineMatrix& m) { voDMA::plywoodCapTextureXform(box, u0, m); },
       [&](double x, double y, double z) { return Point((x + d) / (2 * d) + u0, (y + d) / (2 * d), (z + d) / (2 * d)); }},
      {"plywood ribbon", [&](AffineMatrix& m) { voDMA::plywoodRibbonTextureXform(half, u0, m); },
       [&](double x, double y, double z) { return Point(x + u0, (a - z) / (2 * a), (y + a) / (2 * a)); }},
      {"cardboard ribbon", [&](AffineMatrix& m) { voDMA::cardboardRibbonTextureXform(half, 64, 256, m); },
       [&](double x, double y, double z) { return Point(k * x, (a - z) / (2 * a), (y + a) / (2 * a)); }},
  };
  // The origin and the three unit points fix an affine map completely; the last two mix the axes
  // and add negative values.
  const Point samples[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2.5, -1.5, 0.3}, {-3, 4, -0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from junk so that a transform that multiplied onto the old matrix, instead of
    // replacing it, would fail.
    AffineMatrix m = AffineMatrix::fromElements({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    c.make(m);
    for (const Point& p : samples) {
      const Point got = p * m, want = c.want(p.x, p.y, p.z);
      EXPECT_TRUE(zeLinear::equivalent(got, want, 1e-12))
          << "(" << p.x << ", " << p.y << ", " << p.z << ") -> (" << got.x << ", " << got.y << ", " << got.z << ")";
    }
  }
}

TEST(TextureTransforms, TheCardboardRibbonTakesTheSideImageSizeFromTheResources)
{
  // The overload without sizes looks for a voRES::Loader through the call info and falls back to 1
  // x 1 pixels, so the session must be open before the call.
  voQUI::Session session;
  AffineMatrix fromResources, bySize;
  voDMA::cardboardRibbonTextureXform({0, 0, 0.5}, fromResources);
  voDMA::cardboardRibbonTextureXform({0, 0, 0.5}, 256, 64, bySize);
  EXPECT_EQ(fromResources, bySize);
  // Here 2a is 1, so the scale along the wall is just 64 * 0.5 / 256 = 0.125.
  EXPECT_DOUBLE_EQ((Point(1, 0, 0) * bySize).x, 64 * 0.5 / 256);
}

TEST(TextureTransforms, STsAreTheFirstTwoCoordinatesOfTheMappedVertices)
{
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(2));
  mesh->getVertices()[0] = zeLinear::PointFlt(1, 2, 0.25f);
  mesh->getVertices()[1] = zeLinear::PointFlt(-3, 0.5f, -0.25f);
  AffineMatrix m;
  voDMA::plywoodRibbonTextureXform({0, 0, 0.25}, 1, m);
  voDMA::generateMeshSTs(mesh, m);
  ASSERT_TRUE(mesh->hasSTs());
  for (int i = 0; i < 2; ++i) {
    const Point p = mesh->getVertices()[i].toPoint() * m;
    EXPECT_FLOAT_EQ(mesh->getSTs()[i].x, static_cast<float>(p.x));
    EXPECT_FLOAT_EQ(mesh->getSTs()[i].y, static_cast<float>(p.y));
  }
  EXPECT_FLOAT_EQ(mesh->getSTs()[0].x, 2);
  // (0.25 - 0.25) / 0.5 is 0, but the quarter turn inside the matrix can leave a tiny remainder,
  // so this needs an absolute tolerance.
  EXPECT_NEAR(mesh->getSTs()[0].y, 0, 1e-6);
  EXPECT_FLOAT_EQ(mesh->getSTs()[1].y, 1);
}

}  // namespace
