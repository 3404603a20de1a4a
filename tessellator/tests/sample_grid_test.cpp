/*
 * Checks the triangulation of a regular grid of surface samples, directly and through a quad tree
 * built over the same samples. makeGrid() gives each sample its grid indices as parameters, so
 * expected triangles, boxes and counts can be written as small integers. The direct route is
 * tested for triangle order, refused input and pole rows. The last test runs both routes on one
 * grid and expects the same triangles, which ties the grid code to the quad tree code.
 */
#include "tessellator/fixed_surface_sampling.h"

#include "tessellator/quad_tree_triangulation.h"

#include "quad_tree_fixtures.h"

#include "platform/geomkit/compact_mesh.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace tessTest;
using zeGeom::CompactMesh;
using zeGeom::MeshTri;

// The quad tree points at the elements of samples, so a Grid must outlive a tree built on it and
// samples must not be resized meanwhile.
struct Grid {
  std::vector<double> u, v;
  std::vector<SurfaceSample> samples;
};

// nu x nv samples on the curved sheet, parameters 0, 1, 2, ... in both directions.
Grid makeGrid(int nu, int nv)
{
  Grid g;
  for (int i = 0; i < nu; ++i) g.u.push_back(i);
  for (int j = 0; j < nv; ++j) g.v.push_back(j);
  g.samples.resize(static_cast<std::size_t>(nu * nv));
  // Rows of constant v follow each other, u running fastest: with nu = 3 the sample at (1, 1) has
  // index 1 * 3 + 1 = 4.
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      SurfaceSample& s = g.samples[static_cast<std::size_t>(j * nu + i)];
      s.setUV({g.u[static_cast<std::size_t>(i)], g.v[static_cast<std::size_t>(j)]});
      s.setPosition(sheetPoint(s.getUV()));
      s.setNormal(zeLinear::Normal::z);
      s.setInitialized();
    }
  return g;
}

TEST(SampleGrid, TwoTrianglesPerCellRowByRow)
{
  Grid g = makeGrid(3, 2);
  CompactMesh mesh;
  ASSERT_TRUE(zeTess::triangulateSampleGrid(false, g.samples, g.u, g.v, false, &mesh));
  ASSERT_EQ(mesh.numVertices(), 6);
  EXPECT_EQ(mesh.getUVs()[4].toPoint2(), Point2(1, 1));
  // Each cell is cut along the diagonal from its low corner to its high one, both triangles
  // counter-clockwise: the first cell has corners 0, 1, 4, 3 and the diagonal 0-4.
  EXPECT_EQ(std::vector<MeshTri>(mesh.getTriangles(), mesh.getTriangles() + mesh.numTriangles()),
            (std::vector<MeshTri>{{0, 1, 4}, {4, 3, 0}, {1, 2, 5}, {5, 4, 1}}));
  EXPECT_FALSE(mesh.hasTriStrips());

  Grid big = makeGrid(7, 5);
  CompactMesh stripped;
  ASSERT_TRUE(zeTess::triangulateSampleGrid(false, big.samples, big.u, big.v, true, &stripped));
  expectCoversBox(stripped, 0, 6, 0, 4);
  EXPECT_TRUE(stripped.hasTriStrips());
}

TEST(SampleGrid, RefusesBadMeshesAndGrids)
{
  Grid g = makeGrid(3, 3);
  CompactMesh used(1);
  EXPECT_FALSE(zeTess::triangulateSampleGrid(false, g.samples, g.u, g.v, false, nullptr));
  EXPECT_FALSE(zeTess::triangulateSampleGrid(false, g.samples, g.u, g.v, false, &used));
  CompactMesh mesh;
  // Two u values and three v values now stand against nine samples, and the mismatch is refused
  // before the mesh gets a vertex.
  g.u.pop_back();
  EXPECT_FALSE(zeTess::triangulateSampleGrid(false, g.samples, g.u, g.v, false, &mesh));
  EXPECT_EQ(mesh.numVertices(), 0);

  // Every triangle on a pole: the vertices stay, the answer is false.
  Grid pole = makeGrid(2, 2);
  for (auto& s : pole.samples) s.setUPole();
  EXPECT_FALSE(zeTess::triangulateSampleGrid(true, pole.samples, pole.u, pole.v, false, &mesh));
  EXPECT_EQ(mesh.numVertices(), 4);
  EXPECT_EQ(mesh.numTriangles(), 0);
}

TEST(SampleGrid, PoleRowsLoseTheirDegenerateTriangles)
{
  for (auto [nu, nv] : {std::pair{5, 4}, std::pair{9, 3}, std::pair{2, 6}}) {
    Grid g = makeGrid(nu, nv);
    for (int i = 0; i < nu; ++i) {
      g.samples[static_cast<std::size_t>(i)].setVPole();
      g.samples[static_cast<std::size_t>((nv - 1) * nu + i)].setVPole();
    }
    CompactMesh mesh;
    ASSERT_TRUE(zeTess::triangulateSampleGrid(true, g.samples, g.u, g.v, false, &mesh));
    // A cell beside a pole row has two vertices of one triangle on the pole and one of the other,
    // so it loses one triangle. For 5 x 4 samples that is 24 - 8 = 16. With nv = 2 nothing would
    // be left and the call would fail.
    EXPECT_EQ(mesh.numTriangles(), 2 * (nu - 1) * (nv - 1) - 2 * (nu - 1)) << nu << "x" << nv;
    // Without pole handling nothing goes.
    CompactMesh all;
    ASSERT_TRUE(zeTess::triangulateSampleGrid(false, g.samples, g.u, g.v, false, &all));
    EXPECT_EQ(all.numTriangles(), 2 * (nu - 1) * (nv - 1));
  }
}

// The index box (i0, i1, j0, j1) of a quad in a grid of unit parameters.
std::tuple<int, int, int, int> indexBox(const SurfaceQuad* q)
{
  // The casts give indices only because makeGrid() uses the indices as parameters. Samples 0 and 1
  // differ in u, samples 0 and 2 in v.
  return {static_cast<int>(q->getSample(0)->getU()), static_cast<int>(q->getSample(1)->getU()),
          static_cast<int>(q->getSample(0)->getV()), static_cast<int>(q->getSample(2)->getV())};
}

TEST(SampleGrid, QuadTreeHalvesIndexRanges)
{
  SurfaceQuadAllocator a;
  Grid g33 = makeGrid(3, 3);
  SurfaceQuad* root = zeTess::buildGridQuadTree(g33.samples, 3, 3, a);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->isSplitU() && root->isSplitV());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(root->getSubQuad(i)->isLeafQuad());
  EXPECT_EQ(root->getSubQuad(3)->getSample(3), &g33.samples[8]);

  Grid g42 = makeGrid(4, 2);
  root = zeTess::buildGridQuadTree(g42.samples, 4, 2, a);
  ASSERT_TRUE(root->isSplitU() && !root->isSplitV());
  ASSERT_EQ(root->getSubQuad(2), nullptr);
  // Columns 0 to 3 halve at index 1, rounded down, so the left part is a single cell and the right
  // part, 1 to 3, is split once more at 2.
  EXPECT_EQ(indexBox(root->getSubQuad(0)), std::make_tuple(0, 1, 0, 1));
  EXPECT_TRUE(root->getSubQuad(0)->isLeafQuad());
  SurfaceQuad* second = root->getSubQuad(1);
  EXPECT_EQ(indexBox(second), std::make_tuple(1, 3, 0, 1));
  EXPECT_EQ(indexBox(second->getSubQuad(0)), std::make_tuple(1, 2, 0, 1));
  EXPECT_EQ(indexBox(second->getSubQuad(1)), std::make_tuple(2, 3, 0, 1));
  EXPECT_EQ(second->getSubQuad(1)->getLevel(), 2);

  Grid g1 = makeGrid(1, 3);
  EXPECT_EQ(zeTess::buildGridQuadTree(g1.samples, 1, 3, a), nullptr);
  // g42 holds 8 samples, not the 12 that 4 x 3 asks for.
  EXPECT_EQ(zeTess::buildGridQuadTree(g42.samples, 4, 3, a), nullptr);
}

TEST(SampleGrid, QuadTreeLeavesAreTheCellsAndTriangulateLikeTheGrid)
{
  for (auto [nu, nv] : {std::pair{2, 2}, std::pair{5, 7}, std::pair{17, 3}, std::pair{2, 9}}) {
    Grid g = makeGrid(nu, nv);
    SurfaceQuadAllocator a;
    SurfaceQuad* root = zeTess::buildGridQuadTree(g.samples, nu, nv, a);
    std::set<std::tuple<int, int, int, int>> cells;
    for (SurfaceQuad* leaf : treeLeaves(root)) {
      const auto box = indexBox(leaf);
      EXPECT_EQ(std::get<1>(box) - std::get<0>(box), 1);
      EXPECT_EQ(std::get<3>(box) - std::get<2>(box), 1);
      cells.insert(box);
    }
    EXPECT_EQ(cells.size(), static_cast<std::size_t>((nu - 1) * (nv - 1))) << nu << "x" << nv;

    // The tree's triangulation has the grid's triangles (by parameter values).
    CompactMesh fromTree, fromGrid;
    ASSERT_TRUE(zeTess::triangulateQuadTree(false, root, a, &fromTree));
    ASSERT_TRUE(zeTess::triangulateSampleGrid(false, g.samples, g.u, g.v, false, &fromGrid));
    // Triangles are compared by parameters because the two meshes may number their vertices
    // differently. The corners are not sorted, so both routes must also start each triangle at the
    // same corner.
    auto triangleUVs = [](const CompactMesh& m) {
      std::set<std::vector<float>> out;
      for (int t = 0; t < m.numTriangles(); ++t) {
        std::vector<float> key;
        for (int k = 0; k < 3; ++k) {
          const auto uv = m.getUVs()[m.getTriangle(t)[k]];
          key.insert(key.end(), {uv.x, uv.y});
        }
        out.insert(key);
      }
      return out;
    };
    EXPECT_EQ(triangleUVs(fromTree), triangleUVs(fromGrid)) << nu << "x" << nv;
  }
}

}  // namespace
