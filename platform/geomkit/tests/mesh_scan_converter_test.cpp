/*
 * Tests three pieces of mesh support. MeshScanConverter is run over triangles in the unit square,
 * and its callbacks are counted per cell and their weights checked against the cell centres.
 * GridMesh is checked for its row-by-row numbering, and PointMesh for named UV arrays that must
 * survive resizing, copying and swapping, and for the box around its UVs.
 */
#include "platform/geomkit/mesh_scan_converter.h"

#include "platform/geomkit/grid_mesh.h"
#include "platform/geomkit/point_mesh.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using zeLinear::Point2;

// How often each grid point was called back, with its weights.
std::map<std::pair<int, int>, int> scanned(const zeGeom::MeshScanConverter& scan, Point2 a, Point2 b, Point2 c,
                                           const std::function<void(int, int, double, double)>& check = {})
{
  std::map<std::pair<int, int>, int> calls;
  scan.scanTriangle(a, b, c, [&](int column, int row, double wa, double wb) {
    // Counting calls, where a set would merge them, lets a cell reported twice show up as 2.
    ++calls[{column, row}];
    // The default check is an empty function, which tests as false and must not be called.
    if (check) check(column, row, wa, wb);
  });
  return calls;
}

TEST(MeshScanConverter, EachCoveredCellCentreIsCalledBackOnceWithItsWeights)
{
  // The centres lie at 0.125, 0.375, 0.625 and 0.875 on each axis. In the lower left half, column
  // + row may be at most 3, which gives 4 + 3 + 2 + 1 = 10 cells, counting the four centres on the
  // diagonal. The sliver spans 0.3 to 0.32 in height and so misses the rows at 0.125 and 0.375.
  const zeGeom::MeshScanConverter scan(4, 4, 0.5);
  struct Case {
    const char* name;
    Point2 a, b, c;
    int covered;
  } cases[] = {{"lower left half, counter-clockwise", {0, 0}, {1, 0}, {0, 1}, 10},
               {"the same clockwise", {0, 0}, {0, 1}, {1, 0}, 10},
               {"the whole square's other half", {1, 0}, {1, 1}, {0, 1}, 10},
               {"a sliver between centres", {0.0, 0.3}, {1, 0.3}, {0.5, 0.32}, 0},
               {"no area", {0, 0}, {0.5, 0.5}, {1, 1}, 0},
               {"outside the square", {2, 2}, {3, 2}, {2, 3}, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Here wa weighs corner b and wb weighs corner c; corner a takes what is left of 1.
    const auto calls = scanned(scan, k.a, k.b, k.c, [&](int column, int row, double wa, double wb) {
      // The weights give back the cell centre.
      const double s = (1 - wa - wb) * k.a.x + wa * k.b.x + wb * k.c.x;
      const double t = (1 - wa - wb) * k.a.y + wa * k.b.y + wb * k.c.y;
      EXPECT_NEAR(s, (column + 0.5) / 4, 1e-12);
      EXPECT_NEAR(t, (row + 0.5) / 4, 1e-12);
    });
    EXPECT_EQ(int(calls.size()), k.covered);
    for (const auto& [at, n] : calls) EXPECT_EQ(n, 1);
  }
  // Two halves of the square share their diagonal's centres: together they
  // cover every cell.
  auto lower = scanned(scan, {0, 0}, {1, 0}, {0, 1});
  const auto upper = scanned(scan, {1, 0}, {1, 1}, {0, 1});
  // Inserting into a map skips keys already present, so the four diagonal cells count once: 10 +
  // 10 - 4 = 16.
  lower.insert(upper.begin(), upper.end());
  EXPECT_EQ(lower.size(), 16u);
}

TEST(GridMesh, VerticesRunRowAfterRow)
{
  const zeGeom::GridMesh grid(3, 2);
  EXPECT_EQ(grid.numVertices(), 6);
  // Three vertices to a row: 1 * 3 + 2 = 5.
  EXPECT_EQ(grid.vertexIndex(2, 1), 5);
  EXPECT_EQ(grid.vertexIndex(0, 1), 3);
  // A negative size gives an empty grid, not a negative count.
  EXPECT_EQ(zeGeom::GridMesh(-1, 4).numVertices(), 0);
}

TEST(PointMesh, NamedUVAttributesFollowTheVertexArray)
{
  zeGeom::PointMesh mesh(2);
  EXPECT_EQ(mesh.getUVAttribute("param"), nullptr);
  zeLinear::Point2Flt* uv = mesh.allocUVAttribute("param");
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(uv[1], zeLinear::Point2Flt(0, 0));
  uv[1] = {0.5f, 0.25f};
  // Asking again for an existing name returns the same values; it does not reset them to zero.
  EXPECT_EQ(mesh.allocUVAttribute("param")[1], zeLinear::Point2Flt(0.5f, 0.25f));  // kept
  // Growing keeps the first two values and zeroes the third. They are read through a new lookup,
  // not through the old uv pointer.
  mesh.resizeVertexArray(3);
  EXPECT_EQ(mesh.getUVAttribute("param")[1], zeLinear::Point2Flt(0.5f, 0.25f));
  EXPECT_EQ(mesh.getUVAttribute("param")[2], zeLinear::Point2Flt(0, 0));
  const zeGeom::PointMesh copy(mesh);
  EXPECT_EQ(copy.getUVAttribute("param")[1], zeLinear::Point2Flt(0.5f, 0.25f));
  zeGeom::PointMesh other;
  other.swap(mesh);
  EXPECT_EQ(mesh.getUVAttribute("param"), nullptr);
  EXPECT_NE(other.getUVAttribute("param"), nullptr);
  // Both sides have three vertices, so the difference is the named array.
  EXPECT_GT(other.numBytesUsed(), zeGeom::PointMesh(3).numBytesUsed());
}

TEST(PointMesh, TheUVRangeIsTheBoxOfTheUVs)
{
  zeGeom::PointMesh mesh(3);
  EXPECT_TRUE(mesh.getUVRange().isEmpty());
  zeLinear::Point2Flt* uv = mesh.allocUVs();
  uv[0] = {1, 2};
  uv[1] = {-1, 3};
  uv[2] = {0.5f, 5};
  // Each axis takes its own extremes: the minimum (-1, 2) joins x from the second UV and y from
  // the first, and is itself none of the three.
  const zeLinear::Range2d r = mesh.getUVRange();
  EXPECT_EQ(r.getMin().x, -1);
  EXPECT_EQ(r.getMin().y, 2);
  EXPECT_EQ(r.getMax().x, 1);
  EXPECT_EQ(r.getMax().y, 5);
}

}  // namespace
