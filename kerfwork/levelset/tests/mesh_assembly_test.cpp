#include "kerfwork/levelset/mesh_assembly.h"
#include "kerfwork/levelset/tests/levelset_test_support.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/openmesh_log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace kerfwork {
namespace {

using levelset_detail::mesh_assembly_t;
using VH = mesh_t::VertexHandle;
using HH = mesh_t::HalfedgeHandle;
using FH = mesh_t::FaceHandle;
using triangles_t = std::vector<std::array<int, 3>>;

// Every element count, point and link of the two meshes agree: halfedge
// targets, next and previous links, faces of halfedges, each face's
// halfedge and each vertex's outgoing halfedge.
void expect_same_connectivity(const mesh_t& a, const mesh_t& b)
{
  ASSERT_EQ(a.n_vertices(), b.n_vertices());
  ASSERT_EQ(a.n_edges(), b.n_edges());
  ASSERT_EQ(a.n_faces(), b.n_faces());
  int differences = 0;
  for (std::size_t v = 0; v < a.n_vertices(); ++v) {
    const VH vh{int(v)};
    differences += a.point(vh) != b.point(vh);
    differences += a.halfedge_handle(vh) != b.halfedge_handle(vh);
  }
  for (std::size_t h = 0; h < a.n_halfedges(); ++h) {
    const HH hh{int(h)};
    differences += a.to_vertex_handle(hh) != b.to_vertex_handle(hh);
    differences += a.next_halfedge_handle(hh) != b.next_halfedge_handle(hh);
    differences += a.prev_halfedge_handle(hh) != b.prev_halfedge_handle(hh);
    differences += a.face_handle(hh) != b.face_handle(hh);
  }
  for (std::size_t f = 0; f < a.n_faces(); ++f)
    differences += a.halfedge_handle(FH(int(f))) != b.halfedge_handle(FH(int(f)));
  EXPECT_EQ(differences, 0);
}

// The triangles added one by one with add_face onto `points`; refused[i]
// tells whether triangle i was refused.
mesh_t added_face_by_face(const std::vector<vec_t<3>>& points, const triangles_t& triangles,
                          std::vector<bool>& refused)
{
  openmesh_log_silencer silence;
  mesh_t mesh;
  for (const vec_t<3>& p : points)
    mesh.add_vertex(to_point(p));
  refused.clear();
  for (const auto& t : triangles)
    refused.push_back(!mesh.add_face(VH(t[0]), VH(t[1]), VH(t[2])).is_valid());
  return mesh;
}

mesh_t assembled(const std::vector<vec_t<3>>& points, const triangles_t& triangles, std::vector<bool>& refused,
                 bool& closed)
{
  mesh_t mesh;
  mesh_assembly_t assembly(mesh, points, triangles.size());
  refused.clear();
  for (const auto& t : triangles)
    refused.push_back(!assembly.add_triangle(t[0], t[1], t[2]));
  closed = assembly.is_closed();
  assembly.finish();
  return mesh;
}

bool has_border(const mesh_t& mesh)
{
  for (HH h : mesh.halfedges())
    if (mesh.is_boundary(h))
      return true;
  return false;
}

// Checks the assembly of `triangles` against add_face: the same triangles
// refused, the same connectivity, the same closedness; and the same on
// every prefix of `prefix_step` more triangles.
void check_against_add_face(const std::vector<vec_t<3>>& points, const triangles_t& triangles,
                            std::size_t prefix_step)
{
  for (std::size_t n = prefix_step; ; n = std::min(n + prefix_step, triangles.size())) {
    SCOPED_TRACE(n);
    const triangles_t prefix(triangles.begin(), triangles.begin() + n);
    std::vector<bool> refused_oracle, refused;
    bool closed = false;
    const mesh_t oracle = added_face_by_face(points, prefix, refused_oracle);
    const mesh_t mesh = assembled(points, prefix, refused, closed);
    EXPECT_EQ(refused, refused_oracle);
    expect_same_connectivity(mesh, oracle);
    EXPECT_EQ(closed, !has_border(oracle));
    if (n == triangles.size() || ::testing::Test::HasFailure())
      break;
  }
}

std::vector<vec_t<3>> points_of(const mesh_t& mesh)
{
  std::vector<vec_t<3>> points;
  for (VH v : mesh.vertices())
    points.push_back(vertex_point(mesh, v));
  return points;
}

// The corners of every face from its halfedge's target on: the order in
// which the face was given to add_face.
triangles_t triangles_of(const mesh_t& mesh)
{
  triangles_t triangles;
  for (FH f : mesh.faces()) {
    HH h = mesh.halfedge_handle(f);
    std::array<int, 3> t;
    for (int& corner : t) {
      corner = mesh.to_vertex_handle(h).idx();
      h = mesh.next_halfedge_handle(h);
    }
    triangles.push_back(t);
  }
  return triangles;
}

// A closed mesh's triangles in shuffled orders (fans meeting at a vertex
// from several sides, relinked as they join), with reversed, repeated and
// random triangles among them (refused as add_face refuses them, or taken
// and leaving vertices with several gaps), checked against add_face after
// every few triangles.
TEST(MeshAssembly, MatchesAddFaceOnShuffledAndFaultyTriangles)
{
  const mesh_t sphere = test::icosphere(1);
  const std::vector<vec_t<3>> points = points_of(sphere);
  const triangles_t closed = triangles_of(sphere);
  std::mt19937 random(7);
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE(trial);
    triangles_t triangles = closed;
    std::shuffle(triangles.begin(), triangles.end(), random);
    if (trial % 3 == 1) {
      for (int n = 0; n < 10; ++n) {
        std::array<int, 3> t = triangles[random() % triangles.size()];
        if (n % 2)
          std::swap(t[1], t[2]);
        triangles.insert(triangles.begin() + random() % triangles.size(), t);
      }
    }
    if (trial % 3 == 2) {
      for (int n = 0; n < 25; ++n) {
        std::array<int, 3> t;
        do
          t = {int(random() % points.size()), int(random() % points.size()), int(random() % points.size())};
        while (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]);
        triangles.insert(triangles.begin() + random() % triangles.size(), t);
      }
    }
    check_against_add_face(points, triangles, 7);
  }
}

// A field's extracted surface is the mesh that add_face builds from its own
// triangles (corners from each face's halfedge on, faces in order) on its
// own points: so the direct assembly changed nothing, outgoing halfedges
// included.
TEST(MeshAssembly, ExtractedSurfacesAreWhatAddFaceBuilds)
{
  // A torus of radii 1 and 0.35 about z, n x n/2 quads split in two.
  const auto torus = [](int n) {
    std::vector<vec_t<3>> p;
    std::vector<test::tri_indices_t> t;
    const int m = n / 2;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) {
        const double u = 2 * M_PI * i / n, w = 2 * M_PI * j / m;
        p.emplace_back((1 + 0.35 * std::cos(w)) * std::cos(u), (1 + 0.35 * std::cos(w)) * std::sin(u), 0.35 * std::sin(w));
      }
    const auto at = [&](int i, int j) { return ((i + n) % n) * m + (j + m) % m; };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) {
        t.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        t.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    return test::make_mesh(p, t);
  };
  // An open, irregular scan stand-in: a torus with shaken vertices and two
  // holes.
  const auto open_scan = [&] {
    mesh_t mesh = torus(32);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> shake(-0.015, 0.015);
    for (VH v : mesh.vertices())
      mesh.set_point(v, mesh.point(v) + mesh_t::Point(shake(random), shake(random), shake(random)));
    for (FH f : mesh.faces()) {
      const vec_t<3> c = face_triangle(mesh, f)[0];
      if (length(c - vec_t<3>(1.3, 0, 0)) < 0.25 || length(c - vec_t<3>(-0.7, 0.7, 0.3)) < 0.2)
        mesh.delete_face(f, true);
    }
    mesh.garbage_collection();
    return mesh;
  };
  // Many small shells: a 3 x 3 x 2 grid of little balls.
  const auto balls = [] {
    mesh_t mesh;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 2; ++k)
          append_mesh(mesh, test::icosphere(1, 0.3, vec_t<3>(i, j, k)));
    return mesh;
  };
  const auto field_of = [](mesh_t mesh, double h, bool is_signed, double band, double offset) {
    auto field = std::make_unique<levelset_t>(mesh, h, is_signed, band);
    field->offset(offset, false);
    return field;
  };
  struct row_t {
    const char* name;
    std::function<mesh_ptr()> extract;
  };
  const row_t rows[] = {
    {"torus", [&] { return field_of(torus(40), 0.05, true, -1, 0)->extract_surface(0); }},
    {"open scan, closed over missing cells", [&] { return field_of(open_scan(), 0.05, true, 0.12, 0)->extract_surface(0); }},
    {"open scan, unsigned", [&] { return field_of(open_scan(), 0.05, false, -1, -0.05)->extract_surface(0); }},
    {"many balls", [&] { return field_of(balls(), 0.06, true, -1, 0)->extract_surface(0); }},
    {"many balls grown together", [&] { return field_of(balls(), 0.06, true, 0.4, -0.25)->extract_surface(0); }},
    {"many balls, outer surface", [&] {
       return field_of(balls(), 0.06, false, -1, -0.1)->extract_outer_surface(0);
     }},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_ptr mesh;
    test::output_lines([&] { mesh = r.extract(); });
    ASSERT_GT(mesh->n_faces(), 100u);
    std::vector<bool> refused;
    const mesh_t oracle = added_face_by_face(points_of(*mesh), triangles_of(*mesh), refused);
    EXPECT_EQ(std::count(refused.begin(), refused.end(), true), 0);
    expect_same_connectivity(*mesh, oracle);
  }
}

}  // namespace
}  // namespace kerfwork
