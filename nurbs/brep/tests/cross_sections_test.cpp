/*
 * Cuts closed shells, and a list of objects, with a horizontal plane and compares the radii of the
 * section curves with closed-form values. The radiiOf helper checks that the curves are closed
 * circles at the plane's height and returns their sorted radii, so the tests have only numbers to
 * compare. The curves come back in a list that is dropped separately from the shell.
 */
#include "nurbs/brep/cross_sections.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/sphere_shells.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using CrossSectionsTest = nurbs_test::KernelTest;

constexpr double kTol = 1e-6;

// The torus about z of radii 3 and 1 with its closed v seam on the top
// circle, so that the mid-plane z = 0 crosses the surface away from it.
nu_shell* torusShell()
{
  std::vector<std::vector<double>> profile;
  // Turns the circle so that its point (1, 0) goes to distance 3 and height 1, the top of the
  // tube, and (0, 1) to distance 2 and height 0.
  for (const auto& c : nurbs_test::circle()) profile.push_back({3.0 - c[1], c[0], c[2]});
  nurbs_test::SurfaceFixture f =
      nurbs_test::revolution("torus", 2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, profile);
  f.formv = 1;
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
  return nu_bld_sh(nullptr, nullptr, nullptr, 1, face);
}

// Each section curve as its mean distance from the z axis, after checking
// that dense samples lie at height z, at that distance and on a closed
// curve.
std::vector<double> radiiOf(nu_list* curves, double z)
{
  std::vector<double> radii;
  // A missing or empty list gives no radii, so the caller's size check fails instead of a null
  // link being followed.
  if (!curves || !curves->link0) return radii;
  for (nu_link* l : nu_ring::members(curves->link0)) {
    double d[2] = {};
    EXPECT_EQ(nu_domain(l->object, d), 0);
    std::vector<double> r;
    double first[4] = {}, last[4] = {};
    for (int k = 0; k <= 64; ++k) {
      double P[4] = {};
      // The samples k = 0 and k = 64 fall on the two ends of the domain, which the closedness
      // check below needs.
      nu_eval1_0(d[0] + (d[1] - d[0]) * k / 64.0, l->object, P);
      EXPECT_NEAR(P[2], z, 1e-5);
      r.push_back(std::hypot(P[0], P[1]));
      if (k == 0) std::copy(P, P + 3, first);
      if (k == 64) std::copy(P, P + 3, last);
    }
    EXPECT_LT(nurbs_test::pointDistance(first, last, 3), 1e-5);
    const double mean = [&] {
      double s = 0;
      for (double x : r) s += x;
      return s / r.size();
    }();
    // The mean alone would let an ellipse through, so the samples are compared with it one by one.
    for (double x : r) EXPECT_NEAR(x, mean, 1e-4);
    radii.push_back(mean);
  }
  // Sorting makes the result independent of the order in which the curves were found.
  std::sort(radii.begin(), radii.end());
  return radii;
}

TEST_F(CrossSectionsTest, PlanesThroughClosedShells)
{
  struct Row {
    std::string what;
    nu_shell* (*shell)();
    double z;
    std::vector<double> radii;
  };
  // At height 0.5 the unit sphere has radius sqrt(1 - 0.25). The torus is cut at 3 - 1 and 3 + 1.
  const std::vector<Row> rows = {
      {"sphere through its centre", [] { return nu_sh_sph(nullptr, 1); }, 0, {1}},
      {"sphere above its centre", [] { return nu_sh_sph(nullptr, 1); }, 0.5, {std::sqrt(0.75)}},
      {"torus in its mid-plane", torusShell, 0, {2, 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    nu_shell* shell = row.shell();
    // The normal has length 2 on purpose: the routine scales the caller's array to unit length,
    // which is checked below. The array is therefore set up afresh for each row.
    double point[3] = {0.1, -0.2, row.z}, normal[3] = {0, 0, 2};
    nu_list* curves = nullptr;
    // A value the routine must overwrite, so that the check for 0 means something.
    int status = 7;
    EXPECT_EQ(nu_crvs_csec_sh(shell, point, normal, kTol, &curves, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(normal[2], 1);
    const std::vector<double> radii = radiiOf(curves, row.z);
    ASSERT_EQ(radii.size(), row.radii.size());
    for (std::size_t k = 0; k < radii.size(); ++k) EXPECT_NEAR(radii[k], row.radii[k], 1e-4);
    nurbs_test::dropObject(curves);
    nurbs_test::dropObject(shell);
  }
}

// The shell is a unit sphere and the plane z = 1.5 passes above it. Both calls return 0 and leave
// the list null; the status tells them apart, 1 for no section and -1 for a null shell.
TEST_F(CrossSectionsTest, APlaneMissingTheBoxLeavesTheListAlone)
{
  nu_shell* shell = nu_sh_sph(nullptr, 1);
  double point[3] = {0, 0, 1.5}, normal[3] = {0, 0, 1};
  nu_list* curves = nullptr;
  int status = 0;
  EXPECT_EQ(nu_crvs_csec_sh(shell, point, normal, kTol, &curves, &status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(curves, nullptr);
  EXPECT_EQ(nu_crvs_csec_sh(nullptr, point, normal, kTol, &curves, &status), 0);
  EXPECT_EQ(status, -1);
  nurbs_test::dropObject(shell);
}

// A list holding a shell and a part of a second shell: both are cut, the
// curves go to one list, and the objects are not changed.
TEST_F(CrossSectionsTest, ObjectListsAreCutElementByElement)
{
  nu_ob* list = nu_create(NU_LIST_ID);
  nu_shell* sphere = nu_sh_sph(nullptr, 1);
  const double centre[3] = {0, 0, 0};
  nu_shell* bigger = nu_sh_sph(centre, 2);
  nu_part* part = nu_part_sh(bigger);
  nu_add_link(reinterpret_cast<nu_list*>(list), O(sphere), 1);
  nu_add_link(reinterpret_cast<nu_list*>(list), O(part), 1);
  double point[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  nu_list* curves = nullptr;
  int status = 7;
  EXPECT_EQ(nu_crvs_csec_obj(list, point, normal, kTol, &curves, &status), 1);
  EXPECT_EQ(status, 0);
  const std::vector<double> radii = radiiOf(curves, 0);
  ASSERT_EQ(radii.size(), 2u);
  EXPECT_NEAR(radii[0], 1, 1e-4);
  EXPECT_NEAR(radii[1], 2, 1e-4);
  // Cutting must leave the sphere with its two faces.
  EXPECT_EQ(nu_ring::members(sphere->face).size(), 2u);
  nurbs_test::dropObject(curves);
  nu_delete(&list);
}

}  // namespace
