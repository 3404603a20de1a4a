#include "kerfwork/lattice/symmetry.h"

#include "kerfwork/base/error.h"
#include "testing/captured_log.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "testing/mesh_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

namespace kerfwork {
namespace {


// A lopsided egg whose only mirror plane is z = c: a subdivided icosahedron
// bent in x and y (which keeps its symmetry in z) and lifted to c.
mesh_t egg(double c)
{
  mesh_t mesh = test::icosphere(2);
  for (const auto v : mesh.vertices()) {
    const vec_t<3> p = to_vec(mesh.point(v));
    mesh.set_point(v, to_point({p.x() + 0.3 * p.y() * p.y(), 1.5 * p.y() + 0.2 * p.x() * p.x(), 2.2 * p.z() + c}));
  }
  return mesh;
}

mesh_t mirrored(const mesh_t& mesh, const plane_t& plane)
{
  mesh_t m = mesh;
  reflect_mesh(m, plane);
  return m;
}

int count_of(const std::string& text, const std::string& what)
{
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(SymmetryDirections, AreTwentyUnitDodecahedronCornersInOppositePairs)
{
  const std::vector<vec_t<3>> d = symmetry_directions();
  ASSERT_EQ(d.size(), 20u);
  const double s = 1 / std::sqrt(3.0);
  EXPECT_NEAR(length(d[0] - vec_t<3>(-s, -s, -s)), 0, 1e-15);
  for (std::size_t i = 0; i < d.size(); ++i) {
    EXPECT_NEAR(length(d[i]), 1, 1e-15) << i;
    int opposite = 0, same = 0;
    for (const vec_t<3>& e : d) {
      opposite += length(d[i] + e) < 1e-12;
      same += length(d[i] - e) < 1e-12;
    }
    EXPECT_EQ(opposite, 1) << i;
    EXPECT_EQ(same, 1) << i;
    // Every corner has three neighbours one edge away; on the unit sphere the
    // edge is 4 / (√3 (1 + √5)) ≈ 0.7136.
    int neighbours = 0;
    for (const vec_t<3>& e : d)
      neighbours += std::abs(length(d[i] - e) - 4 / (std::sqrt(3.0) * (1 + std::sqrt(5.0)))) < 1e-12;
    EXPECT_EQ(neighbours, 3) << i;
  }
}

// Against its own mirror image a symmetric mesh aligns at once: error 0,
// scale 1, the rotation the identity (up to sign), the translation zero.
TEST(IcpAlign, SymmetricMeshMatchesItsMirrorImage)
{
  const mesh_t mesh = egg(0.75);
  const mesh_t mirror = mirrored(mesh, {mesh_centroid(mesh), vec_t<3>(0, 0, 1)});
  vec_t<3> t(9, 9, 9);
  quat q;
  double scale = 0, error = -1;
  kerfwork::test::log_capture log;
  EXPECT_TRUE(icp_align(mesh, mirror, t, q, scale, error, 0.01, 10));
  EXPECT_NEAR(error, 0, 1e-20);
  EXPECT_NEAR(scale, 1, 1e-12);
  EXPECT_NEAR(std::abs(q.w), 1, 1e-12);
  EXPECT_NEAR(length(t), 0, 1e-12);
  EXPECT_EQ(log.text().rfind("computed translation: [", 0), 0u) << log.text();
  EXPECT_NE(log.text().find("\niter 0, error "), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("\ncomputed scale: 1\n"), std::string::npos) << log.text();
}

// Convergence is tested from the second iteration on, and a run that stops at
// the limit reports failure: max_iterations 0 computes two errors and fails.
TEST(IcpAlign, ZeroIterationsNeverConverge)
{
  const mesh_t mesh = egg(0);
  vec_t<3> t;
  quat q;
  double scale = 0, error = 0;
  kerfwork::test::log_capture log;
  EXPECT_FALSE(icp_align(mesh, mesh, t, q, scale, error, 1, 0));
  EXPECT_EQ(count_of(log.text(), "\niter "), 2) << log.text();
  EXPECT_NEAR(error, 0, 1e-20);
}

// A known normal through the centroid of a mesh symmetric about it stays
// where it is.
TEST(SymmetryPlane, SnapKeepsAnExactPlaneAtTheCentroid)
{
  const mesh_t mesh = egg(-1.25);
  kerfwork::test::log_capture log;
  const plane_t plane = snap_global_symmetry_plane(mesh, vec_t<3>(0, 0, 3));
  const vec_t<3> centroid = mesh_centroid(mesh);
  EXPECT_NEAR(centroid.z(), -1.25, 1e-12);
  EXPECT_NEAR(length(plane.o - centroid), 0, 1e-9);
  EXPECT_NEAR(length(plane.n - vec_t<3>(0, 0, 1)), 0, 1e-9);
}

// The search finds the one mirror plane of the egg, also when the egg is
// turned and moved: the plane's normal is the turned z axis (either sign) and
// its point lies on the turned plane z = c.
TEST(SymmetryPlane, DetectionFindsTheMirrorPlane)
{
  const quat turns[] = {quat(), quat::from_angle_axis(0.7, vec_t<3>(1, 2, 0.5))};
  for (const quat& turn : turns) {
    mesh_t mesh = egg(0.5);
    rotate_mesh(mesh, turn, vec_t<3>(0, 0, 0));
    translate_mesh(mesh, vec_t<3>(3, -2, 1));
    const vec_t<3> normal = turn.rotate(vec_t<3>(0, 0, 1));
    const vec_t<3> on_plane = turn.rotate(vec_t<3>(0, 0, 0.5)) + vec_t<3>(3, -2, 1);
    kerfwork::test::log_capture log;
    const plane_t plane = detect_symmetry_plane(mesh);
    EXPECT_NEAR(std::abs(dot(plane.n, normal)), 1, 1e-6) << plane.n;
    EXPECT_NEAR(dot(plane.o - on_plane, normal), 0, 1e-4) << plane.o;
    EXPECT_NEAR(length(plane.n), 1, 1e-12);
    EXPECT_NE(log.text().find("symmetry detection, best error: "), std::string::npos);
    EXPECT_NE(log.text().find("symmetry detection, final error: "), std::string::npos);
  }
}

// A roughly known normal of a turned mesh away from the origin snaps onto the
// mirror plane, which passes through the centroid: the rotation found turns
// about the world origin, and the plane moves by half of what it does to the
// plane's point, not by half the bare translation.
TEST(SymmetryPlane, SnapFindsATurnedPlaneAwayFromTheOrigin)
{
  const quat turn = quat::from_angle_axis(0.6, vec_t<3>(0.3, -1, 0.2));
  mesh_t mesh = egg(0.5);
  rotate_mesh(mesh, turn, vec_t<3>(0, 0, 0));
  translate_mesh(mesh, vec_t<3>(-4, 2, 5));
  const vec_t<3> normal = turn.rotate(vec_t<3>(0, 0, 1));
  const vec_t<3> rough = quat::from_angle_axis(0.08, vec_t<3>(1, 1, 0)).rotate(normal);
  kerfwork::test::log_capture log;
  const plane_t plane = snap_global_symmetry_plane(mesh, rough);
  EXPECT_NEAR(dot(plane.n, normal), 1, 1e-6) << plane.n;
  EXPECT_NEAR(dot(plane.o - mesh_centroid(mesh), normal), 0, 1e-6) << plane.o;
}

// Meshes without faces have no weights and nothing to find closest points
// on, and coordinates that are not finite or too large give no usable
// distances: all three entries refuse them instead of crashing or returning
// planes of NaN.
TEST(SymmetryPlane, MeshesWithoutUsableFacesAreRefused)
{
  mesh_t no_faces;
  for (const vec_t<3>& p : {vec_t<3>(0, 0, 0), vec_t<3>(1, 0, 0), vec_t<3>(0, 1, 0)})
    no_faces.add_vertex(to_point(p));
  const mesh_t flat = test::make_mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
  mesh_t not_finite = egg(0);
  not_finite.set_point(not_finite.vertex_handle(3), to_point(vec_t<3>(0, NAN, 0)));
  mesh_t huge = egg(0);
  huge.set_point(huge.vertex_handle(3), to_point(vec_t<3>(1e300, 0, 0)));
  const std::pair<const char*, const mesh_t*> meshes[] = {{"empty", nullptr},
                                                          {"vertices only", &no_faces},
                                                          {"zero area", &flat},
                                                          {"not finite", &not_finite},
                                                          {"huge", &huge}};
  const mesh_t empty;
  const mesh_t good = egg(0);
  for (const auto& [name, m] : meshes) {
    const mesh_t& mesh = m ? *m : empty;
    kerfwork::test::log_capture log;
    EXPECT_THROW(detect_symmetry_plane(mesh), data_error) << name;
    EXPECT_THROW(snap_global_symmetry_plane(mesh, vec_t<3>(1, 0, 0)), data_error) << name;
    vec_t<3> t;
    quat q;
    double s = 0, e = 0;
    EXPECT_THROW(icp_align(good, mesh, t, q, s, e, 1, 5), data_error) << name;
  }
}

}  // namespace
}  // namespace kerfwork
