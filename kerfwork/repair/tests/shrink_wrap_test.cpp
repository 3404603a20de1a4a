#include "kerfwork/repair/shrink_wrap.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kerfwork {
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
