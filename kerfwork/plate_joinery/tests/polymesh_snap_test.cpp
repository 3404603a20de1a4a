#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/plane.h"
#include "testing/polymesh_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kerfwork {
namespace {

using test::cube;
using test::make_polymesh;

constexpr double degree = M_PI / 180;

// The unit cube turned by `angle` about the z axis through the origin.
test::solid_t turned_cube(double angle)
{
  test::solid_t c = cube();
  for (vec_t<3>& p : c.points)
    p = {p.x() * std::cos(angle) - p.y() * std::sin(angle), p.x() * std::sin(angle) + p.y() * std::cos(angle), p.z()};
  return c;
}

TEST(PolymeshSnap, AxisAlignedReports)
{
  struct case_t {
    double tolerance;
    std::string report;
    int axial_faces;
  };
  // The sides of a cube turned by 2 degrees lie 2 sin(1 degree) from an axis.
  const case_t cases[] = {
      {0.1, "snap_to_axis_aligned:\n  error before = 0.0349048\n  nothing skipped\n", 6},
      {0.01, "snap_to_axis_aligned:\n  error before = 0\n  skipped error = 0.0349048\n", 2},
  };
  for (const case_t& c : cases) {
    auto mesh = make_polymesh(turned_cube(2 * degree));
    mesh->compute_points();
    test::log_capture log;
    mesh->snap_to_axis_aligned(c.tolerance);
    EXPECT_EQ(log.text(), c.report);
    EXPECT_TRUE(mesh->points.empty());
    int axial = 0;
    for (auto* f : mesh->faces)
      axial += std::abs(f->normal.x()) == 1 || std::abs(f->normal.y()) == 1 || std::abs(f->normal.z()) == 1;
    EXPECT_EQ(axial, c.axial_faces);
  }
}

TEST(PolymeshSnap, OrthogonalExactBox)
{
  auto mesh = make_polymesh(cube());
  test::log_capture log;
  EXPECT_TRUE(mesh->snap_to_orthogonal(0.05, 0.05, 1e-12, 10));
  EXPECT_EQ(log.text(),
            "snapping to orthogonal faces:\n"
            "  12 out of 12 edges are nearly orthogonal\n"
            "  initial error = 0\n"
            "  faces 6, mobile faces 6, groups 3, leaves 0\n"
            "  unique neighbors 3, pruned neighbors 3\n"
            "  normal delta norm = 0\n"
            "  iteration 0 error = 0\n"
            "  normal delta norm = 0\n"
            "  iteration 1 error = 0\n");
}

TEST(PolymeshSnap, OrthogonalTiltedSide)
{
  auto mesh = make_polymesh(cube());
  polymesh_t::face_t* right = test::face_along(*mesh, {1, 0, 0});
  polymesh_t::face_t* left = test::face_along(*mesh, {-1, 0, 0});
  right->normal = {std::cos(0.5 * degree), 0, std::sin(0.5 * degree)};
  test::log_capture log;
  EXPECT_TRUE(mesh->snap_to_orthogonal(0.05, 0.05, 1e-12, 10));
  EXPECT_LT(length(cross(right->normal, left->normal)), 1e-12);
  for (auto* f : mesh->faces)
    if (f != right && f != left) {
      EXPECT_LT(std::abs(dot(f->normal, right->normal)), 1e-12);
      EXPECT_LT(std::abs(dot(f->normal, left->normal)), 1e-12);
    }
  EXPECT_NE(log.text().find("  initial error = 0.00872654\n"), std::string::npos) << log.text();
}

TEST(PolymeshSnap, OrthogonalWithNothingToSnap)
{
  // No two faces of a tetrahedron are nearly perpendicular: there is no
  // system to solve, and the call says so instead of failing.
  auto mesh = make_polymesh(test::tetrahedron());
  const auto normals_before = [&] {
    std::vector<vec_t<3>> n;
    for (auto* f : mesh->faces)
      n.push_back(f->normal);
    return n;
  };
  const auto before = normals_before();
  test::log_capture log;
  EXPECT_FALSE(mesh->snap_to_orthogonal(0.05, 0.05, 1e-12, 10));
  EXPECT_EQ(normals_before(), before);
  const std::string text = log.text();
  EXPECT_NE(text.find("  0 out of 6 edges are nearly orthogonal\n"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 41), "  unique neighbors 0, pruned neighbors 0\n");
}

TEST(PolymeshSnap, CoplanarTopsOfTwoBoxes)
{
  for (const bool change_normals : {false, true}) {
    SCOPED_TRACE(change_normals);
    // Two unit cubes apart along x, the second one's top raised by 0.001.
    auto mesh = make_polymesh(cube());
    mesh->merge(*make_polymesh(cube(1, {2, 0, 0})));
    polymesh_t::face_t *raised = nullptr, *other = nullptr;
    for (auto* f : mesh->faces)
      if (f->normal == vec_t<3>(0, 0, 1))
        (f->point.x() >= 2 ? raised : other) = f;
    ASSERT_TRUE(raised && other);
    raised->point += vec_t<3>(0, 0, 0.001);
    test::log_capture log;
    mesh->snap_to_coplanar(change_normals, 0.01, 1e-6);
    // One plane for both; with the normals kept, halfway (equal areas). A
    // fitted plane tilts to pass between the two squares 2 apart.
    EXPECT_NEAR(length(raised->normal - other->normal), 0, 1e-12);
    EXPECT_NEAR(dot(raised->point - other->point, other->normal), 0, 1e-12);
    if (!change_normals) {
      EXPECT_NEAR(dot(raised->point, raised->normal), 1.0005, 1e-12);
    }
    for (auto* f : {raised, other})
      for (const auto& loop : mesh->face_loops(f))
        for (const vec_t<3>& p : loop)
          EXPECT_NEAR(plane_distance(p, {other->point, other->normal}), 0, 1e-12);
    if (!change_normals) {
      EXPECT_NE(log.text().find("  error before = 0.0005,"), std::string::npos) << log.text();
    }
  }
}

TEST(PolymeshSnap, CoplanarGroupsOppositeFacesInOnePlane)
{
  // Two cubes touching along x = 1: the touching faces are one plane with
  // opposite normals and are grouped.
  auto mesh = make_polymesh(cube());
  mesh->merge(*make_polymesh(cube(1, {1, 0, 0})));
  disjoint_sets_t groups;
  double skipped = 0;
  mesh->group_coplanar_faces(1e-6, 1e-6, groups, skipped);
  polymesh_t::face_t *a = nullptr, *b = nullptr;
  for (auto* f : mesh->faces)
    if (f->point.x() == 1 && std::abs(f->normal.x()) == 1)
      (f->normal.x() > 0 ? a : b) = f;
  ASSERT_TRUE(a && b);
  const auto key = [](const polymesh_t::face_t* f) { return reinterpret_cast<disjoint_sets_t::key_t>(f); };
  EXPECT_EQ(groups.find(key(a)), groups.find(key(b)));
  EXPECT_NEAR(skipped, 1, 1e-12);
}

}  // namespace
}  // namespace kerfwork
