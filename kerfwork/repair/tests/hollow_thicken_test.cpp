/*
 * Runs hollow_mesh and thicken_mesh on icospheres of radius about 1, where the expected wall is
 * known from the radius alone. Results are judged by the number of components, the sign and size
 * of their volumes, and the range of vertex distances from the origin, with one grid spacing of
 * slack. Further cases cover inputs that must come back without an added shell and an error that
 * must reach the caller. Standard output is captured around the calls expected to build a level
 * set.
 */
#include "kerfwork/repair/hollow_thicken.h"

#include "kerfwork/base/error.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kerfwork {
namespace {

// Least and largest distance of the live vertices from the origin.
std::pair<double, double> radius_range(const mesh_t& mesh, const face_list_t& faces)
{
  // An empty face list would return {1e300, 0}, which passes both bounds checked by the tests, so
  // they first assert that the shell exists.
  double lo = 1e300, hi = 0;
  for (auto f : faces)
    for (auto v : mesh.fv_range(f)) {
      const double r = length(vertex_point(mesh, v));
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
  return {lo, hi};
}

constexpr int resolution = 60;
// About 3.464 / 60 = 0.058, so the inner shell may lie between 0.742 and 0.858 and the thickened
// one between 1.042 and 1.158.
const double spacing = 2 * std::sqrt(3.0) / resolution;  // the unit sphere's box diagonal over the resolution

TEST(HollowMesh, SphereGetsAnInwardShellAtTheThickness)
{
  mesh_t sphere = test::icosphere(3);
  const double outer_volume = mesh_volume(sphere);
  testing::internal::CaptureStdout();
  const bool added = hollow_mesh(sphere, 0.2, resolution);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(added);
  const std::vector<face_list_t> shells = face_components(sphere);
  ASSERT_EQ(shells.size(), 2u);
  const double inner_volume = measure_volume(sphere, shells[1]);
  // The cavity wall faces into the cavity, so its volume is negative and the sum over both shells
  // is the volume of the wall.
  EXPECT_LT(inner_volume, 0);
  const auto [lo, hi] = radius_range(sphere, shells[1]);
  EXPECT_GT(lo, 0.8 - spacing);
  EXPECT_LT(hi, 0.8 + spacing);
  // 4.189 * (1 - 0.512) is about 2.044; the tolerance also absorbs the facets of the icosphere.
  EXPECT_NEAR(mesh_volume(sphere), 4.0 / 3 * M_PI * (1 - std::pow(0.8, 3)), 0.05);
  EXPECT_NEAR(measure_volume(sphere, shells[0]), outer_volume, 1e-12);
}

TEST(HollowMesh, NothingHappensWithoutPositiveVolume)
{
  struct row {
    const char* name;
    mesh_t mesh;
  };
  mesh_t inside_out = test::icosphere(2);
  flip_orientation(inside_out);
  mesh_t open = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  // Each row is taken by value because the list's elements are const and hollow_mesh needs a mesh
  // it may change.
  for (row r : {row{"inside out", inside_out}, row{"open", open}}) {
    SCOPED_TRACE(r.name);
    const std::size_t faces = r.mesh.n_faces();
    EXPECT_FALSE(hollow_mesh(r.mesh, 0.1, resolution));
    EXPECT_EQ(r.mesh.n_faces(), faces);
  }
  // A wall thicker than the solid leaves no inner surface: nothing added.
  mesh_t sphere = test::icosphere(2);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(hollow_mesh(sphere, 1.5, 20));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(face_components(sphere).size(), 1u);
}

TEST(ThickenMesh, SphereGrowsToTheDistance)
{
  mesh_t sphere = test::icosphere(3);
  testing::internal::CaptureStdout();
  thicken_mesh(sphere, 0.1, resolution);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(test::is_closed_manifold(sphere));
  ASSERT_EQ(face_components(sphere).size(), 1u);
  const auto [lo, hi] = radius_range(sphere, face_components(sphere)[0]);
  EXPECT_GT(lo, 1.1 - spacing);
  EXPECT_LT(hi, 1.1 + spacing);
  EXPECT_GT(mesh_volume(sphere), 0);
}

TEST(ThickenMesh, LevelSetErrorsPassThrough)
{
  mesh_t point;  // no extent: the spacing is 0
  point.add_vertex(mesh_t::Point(0, 0, 0));
  testing::internal::CaptureStdout();
  // The macro catches the exception, so the capture is still ended below.
  EXPECT_THROW(thicken_mesh(point, 0.1, resolution), data_error);
  testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace kerfwork
