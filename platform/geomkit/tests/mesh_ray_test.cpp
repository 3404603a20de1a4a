/*
 * Checks ray queries on triangle meshes in two ways. A random soup is queried both by testing the
 * triangles directly and through MeshRayIndex, and the two answers must agree. A hand-made square
 * given as a strip then pins down the details: which triangle is hit, how t is measured, the range
 * limits, and what the screen form reports.
 */
#include "platform/geomkit/mesh_ray.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using zeLinear::Point;
using zeLinear::Vector;

zeGeom::CompactMesh randomSoup(int triangles, std::mt19937& rng)
{
  std::uniform_real_distribution<float> coord(-10, 10), offset(-1.5f, 1.5f);
  zeGeom::CompactMesh mesh(3 * triangles);
  mesh.resizeTriangles(triangles);
  for (int t = 0; t < triangles; ++t) {
    const zeLinear::PointFlt c(coord(rng), coord(rng), coord(rng));
    for (int k = 0; k < 3; ++k) {
      mesh.getVertices()[3 * t + k] = zeLinear::PointFlt(c.x + offset(rng), c.y + offset(rng), c.z + offset(rng));
      // Triangles share no vertices: triangle t owns 3t to 3t + 2, so triangle 2 uses 6, 7 and 8.
      mesh.getTriangle(t)[k] = 3 * t + k;
    }
  }
  return mesh;
}

TEST(MeshRay, IndexFindsTheSameNearestTriangleAsTestingEveryOne)
{
  // The fixed seed repeats the same soup and rays on each run with the same library.
  std::mt19937 rng(7);
  const zeGeom::CompactMesh mesh = randomSoup(3000, rng);
  const zeGeom::MeshRayIndex index(mesh);
  std::uniform_real_distribution<double> coord(-12, 12);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    // Centres reach 10 and offsets 1.5, so the soup ends at z = 11.5 and a ray from z = 30 starts
    // above it.
    const Point origin(coord(rng), coord(rng), 30);
    const Vector direction(coord(rng) * 0.05, coord(rng) * 0.05, -1);
    const zeGeom::MeshRayHit brute = zeGeom::meshRayIntersect(mesh, origin, direction);
    const zeGeom::MeshRayHit fast = index.intersect(origin, direction);
    // This compares misses too, so a hit found by only one of the two fails. The distance is
    // compared only where there is a hit.
    ASSERT_EQ(fast.triangle, brute.triangle) << i;
    if (brute.isValid()) {
      ++hits;
      EXPECT_EQ(fast.t, brute.t);
    }
  }
  EXPECT_GT(hits, 100);  // the rays do reach the soup
}

TEST(MeshRay, HitsBothSidesWithinTheRangeAndReadsStrips)
{
  // A unit square in z = 0 given as one strip (no triangle array).
  zeGeom::CompactMesh square(4);
  const zeLinear::PointFlt corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  std::copy(std::begin(corners), std::end(corners), square.getVertices());
  square.getTriStrips().lengths = {4};
  // The strip reads as (0 1 2) and (2 1 3), split along x + y = 1. The point (0.75, 0.75) has the
  // sum 1.5 and so falls in triangle 1.
  square.getTriStrips().indices = {0, 1, 2, 3};
  ASSERT_EQ(zeGeom::meshTriangles(square).size(), 2u);

  const zeGeom::MeshRayHit down = zeGeom::meshRayIntersect(square, Point(0.75, 0.75, 2), Vector(0, 0, -2));
  ASSERT_TRUE(down.isValid());
  EXPECT_EQ(down.triangle, 1);
  EXPECT_DOUBLE_EQ(down.t, 1.0);  // t counts in lengths of the direction
  EXPECT_TRUE(zeGeom::meshRayIntersect(square, Point(0.5, 0.25, -1), Vector(0, 0, 1)).isValid());  // back side
  // The square is reached at t = 2, past the upper limit of 1.5.
  EXPECT_FALSE(zeGeom::meshRayIntersect(square, Point(0.5, 0.25, 2), Vector(0, 0, -1), 0, 1.5).isValid());
  EXPECT_FALSE(zeGeom::meshRayIntersect(square, Point(0.5, 0.25, 2), Vector(0, 0, 1)).isValid());  // behind
  // An index over an empty mesh can be queried and reports no hit. Both temporaries live until the
  // end of this statement, so the query runs before either is destroyed.
  EXPECT_FALSE(zeGeom::MeshRayIndex(zeGeom::CompactMesh()).intersect(Point(), Vector(0, 0, 1)).isValid());

  // The screen form names the strip triangle's corners and the hit point.
  const zeLinear::Line ray(Point(0.75, 0.75, 2), zeLinear::Normal(0, 0, -1));
  const zeGeom::MeshScreenHit screen = zeGeom::meshRayIntersectScreen(square, zeLinear::ProjMatrixFlt(), 0, 0, 1, ray);
  ASSERT_TRUE(screen.valid);
  EXPECT_EQ(screen.triangle, 1);
  // The square has no triangle array of its own, so the corners are checked against the list that
  // meshTriangles reads from the strip.
  EXPECT_EQ(screen.corners, zeGeom::meshTriangles(square)[1]);
  EXPECT_EQ(screen.point, Point(0.75, 0.75, 0));
  EXPECT_FALSE(zeGeom::meshRayIntersectScreen(square, zeLinear::ProjMatrixFlt(), 0, 0, 1,
                                              zeLinear::Line(Point(2, 2, 2), zeLinear::Normal(0, 0, -1)))
                   .valid);
}

}  // namespace
