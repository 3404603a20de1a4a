#include "kerfwork/base/parallel_for.h"
#include "kerfwork/intersect/collapse_heap.h"
#include "kerfwork/intersect/collapse_legality.h"
#include "kerfwork/intersect/collapse_ranking.h"
#include "kerfwork/intersect/decimate.h"
#include "kerfwork/intersect/decimater_setup.h"
#include "kerfwork/intersect/face_quality_module.h"
#include "kerfwork/levelset/tests/shapes.h"

#include <OpenMesh/Tools/Decimater/CollapseInfoT.hh>
#include <OpenMesh/Tools/Utils/HeapT.hh>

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

// The engine mesh's twin under another name: its decimater is OpenMesh's own
// (the library's legality test, every module asked about every halfedge),
// the reference for the engine's compiled paths.
struct twin_traits : MyTraits {};
using twin_mesh_t = OpenMesh::TriMesh_ArrayKernelT<twin_traits>;

twin_mesh_t twin_of(const mesh_t& mesh)
{
  twin_mesh_t twin;
  for (mesh_t::VertexHandle v : mesh.vertices())
    twin.add_vertex(mesh.point(v));
  for (mesh_t::FaceHandle f : mesh.faces()) {
    const auto c = face_vertices(mesh, f);
    twin.add_face(twin_mesh_t::VertexHandle(c[0].idx()), twin_mesh_t::VertexHandle(c[1].idx()),
                  twin_mesh_t::VertexHandle(c[2].idx()));
  }
  return twin;
}

// A closed icosphere (open above z = cap when cap < 1) with its radius
// waved by the given frequencies and amplitude: ties between collapses
// become rare, and each variant collapses in its own order.
mesh_t waved_sphere(int levels, double fx, double fyz, double amplitude, double cap = 1)
{
  const mesh_t sphere = test::icosphere(levels);
  std::vector<vec_t<3>> points;
  for (mesh_t::VertexHandle v : sphere.vertices()) {
    const vec_t<3> p = vertex_point(sphere, v);
    points.push_back(p * (1 + amplitude * std::sin(fx * p.x() + fyz * p.y() * p.z())));
  }
  std::vector<test::tri_indices_t> faces;
  for (mesh_t::FaceHandle f : sphere.faces()) {
    const auto c = face_vertices(sphere, f);
    if (points[c[0].idx()].z() + points[c[1].idx()].z() + points[c[2].idx()].z() < 3 * cap)
      faces.push_back({c[0].idx(), c[1].idx(), c[2].idx()});
  }
  return test::make_mesh(points, faces);
}

// A torus of nu x nu / 2 vertices, regular (many exact ties) or with every
// vertex moved along its radius by a fixed pseudo-random amount.
mesh_t torus(int nu, double noise)
{
  const int nv = nu / 2;
  std::vector<vec_t<3>> points;
  unsigned seed = 12345;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const double u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
      seed = seed * 1103515245u + 12345u;
      const double r = 1 + noise * (double((seed >> 8) % 1000) / 1000 - 0.5);
      points.push_back(r * vec_t<3>((3 + std::cos(v)) * std::cos(u), (3 + std::cos(v)) * std::sin(u), std::sin(v)));
    }
  const auto at = [&](int i, int j) { return (i % nu) * nv + j % nv; };
  std::vector<test::tri_indices_t> faces;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return test::make_mesh(points, faces);
}

// decimate against OpenMesh's own decimater with the same set-up on the twin:
// the same points bit for bit, the same faces corner for corner and the same
// vertex status bits but the tag (a scratch mark: the engine tests fewer
// collapses for legality, and so tags fewer rings), on generated meshes,
// regular and waved, closed and open, down to the pipeline's 110 vertices,
// all the way, and under a quadric bound.
TEST(Decimate, SameAsOpenMeshOwnDecimater)
{
  struct row_t {
    const char* name;
    mesh_t mesh;
    int keep;  // vertices to keep, when the rules let it (0: as many collapses as vertices)
    double max_error;
    double max_angle = 90;
  };
  const row_t rows[] = {
    {"waved sphere to 110", waved_sphere(4, 7, 3, 0.05), 110, unbounded},
    {"waved sphere, other waves, to 110", waved_sphere(3, 2.5, 11, 0.1), 110, unbounded},
    {"waved sphere, all collapses", waved_sphere(3, 5, 5, 0.2), 0, unbounded},
    {"waved sphere, bounded error", waved_sphere(4, 3, 9, 0.03), 0, 1e-4},
    {"waved sphere, 30 degrees", waved_sphere(3, 9, 2, 0.08), 110, unbounded, 30},
    {"open waved sphere to 110", waved_sphere(4, 6, 4, 0.05, 0.3), 110, unbounded},
    {"open waved sphere, all collapses", waved_sphere(3, 4, 7, 0.1, -0.2), 0, unbounded},
    {"regular torus to 110", torus(60, 0), 110, unbounded},
    {"noisy torus to 110", torus(60, 0.02), 110, unbounded},
    {"noisy torus, bounded error", torus(40, 0.05), 0, 1e-3},
    {"grid cube to 110", test::grid_cube(10), 110, unbounded},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.name);
    mesh_t mesh = row.mesh;
    twin_mesh_t twin = twin_of(row.mesh);
    const int n = row.keep ? int(mesh.n_vertices()) - row.keep : 0;
    decimate(mesh, n, row.max_angle, row.max_error);
    decimate_on(twin, n, row.max_angle, row.max_error);
    ASSERT_EQ(mesh.n_vertices(), twin.n_vertices());
    ASSERT_EQ(mesh.n_faces(), twin.n_faces());
    for (mesh_t::VertexHandle v : mesh.vertices()) {
      const twin_mesh_t::VertexHandle w(v.idx());
      ASSERT_EQ(std::memcmp(mesh.point(v).data(), twin.point(w).data(), 3 * sizeof(double)), 0) << "vertex " << v.idx();
      const unsigned untagged = ~unsigned(OpenMesh::Attributes::TAGGED);
      ASSERT_EQ(mesh.status(v).bits() & untagged, twin.status(w).bits() & untagged) << "vertex " << v.idx();
    }
    for (mesh_t::FaceHandle f : mesh.faces()) {
      std::vector<int> ours, theirs;
      for (mesh_t::VertexHandle v : mesh.fv_range(f))
        ours.push_back(v.idx());
      for (twin_mesh_t::VertexHandle v : twin.fv_range(twin_mesh_t::FaceHandle(f.idx())))
        theirs.push_back(v.idx());
      ASSERT_EQ(ours, theirs) << "face " << f.idx();
    }
  }
}

// The torus with the vertices of its first ring and the edges along that
// ring marked as features, and one vertex of the opposite ring locked: the
// collapses must slide along the ring and leave the locked vertex alone.
mesh_t torus_with_features(int nu, double noise)
{
  mesh_t mesh = torus(nu, noise);
  const int nv = nu / 2;
  for (int j = 0; j < nv; ++j) {
    const mesh_t::VertexHandle a(j), b((j + 1) % nv);
    mesh.status(a).set_feature(true);
    mesh.status(mesh.edge_handle(mesh.find_halfedge(a, b))).set_feature(true);
  }
  mesh.status(mesh_t::VertexHandle((nu / 2) * nv)).set_locked(true);
  return mesh;
}

// The results on larger and rougher inputs, recorded (vertex count and
// fingerprint) from OpenMesh's decimater with the engine's modules: regular
// tori (many exact ties between collapses), noisy tori (scan-like), an open
// mesh, features and a locked vertex, down to the pipeline's 110 vertices and
// to a tenth, unbounded and bounded, at 90 and 30 degrees. Any change of
// speed must leave every collapse and its order as they are.
TEST(Decimate, LargerResultsStayAsRecorded)
{
  struct row_t {
    const char* name;
    mesh_t mesh;
    int keep;  // (0: as many collapses as vertices)
    double max_error;
    double max_angle;
    std::size_t vertices;
    std::uint64_t print;
  };
  const row_t rows[] = {
    {"regular torus 100 to 110", torus(100, 0), 110, unbounded, 90, 110, 0x59c3d68a748bd538ull},
    {"regular torus 200 to a tenth", torus(200, 0), 2000, unbounded, 90, 2000, 0xa38dc42c7f3e8a0eull},
    {"noisy torus 200 to 110", torus(200, 0.02), 110, unbounded, 90, 110, 0x70ab5a7ea678eac5ull},
    {"noisy torus 160 to a tenth", torus(160, 0.05), 1280, unbounded, 90, 1280, 0x855cebfa9a169f6aull},
    {"noisy torus 120, bounded error", torus(120, 0.02), 0, 1e-4, 90, 1634, 0x8217e236017bab58ull},
    {"noisy torus 120 at 30 degrees to 110", torus(120, 0.03), 110, unbounded, 30, 110, 0x15ed43a455001647ull},
    {"open waved sphere to 110", waved_sphere(5, 5, 6, 0.04, 0.5), 110, unbounded, 90, 2471, 0x7d890607d0db6f6full},
    {"torus with features to 110", torus_with_features(120, 0.02), 110, unbounded, 90, 110, 0xd030057b97056fc6ull},
    // 45,000 vertices with scan-like noise down to 110: every halfedge's
    // priority is recomputed and kept many times over, and most collapses
    // remove a loop on each side.
    {"noisy torus 300 to 110", torus(300, 0.01), 110, unbounded, 90, 110, 0x0fdc4ea1fd85b148ull},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.name);
    mesh_t mesh = row.mesh;
    const int n = row.keep ? int(mesh.n_vertices()) - row.keep : 0;
    decimate(mesh, n, row.max_angle, row.max_error);
    EXPECT_EQ(mesh.n_vertices(), row.vertices);
    EXPECT_EQ(fingerprint(mesh), row.print);
  }
}

// The first ranking of every vertex, made at once on several threads
// (choose_all_collapses), against choose_collapse vertex by vertex on a
// copy: the same target and the same priority bit for bit for every
// vertex, the same known priorities left per halfedge, and no status bit
// of the shared mesh changed (the threads tag nothing). On scan-like
// noisy tori (several blocks of vertices), an open waved sphere (a
// boundary), a torus with locked and feature vertices, under a quadric
// bound and at 30 degrees.
TEST(Decimate, ParallelFirstRankingAgreesWithSerial)
{
  struct row_t {
    const char* name;
    mesh_t mesh;
    double max_angle;
    double max_error;
  };
  const row_t rows[] = {
    {"noisy torus 300", torus(300, 0.01), 90, unbounded},
    {"noisy torus 160 at 30 degrees", torus(160, 0.05), 30, unbounded},
    {"noisy torus 120, bounded error", torus(120, 0.02), 90, 1e-4},
    {"open waved sphere", waved_sphere(5, 5, 6, 0.04, 0.5), 90, unbounded},
    {"torus with features", torus_with_features(120, 0.02), 90, unbounded},
  };
  const thread_limit_t limit(6);
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.name);
    mesh_t serial = row.mesh, parallel = row.mesh;
    face_normals_scope<mesh_t> serial_normals(serial), parallel_normals(parallel);
    collapse_rules_t serial_rules = make_collapse_rules(serial, row.max_angle, row.max_error);
    collapse_rules_t parallel_rules = make_collapse_rules(parallel, row.max_angle, row.max_error);
    std::vector<unsigned> status_before;
    for (mesh_t::VertexHandle v : parallel.all_vertices())
      status_before.push_back(parallel.status(v).bits());

    const std::vector<collapse_choice_t> choices = choose_all_collapses(parallel, parallel_rules);
    collapse_scratch_t scratch;
    ASSERT_EQ(choices.size(), serial.n_vertices());
    int targets = 0;
    for (mesh_t::VertexHandle v : serial.vertices()) {
      const collapse_choice_t expected = choose_collapse(serial, serial_rules, v, scratch);
      const collapse_choice_t& got = choices[std::size_t(v.idx())];
      ASSERT_EQ(got.target, expected.target) << "vertex " << v.idx();
      ASSERT_EQ(std::memcmp(&got.priority, &expected.priority, sizeof(float)), 0) << "vertex " << v.idx();
      targets += expected.target.is_valid();
    }
    EXPECT_GT(targets, int(serial.n_vertices()) / 2);
    ASSERT_EQ(parallel_rules.priorities.size(), serial_rules.priorities.size());
    EXPECT_EQ(std::memcmp(parallel_rules.priorities.data(), serial_rules.priorities.data(),
                          serial_rules.priorities.size() * sizeof(float)),
              0);
    for (mesh_t::VertexHandle v : parallel.all_vertices())
      ASSERT_EQ(parallel.status(v).bits(), status_before[std::size_t(v.idx())]) << "vertex " << v.idx();
  }
}

// OpenMesh's heap over the same priorities, for comparison.
struct reference_heap_interface {
  std::vector<float>* priority;
  std::vector<int>* position;
  bool less(int a, int b) { return (*priority)[a] < (*priority)[b]; }
  bool greater(int a, int b) { return (*priority)[a] > (*priority)[b]; }
  int get_heap_position(int v) { return (*position)[v]; }
  void set_heap_position(int v, int at) { (*position)[v] = at; }
};

// The queue against OpenMesh's heap under a long run of inserts, updates,
// removals and pops with few distinct priorities (ties everywhere): the same
// vertex comes out first at every step.
TEST(Decimate, QueueSiftsAsOpenMeshHeap)
{
  const int n = 200;
  std::vector<float> priority(n, 0);
  std::vector<int> position(n, -1);
  OpenMesh::Utils::HeapT<int, reference_heap_interface> theirs(reference_heap_interface{&priority, &position});
  collapse_heap_t ours(n);
  unsigned seed = 7;
  const auto next = [&](unsigned m) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % m;
  };
  for (int step = 0; step < 20000; ++step) {
    const int v = int(next(n));
    const float p = float(next(4));
    const unsigned what = next(4);
    if (what == 3 && !ours.empty()) {
      ASSERT_EQ(ours.front(), theirs.front()) << "step " << step;
      ours.pop_front();
      theirs.pop_front();
    } else if (ours.is_stored(v) && what == 2) {
      ours.remove(v);
      theirs.remove(v);
    } else if (ours.is_stored(v)) {
      priority[v] = p;
      ours.update(v, p);
      theirs.update(v);
    } else {
      priority[v] = p;
      ours.insert(v, p);
      theirs.insert(v);
    }
    ASSERT_EQ(ours.is_stored(v), theirs.is_stored(v)) << "step " << step;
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
