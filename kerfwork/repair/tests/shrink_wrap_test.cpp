#include "kerfwork/repair/shrink_wrap.h"

#include "kerfwork/base/error.h"
#include "kerfwork/intersect/patch_depths.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/mesh_test_support.h"

#include "testing/fnv_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <regex>
#include <string>

namespace kerfwork {
namespace levelset_testing {
void reseed_jitter_generator();
}  // namespace levelset_testing

namespace {

using test::icosphere;
using test::is_closed_manifold;

constexpr double unbounded = std::numeric_limits<double>::max();

// The winding number of the closed surface around q (1 inside an outward
// surface, 0 outside), summed from the solid angles of its triangles.
double winding_number(const mesh_t& mesh, const vec_t<3>& q)
{
  double sum = 0;
  for (mesh_t::FaceHandle f : mesh.faces()) {
    const triangle_t t = face_triangle(mesh, f);
    const vec_t<3> a = t[0] - q, b = t[1] - q, c = t[2] - q;
    const double la = length(a), lb = length(b), lc = length(c);
    sum += 2 * std::atan2(dot(a, cross(b, c)), la * lb * lc + dot(a, b) * lc + dot(b, c) * la + dot(c, a) * lb);
  }
  return sum / (4 * std::numbers::pi);
}

// Closed, manifold, one outward shell around every vertex of `input`, each
// about `margin` (within one grid spacing) inside it.
void expect_wraps(const mesh_t& wrapped, const mesh_t& input, double margin, double spacing)
{
  ASSERT_GT(wrapped.n_faces(), 0u);
  EXPECT_TRUE(is_closed_manifold(wrapped));
  EXPECT_EQ(face_components(wrapped).size(), 1u);
  EXPECT_GT(mesh_volume(wrapped), 0);
  const std::vector<triangle_t> surface = mesh_triangles(wrapped);
  for (mesh_t::VertexHandle v : input.vertices()) {
    const vec_t<3> p = vertex_point(input, v);
    EXPECT_NEAR(winding_number(wrapped, p), 1.0, 1e-6);
    EXPECT_NEAR(test::distance_to_mesh(p, surface), margin, spacing);
  }
}

TEST(ShrinkWrap, Sizes)
{
  struct row_t {
    double a, b, c;
    double s, m, v, g;
  };
  const row_t rows[] = {
    {0.5, 0, unbounded, 0.25, 0.43306, 0.5, 0.06694},
    {0.1, 0.25, unbounded, 0.25, 0.43306, 0.43306, 0},
    {1.0, 0, 0.1, 0.1, 0.173222, 1.0, 0.826778},
    {1.0, 0.3, 0.1, 0.3, 0.519667, 1.0, 0.480333},
  };
  for (const row_t& r : rows) {
    const shrink_wrap_sizes_t sizes = shrink_wrap_sizes(r.a, r.b, r.c);
    EXPECT_DOUBLE_EQ(sizes.spacing, r.s);
    EXPECT_NEAR(sizes.margin, r.m, 1e-5);
    EXPECT_NEAR(sizes.offset, r.v, 1e-5);
    EXPECT_NEAR(sizes.pull_back, r.g, 1e-5);
  }
}

TEST(ShrinkWrap, NestedShellsBecomeOneOutwardShell)
{
  // A hollowed sphere: the inner wall faces inward.
  mesh_t input = icosphere(3);
  mesh_t inner = icosphere(2, 0.6);
  flip_orientation(inner);
  append_mesh(input, inner);
  mesh_t mesh = input;
  shrink_wrap(mesh, 0.3, 0, unbounded, false);
  const shrink_wrap_sizes_t sizes = shrink_wrap_sizes(0.3, 0, unbounded);
  ASSERT_GT(sizes.pull_back, 0);
  expect_wraps(mesh, icosphere(3), sizes.margin, sizes.spacing);
}

TEST(ShrinkWrap, ClosesNarrowHolesOfAnOpenMesh)
{
  mesh_t input = icosphere(3);
  for (int f : {5, 77, 300, 1000})
    input.delete_face(mesh_t::FaceHandle(f), false);
  input.garbage_collection();
  mesh_t mesh = input;
  shrink_wrap(mesh, 0.3, 0, unbounded, false);
  const shrink_wrap_sizes_t sizes = shrink_wrap_sizes(0.3, 0, unbounded);
  expect_wraps(mesh, input, sizes.margin, sizes.spacing);
}

TEST(ShrinkWrap, SmallDistanceSkipsThePullBackAndRemeshes)
{
  // a = 0.1 with b = 0.2: v = m, so the surface stays at m.
  const mesh_t input = icosphere(3);
  mesh_t mesh = input;
  shrink_wrap(mesh, 0.1, 0.2, unbounded, true);
  const shrink_wrap_sizes_t sizes = shrink_wrap_sizes(0.1, 0.2, unbounded);
  EXPECT_EQ(sizes.pull_back, 0);
  expect_wraps(mesh, input, sizes.margin, sizes.spacing);
  // Remeshed towards the grid spacing.
  EXPECT_NEAR(mean_edge_length(mesh), sizes.spacing, 0.3 * sizes.spacing);
}

// A torus around the z axis whose tube (radius r) is thick enough for the
// outward offset to leave a shell inside it.
mesh_t torus(double R, double r, int around, int tube)
{
  std::vector<vec_t<3>> points;
  std::vector<test::tri_indices_t> triangles;
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < tube; ++j) {
      const double u = 2 * std::numbers::pi * i / around, w = 2 * std::numbers::pi * j / tube;
      points.emplace_back((R + r * std::cos(w)) * std::cos(u), (R + r * std::cos(w)) * std::sin(u), r * std::sin(w));
      const int a = i * tube + j, b = ((i + 1) % around) * tube + j;
      const int c = ((i + 1) % around) * tube + (j + 1) % tube, d = i * tube + (j + 1) % tube;
      triangles.push_back({a, b, c});
      triangles.push_back({a, c, d});
    }
  return test::make_mesh(points, triangles);
}

// A hollowed sphere (inner wall facing inward) with a ball in its cavity.
mesh_t ball_in_hollow_sphere()
{
  mesh_t mesh = icosphere(3, 1.5);
  mesh_t wall = icosphere(3, 1.2);
  flip_orientation(wall);
  append_mesh(mesh, wall);
  append_mesh(mesh, icosphere(2, 0.3));
  return mesh;
}

// The wrap as first built: the whole offset surface, its outermost shells
// taken from a copy, then the pull-back. `dropped` counts the shells the
// sorting removed, `outer_faces` the faces it kept.
mesh_t wrapped_through_a_copy(mesh_t mesh, double a, std::size_t& dropped, std::size_t& outer_faces)
{
  const shrink_wrap_sizes_t sizes = shrink_wrap_sizes(a, 0, unbounded);
  mesh_ptr surface;
  {
    levelset_t field(mesh, sizes.spacing, false, -1);
    field.offset(-sizes.offset, false);
    surface = field.extract_surface(0);
  }
  mesh_t wrapped = components_at_depth(*surface, 0);
  dropped = face_components(*surface).size() - face_components(wrapped).size();
  outer_faces = wrapped.n_faces();
  if (sizes.pull_back > 0) {
    levelset_t field(wrapped, sizes.spacing, true, -1);
    field.offset(sizes.pull_back, false);
    wrapped = std::move(*field.extract_surface(0));
  }
  return wrapped;
}

using point_bits_t = std::array<std::uint64_t, 3>;

point_bits_t point_bits(const mesh_t& mesh, mesh_t::VertexHandle v)
{
  const mesh_t::Point p = mesh.point(v);
  return {std::bit_cast<std::uint64_t>(double(p[0])), std::bit_cast<std::uint64_t>(double(p[1])),
          std::bit_cast<std::uint64_t>(double(p[2]))};
}

// Every vertex's bits, sorted, and every triangle as its corners' bits
// starting from the least (orientation kept), sorted.
struct surface_sets_t {
  std::vector<point_bits_t> points;
  std::vector<std::array<point_bits_t, 3>> triangles;
  friend bool operator==(const surface_sets_t&, const surface_sets_t&) = default;
};

surface_sets_t surface_sets(const mesh_t& mesh)
{
  surface_sets_t sets;
  for (mesh_t::VertexHandle v : mesh.vertices())
    sets.points.push_back(point_bits(mesh, v));
  for (mesh_t::FaceHandle f : mesh.faces()) {
    std::array<point_bits_t, 3> t;
    int n = 0;
    for (mesh_t::VertexHandle v : mesh.fv_range(f))
      t[n++] = point_bits(mesh, v);
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    sets.triangles.push_back(t);
  }
  std::sort(sets.points.begin(), sets.points.end());
  std::sort(sets.triangles.begin(), sets.triangles.end());
  return sets;
}

// FNV-1a over the counts, the bits of every coordinate and every face's
// vertex indices, in order.
std::uint64_t mesh_digest(const mesh_t& mesh)
{
  quillon::test::Fnv1aDigest h;
  h.add(std::uint64_t(mesh.n_vertices()));
  h.add(std::uint64_t(mesh.n_faces()));
  for (mesh_t::VertexHandle v : mesh.vertices())
    for (int a = 0; a < 3; ++a)
      h.add(double(mesh.point(v)[a]));
  for (mesh_t::FaceHandle f : mesh.faces())
    for (mesh_t::VertexHandle v : mesh.fv_range(f))
      h.add(std::uint64_t(v.idx()));
  return h.value();
}

// The progress lines with the marching's update counts (which follow the
// order the cells were stored in) left out and, unless `faces` is npos, the
// count of the first extraction's line replaced by `faces`.
std::string comparable_lines(const std::string& lines, std::size_t faces = std::string::npos)
{
  const std::string prefix = "geom/src/levelset-3d:438 extracted mesh with ";
  std::string result = lines;
  const std::size_t start = result.find(prefix);
  if (start != std::string::npos && faces != std::string::npos) {
    const std::size_t count = start + prefix.size(), end = result.find(' ', count);
    result = result.substr(0, count) + std::to_string(faces) + result.substr(end);
  }
  return std::regex_replace(result, std::regex(" in [0-9]+ updates"), " in N updates");
}

TEST(ShrinkWrap, ResultIsPinnedAndIsTheWrapThroughACopy)
{
  // The wrap may be made cheaper, never different: the result is pinned bit
  // for bit, and is the surface of the wrap that sorts the shells of a copy
  // (the same vertices bit for bit and the same triangles; only the order
  // differs, as the inner shells are never drawn), progress lines included
  // but for the first extraction's count and the marching's update counts. The level sets jitter their
  // origins from one process-wide generator, so every run starts it afresh.
  mesh_t open_sphere = icosphere(3);
  for (int f : {5, 77, 300})
    open_sphere.delete_face(mesh_t::FaceHandle(f), false);
  open_sphere.garbage_collection();
  mesh_t two_boxes = test::unit_cube(vec_t<3>(0, 0, 0));
  append_mesh(two_boxes, test::unit_cube(vec_t<3>(1.6, 0.2, 0.1), 0.8));
  struct row_t {
    const char* name;
    mesh_t mesh;
    double a;
    std::uint64_t digest;  // of the result, bit for bit
  };
  // Each offset surface has shells to drop: the insides of the closed
  // shells, the cavity's wall and the ball in it; the boxes have two outer
  // shells.
  const row_t rows[] = {
    {"thick torus", torus(1.5, 0.8, 48, 24), 0.3, 0x60e24d3e6966f58bull},
    {"ball in a hollow sphere", ball_in_hollow_sphere(), 0.2, 0x899684bd04359f6bull},
    {"two boxes apart", two_boxes, 0.2, 0x481db017faa049cbull},
    {"open sphere", open_sphere, 0.3, 0x11aaf7340f716eaaull},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    std::size_t dropped = 0, outer_faces = 0;
    levelset_testing::reseed_jitter_generator();
    testing::internal::CaptureStdout();
    const mesh_t want = wrapped_through_a_copy(r.mesh, r.a, dropped, outer_faces);
    const std::string want_output = testing::internal::GetCapturedStdout();
    EXPECT_GT(dropped, 0u);

    mesh_t got = r.mesh;
    levelset_testing::reseed_jitter_generator();
    testing::internal::CaptureStdout();
    shrink_wrap(got, r.a, 0, unbounded, false);
    EXPECT_EQ(comparable_lines(testing::internal::GetCapturedStdout()),
              comparable_lines(want_output, outer_faces));
    ASSERT_GT(want.n_faces(), 0u);
    EXPECT_TRUE(is_closed_manifold(got));
    EXPECT_EQ(got.n_vertices(), want.n_vertices());
    EXPECT_EQ(got.n_faces(), want.n_faces());
    EXPECT_TRUE(surface_sets(got) == surface_sets(want));
    EXPECT_EQ(mesh_digest(got), r.digest) << std::hex << "0x" << mesh_digest(got);
  }
}

TEST(ShrinkWrap, EmptyAndInvalidInput)
{
  mesh_t mesh;
  mesh.add_vertex(mesh_t::Point(0, 0, 0));
  shrink_wrap(mesh, 0.5, 0, unbounded, true);
  EXPECT_EQ(mesh.n_faces(), 0u);
  EXPECT_EQ(mesh.n_vertices(), 0u);
  // No distance and no lower bound: no grid to build.
  mesh = icosphere(1);
  EXPECT_THROW(shrink_wrap(mesh, 0, 0, unbounded, false), data_error);
  EXPECT_EQ(mesh.n_faces(), 80u);
}

}  // namespace
}  // namespace kerfwork
