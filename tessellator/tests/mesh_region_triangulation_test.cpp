#include "tessellator/mesh_region.h"
#include "tessellator/planar_predicates.h"
#include "tessellator/tests/mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace zeTess;
using tess_test::checkRegion;
using zeLinear::Point;
using zeLinear::Point2;

// Regions whose vertices lie at their UV points (z = 0).
class RegionTriangulationTest : public tess_test::RegionFixture {
protected:
  std::vector<int> names(const tessMeshFaceRef& f) const
  {
    ze::vector<tessMeshVertexRef> vertices;
    f->getVerticesCounterClw(vertices);
    std::vector<int> out;
    for (const auto& v : vertices) out.push_back(v->id());
    std::rotate(out.begin(), std::min_element(out.begin(), out.end()), out.end());  // from the smallest id
    return out;
  }
  // The faces with edges are triangles turning counter-clockwise in UV, no
  // corner lies strictly inside any of them, and they cover area in total.
  void expectTriangles(double area)
  {
    double sum = 0;
    for (const auto& f : region_->getFaces()) {
      if (!f->firstEdge()) continue;
      EXPECT_TRUE(f->isFaceTriangle());
      ze::vector<Point2> p;
      f->getUVPoints(p);
      ASSERT_EQ(p.size(), 3u);
      const double a = area2d(p[0], p[1], p[2]);
      EXPECT_GT(a, 0);
      sum += a;
      for (const auto& uv : uv_) {
        const Point2& q = uv->point();
        EXPECT_FALSE(area2d(q, p[0], p[1]) > 1e-9 && area2d(q, p[1], p[2]) > 1e-9 && area2d(q, p[2], p[0]) > 1e-9);
      }
    }
    EXPECT_NEAR(sum, area, 1e-12);
  }

};

const std::vector<Point2> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<Point2> kNotched = {{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}};
const std::vector<Point2> kComb = {{0, 0}, {6, 0}, {6, 4}, {5, 4}, {5, 1}, {4, 1}, {4, 4},
                                   {2, 4}, {2, 1}, {1, 1}, {1, 4}, {0, 4}};

TEST_F(RegionTriangulationTest, QuadrilateralLosesItsFirstEar)
{
  corners(kSquare);
  const tessMeshFaceRef quad = face({0, 1, 2, 3});
  region_->triangulate(true);
  EXPECT_EQ(region_->getFaceCount(), 1);
  EXPECT_EQ(names(quad).size(), 4u);
  region_->triangulate(false);
  ASSERT_EQ(region_->getFaceCount(), 2);
  EXPECT_EQ(names(region_->face(1)), (std::vector<int>{0, 1, 2}));  // the ear A, B, P
  EXPECT_EQ(names(quad), (std::vector<int>{0, 2, 3}));               // the rest A, P, Q
  checkRegion(*region_);
  expectTriangles(1.0);
  EXPECT_TRUE(region_->isTriangularMesh());
}

TEST_F(RegionTriangulationTest, NonConvexFacesAreCutAtConvexCornersOnly)
{
  for (const auto* polygon : {&kNotched, &kComb}) {
    fresh();
    corners(*polygon);
    ze::vector<tessMeshVertex*> v(v_.begin(), v_.end());
    ze::vector<tessMeshVertexUV*> uv(uv_.begin(), uv_.end());
    region_->createFace(v, uv);
    region_->triangulate(false);
    EXPECT_EQ(region_->getFaceCount(), static_cast<int>(polygon->size()) - 2);
    checkRegion(*region_);
    expectTriangles(polygonArea(*polygon));
    EXPECT_TRUE(region_->isTriangularMesh());
  }
}

TEST_F(RegionTriangulationTest, FacesOutOrInvalidAreLeftAndBrokenTrianglesMarked)
{
  corners({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
  const tessMeshFaceRef out = face({0, 1, 2, 3});
  const tessMeshFaceRef invalid = face({1, 4, 5, 2});
  out->setIsIn(false);
  invalid->setIsValid(false);
  region_->triangulate(false);
  EXPECT_EQ(region_->getFaceCount(), 2);
  EXPECT_EQ(out->getNumEdges(), 4);
  EXPECT_EQ(invalid->getNumEdges(), 4);

  // A three-edge loop whose edge ends elsewhere than the next one starts.
  region_->triangulateSimplePolygon(out.get(), false);
  const tessMeshFaceRef broken = region_->face(2);
  ASSERT_EQ(broken->getNumEdges(), 3);
  tessMeshEdge* e = broken->firstEdge().get();
  tessMeshVertexRef end = e->endVert();
  e->setEndVert(v_[5]);
  region_->triangulateSimplePolygon(broken.get(), false);
  EXPECT_FALSE(broken->isValid());
  e->setEndVert(end.get());
}

TEST_F(RegionTriangulationTest, SplitFaceOfADiagonal)
{
  corners(kNotched);
  const tessMeshFaceRef f = face({0, 1, 2, 3, 4});
  tessMeshFaceRef found;
  const auto p = [&](int i) { return kNotched[static_cast<std::size_t>(i)]; };
  region_->findSplitFace(v_[0], p(0), v_[1], p(1), found);  // a side
  EXPECT_FALSE(found);
  region_->findSplitFace(v_[0], p(0), v_[0], p(0), found);
  EXPECT_FALSE(found);
  region_->findSplitFace(v_[0], p(0), v_[3], p(3), found);  // to the notch: inside
  EXPECT_EQ(found.get(), f.get());
  region_->findSplitFace(v_[2], p(2), v_[4], p(4), found);  // across the notch: outside
  EXPECT_FALSE(found);
  region_->findSplitFace(v_[1], p(1), v_[4], p(4), found);  // crosses the notch's sides
  EXPECT_FALSE(found);
  f->setIsIn(false);
  region_->findSplitFace(v_[0], p(0), v_[3], p(3), found);
  EXPECT_FALSE(found);
}

TEST_F(RegionTriangulationTest, TriangularMeshRejectsMirroredDuplicates)
{
  EXPECT_FALSE(region_->isTriangularMesh());
  corners({{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1}});
  face({0, 1, 2});
  face({4, 5, 3});  // the same triangle, same turn, another start
  EXPECT_TRUE(region_->isTriangularMesh());
  const tessMeshFaceRef mirrored = face({3, 5, 4});
  EXPECT_FALSE(region_->isTriangularMesh());
  mirrored->unlink();
  EXPECT_FALSE(region_->isTriangularMesh());  // a face without edges is no triangle
}

TEST_F(RegionTriangulationTest, TriangularMeshRejectsDegenerateTriangles)
{
  corners({{0, 0}, {1, 0}, {1, 0}});
  face({0, 1, 2});
  EXPECT_FALSE(region_->isTriangularMesh());
}

TEST_F(RegionTriangulationTest, RectangularFaceLookups)
{
  // A 2 x 2 grid of unit squares around the centre vertex 4; a triangle
  // hangs off the right side.
  corners({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 1}});
  const tessMeshFaceRef lowerLeft = face({0, 1, 4, 3}), lowerRight = face({1, 2, 5, 4});
  const tessMeshFaceRef upperLeft = face({3, 4, 7, 6}), upperRight = face({4, 5, 8, 7});
  face({5, 2, 9});

  EXPECT_EQ(region_->getUVQuad({1, 0.5}).get(), lowerLeft.get());  // shared side: first in the list
  EXPECT_EQ(region_->getUVQuad({1.5, 1.5}).get(), upperRight.get());
  EXPECT_FALSE(region_->getUVQuad({2.5, 0.6}));  // only in the triangle

  const Point2 centre(1, 1);
  struct Case {
    Point2 towards;
    const tessMeshFace* expected;
  };
  for (const Case& c : {Case{{2, 2}, upperRight.get()}, Case{{0, 0}, lowerLeft.get()},
                        Case{{0, 2}, upperLeft.get()}, Case{{2, 0}, lowerRight.get()}})
    EXPECT_EQ(region_->findFaceInDir(v_[4], centre, c.towards, 1e-6).get(), c.expected)
        << c.towards.x << ", " << c.towards.y;
  EXPECT_FALSE(region_->findFaceInDir(v_[4], Point2(5, 5), {2, 2}, 1e-6));  // no edge at that corner
  // At vertex 5 neither square extends to the right, and the triangle
  // (not a rectangle) ends the search.
  EXPECT_FALSE(region_->findFaceInDir(v_[5], Point2(2, 1), {3, 0}, 1e-6));
}

}  // namespace
