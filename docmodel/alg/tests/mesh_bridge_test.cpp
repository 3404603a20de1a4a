#include "docmodel/alg/mesh_bridge.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/openmesh_log.h"
#include "platform/geomkit/compact_mesh.h"
#include "platform/geomkit/mesh_sequence.h"
#include "testing/compact_mesh_fixtures.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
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

// The engine mesh as adding the vertices and then the faces one by one makes
// it, every face OpenMesh refuses left out.
kerfwork::mesh_t addedFaceByFace(const zeGeom::CompactMesh& in)
{
  mesh_t out;
  std::vector<mesh_t::VertexHandle> v;
  for (int i = 0; i < in.numVertices(); ++i) {
    const zeLinear::PointFlt& p = in.getVertices()[i];
    v.push_back(out.add_vertex(mesh_t::Point(p.x, p.y, p.z)));
  }
  const kerfwork::openmesh_log_silencer quiet;
  for (int t = 0; t < in.numTriangles(); ++t) {
    const zeGeom::MeshTri& c = in.getTriangle(t);
    if (!c.isDegenerate()) out.add_face(v[c[0]], v[c[1]], v[c[2]]);
  }
  return out;
}

// Every link and status bit of a mesh, one line an element.
std::string links(const mesh_t& m)
{
  std::ostringstream out;
  for (auto v : m.all_vertices())
    out << "v" << v.idx() << ' ' << m.point(v) << ' ' << m.halfedge_handle(v).idx() << ' ' << m.status(v).bits() << '\n';
  for (auto h : m.all_halfedges())
    out << "h" << h.idx() << ' ' << m.to_vertex_handle(h).idx() << ' ' << m.next_halfedge_handle(h).idx() << ' '
        << m.prev_halfedge_handle(h).idx() << ' ' << m.face_handle(h).idx() << ' ' << m.status(h).bits() << '\n';
  for (auto e : m.all_edges()) out << "e" << e.idx() << ' ' << m.status(e).bits() << '\n';
  for (auto f : m.all_faces()) out << "f" << f.idx() << ' ' << m.halfedge_handle(f).idx() << ' ' << m.status(f).bits() << '\n';
  return out.str();
}

zeGeom::CompactMesh meshOf(const std::vector<zeLinear::PointFlt>& points, const std::vector<zeGeom::MeshTri>& tris)
{
  zeGeom::CompactMesh mesh(static_cast<int>(points.size()));
  std::copy(points.begin(), points.end(), mesh.getVertices());
  mesh.resizeTriangles(static_cast<int>(tris.size()));
  std::copy(tris.begin(), tris.end(), mesh.getTriangles());
  return mesh;
}

TEST(MeshBridge, ConversionLinksEveryMeshAsAddingItsFacesOneByOneDoes)
{
  const zeGeom::CompactMesh cube = makeCube();
  const std::vector<zeLinear::PointFlt> corners(cube.getVertices(), cube.getVertices() + 8);
  const std::vector<zeGeom::MeshTri> faces(cube.getTriangles(), cube.getTriangles() + 12);
  const auto plus = [](std::vector<zeGeom::MeshTri> a, const std::vector<zeGeom::MeshTri>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // A second cube one unit up each axis: its corner 0 is the first one's 6.
  std::vector<zeLinear::PointFlt> sixteen = corners;
  std::vector<zeGeom::MeshTri> second;
  for (const zeLinear::PointFlt& p : corners) sixteen.push_back({p.x + 1, p.y + 1, p.z + 1});
  for (zeGeom::MeshTri t : faces) {
    for (int k = 0; k < 3; ++k) t[k] = t[k] == 0 ? 6 : t[k] + 8;
    second.push_back(t);
  }
  std::vector<zeGeom::MeshTri> flipped = faces, open = faces;
  std::swap(flipped[3][1], flipped[3][2]);
  open.erase(open.begin() + 4, open.begin() + 6);

  const struct {
    const char* what;
    zeGeom::CompactMesh mesh;
  } cases[] = {
    {"closed cube", cube},
    {"open grid", geomkit_test::makeGrid(6)},
    {"cube with a side missing", meshOf(corners, open)},
    {"cube with degenerate triangles", meshOf(corners, plus(faces, {{0, 0, 1}, {1, 2, 2}}))},
    {"two cubes meeting at a corner (and a vertex without faces)", meshOf(sixteen, plus(faces, second))},
    {"cube with a flipped face", meshOf(corners, flipped)},
    {"a face given twice", meshOf(corners, plus(faces, {faces[0]}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(links(*voDMA::compactMeshToOpenMesh(c.mesh)), links(addedFaceByFace(c.mesh)));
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
  const kerfwork::mesh_ptr wrapped = voDMA::shrinkWrapMesh(box, 0.25);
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

// A wrap whose spacing follows the model's size (here a 25th of its box
// diagonal; the preparation stage's hundredth is run on a document) has one
// shape at every size: a 4 x 3 x 2 box at a thousandth, at its size and a
// hundred times larger comes out as the same number of faces, each of its
// points the margin sqrt(3) * 1.0001 * spacing from the box (the distance to
// a box, in closed form) within half the spacing. Its work is that of the
// grid, not of the model's units.
TEST(MeshBridge, ShrinkWrapHasOneShapeAtEverySizeOfTheModel)
{
  std::size_t faces = 0;
  for (const double scale : {1e-3, 1.0, 100.0}) {
    SCOPED_TRACE(scale);
    const kerfwork::vec_t<3> size = scale * kerfwork::vec_t<3>(4, 3, 2);
    mesh_t box;
    kerfwork::add_box(box, {0, 0, 0}, size, mesh_t::Color(0, 0, 0));
    const double spacing = kerfwork::length(size) / 25;
    testing::internal::CaptureStdout();
    const kerfwork::mesh_ptr wrapped = voDMA::shrinkWrapMesh(box, spacing);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(kerfwork::test::is_closed_manifold(*wrapped));
    const double margin = std::sqrt(3.0) * 1.0001 * spacing;
    double nearest = 1e300, farthest = 0;
    for (auto v : wrapped->vertices()) {
      const mesh_t::Point p = wrapped->point(v);
      double squared = 0;
      for (int i = 0; i < 3; ++i) squared += std::pow(std::max(std::abs(p[i]) - size[i] / 2, 0.0), 2);
      nearest = std::min(nearest, std::sqrt(squared));
      farthest = std::max(farthest, std::sqrt(squared));
    }
    EXPECT_GT(nearest, margin - spacing / 2);
    ASSERT_LT(farthest, margin + spacing / 2);
    if (faces == 0) faces = wrapped->n_faces();
    EXPECT_NEAR(double(wrapped->n_faces()), double(faces), 0.02 * double(faces));
  }
  // A model of one point has nothing to wrap; one without faces comes out empty.
  mesh_t point;
  const auto v = point.add_vertex({1, 1, 1});
  point.add_face(v, point.add_vertex({1, 1, 1}), point.add_vertex({1, 1, 1}));
  EXPECT_THROW(voDMA::shrinkWrapMesh(point, 0), kerfwork::data_error);
  EXPECT_EQ(voDMA::shrinkWrapMesh(mesh_t(), 0)->n_faces(), 0u);
}

}  // namespace
