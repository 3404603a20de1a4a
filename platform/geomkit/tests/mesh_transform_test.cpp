/*
 * Checks the operations that change a mesh in place: transforming, reversing the winding and
 * normalising the size. Expected face normals are worked out from the moved positions, so the
 * stored normals are tested against the geometry itself. A flat-shaded cube gives each triangle
 * its own normals, and a small grid with strips shows that triangles and strips are reversed
 * together. The last test fixes the box and vertex order after normalising, including for meshes
 * without any extent.
 */
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/mesh_transform.h"
#include "testing/compact_mesh_fixtures.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using geomkit_test::makeCube;
using zeGeom::CompactMesh;
using zeLinear::AffineMatrix;
using zeLinear::Vector;

// The cube with three vertices of its own per triangle, each carrying the
// triangle's outward normal.
CompactMesh makeFlatShadedCube()
{
  const CompactMesh cube = makeCube();
  // Vertices cannot be shared here, since a cube corner would need a different normal for each
  // face it touches: 12 triangles give 36 vertices.
  CompactMesh flat(3 * cube.numTriangles());
  flat.resizeTriangles(cube.numTriangles());
  zeGeom::NormalFlt* normals = flat.allocNormals();
  for (int t = 0; t < cube.numTriangles(); ++t) {
    const zeGeom::MeshTri& tri = cube.getTriangle(t);
    const zeLinear::Point a = cube.getVertices()[tri[0]].toPoint();
    const zeLinear::Point b = cube.getVertices()[tri[1]].toPoint();
    const zeLinear::Point c = cube.getVertices()[tri[2]].toPoint();
    // The cross product follows the winding, so the normal points outward only because the cube's
    // triangles are wound that way.
    const zeGeom::NormalFlt n(cross(b - a, c - a).normalized());
    for (int i = 0; i < 3; ++i) {
      flat.getVertices()[3 * t + i] = cube.getVertices()[tri[i]];
      normals[3 * t + i] = n;
    }
    flat.getTriangle(t) = {3 * t, 3 * t + 1, 3 * t + 2};
  }
  return flat;
}

Vector faceNormal(const CompactMesh& mesh, int t)
{
  const zeGeom::MeshTri& tri = mesh.getTriangle(t);
  const zeLinear::Point a = mesh.getVertices()[tri[0]].toPoint();
  // Left unscaled, its length is twice the triangle's area. Its direction follows the winding, so
  // the sign of z tells which way a flat grid faces.
  return cross(mesh.getVertices()[tri[1]].toPoint() - a, mesh.getVertices()[tri[2]].toPoint() - a);
}

TEST(MeshTransform, NormalsStayPerpendicularToTheTransformedFaces)
{
  struct Case {
    const char* name;
    AffineMatrix m;
    bool mirrors;
  };
  AffineMatrix stretch, sheared, mirrored, turned;
  stretch.scale(3, 0.5, 7);
  // Under a shear, a normal moved like an edge would no longer stand at a right angle to its face.
  sheared = AffineMatrix::fromElements({1, 0, 0, 2, 1, 0, 0, 0.5, 1, 1, 2, 3});
  mirrored.scale(-2, 1, 4);
  turned.translate(1, 2, 3).rotate(0.7, Vector(1, 1, 0)).scale(1, 5, 1);
  const Case cases[] = {
      {"non-uniform scale", stretch, false},
      {"shear", sheared, false},
      {"mirror and scale", mirrored, true},
      {"rotated scale", turned, false},
  };
  for (const Case& c : cases) {
    CompactMesh mesh = makeFlatShadedCube();
    zeGeom::meshTransform(mesh, zeLinear::AffineMatrixFlt(c.m));
    // A mirror turns the triangles inside out; their normals stay outward.
    if (c.mirrors) zeGeom::meshReverseWinding(mesh, true);
    for (int t = 0; t < mesh.numTriangles(); ++t) {
      // After a mirror such as scale (-2, 1, 4), this cross product would point inward if the
      // winding had not been reversed first.
      const Vector face = faceNormal(mesh, t).normalized();
      for (int i = 0; i < 3; ++i) {
        const Vector n = mesh.getNormals()[mesh.getTriangle(t)[i]].toVector();
        EXPECT_NEAR(n.length(), 1, 1e-6) << c.name;
        // The dot product also checks the sign: a normal pointing inward would give -1.
        EXPECT_NEAR(dot(n, face), 1, 1e-5) << c.name << " triangle " << t;
      }
    }
  }
}

TEST(MeshTransform, MovesThePositions)
{
  CompactMesh mesh = makeCube();
  AffineMatrix m;
  // The scale acts first: the cube from 0 to 1 grows to 2 and then moves to (1, 2, 3) through (3,
  // 4, 5). The other order would start the box at (2, 4, 6).
  m.translate(1, 2, 3).scale(2);
  zeGeom::meshTransform(mesh, zeLinear::AffineMatrixFlt(m));
  EXPECT_FALSE(mesh.hasNormals()) << "no normals are made";
  EXPECT_EQ(zeGeom::meshBoundingBox(mesh), zeGeom::BoundingBox({1, 2, 3}, {3, 4, 5}));
}

TEST(MeshReverseWinding, ReversesTrianglesAndStrips)
{
  CompactMesh mesh = geomkit_test::makeGrid(1);
  // Strips of even and odd index count.
  mesh.getTriStrips().lengths = {4, 3};
  // The strips read as (1 3 0), (0 3 2) and (0 1 2), all facing +z. Reading a strip backwards
  // flips it only when its length is odd: 2 0 3 1 starts with (2 0 3), which has the same winding
  // as (0 3 2).
  mesh.getTriStrips().indices = {1, 3, 0, 2, 0, 1, 2};
  // Copied before the first reversal, so both modes start from the same mesh.
  CompactMesh cleared = mesh;

  zeGeom::meshReverseWinding(mesh, true);
  for (int t = 0; t < mesh.numTriangles(); ++t) EXPECT_LT(faceNormal(mesh, t).z, 0);
  // Must be taken before the next line replaces the triangle array with the strips' three
  // triangles.
  const auto reversed = geomkit_test::triangleSet(mesh);
  mesh.fillTrianglesFromStrips();
  for (int t = 0; t < mesh.numTriangles(); ++t) EXPECT_LT(faceNormal(mesh, t).z, 0) << "strip triangle " << t;
  EXPECT_EQ(mesh.numTriangles(), 3);

  zeGeom::meshReverseWinding(cleared, false);
  EXPECT_EQ(geomkit_test::triangleSet(cleared), reversed);
  EXPECT_FALSE(cleared.hasTriStrips()) << "strips that no longer match are dropped";
}

TEST(MeshNormalizeVertices, CentresAndScalesToAUnitExtent)
{
  // The box runs from (1, 1, 1) to (5, 3, 2), so its centre is (3, 2, 1.5) and its longest side is
  // 4. Dividing by 4 leaves halves of 0.5, 0.25 and 0.125, which floats hold exactly.
  CompactMesh mesh = geomkit_test::makeMesh({{1, 1, 1}, {5, 2, 1}, {3, 3, 2}, {2, 1.5f, 1.5f}}, {{0, 1, 2}});
  const CompactMesh before = mesh;
  zeGeom::meshNormalizeVertices(mesh);

  const zeGeom::BoundingBox box = zeGeom::meshBoundingBox(mesh);
  EXPECT_EQ(box.minPt(), zeLinear::PointFlt(-0.5f, -0.25f, -0.125f));
  EXPECT_EQ(box.maxPt(), zeLinear::PointFlt(0.5f, 0.25f, 0.125f));
  // Vertex i is still vertex i: a uniform scale about the box centre.
  for (int i = 0; i < mesh.numVertices(); ++i) {
    const zeLinear::Point expected((before.getVertices()[i].x - 3) / 4.0, (before.getVertices()[i].y - 2) / 4.0,
                                   (before.getVertices()[i].z - 1.5) / 4.0);
    EXPECT_TRUE(zeLinear::equivalent(mesh.getVertices()[i].toPoint(), expected, 1e-7)) << i;
  }
  EXPECT_EQ(mesh.getTriangle(0), zeGeom::MeshTri(0, 1, 2));

  // Both vertices coincide, so the longest side is 0 and cannot be divided by.
  CompactMesh point = geomkit_test::makeMesh({{2, 3, 4}, {2, 3, 4}}, {});
  zeGeom::meshNormalizeVertices(point);
  EXPECT_EQ(point.getVertices()[1], zeLinear::PointFlt(0, 0, 0)) << "a single point is only moved";
  CompactMesh empty;
  zeGeom::meshNormalizeVertices(empty);
  EXPECT_EQ(empty.numVertices(), 0);
}

}  // namespace
