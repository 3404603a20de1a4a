#include "tessellator/quad_tree_triangulation.h"

#include "quad_tree_fixtures.h"

#include "platform/geomkit/compact_mesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tessTest;
using zeGeom::CompactMesh;
using zeGeom::MeshTri;
using zeTess::triangulateQuadTree;

std::vector<Point2> meshUVs(const CompactMesh& mesh)
{
  std::vector<Point2> out;
  for (int i = 0; i < mesh.numVertices(); ++i) out.push_back(mesh.getUVs()[i].toPoint2());
  return out;
}

std::vector<MeshTri> meshTriangles(const CompactMesh& mesh)
{
  return {mesh.getTriangles(), mesh.getTriangles() + mesh.numTriangles()};
}

TEST(QuadTreeTriangulation, OneLeafGivesTwoTriangles)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a, 0, 2, 1, 3);
  CompactMesh mesh;
  ASSERT_TRUE(triangulateQuadTree(false, root, a, &mesh));
  // c0, c1, c3, c2
  EXPECT_EQ(meshUVs(mesh), (std::vector<Point2>{{0, 1}, {2, 1}, {2, 3}, {0, 3}}));
  EXPECT_EQ(meshTriangles(mesh), (std::vector<MeshTri>{{0, 1, 2}, {2, 3, 0}}));
  EXPECT_EQ(mesh.getVertices()[1].toPoint(), zeLinear::PointFlt(sheetPoint({2, 1})).toPoint());
  ASSERT_NE(mesh.getNormals(), nullptr);
  EXPECT_NEAR(mesh.getNormals()[0].toVector().length(), 1, 1e-6);
}

TEST(QuadTreeTriangulation, FourLeavesNumberMiddlesBeforeCorners)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a);
  split(a, root);
  CompactMesh mesh;
  ASSERT_TRUE(triangulateQuadTree(false, root, a, &mesh));
  EXPECT_EQ(meshUVs(mesh), (std::vector<Point2>{
                               {0.5, 0.5}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(mesh.numTriangles(), 8);
  expectCoversBox(mesh, 0, 1, 0, 1);
}

TEST(QuadTreeTriangulation, LeavesBesideFinerNeighboursBecomePolygons)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a);
  split(a, root);
  split(a, root->getSubQuad(0));
  CompactMesh mesh;
  ASSERT_TRUE(triangulateQuadTree(false, root, a, &mesh));
  // Leaves 1 and 2 are pentagons (3 triangles each), leaf 3 two triangles.
  EXPECT_EQ(mesh.numVertices(), 14);
  EXPECT_EQ(mesh.numTriangles(), 8 + 3 + 3 + 2);
  expectCoversBox(mesh, 0, 1, 0, 1);

  // Deeper and one-directional splits stay crack-free too.
  SurfaceQuadAllocator b;
  SurfaceQuad* uneven = makeRoot(b, -1, 1, 0, 4);
  split(b, uneven);
  split(b, uneven->getSubQuad(0));
  split(b, uneven->getSubQuad(0)->getSubQuad(3), true, false);
  split(b, uneven->getSubQuad(0)->getSubQuad(3)->getSubQuad(1));
  split(b, uneven->getSubQuad(3), false, true);
  CompactMesh unevenMesh;
  ASSERT_TRUE(triangulateQuadTree(false, uneven, b, &unevenMesh));
  EXPECT_EQ(unevenMesh.numVertices(), static_cast<int>(treeSamples(uneven).size()));
  expectCoversBox(unevenMesh, -1, 1, 0, 4);
}

TEST(QuadTreeTriangulation, SeamSidesGetTheSameParameters)
{
  // Closed in u (the left column of leaves finer than the right one) or in v
  // (the bottom row finer than the top one): the coarse side gets copies.
  for (bool closedInU : {true, false}) {
    SurfaceQuadAllocator a;
    SurfaceQuad* root = makeRoot(a);
    for (int i = 0; i < 4; ++i) closedInU ? root->getSample(i)->setUSeam() : root->getSample(i)->setVSeam();
    split(a, root);
    split(a, root->getSubQuad(0));
    split(a, root->getSubQuad(closedInU ? 2 : 1));
    const std::size_t samplesBefore = a.liveSampleCount();
    // The coarse side runs from c1 to c3 (closed in u) or from c2 to c3.
    SurfaceSample* const from = root->getSample(closedInU ? 1 : 2);
    SurfaceSample* const to = root->getSample(3);
    auto along = [&](const SurfaceSample* s) { return closedInU ? s->getAbove() : s->getRight(); };
    auto back = [&](const SurfaceSample* s) { return closedInU ? s->getBelow() : s->getLeft(); };
    auto onCoarseSide = [&](double t) { return closedInU ? Point2(1, t) : Point2(t, 1); };
    auto onFineSide = [&](double t) { return closedInU ? Point2(0, t) : Point2(t, 0); };

    CompactMesh mesh;
    ASSERT_TRUE(triangulateQuadTree(false, root, a, &mesh));
    const auto uvs = meshUVs(mesh);
    const int collected = static_cast<int>(treeSamples(root).size());
    ASSERT_EQ(mesh.numVertices(), collected + 2);
    // The copies are the last vertices, at the fine side's extra parameters,
    // with the positions of the fine side's samples.
    EXPECT_EQ(uvs[static_cast<std::size_t>(collected)], onCoarseSide(0.25));
    EXPECT_EQ(uvs[static_cast<std::size_t>(collected + 1)], onCoarseSide(0.75));
    EXPECT_EQ(mesh.getVertices()[collected].toPoint(), zeLinear::PointFlt(sheetPoint(onFineSide(0.25))).toPoint());
    expectCoversBox(mesh, 0, 1, 0, 1);
    // Each coarse-side leaf has a finer neighbour inside and a copy on the
    // seam: a hexagon of 4 triangles.
    EXPECT_EQ(mesh.numTriangles(), 8 + 8 + 4 + 4);

    // Afterwards the copies are unlinked and released.
    EXPECT_EQ(a.liveSampleCount(), samplesBefore);
    SurfaceSample* const middle = a.findSample(onCoarseSide(0.5));
    EXPECT_EQ(along(from), middle);
    EXPECT_EQ(back(middle), from);
    EXPECT_EQ(along(middle), to);
    EXPECT_EQ(a.findSample(onCoarseSide(0.25)), nullptr);
  }
}

TEST(QuadTreeTriangulation, TrianglesWithTwoPoleVerticesAreDropped)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a);
  split(a, root);
  for (double u : {0.0, 0.5, 1.0}) a.findSample({u, 0})->setVPole();
  CompactMesh mesh;
  ASSERT_TRUE(triangulateQuadTree(true, root, a, &mesh));
  // The ring comes first: (0,0), (0.5,0), (1,0), (1,0.5), (1,1), (0.5,1), (0,1), (0,0.5), then the centre.
  const auto uvs = meshUVs(mesh);
  ASSERT_EQ(uvs.size(), 9u);
  EXPECT_EQ(uvs[1], Point2(0.5, 0));
  EXPECT_EQ(uvs[7], Point2(0, 0.5));
  EXPECT_EQ(uvs[8], Point2(0.5, 0.5));
  // Of the two bottom leaves' triangles, the ones along the pole row go.
  EXPECT_EQ(mesh.numTriangles(), 6);
  for (const MeshTri& t : meshTriangles(mesh)) {
    int onPole = 0;
    for (int k = 0; k < 3; ++k) onPole += uvs[static_cast<std::size_t>(t[k])].y == 0;
    EXPECT_LT(onPole, 2);
  }
}

TEST(QuadTreeTriangulation, FailureLeavesTheMeshAlone)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a);
  EXPECT_FALSE(triangulateQuadTree(false, root, a, nullptr));

  // A leaf whose every triangle lies on a pole: nothing is made.
  SurfaceQuadAllocator b;
  SurfaceQuad* degenerate = makeRoot(b);
  for (int i = 0; i < 4; ++i) degenerate->getSample(i)->setUPole();
  CompactMesh mesh(3);
  EXPECT_FALSE(triangulateQuadTree(true, degenerate, b, &mesh));
  EXPECT_EQ(mesh.numVertices(), 3);
  EXPECT_EQ(mesh.numTriangles(), 0);
}

TEST(QuadTreeTriangulation, StripsCoverTheTriangles)
{
  EXPECT_FALSE(zeTess::buildTriangleStrips(nullptr));
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a);
  split(a, root);
  split(a, root->getSubQuad(3));
  CompactMesh mesh;
  ASSERT_TRUE(triangulateQuadTree(false, root, a, &mesh));
  const auto triangles = meshTriangles(mesh);
  ASSERT_TRUE(zeTess::buildTriangleStrips(&mesh));
  EXPECT_TRUE(mesh.hasTriStrips());
  EXPECT_EQ(meshTriangles(mesh), triangles);  // kept
  CompactMesh fromStrips(mesh);
  fromStrips.resizeTriangles(0);
  fromStrips.fillTrianglesFromStrips();
  EXPECT_EQ(fromStrips.numTriangles(), mesh.numTriangles());
}

}  // namespace
