/*
 * Checks sampling of a face, a surface and a triangle mesh into the vertices of a target mesh. The
 * face and surface cases take their parameters from a named UV attribute, while the grid case
 * takes them from the cell centres. On planes placed so that x = u and y = v, a sampled position
 * can be compared directly with its parameters. The two flags before the mask ask for normals and
 * for flipping them. A mask changes more than the report: for a face it also decides which
 * vertices are evaluated, for a surface it does not.
 */
#include "tessellator/point_sampling.h"

#include "nurbs/core/brep_records.h"
#include "testing/brep_fixtures.h"
#include "nurbs/wrappers/compact_surface.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using zeLinear::Point2Flt;

class PointSampling : public nurbs_test::KernelTest {};

// A parameter point and whether the mask is expected to mark it.
struct UVCase {
  Point2Flt uv;
  bool inside;
};

// A point mesh whose "param" attribute holds the cases' (u, v).
zeGeom::PointMesh meshOf(const std::vector<UVCase>& cases)
{
  zeGeom::PointMesh mesh(int(cases.size()));
  Point2Flt* uv = mesh.allocUVAttribute("param");
  for (std::size_t i = 0; i < cases.size(); ++i) uv[i] = cases[i].uv;
  return mesh;
}

// The face [0, 4]^2 of the plane z = 0 with the hole [1, 2]^2.
const std::vector<UVCase> holeCases = {{{3, 3}, true},      {{0.5f, 0.5f}, true}, {{1.5f, 1.5f}, false},
                                       {{1.25f, 1.75f}, false}, {{3.5f, 0.25f}, true}, {{2.5f, 1.5f}, true}};

TEST_F(PointSampling, AFaceMaskLeavesTheHoleAtTheOriginUncounted)
{
  nu_face* face = nurbs_test::faceWithHole();
  zeGeom::PointMesh mesh = meshOf(holeCases);
  zeGeom::BitVector mask;
  // Starts with an empty mask, which the call must size to one bit per vertex. Four of the six
  // cases lie outside the hole, so the count is 4.
  const int count = zeTess::sampleFace(face, mesh, "param", true, false, &mask);
  ASSERT_EQ(mask.size(), holeCases.size());
  int inside = 0;
  for (std::size_t i = 0; i < holeCases.size(); ++i) {
    SCOPED_TRACE(i);
    const UVCase& c = holeCases[i];
    const zeLinear::PointFlt& p = mesh.getVertices()[i];
    const zeGeom::NormalFlt& n = mesh.getNormals()[i];
    EXPECT_EQ(mask.testBit(i), c.inside);
    if (c.inside) {
      ++inside;
      EXPECT_NEAR(p.x, c.uv.x, 1e-6);
      EXPECT_NEAR(p.y, c.uv.y, 1e-6);
      EXPECT_NEAR(p.z, 0, 1e-6);
      EXPECT_NEAR(n.z, 1, 1e-6);
    } else {
      // Compared exactly, since these vertices are not evaluated. Their normal points against the
      // face's own (0, 0, 1), so a hole vertex that was evaluated by mistake would fail here too.
      EXPECT_EQ(p, zeLinear::PointFlt(0, 0, 0));
      EXPECT_EQ(n, zeGeom::NormalFlt(0, 0, -1));
    }
  }
  EXPECT_EQ(count, inside);
  nurbs_test::dropObject(face);
}

TEST_F(PointSampling, WithoutAMaskEveryVertexOfTheFaceIsEvaluated)
{
  nu_face* face = nurbs_test::faceWithHole();
  zeGeom::PointMesh mesh = meshOf(holeCases);
  // With no mask to record the hole, its two vertices are evaluated on the underlying plane and
  // counted, giving 6.
  EXPECT_EQ(zeTess::sampleFace(face, mesh, "param", true, true, nullptr), int(holeCases.size()));
  for (std::size_t i = 0; i < holeCases.size(); ++i) {
    EXPECT_NEAR(mesh.getVertices()[i].x, holeCases[i].uv.x, 1e-6) << i;
    EXPECT_NEAR(mesh.getNormals()[i].z, -1, 1e-6) << "flipped: " << i;
  }
  // Nothing to read: nothing done.
  zeGeom::PointMesh bare(2);
  // The mesh has no "param" attribute, so the call returns 0 before it creates the normals that
  // were asked for.
  EXPECT_EQ(zeTess::sampleFace(face, bare, "param", true, false, nullptr), 0);
  EXPECT_FALSE(bare.hasNormals());
  EXPECT_EQ(zeTess::sampleFace(nullptr, mesh, "param", true, false, nullptr), 0);
  nurbs_test::dropObject(face);
}

TEST_F(PointSampling, ASurfaceMaskMarksTheParameterRectangleButEveryVertexIsEvaluated)
{
  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 2, 0, 1);
  // The surface's rectangle is [0, 2] x [0, 1]. Its corner (2, 1) counts as inside, so the bounds
  // are inclusive.
  const std::vector<UVCase> cases = {{{1, 0.5f}, true}, {{2, 1}, true}, {{2.5f, 0.5f}, false}, {{1, -0.25f}, false}};
  // Both overloads must give the same mask and the same positions.
  for (bool kernel : {false, true}) {
    SCOPED_TRACE(kernel ? "kernel surface" : "compact surface");
    zeGeom::PointMesh mesh = meshOf(cases);
    // Starts at the wrong size on purpose: the call has to resize it to the four vertices.
    zeGeom::BitVector mask(1);
    if (kernel)
      zeTess::sampleSurface(srf, mesh, "param", false, false, &mask);
    else
      zeTess::sampleSurface(zeNU::nuCompactSurface(srf), mesh, "param", false, false, &mask);
    ASSERT_EQ(mask.size(), cases.size());
    EXPECT_FALSE(mesh.hasNormals());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(mask.testBit(i), cases[i].inside) << i;
      EXPECT_NEAR(mesh.getVertices()[i].x, cases[i].uv.x, 1e-6) << i;  // the plane reaches on
      EXPECT_NEAR(mesh.getVertices()[i].y, cases[i].uv.y, 1e-6) << i;
    }
  }
  zeGeom::PointMesh untouched = meshOf(cases);
  // The cast gives the null the pointer type of the kernel overload. Normals are requested, yet
  // none may be created.
  zeTess::sampleSurface(static_cast<const nu_surface*>(nullptr), untouched, "param", true, false, nullptr);
  EXPECT_FALSE(untouched.hasNormals());
  nurbs_test::dropObject(srf);
}

// A source of two overlapping triangles in UV, the small one first, each
// vertex at (u, v, height of its triangle), plus a triangle of no UV area.
zeGeom::CompactMesh overlappingTriangles()
{
  zeGeom::CompactMesh m(9);
  const float uv[9][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 1}, {0.5f, 0.5f}};
  // The height tells which triangle a sample came from: 2 for the small one, 1 for the large one,
  // 5 for the one without area.
  const float z[9] = {2, 2, 2, 1, 1, 1, 5, 5, 5};
  zeLinear::Point2Flt* uvs = m.allocUVs();
  zeGeom::NormalFlt* normals = m.allocNormals();
  for (int i = 0; i < 9; ++i) {
    uvs[i] = {uv[i][0], uv[i][1]};
    m.getVertices()[i] = zeLinear::PointFlt(uv[i][0], uv[i][1], z[i]);
    // The small triangle's normal opposes the large one's, so a normal taken from the wrong
    // triangle shows even after flipping.
    normals[i] = zeGeom::NormalFlt(0, 0, z[i] == 2 ? -1.0f : 1.0f);
  }
  m.resizeTriangles(3);
  m.getTriangle(0) = {0, 1, 2};
  m.getTriangle(1) = {3, 4, 5};
  m.getTriangle(2) = {6, 7, 8};
  return m;
}

TEST_F(PointSampling, OnAGridTheLargerOfTwoOverlappingTrianglesWins)
{
  const zeGeom::CompactMesh source = overlappingTriangles();
  zeGeom::GridMesh grid(4, 4);
  // A recognisable value, so that vertices outside the triangles can be seen to keep their old
  // position.
  for (int v = 0; v < grid.numVertices(); ++v) grid.getVertices()[v] = zeLinear::PointFlt(9, 9, 9);
  zeGeom::BitVector mask;
  const int count = zeTess::sampleMesh(&source, grid, "unused", true, true, &mask);
  ASSERT_EQ(mask.size(), 16u);
  int covered = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
      const int g = grid.vertexIndex(c, r);
      const zeLinear::PointFlt& p = grid.getVertices()[g];
      // The centre of column c, row r is ((c + 0.5) / 4, (r + 0.5) / 4), so s + t = (c + r + 1) /
      // 4. Cells with c + r = 3 lie exactly on the long side and count as covered, which makes 4 +
      // 3 + 2 + 1 = 10 cells.
      const bool inLarge = c + r <= 3;  // cell centres with s + t <= 1
      EXPECT_EQ(mask.testBit(std::size_t(g)), inLarge);
      if (!inLarge) {
        EXPECT_EQ(p, zeLinear::PointFlt(9, 9, 9));  // kept
        continue;
      }
      ++covered;
      EXPECT_NEAR(p.x, (c + 0.5) / 4, 1e-6);
      EXPECT_NEAR(p.y, (r + 0.5) / 4, 1e-6);
      // The small triangle comes first in the source and covers the cells with c + r <= 1, so
      // taking the first hit would give 2 there.
      EXPECT_NEAR(p.z, 1, 1e-6);  // the large triangle's, also where the small one lies
      EXPECT_NEAR(grid.getNormals()[g].z, -1, 1e-6);  // flipped
    }
  EXPECT_EQ(count, covered);
  // Without UVs nothing happens.
  zeGeom::CompactMesh bare(3);
  EXPECT_EQ(zeTess::sampleMesh(&bare, grid, "unused", false, false, nullptr), 0);
  EXPECT_EQ(zeTess::sampleMesh(nullptr, grid, "unused", false, false, nullptr), 0);
}

}  // namespace
