#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_strips.h"
#include "testing/compact_mesh_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using geomkit_test::makeCube;
using geomkit_test::makeGrid;
using geomkit_test::makeMesh;
using geomkit_test::triangleSet;
using zeGeom::CompactMesh;

TEST(MeshAdjTris, PairsOnlyConsistentTwoTriangleEdges)
{
  const CompactMesh cube = makeCube();
  const zeGeom::MeshAdjTris adj = zeGeom::meshAdjTris(cube);
  ASSERT_EQ(adj.numTriangles(), 12);
  for (int t = 0; t < 12; ++t)
    for (int e = 0; e < 3; ++e) {
      const int other = adj.neighbour(t, e);
      ASSERT_GE(other, 0) << "a closed cube has no border";
      EXPECT_TRUE(adj.neighbour(other, 0) == t || adj.neighbour(other, 1) == t || adj.neighbour(other, 2) == t);
    }
  EXPECT_GE(adj.numBytesUsed(), 36 * sizeof(int));

  // Triangle 1 is wound against triangle 0; triangles 2, 3 and 4 share one edge.
  const CompactMesh odd = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 1}},
                                   {{0, 1, 2}, {1, 2, 3}, {2, 4, 6}, {4, 2, 5}, {6, 2, 4}, {3, 3, 1}});
  const zeGeom::MeshAdjTris oddAdj = zeGeom::meshAdjTris(odd);
  for (int t = 0; t < odd.numTriangles(); ++t)
    for (int e = 0; e < 3; ++e) EXPECT_EQ(oddAdj.neighbour(t, e), -1) << t << " " << e;
}

TEST(MeshAdjVertices, ListsEdgeNeighboursOnce)
{
  CompactMesh mesh = makeGrid(1);  // triangles (0 1 3) and (0 3 2)
  mesh.resizeLines(2);
  mesh.getLines()[0] = {1, 2};
  mesh.getLines()[1] = {2, 9};  // names no vertex: ignored
  const zeGeom::MeshAdjVertices adj = zeGeom::meshAdjVertices(mesh);
  ASSERT_EQ(adj.numVertices(), 4);
  const std::vector<std::vector<int>> expected = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
  for (int v = 0; v < 4; ++v) {
    const auto n = adj.neighbours(v);
    EXPECT_EQ(std::vector<int>(n.begin(), n.end()), expected[static_cast<std::size_t>(v)]) << v;
  }
  EXPECT_GE(adj.numBytesUsed(), 12 * sizeof(int));
}

// Every triangle of the strips, wound as they read.
CompactMesh stripTriangles(const CompactMesh& mesh)
{
  CompactMesh out;
  out.getTriStrips() = mesh.getTriStrips();
  out.fillTrianglesFromStrips();
  return out;
}

TEST(MeshTriStrip, StripsCoverEveryTriangleOnce)
{
  struct Case {
    const char* name;
    CompactMesh mesh;
    int maxTriangles;
  };
  CompactMesh mixed = makeGrid(3);
  mixed.getTriangle(4) = {mixed.getTriangle(4)[0], mixed.getTriangle(4)[2], mixed.getTriangle(4)[1]};
  const Case cases[] = {
      {"cube", makeCube(), 128},
      {"grid", makeGrid(8), 128},
      {"short strips", makeGrid(8), 3},
      {"single triangles", makeGrid(2), 1},
      {"one triangle flipped", mixed, 128},
      {"no triangles", CompactMesh(3), 128},
  };
  for (const Case& c : cases) {
    CompactMesh mesh = c.mesh;
    const zeGeom::MeshAdjTris adj = zeGeom::meshAdjTris(mesh);
    ASSERT_TRUE(zeGeom::MeshTriStrip(mesh, adj).computeStrips(c.maxTriangles, false)) << c.name;
    EXPECT_EQ(mesh.numTriangles(), c.mesh.numTriangles()) << c.name << ": the triangles are kept";
    EXPECT_EQ(triangleSet(stripTriangles(mesh)), triangleSet(c.mesh)) << c.name;
    const zeGeom::MeshSequence& strips = mesh.getTriStrips();
    EXPECT_EQ(strips.numWholeSequences(), strips.numSequences()) << c.name;
    for (int length : strips.lengths) {
      EXPECT_GE(length, 3) << c.name;
      EXPECT_LE(length - 2, c.maxTriangles) << c.name;
    }
  }

  // Strips actually join triangles: a grid is far fewer strips than triangles.
  CompactMesh grid = makeGrid(8);
  zeGeom::MeshTriStrip(grid, zeGeom::meshAdjTris(grid)).computeStrips(128, false);
  EXPECT_LE(grid.getTriStrips().numSequences(), 16);
}

TEST(MeshTriStrip, DroppedTrianglesComeBackFromTheStrips)
{
  CompactMesh mesh = makeCube();
  const auto before = triangleSet(mesh);
  const zeGeom::MeshAdjTris adj = zeGeom::meshAdjTris(mesh);
  ASSERT_TRUE(zeGeom::MeshTriStrip(mesh, adj).computeStrips(128, true));
  EXPECT_EQ(mesh.numTriangles(), 0);
  mesh.fillTrianglesFromStrips();
  EXPECT_EQ(triangleSet(mesh), before);
}

TEST(MeshTriStrip, RefusesAnAdjacencyOfAnotherMesh)
{
  CompactMesh mesh = makeCube();
  const zeGeom::MeshAdjTris adj = zeGeom::meshAdjTris(makeGrid(1));
  EXPECT_FALSE(zeGeom::MeshTriStrip(mesh, adj).computeStrips(128, false));
  EXPECT_FALSE(mesh.hasTriStrips());
}

}  // namespace
