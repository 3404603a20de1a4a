#include "docmodel/alg/mesh_bridge.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/tests/mesh_test_support.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/mesh_sequence.h"
#include "platform/geomkit/tests/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using geomkit_test::canonical;
using geomkit_test::makeCube;
using geomkit_test::triangleSet;
using kerfwork::mesh_t;

// Every point, face corner and property of an engine mesh, to see that an
// operation left its argument alone.
struct MeshSnapshot {
  std::vector<mesh_t::Point> points;
  std::vector<std::array<int, 3>> faces;

  explicit MeshSnapshot(const mesh_t& mesh)
  {
    for (auto v : mesh.all_vertices()) points.push_back(mesh.point(v));
    for (auto f : mesh.all_faces()) {
      const auto c = kerfwork::face_vertices(mesh, f);
      faces.push_back({c[0].idx(), c[1].idx(), c[2].idx()});
    }
  }
  bool operator==(const MeshSnapshot&) const = default;
};

// The triangles of strips, stitches (degenerate triangles) left out.
zeGeom::CompactMesh trianglesOfStrips(const zeGeom::MeshSequence& strips)
{
  zeGeom::CompactMesh mesh;
  std::vector<zeGeom::MeshTri> tris;
  const int* strip = strips.indices.data();
  for (const int length : strips.lengths) {
    for (int k = 0; k + 2 < length; ++k)
      if (const zeGeom::MeshTri t = zeGeom::stripTriangle(strip, k); !t.isDegenerate()) tris.push_back(t);
    strip += length;
  }
  mesh.resizeTriangles(static_cast<int>(tris.size()));
  std::copy(tris.begin(), tris.end(), mesh.getTriangles());
  return mesh;
}

TEST(MeshBridge, DegenerateTrianglesAreDroppedAndAbsentArraysStayAbsent)
{
  zeGeom::CompactMesh cube = makeCube();
  const int n = cube.numTriangles();
  cube.resizeTriangles(n + 3);
  cube.getTriangle(n) = {0, 0, 1};
  cube.getTriangle(n + 1) = {1, 2, 2};
  cube.getTriangle(n + 2) = {3, 1, 3};

  const kerfwork::mesh_ptr engine = voDMA::compactMeshToOpenMesh(cube);
  EXPECT_EQ(engine->n_vertices(), 8u);
  EXPECT_EQ(engine->n_faces(), 12u);
  EXPECT_FALSE(engine->has_vertex_normals());
  EXPECT_FALSE(engine->has_vertex_texcoords2D());

  const ze::Reference<zeGeom::CompactMesh> back = voDMA::openMeshToCompactMesh(*engine);
  EXPECT_FALSE(back->hasNormals());
  EXPECT_FALSE(back->hasUVs());
  EXPECT_EQ(back->numTriangles(), 12);

  // A triangle naming a vertex the mesh lacks is an error, not a read past
  // the end.
  for (const int bad : {8, -1}) {
    zeGeom::CompactMesh broken = makeCube();
    broken.getTriangle(5)[1] = bad;
    EXPECT_THROW(voDMA::compactMeshToOpenMesh(broken), kerfwork::data_error);
  }
}

TEST(MeshBridge, ClosedMeshRoundTripKeepsVerticesCornersNormalsAndUVs)
{
  zeGeom::CompactMesh cube = makeCube();
  zeGeom::NormalFlt* normals = cube.allocNormals();
  zeLinear::Point2Flt* uvs = cube.allocUVs();
  for (int i = 0; i < 8; ++i) {
    const zeLinear::PointFlt& p = cube.getVertices()[i];
    normals[i] = {p.x - 0.5f, p.y - 0.5f, p.z - 0.5f};
    uvs[i] = {0.125f * i, 1.0f - 0.25f * p.z};
  }

  const kerfwork::mesh_ptr engine = voDMA::compactMeshToOpenMesh(cube);
  ASSERT_TRUE(engine->has_vertex_normals());
  ASSERT_TRUE(engine->has_vertex_texcoords2D());
  EXPECT_TRUE(kerfwork::test::is_closed_manifold(*engine));
  for (int i = 0; i < 8; ++i) {
    const mesh_t::VertexHandle v(i);
    EXPECT_EQ(engine->normal(v), mesh_t::Normal(normals[i].x, normals[i].y, normals[i].z));
    EXPECT_EQ(engine->texcoord2D(v), mesh_t::TexCoord2D(uvs[i].x, uvs[i].y));
  }

  const ze::Reference<zeGeom::CompactMesh> back = voDMA::openMeshToCompactMesh(*engine);
  ASSERT_EQ(back->numVertices(), 8);
  ASSERT_EQ(back->numTriangles(), cube.numTriangles());
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(back->getVertices()[i], cube.getVertices()[i]);
    EXPECT_EQ(back->getNormals()[i], normals[i]);
    EXPECT_EQ(back->getUVs()[i], uvs[i]);
  }
  // Triangle i is triangle i, its corners turned at most.
  for (int t = 0; t < cube.numTriangles(); ++t)
    EXPECT_EQ(canonical(back->getTriangle(t)), canonical(cube.getTriangle(t))) << t;
  // The strips are a drawing form of the same triangles.
  ASSERT_TRUE(back->hasTriStrips());
  EXPECT_EQ(triangleSet(trianglesOfStrips(back->getTriStrips())), triangleSet(cube));
}

TEST(MeshBridge, StripsGiveBackExactlyTheTrianglesWithTheirOrientation)
{
  mesh_t empty;
  empty.add_vertex(mesh_t::Point(0, 0, 0));
  zeGeom::MeshSequence untouched;
  untouched.lengths = {3};
  untouched.indices = {7, 8, 9};
  const zeGeom::MeshSequence before = untouched;
  EXPECT_FALSE(voDMA::stripify(empty, untouched));
  EXPECT_EQ(untouched, before);

  const zeGeom::CompactMesh cube = makeCube();
  const zeGeom::CompactMesh grid = geomkit_test::makeGrid(5);
  for (const zeGeom::CompactMesh* mesh : {&cube, &grid}) {
    const kerfwork::mesh_ptr engine = voDMA::compactMeshToOpenMesh(*mesh);
    const MeshSnapshot snapshot(*engine);
    zeGeom::MeshSequence strips = before;
    ASSERT_TRUE(voDMA::stripify(*engine, strips));
    int total = 0;
    for (const int length : strips.lengths) total += length;
    EXPECT_EQ(total, static_cast<int>(strips.indices.size()));
    EXPECT_EQ(triangleSet(trianglesOfStrips(strips)), triangleSet(*mesh));
    EXPECT_EQ(MeshSnapshot(*engine), snapshot);
  }
}

TEST(MeshBridge, RepairsReturnNewMeshesAndLeaveTheirArgument)
{
  // An open box with a seam of doubled corners along one edge.
  mesh_t box = kerfwork::test::unit_cube();
  box.delete_face(mesh_t::FaceHandle(0), false);
  box.garbage_collection();
  const MeshSnapshot snapshot(box);

  const kerfwork::mesh_ptr welded = voDMA::weldBoundaries(box);
  const kerfwork::mesh_ptr manifold = voDMA::makeManifold(box, 1e-8, 1e-4);
  const kerfwork::mesh_ptr repaired = voDMA::repairMesh(box);
  testing::internal::CaptureStdout();
  const kerfwork::mesh_ptr wrapped = voDMA::shrinkWrapMesh(box, 1234.0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(MeshSnapshot(box), snapshot);
  for (const mesh_t* result : {welded.get(), manifold.get(), repaired.get(), wrapped.get()}) {
    EXPECT_NE(result, &box);
    EXPECT_GT(result->n_faces(), 0u);
  }
  EXPECT_EQ(welded->n_faces(), 11u);
  EXPECT_EQ(manifold->n_faces(), 11u);
  EXPECT_TRUE(kerfwork::test::is_closed_manifold(*repaired));
  EXPECT_TRUE(kerfwork::test::is_closed_manifold(*wrapped));

}

}  // namespace
