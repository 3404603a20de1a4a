/*
 * Checks plane fits, spheres through given points and insertion into an ascending list against
 * answers known in advance. The plane and sphere points are generated from a chosen plane or
 * sphere, passed as arrays of borrowed pointers, and the results are compared with the geometry
 * that produced them. Degenerate input is tested beside the regular cases, through the returned
 * code or the flag. Lists built here are released within the test that made them.
 */
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/plane_fits.h"
#include "nurbs/project/sorted_values.h"
#include "nurbs/project/sphere_through_points.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using PointSetFitTest = nurbs_test::KernelTest;

// Points of the plane through O spanned by A and B, each twice: lifted by
// h and by -h along the normal (so that the plane stays the best fit).
std::vector<std::vector<double>> planePoints(double h)
{
  // A, B and N are unit vectors at right angles (A.N = 0.48 - 0.48 = 0), so h is the true distance
  // of a lifted point from the plane.
  const double O[3] = {1, -2, 0.5}, A[3] = {0.6, 0.8, 0}, B[3] = {0, 0, 1}, N[3] = {0.8, -0.6, 0};
  std::vector<std::vector<double>> pts;
  for (int i = 0; i < 12; ++i) {
    // The integer division i / 2 gives both points of a pair the same s and t: i = 4 and i = 5
    // both use 2, with l = -h and then +h. For h = 0 the pair coincides.
    const double s = std::cos(0.7 * (i / 2)) * 3, t = std::sin(1.3 * (i / 2)) * 2, l = i % 2 ? h : -h;
    std::vector<double> P(3);
    for (int k = 0; k < 3; ++k) P[k] = O[k] + s * A[k] + t * B[k] + l * N[k];
    pts.push_back(P);
  }
  return pts;
}

TEST_F(PointSetFitTest, PlanesThroughPointSets)
{
  const double N[3] = {0.8, -0.6, 0};
  for (double h : {0.0, 0.01}) {
    const auto pts = planePoints(h);
    std::vector<const double*> refs;
    for (const auto& p : pts) refs.push_back(p.data());
    double c[3], n[3];
    int flag = -7;
    // Every point lies exactly h from the plane, so h is the expected deviation whether it is
    // measured as a mean or as a maximum.
    EXPECT_NEAR(nu_plane_pts(static_cast<int>(refs.size()), refs.data(), c, n, &flag), h, 1e-7);
    EXPECT_EQ(flag, 0);
    // A plane has two opposite unit normals, so only the absolute value of the dot product is
    // fixed.
    EXPECT_NEAR(std::fabs(nu_v_dot(n, N, 3)), 1, 1e-12);
    // The same points in a list of dimension 3.
    nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, static_cast<int>(pts.size()), 3);
    int i = 0;
    for (nu_cpoint* p = list->cp1; p; p = p->next, ++i) nu_V_copy(pts[i].data(), p->P, 3);
    double c2[3], n2[3];
    EXPECT_NEAR(nu_plane_cpl(list, c2, n2, &flag), h, 1e-7);
    EXPECT_EQ(flag, 0);
    EXPECT_LT(nu_v_dist(c, c2, 3), 1e-14);
    // Asks for 13 points from a chain of 12, which must be reported by flag -1 and not by reading
    // past the last node.
    EXPECT_EQ(nu_plane_cpts(list->n + 1, list->cp1, c2, n2, &flag), 0);
    EXPECT_EQ(flag, -1);
    list->dim = 2;
    EXPECT_EQ(nu_plane_cpl(list, c2, n2, &flag), 0);
    EXPECT_EQ(flag, -1);
    // The dimension is put back so that the list is released in the state in which it was built.
    list->dim = 3;
    nu_db_cpl(&list);
  }
  // Collinear points leave the plane undetermined.
  std::vector<std::vector<double>> line;
  // All points follow the direction (1, 2, -0.5). Infinitely many planes contain them, so the
  // deviation is still 0 and only the flag tells that the normal is arbitrary.
  for (int i = 0; i < 5; ++i) line.push_back({1.0 + i, 2.0 * i, -0.5 * i});
  std::vector<const double*> refs;
  for (const auto& p : line) refs.push_back(p.data());
  double c[3], n[3];
  int flag = -7;
  EXPECT_NEAR(nu_plane_pts(5, refs.data(), c, n, &flag), 0, 1e-7);
  EXPECT_EQ(flag, 1);
}

// Each construction type on points of the sphere of centre C and radius 2.
TEST_F(PointSetFitTest, SpheresThroughPointsByType)
{
  const double C[3] = {1, 2, 3}, R = 2;
  // Longitude a and latitude b on the sphere, in radians; on(0, 0) is (3, 2, 3).
  auto on = [&](double a, double b) {
    return std::vector<double>{C[0] + R * std::cos(a) * std::cos(b), C[1] + R * std::sin(a) * std::cos(b),
                               C[2] + R * std::sin(b)};
  };
  const auto p0 = on(0.3, 0.2), p1 = on(1.9, -0.4), p2 = on(3.5, 0.9), p3 = on(5.0, -1.1);
  const double* pts[4] = {p0.data(), p1.data(), p2.data(), p3.data()};
  // The centre and radius are what the call receives; the want fields are what it must leave in
  // their place.
  struct Case {
    int type;
    std::vector<double> centre;
    double radius;
    std::vector<double> wantCentre;
    double wantRadius;
  };
  const double half = nu_v_dist(p0.data(), p1.data(), 3) / 2;
  std::vector<double> mid(3), beyond(3);
  for (int k = 0; k < 3; ++k) mid[k] = (p0[k] + p1[k]) / 2;
  // The mirror image of C in p0, that is 2 * p0 - C: a sphere of radius R about it touches the
  // first sphere from outside at p0.
  for (int k = 0; k < 3; ++k) beyond[k] = p0[k] + R * (p0[k] - C[k]) / R;
  // Type 4 appears twice because of its radius: no sphere through p0 and p1 can be smaller than
  // half their distance, so the input half / 2 must come back as half, centred at the midpoint.
  const std::vector<Case> cases = {
      {1, {C[0], C[1], C[2]}, 0, {C[0], C[1], C[2]}, R},
      {2, {C[0], C[1], C[2]}, R, beyond, R},
      {3, {0, 0, 0}, 0, mid, half},
      {4, {C[0], C[1], C[2]}, R, {C[0], C[1], C[2]}, R},
      {4, {C[0], C[1], C[2]}, half / 2, mid, half},
      {8, {0, 0, 0}, 0, {C[0], C[1], C[2]}, R},
      {7, {C[0] + 0.1, C[1], C[2]}, 0, {C[0], C[1], C[2]}, R},
      {6, {C[0], C[1], C[2]}, R, {C[0], C[1], C[2]}, R},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The call overwrites both values, so it works on copies of the table entry.
    double centre[3] = {c.centre[0], c.centre[1], c.centre[2]}, radius = c.radius;
    if (c.type == 7) {
      // A hint off the axis of the circle through p0 .. p2 comes back onto it:
      // the result is equidistant from the three points.
      ASSERT_EQ(nu_cen_rad_sph_thru_pts(pts, centre, &radius, c.type), 0);
      EXPECT_NEAR(nu_v_dist(p1.data(), centre, 3), radius, 1e-12);
      EXPECT_NEAR(nu_v_dist(p2.data(), centre, 3), radius, 1e-12);
      continue;
    }
    ASSERT_EQ(nu_cen_rad_sph_thru_pts(pts, centre, &radius, c.type), 0);
    EXPECT_LT(nu_v_dist(centre, c.wantCentre.data(), 3), 1e-12);
    EXPECT_NEAR(radius, c.wantRadius, 1e-12);
  }
  // Three points on a great circle: types 5 and 6 give the centre itself.
  const auto g0 = on(0.1, 0), g1 = on(2.0, 0), g2 = on(4.0, 0);
  const double* great[3] = {g0.data(), g1.data(), g2.data()};
  double centre[3] = {0, 0, 0}, radius = 0;
  EXPECT_EQ(nu_cen_rad_sph_thru_pts(great, centre, &radius, 5), 0);
  EXPECT_LT(nu_v_dist(centre, C, 3), 1e-12);
  EXPECT_NEAR(radius, R, 1e-12);
  // Failures: coincident points, coplanar four points, unknown types.
  const double* same[4] = {p0.data(), p0.data(), p0.data(), p0.data()};
  // With the hint equal to p0 there is no direction from the point to the hint, which leaves type
  // 2 nothing to place a centre along.
  double hint[3] = {p0[0], p0[1], p0[2]};
  radius = 1;
  EXPECT_EQ(nu_cen_rad_sph_thru_pts(same, hint, &radius, 2), 1);
  EXPECT_EQ(nu_cen_rad_sph_thru_pts(same, hint, &radius, 4), 1);
  EXPECT_EQ(nu_cen_rad_sph_thru_pts(same, hint, &radius, 5), 1);
  const double* flat[4] = {g0.data(), g1.data(), g2.data(), on(5.5, 0).data()};
  const auto g3 = on(5.5, 0);
  flat[3] = g3.data();
  // All four points lie on one circle at latitude 0, so infinitely many spheres pass through them.
  EXPECT_EQ(nu_cen_rad_sph_thru_pts(flat, hint, &radius, 8), 1);
  // The points are the valid ones from above, so only the type number can cause this failure.
  EXPECT_EQ(nu_cen_rad_sph_thru_pts(pts, hint, &radius, 9), 1);
}

TEST_F(PointSetFitTest, SortedValuesStayAscending)
{
  nu_cp_list* list = nullptr;
  // A null list address must be tolerated; the loop below instead passes the address of a null
  // list, which the first insertion fills.
  nu_cpl_bld_ins(3, nullptr);
  // The order covers a new front (1 and 0.5), a new end (5), a place in the middle and a duplicate
  // (2).
  for (double t : {3.0, 1.0, 2.0, 5.0, 2.0, 0.5}) nu_cpl_bld_ins(t, &list);
  ASSERT_NE(list, nullptr);
  // Both leading entries will hold 0.5, so only the node address can show which of them stands
  // first.
  nu_cpoint* first = list->cp1;
  nu_cpl_ins(0.5, list);  // equal to the first: after it
  EXPECT_EQ(list->cp1, first);
  std::vector<double> values;
  for (nu_cpoint* p = list->cp1; p; p = p->next) values.push_back(p->P[0]);
  EXPECT_EQ(values, (std::vector<double>{0.5, 0.5, 1, 2, 2, 3, 5}));
  EXPECT_EQ(list->n, 7);
  // The end pointer and the count are kept apart from the links, so a walk along the chain alone
  // would not show them going stale.
  EXPECT_EQ(list->cpn->P[0], 5.0);
  EXPECT_EQ(list->cpn->next, nullptr);
  nu_db_cpl(&list);
}

}  // namespace
