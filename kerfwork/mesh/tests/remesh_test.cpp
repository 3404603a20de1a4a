#include "kerfwork/mesh/remesh.h"

#include "kerfwork/geom/plane.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kerfwork {
namespace {

using test::make_mesh;

struct snapshot_t {
  std::vector<vec_t<3>> points;
  std::vector<std::array<int, 3>> faces;
  bool operator==(const snapshot_t&) const = default;
};

snapshot_t snapshot(const mesh_t& mesh)
{
  snapshot_t s;
  for (auto v : mesh.vertices())
    s.points.push_back(vertex_point(mesh, v));
  for (auto f : mesh.faces()) {
    const auto c = face_vertices(mesh, f);
    s.faces.push_back({c[0].idx(), c[1].idx(), c[2].idx()});
  }
  return s;
}

struct remesh_args {
  double L = 1;
  double feature = 20;
  double min_quality = 0.1;
  bool stable = false;
  int iterations = 10;
  bool collapse = true;
  bool split = true;
  double deviation = -1;
  double flat = 1;
  bool verbose = false;
};

void run(mesh_t& mesh, const remesh_args& a)
{
  remesh(mesh, a.L, a.feature, a.min_quality, a.stable, a.iterations, a.collapse, a.split, a.deviation, a.flat, 1e-6,
         a.verbose);
}

// A long box: its triangles are thin (quality below 0.1).
mesh_t long_box()
{
  mesh_t mesh;
  add_box(mesh, vec_t<3>(0, 0, 0), vec_t<3>(1, 1, 20), mesh_t::Color(0, 0, 0));
  return mesh;
}

TEST(Remesh, StoppingRules)
{
  mesh_t no_faces;
  no_faces.add_vertex(mesh_t::Point(1, 2, 3));
  struct row {
    const char* name;
    mesh_t mesh;
    remesh_args args;
    bool changes;
  };
  remesh_args good, zero, stable, no_length;
  good.L = 0.05;  // would split every edge if it ran
  zero.L = 0.5;
  zero.iterations = 0;
  stable.L = 0.05;
  stable.stable = true;
  no_length.L = -1;
  no_length.min_quality = 1;
  std::vector<row> rows;
  rows.push_back({"every triangle better than min quality", test::icosphere(1), good, false});
  rows.push_back({"no faces has quality 1", no_faces, good, false});
  rows.push_back({"zero iterations", long_box(), zero, false});
  rows.push_back({"stable stopping runs the first iteration", test::icosphere(1), stable, true});
  rows.push_back({"a length that is not positive runs nothing", long_box(), no_length, false});
  for (row& r : rows) {
    SCOPED_TRACE(r.name);
    const snapshot_t before = snapshot(r.mesh);
    run(r.mesh, r.args);
    EXPECT_EQ(snapshot(r.mesh) == before, !r.changes);
  }
}

// Every edge length, and how far the vertices lie from the input surface.
struct remesh_outcome {
  std::vector<double> lengths;
  double furthest = 0;
};

// Remeshes to L with every iteration running (the quality is never good
// enough) and measures the result against the input.
remesh_outcome remesh_fully(mesh_t& mesh, double L)
{
  const std::vector<triangle_t> input = mesh_triangles(mesh);
  remesh_args a;
  a.L = L;
  a.min_quality = 1;
  run(mesh, a);
  const mesh_t& out = mesh;
  remesh_outcome r;
  for (auto e : out.edges())
    r.lengths.push_back(out.calc_edge_length(e));
  for (auto v : out.vertices())
    r.furthest = std::max(r.furthest, test::distance_to_mesh(vertex_point(out, v), input));
  return r;
}

double fraction_within(const std::vector<double>& lengths, double lo, double hi)
{
  int n = 0;
  for (double l : lengths)
    n += lo <= l && l <= hi;
  return double(n) / lengths.size();
}

TEST(Remesh, SphereEdgesClusterAroundTargetAndStayOnSurface)
{
  mesh_t sphere = test::icosphere(4);  // 5120 faces, edges 0.05 to 0.07
  const double L = 0.05;
  const remesh_outcome r = remesh_fully(sphere, L);
  EXPECT_GT(fraction_within(r.lengths, 0.6 * L, 1.4 * L), 0.95);
  EXPECT_LT(r.furthest, 0.02 * L);
  EXPECT_TRUE(test::is_closed_manifold(sphere));
  EXPECT_GT(mesh_volume(sphere), 0);
  // Requests were balanced: the mesh had no normals and has none now.
  EXPECT_FALSE(sphere.has_face_normals());
  EXPECT_FALSE(sphere.has_vertex_normals());
}

bool on_two_cube_faces(const vec_t<3>& p)
{
  int n = 0;
  for (int k = 0; k < 3; ++k)
    n += std::abs(p[k]) < 1e-9 || std::abs(p[k] - 1) < 1e-9;
  return n >= 2;
}

TEST(Remesh, CubeKeepsSharpEdgesAndCorners)
{
  mesh_t cube = test::grid_cube(12);
  const double L = 0.2;
  const remesh_outcome r = remesh_fully(cube, L);
  EXPECT_GT(fraction_within(r.lengths, 0.5 * L, 1.4 * L), 0.9);
  EXPECT_LT(r.furthest, 1e-9);
  EXPECT_TRUE(test::is_closed_manifold(cube));

  int corners = 0;
  double marked_length = 0;
  for (auto v : cube.vertices()) {
    const vec_t<3> p = vertex_point(cube, v);
    bool corner = true;
    for (int k = 0; k < 3; ++k)
      corner = corner && (p[k] == 0 || p[k] == 1);
    corners += corner;
  }
  for (auto e : cube.edges()) {
    const auto ends = edge_vertices(cube, e);
    const vec_t<3> a = vertex_point(cube, ends[0]), b = vertex_point(cube, ends[1]);
    const bool along_cube_edge = on_two_cube_faces(a) && on_two_cube_faces(b) && on_two_cube_faces((a + b) * 0.5);
    const bool bent = std::abs(cube.calc_dihedral_angle(e)) > M_PI / 4;
    EXPECT_EQ(bent, along_cube_edge);  // the 90 degree edges are still there, and nothing else bends
    EXPECT_EQ(cube.status(e).feature(), bent);
    if (cube.status(e).feature())
      marked_length += cube.calc_edge_length(e);
  }
  EXPECT_EQ(corners, 8);
  EXPECT_NEAR(marked_length, 12.0, 1e-9);
}

TEST(Remesh, SplitAndCollapseThresholdsAreInclusiveAsStated)
{
  const double sqrt3 = std::sqrt(3.0);
  const auto one_triangle = [&] { return make_mesh({{0, 0, 0}, {1, 0, 0}, {0.5, sqrt3 / 2, 0}}, {{0, 1, 2}}); };
  // A flat hexagon with its centre 4/5 from one corner and 1.4 (beyond 4/3)
  // from the others, so only that edge is short and nothing else objects.
  const auto hexagon = [] {
    std::vector<vec_t<3>> p = {{0, 0, 0}, {0.8, 0, 0}};
    for (int k = 1; k < 6; ++k)
      p.push_back(vec_t<3>(1.4 * std::cos(k * M_PI / 3), 1.4 * std::sin(k * M_PI / 3), 0));
    return make_mesh(p, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}});
  };
  struct row {
    const char* name;
    mesh_t mesh;
    double L;
    bool split;
    std::size_t faces;
  };
  const double below_one = std::nextafter(1.0, 0.0);
  std::vector<row> rows;
  rows.push_back({"edge of exactly 4L/3 is not split", one_triangle(), 0.75, true, 1});
  rows.push_back({"edge just above 4L/3 is split", one_triangle(), 0.74, true, 4});
  rows.push_back({"edge of exactly 4L/5 is collapsed", hexagon(), 1.0, false, 4});
  rows.push_back({"edge just above 4L/5 is kept", hexagon(), below_one, false, 6});
  for (row& r : rows) {
    SCOPED_TRACE(r.name);
    remesh_args a;
    a.L = r.L;
    a.min_quality = 2;
    a.iterations = 1;
    a.split = r.split;
    a.collapse = !r.split;
    run(r.mesh, a);
    EXPECT_EQ(r.mesh.n_faces(), r.faces);
  }
}

// Area-weighted mean squared distance of q from the planes of the faces
// around vertex 0 (the collapse's deviation measure, from scratch).
double deviation_from_centre_faces(const mesh_t& mesh, const vec_t<3>& q)
{
  double sum = 0, area = 0;
  for (auto f : mesh.vf_range(mesh_t::VertexHandle(0))) {
    const triangle_t t = face_triangle(mesh, f);
    const double a = triangle_area(t), d = dot(q - t[0], triangle_normal(t));
    sum += a * d * d;
    area += a;
  }
  return sum / area;
}

TEST(Remesh, DefaultDeviationIsOneFiftiethOfTheTarget)
{
  // The hexagon above with its centre raised: the collapse onto the short
  // corner leaves that corner off the planes of the centre's faces.
  const auto lifted = [](double h) {
    std::vector<vec_t<3>> p = {{0, 0, h}, {0.8, 0, 0}};
    for (int k = 1; k < 6; ++k)
      p.push_back(vec_t<3>(1.4 * std::cos(k * M_PI / 3), 1.4 * std::sin(k * M_PI / 3), 0));
    return make_mesh(p, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 1}});
  };
  // Heights that put the deviation just under and just over 0.02^2.
  double lo = 0, hi = 0.3;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (deviation_from_centre_faces(lifted(mid), vec_t<3>(0.8, 0, 0)) < 0.0004 ? lo : hi) = mid;
  }
  for (auto [h, collapses] : {std::pair{lo * 0.98, true}, std::pair{hi * 1.02, false}}) {
    for (double deviation : {-1.0, 0.02}) {
      mesh_t mesh = lifted(h);
      // The short edge must stay the only candidate: measured in 3-D it is a
      // hair longer than 0.8, so L makes 4L/5 reach it.
      remesh_args a;
      a.L = std::hypot(0.8, h) * 5 / 4 * (1 + 1e-12);
      a.min_quality = 2;
      a.iterations = 1;
      a.split = false;
      a.deviation = deviation;
      run(mesh, a);
      EXPECT_EQ(mesh.n_faces(), collapses ? 4u : 6u) << "h " << h << " deviation " << deviation;
    }
  }
}

TEST(Remesh, FlipOnlyWhenTheWorseTriangleImproves)
{
  struct row {
    const char* name;
    std::vector<vec_t<3>> points;
    bool flips;
  };
  const std::vector<row> rows = {
    {"square: both diagonals equally good", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
    {"long rhombus: the short diagonal is better", {{0, 0, 0}, {1, -0.3, 0}, {2, 0, 0}, {1, 0.3, 0}}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    mesh_t mesh = make_mesh(r.points, {{0, 1, 2}, {0, 2, 3}});
    remesh_args a;
    a.L = 100;  // nothing to split; the collapse keeps the boundary
    a.min_quality = 2;
    a.iterations = 1;
    run(mesh, a);
    ASSERT_EQ(mesh.n_faces(), 2u);
    EXPECT_EQ(!find_edge(mesh, mesh_t::VertexHandle(0), mesh_t::VertexHandle(2)).is_valid(), r.flips);
  }
}

TEST(Remesh, BoundaryOfAnOpenDiscStaysPut)
{
  // A flat disc: a ring of 12 points around a centre, with a finer inside.
  std::vector<vec_t<3>> p = {{0, 0, 0}};
  std::vector<test::tri_indices_t> f;
  for (int k = 0; k < 12; ++k)
    p.push_back(vec_t<3>(std::cos(k * M_PI / 6), std::sin(k * M_PI / 6), 0));
  for (int k = 0; k < 12; ++k)
    f.push_back({0, 1 + k, 1 + (k + 1) % 12});
  mesh_t disc = make_mesh(p, f);
  remesh_args a;
  a.L = 1.2;  // boundary edges (0.52) are collapse candidates
  a.min_quality = 2;
  a.iterations = 3;
  run(disc, a);
  std::vector<vec_t<3>> boundary;
  for (auto v : disc.vertices())
    if (disc.is_boundary(v))
      boundary.push_back(vertex_point(disc, v));
  ASSERT_EQ(boundary.size(), 12u);
  for (const vec_t<3>& q : boundary)
    EXPECT_TRUE(std::find(p.begin() + 1, p.end(), q) != p.end()) << q;
}

// A skew fan of five around vertex 0, its rim heights scaled by `height`:
// at full height relaxing the centre would fold it over.
mesh_t skew_fan(double height)
{
  const std::vector<vec_t<3>> rim = {{1.231, -0.103, -1.470}, {0.064, 0.551, -0.278}, {-0.466, 0.983, -0.786},
                                     {-0.655, -0.543, 0.499}, {0.977, -0.968, 0.342}};
  std::vector<vec_t<3>> p = {{0, 0, 0}};
  for (const vec_t<3>& r : rim)
    p.push_back(vec_t<3>(r[0], r[1], r[2] * height));
  return make_mesh(p, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}});
}

double summed_bend(const mesh_t& mesh, mesh_t::VertexHandle v)
{
  double sum = 0;
  for (auto e : mesh.ve_range(v))
    sum += std::abs(mesh.calc_dihedral_angle(e));
  return sum;
}

TEST(Remesh, RelaxationThatBendsTooMuchIsUndone)
{
  int stayed = 0, moved = 0;
  for (double height : {1.0, 0.1}) {
    SCOPED_TRACE(height);
    mesh_t mesh = skew_fan(height);
    const mesh_t::VertexHandle v(0);
    // Where relaxation sends the vertex: the neighbours' mean, on the tangent
    // plane, then onto the nearest point of the input.
    mesh.request_face_normals();
    mesh.request_vertex_normals();
    mesh.update_normals();
    vec_t<3> c;
    for (auto n : mesh.vv_range(v))
      c += vertex_point(mesh, n) / 5.0;  // five neighbours
    const vec_t<3> q = project_onto_plane({vertex_point(mesh, v), to_vec(mesh.normal(v))}, c);
    vec_t<3> target;
    double best = 1e300;
    for (const triangle_t& t : mesh_triangles(mesh))
      if (const vec_t<3> p = triangle_closest_point(q, t); length(p - q) < best)
        best = length(p - q), target = p;
    const double before = summed_bend(mesh, v);
    mesh_t probe = mesh;
    probe.set_point(v, to_point(target));
    const bool too_bent = summed_bend(probe, v) - before > M_PI / 4;

    remesh_args a;
    a.L = 1;
    a.feature = 179;  // nothing is marked
    a.min_quality = 2;
    a.iterations = 1;
    a.split = a.collapse = false;
    a.flat = 0;
    run(mesh, a);
    EXPECT_LT(length(vertex_point(mesh, v) - (too_bent ? vec_t<3>() : target)), 1e-12);
    (too_bent ? stayed : moved)++;
  }
  EXPECT_GT(stayed, 0);
  EXPECT_GT(moved, 0);
}

// Damaged spheres: jittered, with vertices pulled onto a neighbour (zero-
// length edges, zero-area faces), thrown to the origin or far out, and faces
// missing. Remeshing must end, keep every point finite and leave a valid
// half-edge mesh.
TEST(Remesh, DamagedMeshesSweep)
{
  for (int seed = 0; seed < 24; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(0, 1);
    mesh_t mesh = test::icosphere(2);
    for (auto v : mesh.vertices()) {
      const double r = u(g);
      if (r < 0.1)
        mesh.point(v) = mesh.point(*mesh.vv_range(v).begin());
      else if (r < 0.13)
        mesh.point(v) *= r < 0.115 ? 0.0 : 3.0;
      else
        mesh.point(v) += 0.02 * mesh_t::Point(u(g), u(g), u(g));
    }
    for (auto f : mesh.faces())
      if (u(g) < 0.05)
        mesh.delete_face(f, true);
    mesh.garbage_collection();
    remesh_args a;
    a.L = 0.05 + 0.5 * u(g);
    a.min_quality = 1;
    a.stable = seed % 2;
    a.iterations = 5;
    testing::internal::CaptureStderr();  // short normals are reported there
    run(mesh, a);
    testing::internal::GetCapturedStderr();
    for (auto v : mesh.vertices())
      ASSERT_TRUE(is_finite(vertex_point(mesh, v)));
    for (auto h : mesh.halfedges()) {
      ASSERT_EQ(mesh.next_halfedge_handle(mesh.prev_halfedge_handle(h)), h);
      ASSERT_EQ(mesh.to_vertex_handle(mesh.opposite_halfedge_handle(h)), mesh.from_vertex_handle(h));
    }
  }
}

TEST(Remesh, NoTemporaryPropertiesAndCallersNormalsSurvive)
{
  mesh_t sphere = test::icosphere(2);
  sphere.request_vertex_normals();
  remesh_args a;
  a.L = 0.4;
  a.min_quality = 0.9;
  run(sphere, a);
  EXPECT_TRUE(sphere.has_vertex_normals());
  EXPECT_FALSE(sphere.has_face_normals());
  OpenMesh::VPropHandleT<mesh_t::Point> centroid;
  OpenMesh::EPropHandleT<bool> checked;
  EXPECT_FALSE(sphere.get_property_handle(centroid, "centroid"));
  EXPECT_FALSE(sphere.get_property_handle(checked, "collapse checked"));
}

TEST(Remesh, ProgressGoesToStandardOutputOnlyWhenVerbose)
{
  for (bool verbose : {false, true}) {
    mesh_t mesh = long_box();
    remesh_args a;
    a.L = 1;
    a.iterations = 1;
    a.verbose = verbose;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run(mesh, a);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("relax iter 0, quality ") == 0, verbose) << out;
    EXPECT_EQ(out.find("  after relax: q = ") != std::string::npos, verbose);
    EXPECT_EQ(err, "");
  }
}

TEST(Remesh, ValenceFlipKeepsOnlyFlipsThatHelp)
{
  // A flat fan of 8 around vertex 0 inside a square: the centre has valence 8
  // and each flip away from it costs the rim; the grid keeps its valences.
  mesh_t grid = make_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0},
                           {1, -1, 0}},
                          {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 7}, {0, 7, 8}, {0, 8, 1}});
  const auto valence_cost = [](const mesh_t& m) {
    int c = 0;
    for (auto v : m.vertices())
      c += std::abs(static_cast<int>(m.valence(v)) - (m.is_boundary(v) ? 4 : 6));
    return c;
  };
  const int before = valence_cost(grid);
  flip_for_valence(grid, 10);
  EXPECT_LT(valence_cost(grid), before);
  EXPECT_EQ(grid.n_faces(), 8u);
  // A single square: the flip does not lower the cost and is undone.
  mesh_t square = make_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
  flip_for_valence(square, 10);
  EXPECT_TRUE(find_edge(square, mesh_t::VertexHandle(0), mesh_t::VertexHandle(2)).is_valid());
}

TEST(Remesh, ColorFeaturesShowsTheMarks)
{
  mesh_t mesh = test::unit_cube();
  mesh.status(mesh_t::VertexHandle(0)).set_feature(true);
  color_features(mesh);
  EXPECT_EQ(mesh.color(mesh_t::VertexHandle(0)), mesh_t::Color(255, 0, 0));
  EXPECT_EQ(mesh.color(mesh_t::VertexHandle(1)), mesh_t::Color(100, 100, 100));
}

}  // namespace
}  // namespace kerfwork
