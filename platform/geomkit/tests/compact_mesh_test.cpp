/*
 * Checks how a mesh stores its vertex data, optional per-vertex arrays and index lists, and how
 * its bounding box follows from the vertices. The mesh tests cover allocation, copying, swapping,
 * byte counts, resizing and the conversion of strips and fans to triangles. Whether an optional
 * array is present is a state of its own, apart from its contents, and several tests depend on
 * that. The box tests treat an invalid box as one that adds nothing.
 */
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/compact_mesh.h"
#include "testing/compact_mesh_fixtures.h"

#include <gtest/gtest.h>

namespace {

using geomkit_test::makeCube;
using geomkit_test::makeMesh;
using zeGeom::CompactMesh;
using zeGeom::MeshTri;

TEST(CompactMesh, OptionalArraysExistOnlyOnceAllocated)
{
  CompactMesh mesh(3);
  EXPECT_FALSE(mesh.hasNormals() || mesh.hasUVs() || mesh.hasSTs() || mesh.hasColours());
  EXPECT_EQ(mesh.getNormals(), nullptr);
  EXPECT_EQ(mesh.getUVs(), nullptr);

  // Each alloc call returns the array itself, sized by the vertex count, so indices 0 to 2 may be
  // written at once.
  mesh.allocNormals()[1] = {0, 0, 1};
  mesh.allocUVs()[2] = {0.5f, 0.25f};
  mesh.allocSTs();
  mesh.allocColours()[0] = {1, 0, 0, 1};
  EXPECT_TRUE(mesh.hasNormals() && mesh.hasUVs() && mesh.hasSTs() && mesh.hasColours());
  // Entry 1 was written above, entry 0 was not, so entry 0 shows the initial fill.
  EXPECT_EQ(mesh.getNormals()[0], zeGeom::NormalFlt()) << "a new array is zero-filled";
  EXPECT_EQ(mesh.getColours()[0], (zeGeom::Rgba{1, 0, 0, 1}));

  // Asking again keeps what is there.
  EXPECT_EQ(mesh.allocNormals()[1], zeGeom::NormalFlt(0, 0, 1));
  EXPECT_EQ(mesh.allocUVs()[2], zeLinear::Point2Flt(0.5f, 0.25f));

  mesh.deleteUVs();
  EXPECT_FALSE(mesh.hasUVs());
  EXPECT_EQ(mesh.getUVs(), nullptr);
  EXPECT_TRUE(mesh.hasNormals() && mesh.hasSTs());
  // Entry 2 held (0.5, 0.25) before the delete; finding zero here shows that the old values do not
  // return.
  EXPECT_EQ(mesh.allocUVs()[2], zeLinear::Point2Flt()) << "a deleted array comes back empty";

  CompactMesh empty;
  // With no vertices the array has no entries, so presence cannot be judged by its size.
  empty.allocNormals();
  EXPECT_TRUE(empty.hasNormals()) << "presence does not depend on the vertex count";
}

TEST(CompactMesh, AssignmentCopiesEveryArray)
{
  // The source gets data in several kinds of array but no UVs, so that both copying and staying
  // absent can be checked.
  CompactMesh source = makeCube();
  source.allocNormals()[0] = {1, 0, 0};
  source.allocColours()[7] = {0, 1, 0, 1};
  source.getTriStrips().lengths = {3};
  source.getTriStrips().indices = {0, 2, 1};
  source.getLineStrips().lengths = {2};
  source.getLineStrips().indices = {0, 6};
  source.resizeLines(1);
  source.getLines()[0] = {1, 7};

  // The copy is held by a reference, which makes its count 1. Assignment has to leave that count
  // alone, since it tells who holds this object and not what the mesh contains.
  ze::Reference<CompactMesh> copy(new CompactMesh);
  *copy = source;
  EXPECT_EQ(copy->refCount(), 1) << "the count is not copied";
  ASSERT_EQ(copy->numVertices(), 8);
  ASSERT_EQ(copy->numTriangles(), 12);
  // Different addresses mean separate storage; the writes further down check the same from the
  // other side.
  EXPECT_NE(copy->getVertices(), source.getVertices());
  EXPECT_EQ(copy->getNormals()[0], zeGeom::NormalFlt(1, 0, 0));
  EXPECT_EQ(copy->getColours()[7], (zeGeom::Rgba{0, 1, 0, 1}));
  EXPECT_EQ(copy->getTriStrips(), source.getTriStrips());
  EXPECT_EQ(copy->getLineStrips(), source.getLineStrips());
  EXPECT_EQ(copy->getLines()[0], zeGeom::MeshLine(1, 7));
  EXPECT_FALSE(copy->hasUVs());

  // Changing the copy leaves the source alone.
  copy->getVertices()[0] = {5, 5, 5};
  copy->getNormals()[0] = {0, 1, 0};
  copy->getTriangle(0) = {1, 2, 3};
  copy->getTriStrips().clear();
  EXPECT_EQ(source.getVertices()[0], zeLinear::PointFlt(0, 0, 0));
  EXPECT_EQ(source.getNormals()[0], zeGeom::NormalFlt(1, 0, 0));
  EXPECT_EQ(source.getTriangle(0), MeshTri(0, 2, 1));
  EXPECT_TRUE(source.hasTriStrips());

  // Assigning a mesh without an array removes it.
  *copy = CompactMesh(2);
  // The assigned mesh has two vertices and nothing else, so arrays left over from the cube would
  // show up here.
  EXPECT_FALSE(copy->hasNormals() || copy->hasColours());
  EXPECT_EQ(copy->numTriangles(), 0);
}

TEST(CompactMesh, SwapExchangesContents)
{
  // The two meshes differ in vertex, triangle and line counts and in their optional arrays, so a
  // member left out of the swap shows up in one of the checks.
  CompactMesh a = makeCube();
  a.allocUVs();
  CompactMesh b(2);
  b.allocNormals();
  b.resizeLines(1);
  // Taken before the swap: finding the same address in b afterwards shows that the storage changed
  // hands.
  const zeLinear::PointFlt* aVertices = a.getVertices();

  swap(a, b);
  EXPECT_EQ(b.getVertices(), aVertices) << "no copy is made";
  EXPECT_EQ(b.numVertices(), 8);
  EXPECT_EQ(b.numTriangles(), 12);
  EXPECT_TRUE(b.hasUVs());
  EXPECT_FALSE(b.hasNormals());
  EXPECT_EQ(a.numVertices(), 2);
  EXPECT_EQ(a.numTriangles(), 0);
  EXPECT_EQ(a.numLines(), 1);
  EXPECT_TRUE(a.hasNormals());
  EXPECT_FALSE(a.hasUVs());
}

TEST(CompactMesh, ByteSizeCountsEveryArray)
{
  CompactMesh mesh(100);
  const std::size_t bare = mesh.numBytesUsed();
  EXPECT_GE(bare, sizeof(CompactMesh) + 100 * sizeof(zeLinear::PointFlt));

  // atLeast is a lower bound, as storage may take more than its entries need. With 4-byte floats,
  // normals for 100 vertices need at least 1200 bytes.
  struct Step {
    const char* name;
    void (*grow)(CompactMesh&);
    std::size_t atLeast;
  };
  const Step steps[] = {
      {"normals", [](CompactMesh& m) { m.allocNormals(); }, 100 * 3 * sizeof(float)},
      {"uvs", [](CompactMesh& m) { m.allocUVs(); }, 100 * 2 * sizeof(float)},
      {"sts", [](CompactMesh& m) { m.allocSTs(); }, 100 * 2 * sizeof(float)},
      {"colours", [](CompactMesh& m) { m.allocColours(); }, 100 * 4 * sizeof(float)},
      {"triangles", [](CompactMesh& m) { m.resizeTriangles(50); }, 50 * 3 * sizeof(int)},
      {"strips", [](CompactMesh& m) { m.getTriStrips().indices.resize(40); }, 40 * sizeof(int)},
      {"lines", [](CompactMesh& m) { m.resizeLines(30); }, 30 * 2 * sizeof(int)},
  };
  for (const Step& s : steps) {
    // The mesh keeps growing from step to step, so each one is measured against the size just
    // before it.
    const std::size_t before = mesh.numBytesUsed();
    s.grow(mesh);
    EXPECT_GE(mesh.numBytesUsed(), before + s.atLeast) << s.name;
  }
  const std::size_t full = mesh.numBytesUsed();
  mesh.deleteUVs();
  EXPECT_LE(mesh.numBytesUsed(), full - 100 * 2 * sizeof(float));
  EXPECT_EQ(CompactMesh(mesh).numBytesUsed(), mesh.numBytesUsed());
}

TEST(CompactMesh, FillTrianglesFromStripsKeepsTheWinding)
{
  // Two strips over a row of squares: 0 1 2 / 3 4 5 above them.
  CompactMesh mesh(6);
  // The lengths 4, 3 and 4 use up all 11 indices. The last strip, 2 2 4 5, starts with the
  // degenerate triangle 2 2 4, which is dropped but still counts for the winding: 2 4 5 is the
  // strip's second triangle and becomes 4 2 5. Counting starts anew with each strip.
  mesh.getTriStrips().lengths = {4, 3, 4};
  mesh.getTriStrips().indices = {0, 1, 3, 4, 1, 2, 4, 2, 2, 4, 5};
  mesh.fillTrianglesFromStrips();
  ASSERT_EQ(mesh.numTriangles(), 4) << "the degenerate stitch is left out";
  EXPECT_EQ(mesh.getTriangle(0), MeshTri(0, 1, 3));
  EXPECT_EQ(mesh.getTriangle(1), MeshTri(3, 1, 4)) << "odd triangles swap their first two corners";
  EXPECT_EQ(mesh.getTriangle(2), MeshTri(1, 2, 4));
  EXPECT_EQ(mesh.getTriangle(3), MeshTri(4, 2, 5));

  // A length running past the indices ends the strips there.
  mesh.getTriStrips().lengths = {3, 100};
  mesh.fillTrianglesFromStrips();
  // The first strip uses three indices and leaves eight, far fewer than 100. A count of 1 also
  // shows that a new fill replaces the earlier four triangles.
  EXPECT_EQ(mesh.numTriangles(), 1);
}

TEST(CompactMesh, FansFollowTheStripsAroundTheirFirstVertex)
{
  CompactMesh mesh(6);
  mesh.getTriStrips().lengths = {3};
  mesh.getTriStrips().indices = {0, 1, 2};
  // The first fan turns around vertex 5 and gives 5 1 2, 5 2 3 and the degenerate 5 3 3. The
  // second asks for four indices where three remain, so it yields nothing.
  mesh.getTriFans().lengths = {5, 4};
  mesh.getTriFans().indices = {5, 1, 2, 3, 3, 0, 4, 9};
  mesh.fillTrianglesFromStrips();
  ASSERT_EQ(mesh.numTriangles(), 3) << "a degenerate fan triangle is left out; the cut-off fan is not read";
  EXPECT_EQ(mesh.getTriangle(0), MeshTri(0, 1, 2));
  EXPECT_EQ(mesh.getTriangle(1), MeshTri(5, 1, 2));
  EXPECT_EQ(mesh.getTriangle(2), MeshTri(5, 2, 3));
  // Filling the triangles leaves the fans in place, so both forms are present afterwards.
  EXPECT_TRUE(mesh.hasTriFans());

  CompactMesh copy(mesh);
  EXPECT_EQ(copy.getTriFans(), mesh.getTriFans());
}

TEST(CompactMesh, ResizingTheVertexArrayResizesEveryPresentArray)
{
  CompactMesh mesh(2);
  mesh.getVertices()[1] = {1, 2, 3};
  mesh.allocUVs()[1] = {0.5f, 0.25f};
  mesh.resizeVertexArray(4);
  ASSERT_EQ(mesh.numVertices(), 4);
  EXPECT_EQ(mesh.getVertices()[1], zeLinear::PointFlt(1, 2, 3));
  EXPECT_EQ(mesh.getVertices()[3], zeLinear::PointFlt());
  EXPECT_EQ(mesh.getUVs()[1], zeLinear::Point2Flt(0.5f, 0.25f));
  EXPECT_EQ(mesh.getUVs()[3], zeLinear::Point2Flt());
  EXPECT_FALSE(mesh.hasNormals()) << "absent arrays stay absent";
  // Entry 3 is written, cut off by the shrink to one vertex and then brought back. It must read
  // zero again, so growing may not expose values from before the shrink.
  mesh.allocNormals()[3] = {0, 0, 1};
  mesh.resizeVertexArray(1);
  EXPECT_EQ(mesh.numVertices(), 1);
  mesh.resizeVertexArray(4);
  EXPECT_EQ(mesh.getNormals()[3], zeGeom::NormalFlt()) << "entries dropped by a shrink come back zero";
  EXPECT_EQ(mesh.getUVs()[0], zeLinear::Point2Flt());
}

TEST(BoundingBox, OfAMeshIsTheBoxOfItsVertices)
{
  struct Case {
    const char* name;
    CompactMesh mesh;
    bool valid;
    zeLinear::PointFlt min, max;
  };
  // Two rows have vertices but no triangles, so the box must come from the vertex array and not
  // from the triangle corners. In the third row the limits come from different vertices: x from -4
  // to 2, y from 0 to 1, z from -1 to 7.
  const Case cases[] = {
      {"no vertices", CompactMesh(), false, {}, {}},
      {"one point", makeMesh({{1, -2, 3}}, {}), true, {1, -2, 3}, {1, -2, 3}},
      {"unused vertices count", makeMesh({{0, 0, 0}, {2, 1, -1}, {-4, 0.5f, 7}}, {}), true, {-4, 0, -1}, {2, 1, 7}},
      {"cube", makeCube(), true, {0, 0, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    const zeGeom::BoundingBox box = zeGeom::meshBoundingBox(c.mesh);
    EXPECT_EQ(box.isValid(), c.valid) << c.name;
    // An invalid box has no meaningful corners, so only its empty range and zero diagonal are
    // compared.
    if (!c.valid) {
      EXPECT_TRUE(box.asRange3d().isEmpty()) << c.name;
      EXPECT_EQ(box.diagonalLength(), 0.0f) << c.name;
      continue;
    }
    EXPECT_EQ(box.minPt(), c.min) << c.name;
    EXPECT_EQ(box.maxPt(), c.max) << c.name;
    EXPECT_EQ(box.asRange3d(), zeLinear::Range3d(c.min.toPoint(), c.max.toPoint())) << c.name;
  }
  EXPECT_FLOAT_EQ(zeGeom::meshBoundingBox(makeCube()).diagonalLength(), std::sqrt(3.0f));
}

TEST(BoundingBox, ExtendIgnoresInvalidBoxes)
{
  zeGeom::BoundingBox running;
  // Invalid extended by invalid must stay invalid; the first valid box then sets the limits alone,
  // without the origin or other default corners mixed in.
  running.extend(zeGeom::BoundingBox());
  EXPECT_FALSE(running.isValid());
  running.extend(zeGeom::BoundingBox({0, 0, 0}, {1, 1, 1}));
  running.extend(zeGeom::BoundingBox());
  running.extend(zeGeom::BoundingBox({-1, 0.5f, 0}, {0, 0.5f, 3}));
  // The union takes the smaller minimum and larger maximum per axis: x from -1 to 1, y from 0 to
  // 1, z from 0 to 3. The invalid box in between changes nothing.
  EXPECT_EQ(running, zeGeom::BoundingBox({-1, 0, 0}, {1, 1, 3}));
  running.setInvalid();
  EXPECT_FALSE(running.isValid());
}

}  // namespace
