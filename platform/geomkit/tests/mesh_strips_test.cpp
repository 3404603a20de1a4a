/*
 * Tests the path from triangles to strips. meshAdjTris finds the triangle across each edge, and
 * MeshTriStrip uses that table to write strips into the mesh it was given. The adjacency is
 * compared with a slow, direct reading of its definition, and the strips are expanded again and
 * compared with the original triangles. The table has to be built from the same mesh before the
 * strips are computed. Vertex neighbours, which also take in line segments, are checked on their
 * own.
 */
#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_strips.h"
#include "testing/compact_mesh_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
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
      // Neighbours must be mutual: the triangle found across an edge has to name t across one of
      // its own three edges.
      const int other = adj.neighbour(t, e);
      ASSERT_GE(other, 0) << "a closed cube has no border";
      EXPECT_TRUE(adj.neighbour(other, 0) == t || adj.neighbour(other, 1) == t || adj.neighbour(other, 2) == t);
    }
  // Twelve triangles with three edges each need at least 36 entries.
  EXPECT_GE(adj.numBytesUsed(), 36 * sizeof(int));

  // Triangle 1 is wound against triangle 0; triangles 2, 3 and 4 share one edge.
  const CompactMesh odd = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 1}},
                                   {{0, 1, 2}, {1, 2, 3}, {2, 4, 6}, {4, 2, 5}, {6, 2, 4}, {3, 3, 1}});
  // Edge 1-2 runs from 1 to 2 in both of the first two triangles, so they do not pair. Edge 2-4
  // has three half-edges, and the last triangle repeats vertex 3. Every slot therefore stays at
  // -1.
  const zeGeom::MeshAdjTris oddAdj = zeGeom::meshAdjTris(odd);
  for (int t = 0; t < odd.numTriangles(); ++t)
    for (int e = 0; e < 3; ++e) EXPECT_EQ(oddAdj.neighbour(t, e), -1) << t << " " << e;
}

// Neighbours as the definition reads: an edge's half-edges gathered by
// vertex pair, paired when there are exactly two running opposite ways.
std::vector<int> neighboursByDefinition(const CompactMesh& mesh)
{
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> halves;  // pair: (slot, from)
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = mesh.getTriangle(t);
    // A triangle with a repeated index adds no half-edges, so its three slots keep their -1 and it
    // cannot crowd the edges of others.
    if (tri.isDegenerate()) continue;
    for (int e = 0; e < 3; ++e) {
      const int a = tri[e], b = tri[(e + 1) % 3];
      // The sorted key brings both directions of an edge together, while the stored start vertex
      // still tells them apart.
      halves[{std::min(a, b), std::max(a, b)}].push_back({3 * t + e, a});
    }
  }
  std::vector<int> across(3 * static_cast<std::size_t>(mesh.numTriangles()), -1);
  for (const auto& [pair, h] : halves)
    if (h.size() == 2 && h[0].second != h[1].second) {
      // Dividing a slot by 3 gives back its triangle. If slots 5 and 6 share an edge, triangle 1
      // gets neighbour 2 across its edge 2, and triangle 2 gets neighbour 1 across its edge 0.
      across[static_cast<std::size_t>(h[0].first)] = h[1].first / 3;
      across[static_cast<std::size_t>(h[1].first)] = h[0].first / 3;
    }
  return across;
}

// Triangles over `vertices` vertices, with indices drawn from [lo, hi):
// few vertices give edges shared by three or more triangles and either
// winding, repeated indices give degenerate triangles.
CompactMesh randomTriangles(int vertices, int triangles, int lo, int hi, unsigned seed)
{
  std::mt19937 random(seed);
  // The distribution includes its upper bound, so 1 is taken off to keep hi itself out.
  std::uniform_int_distribution<int> index(lo, hi - 1);
  CompactMesh mesh(vertices);
  mesh.resizeTriangles(triangles);
  // Values in braces are evaluated from left to right, so the three draws always fill the corners
  // in the same order.
  for (int t = 0; t < triangles; ++t) mesh.getTriangle(t) = {index(random), index(random), index(random)};
  return mesh;
}

TEST(MeshAdjTris, AgreesWithTheDefinitionOnAnyTriangles)
{
  CompactMesh grid = makeGrid(30);
  for (int t = 0; t < grid.numTriangles(); t += 7)  // some wound the other way
    grid.getTriangle(t) = {grid.getTriangle(t)[0], grid.getTriangle(t)[2], grid.getTriangle(t)[1]};
  CompactMesh tail = makeGrid(4);  // edges whose lower index is one past the vertex array
  const int n = tail.numVertices();
  // Only n - 1 names a real vertex. The two triangles run all three shared edges in opposite
  // directions, so each is the other's neighbour three times, even along the edge from n to n + 5
  // that lies wholly past the array.
  tail.getTriangle(0) = {n - 1, n, n + 5};
  tail.getTriangle(1) = {n, n - 1, n + 5};
  const struct {
    const char* name;
    CompactMesh mesh;
  } cases[] = {
      {"cube", makeCube()},
      {"grid, some triangles flipped", grid},
      {"crowded: edges of many triangles", randomTriangles(12, 400, 0, 12, 1)},
      {"sparse", randomTriangles(3000, 2000, 0, 3000, 2)},
      {"indices off both ends", randomTriangles(20, 500, -5, 30, 3)},
      {"indices past the end", randomTriangles(20, 500, 10, 40, 4)},
      {"just past the end", tail},
      {"no triangles", CompactMesh(5)},
  };
  for (const auto& c : cases) {
    const zeGeom::MeshAdjTris adj = zeGeom::meshAdjTris(c.mesh);
    ASSERT_EQ(adj.numTriangles(), c.mesh.numTriangles()) << c.name;
    std::vector<int> got;
    // Read in the order 3 * t + e, which is the slot order of the reference list.
    for (int t = 0; t < adj.numTriangles(); ++t)
      for (int e = 0; e < 3; ++e) got.push_back(adj.neighbour(t, e));
    EXPECT_EQ(got, neighboursByDefinition(c.mesh)) << c.name;
  }
}

TEST(MeshAdjVertices, ListsEdgeNeighboursOnce)
{
  CompactMesh mesh = makeGrid(1);  // triangles (0 1 3) and (0 3 2)
  mesh.resizeLines(2);
  // The triangles have the diagonal 0-3 but no edge 1-2. This line adds it, so each vertex ends up
  // next to the other three. Edge 0-3 belongs to both triangles and must still be listed once.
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
  // The result has no vertices; it serves only to compare indices.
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
  // Swapping two corners turns this triangle against its neighbours, so the shared edges no longer
  // pair and strips have to break there.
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
    // computeStrips writes into the mesh, so each case works on a copy and the original stays for
    // comparison.
    CompactMesh mesh = c.mesh;
    const zeGeom::MeshAdjTris adj = zeGeom::meshAdjTris(mesh);
    ASSERT_TRUE(zeGeom::MeshTriStrip(mesh, adj).computeStrips(c.maxTriangles, false)) << c.name;
    EXPECT_EQ(mesh.numTriangles(), c.mesh.numTriangles()) << c.name << ": the triangles are kept";
    EXPECT_EQ(triangleSet(stripTriangles(mesh)), triangleSet(c.mesh)) << c.name;
    const zeGeom::MeshSequence& strips = mesh.getTriStrips();
    EXPECT_EQ(strips.numWholeSequences(), strips.numSequences()) << c.name;
    for (int length : strips.lengths) {
      EXPECT_GE(length, 3) << c.name;
      // A strip of n indices holds n - 2 triangles, so a limit of 1 allows only strips of length
      // 3.
      EXPECT_LE(length - 2, c.maxTriangles) << c.name;
    }
  }

  // Strips actually join triangles: a grid is far fewer strips than triangles.
  CompactMesh grid = makeGrid(8);
  // The temporary adjacency lives until the end of this statement, which is long enough for
  // computeStrips to use it.
  zeGeom::MeshTriStrip(grid, zeGeom::meshAdjTris(grid)).computeStrips(128, false);
  EXPECT_LE(grid.getTriStrips().numSequences(), 16);
}

TEST(MeshTriStrip, DroppedTrianglesComeBackFromTheStrips)
{
  CompactMesh mesh = makeCube();
  // Taken before the strips are computed, because passing true empties the triangle array.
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
  // This table covers 2 triangles and the cube has 12. The call must fail and leave the cube
  // without strips.
  const zeGeom::MeshAdjTris adj = zeGeom::meshAdjTris(makeGrid(1));
  EXPECT_FALSE(zeGeom::MeshTriStrip(mesh, adj).computeStrips(128, false));
  EXPECT_FALSE(mesh.hasTriStrips());
}

}  // namespace
