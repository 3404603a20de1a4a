#include "kerfwork/intersect/collapse_legality.h"
#include "kerfwork/intersect/decimate.h"
#include "kerfwork/intersect/face_quality_module.h"
#include "kerfwork/levelset/tests/shapes.h"

#include <OpenMesh/Tools/Decimater/CollapseInfoT.hh>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kerfwork {
namespace {

const double unbounded = std::numeric_limits<double>::infinity();

double worst_quality(const mesh_t& mesh)
{
  double worst = 1;
  for (mesh_t::FaceHandle f : mesh.faces()) {
    const triangle_t t = face_triangle(mesh, f);
    worst = std::min(worst, triangle_quality(t[0], t[1], t[2]));
  }
  return worst;
}

// FNV-1a over the vertex count, every point's coordinates bit for bit and
// every face's corners in order: equal only for the same collapses in the
// same order.
std::uint64_t fingerprint(const mesh_t& mesh)
{
  std::uint64_t h = 1469598103934665603ull;
  const auto add = [&](const void* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      h ^= static_cast<const unsigned char*>(data)[i];
      h *= 1099511628211ull;
    }
  };
  const std::uint64_t n = mesh.n_vertices();
  add(&n, sizeof n);
  for (mesh_t::VertexHandle v : mesh.vertices())
    add(mesh.point(v).data(), 3 * sizeof(double));
  for (mesh_t::FaceHandle f : mesh.faces())
    for (mesh_t::VertexHandle v : face_vertices(mesh, f)) {
      const int i = v.idx();
      add(&i, sizeof i);
    }
  return h;
}

// An icosphere whose vertices are pushed in and out a little (no two
// collapses tie) with the faces above z = 0.6 left out (a boundary loop).
mesh_t bumpy_open_sphere(int levels = 4)
{
  const mesh_t sphere = test::icosphere(levels);
  std::vector<vec_t<3>> points;
  for (mesh_t::VertexHandle v : sphere.vertices()) {
    const vec_t<3> p = vertex_point(sphere, v);
    points.push_back(p * (1 + 0.05 * std::sin(7 * p.x() + 3 * p.y() * p.z())));
  }
  std::vector<test::tri_indices_t> faces;
  for (mesh_t::FaceHandle f : sphere.faces()) {
    const auto c = face_vertices(sphere, f);
    if (points[c[0].idx()].z() + points[c[1].idx()].z() + points[c[2].idx()].z() < 1.8)
      faces.push_back({c[0].idx(), c[1].idx(), c[2].idx()});
  }
  return test::make_mesh(points, faces);
}

bool has_face_normals_property(const mesh_t& mesh)
{
  OpenMesh::FPropHandleT<mesh_t::Normal> h;
  return mesh.get_property_handle(h, "f:normals");
}

TEST(Decimate, TriangleQuality)
{
  const vec_t<3> a(0, 0, 0), b(1, 0, 0);
  EXPECT_NEAR(triangle_quality(a, b, vec_t<3>(0.5, std::sqrt(3.0) / 2, 0)), 1, 1e-15);
  EXPECT_EQ(triangle_quality(a, a, b), 0);
  EXPECT_EQ(triangle_quality(a, b, vec_t<3>(2, 0, 0)), 0);
  // Right isosceles: A = 1/2, S = 4.
  EXPECT_NEAR(triangle_quality(a, b, vec_t<3>(0, 1, 0)), 4 / std::sqrt(3.0) * 0.5 / (4.0 / 3), 1e-15);
}

TEST(Decimate, UnboundedErrorKeepsTheSphereClosedAndWellShaped)
{
  for (bool caller_normals : {false, true}) {
    SCOPED_TRACE(caller_normals);
    mesh_t mesh = test::icosphere(4);
    if (caller_normals)
      mesh.request_face_normals();
    ASSERT_GE(worst_quality(mesh), 0.00001);
    testing::internal::CaptureStderr();
    decimate(mesh, 2000, 90, unbounded);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mesh.n_vertices(), 2562u - 2000u);
    EXPECT_TRUE(test::is_closed_manifold(mesh));
    EXPECT_NEAR(mesh_volume(mesh), 4 * M_PI / 3, 0.1);
    EXPECT_GE(worst_quality(mesh), 0.00001);
    EXPECT_FALSE(test::has_deleted_elements(mesh));
    EXPECT_EQ(has_face_normals_property(mesh), caller_normals);
  }
}

TEST(Decimate, ZeroAllowsAsManyCollapsesAsVertices)
{
  mesh_t all = test::icosphere(3), bounded = all;
  decimate(all, 0, 90, unbounded);
  decimate(bounded, int(bounded.n_vertices()), 90, unbounded);
  EXPECT_LT(all.n_vertices(), 100u);
  EXPECT_EQ(all.n_vertices(), bounded.n_vertices());
  EXPECT_TRUE(test::is_closed_manifold(all));
}

TEST(Decimate, FiniteErrorDecimatesQuietly)
{
  mesh_t mesh = test::icosphere(4);
  testing::internal::CaptureStderr();
  decimate(mesh, 0, 90, 1e-4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_LT(mesh.n_vertices(), 2562u);
  EXPECT_GT(mesh.n_vertices(), 50u);
  EXPECT_TRUE(test::is_closed_manifold(mesh));
  EXPECT_GT(mesh_volume(mesh), 0);
}

// The collapses and their order recorded from OpenMesh's own legality test
// (vertex count and fingerprint of the result): a faster path must not
// change a single one.
TEST(Decimate, ResultsStayAsRecorded)
{
  struct row_t {
    const char* name;
    mesh_t mesh;
    int n;
    double max_error;
    std::size_t vertices;
    std::uint64_t print;
  };
  const row_t rows[] = {
    {"sphere, 2000 collapses", test::icosphere(4), 2000, unbounded, 562, 0xb740f01463205863ull},
    {"sphere, all collapses", test::icosphere(3), 0, unbounded, 4, 0xc6d550f29378980eull},
    {"sphere, bounded error", test::icosphere(4), 0, 1e-4, 183, 0x2aa5e5d5da918831ull},
    {"grid cube, all collapses", test::grid_cube(10), 0, unbounded, 4, 0x690d1fc4b810a4b7ull},
    {"bumpy open sphere, 1500 collapses", bumpy_open_sphere(), 1500, unbounded, 1062, 0x63d151445725f818ull},
    {"bumpy open sphere, all collapses", bumpy_open_sphere(), 0, unbounded, 477, 0x397ffd87f31cc9abull},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.name);
    mesh_t mesh = row.mesh;
    decimate(mesh, row.n, 90, row.max_error);
    EXPECT_EQ(mesh.n_vertices(), row.vertices);
    EXPECT_EQ(fingerprint(mesh), row.print);
  }
}

// A flat fan around vertex 0; v1, p2 and p3 lie on one line.
mesh_t flat_fan()
{
  return test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 2, 0}, {-1, -1, 0}, {0.5, -1, 0}},
                         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}});
}

// The engine's legality test against the library's on every halfedge,
// deleted ones included, of small closed and open meshes collapsed edge by
// edge until none may go: the same answer, and the same status bits left on
// the vertices (both tag the one-rings).
TEST(Decimate, CollapseOkAgreesWithOpenMesh)
{
  struct row_t {
    const char* name;
    mesh_t mesh;
  };
  const row_t rows[] = {
    {"triangle", test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})},
    {"fan", flat_fan()},
    {"tetrahedron", test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}})},
    {"octahedron", test::octahedron()},
    {"sphere", test::icosphere(2)},
    {"bumpy open sphere", bumpy_open_sphere(2)},
  };
  const auto status_bits = [](const mesh_t& mesh) {
    std::vector<unsigned> bits;
    for (mesh_t::VertexHandle v : mesh.all_vertices())
      bits.push_back(mesh.status(v).bits());
    return bits;
  };
  const auto restore = [](mesh_t& mesh, const std::vector<unsigned>& bits) {
    for (mesh_t::VertexHandle v : mesh.all_vertices())
      mesh.status(v).set_bits(bits[v.idx()]);
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.name);
    mesh_t mesh = row.mesh;
    int collapses = 0;
    for (;;) {
      std::vector<mesh_t::HalfedgeHandle> legal;
      const bool compare_bits = collapses % 8 == 0;  // (the bits are slow to compare)
      for (mesh_t::HalfedgeHandle h : mesh.all_halfedges()) {
        const std::vector<unsigned> before = compare_bits ? status_bits(mesh) : std::vector<unsigned>();
        const bool theirs = mesh.is_collapse_ok(h);
        const std::vector<unsigned> after_theirs = compare_bits ? status_bits(mesh) : std::vector<unsigned>();
        if (compare_bits)
          restore(mesh, before);
        ASSERT_EQ(collapse_ok(mesh, h), theirs) << "halfedge " << h.idx() << " after " << collapses << " collapses";
        if (compare_bits) {
          ASSERT_EQ(status_bits(mesh), after_theirs) << "halfedge " << h.idx() << " after " << collapses << " collapses";
        }
        if (theirs)
          legal.push_back(h);
      }
      if (legal.empty())
        break;
      mesh.collapse(legal[(collapses * 7919) % legal.size()]);
      ++collapses;
    }
    if (row.mesh.n_vertices() > 4) {
      EXPECT_GT(collapses, 1);
    }
  }
}

TEST(Decimate, FaceQualityModuleForbidsSlivers)
{
  mesh_t mesh = flat_fan();
  FaceQualityModule<mesh_t> module(mesh);
  EXPECT_EQ(module.name(), "FaceQuality");
  EXPECT_TRUE(module.is_binary());
  const auto halfedge_to = [&](int from, int to) {
    return mesh.find_halfedge(mesh_t::VertexHandle(from), mesh_t::VertexHandle(to));
  };
  // Onto v1: face (0, 2, 3) would become (1, 2, 3), a line.
  OpenMesh::Decimater::CollapseInfoT<mesh_t> onto_v1(mesh, halfedge_to(0, 1));
  EXPECT_EQ(module.collapse_priority(onto_v1), -1.0f);
  // Onto vertex 4 every remaining face keeps its shape; the two faces the
  // collapse removes (degenerate by then) are not looked at.
  OpenMesh::Decimater::CollapseInfoT<mesh_t> onto_v4(mesh, halfedge_to(0, 4));
  EXPECT_EQ(module.collapse_priority(onto_v4), 0.0f);
}

}  // namespace
}  // namespace kerfwork
