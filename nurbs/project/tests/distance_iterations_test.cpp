/*
 * Checks iterations that move starting points on surfaces to a plane section or to a common point
 * of two surfaces, and closed-form distances to analytic surfaces and circles. The iterations work
 * on their parameters through the nu_srfdat in a Record, so a test builds a Record at the starting
 * (u, v) and reads the result from it or from Q. nu_d_pt_srf_spec measures the two-surface results
 * and is itself tested against known offsets along the normal.
 */
#include "nurbs/project/distance_iterations.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using DistanceIterationTest = nurbs_test::KernelTest;

// The unit cylinder about z (z in [0, 2]) turned onto the x axis, shifted
// to x in [-1, 1].
SurfaceFixture cylinderAlongX()
{
  SurfaceFixture f = nurbs_test::cylinder();
  // Each point takes four values, the last its weight, which stays as it is. Exchanging x and z is
  // a mirror image, so the normal changes sides; the tests using this surface only expect
  // distances of 0, where the sign does not matter.
  for (std::size_t i = 0; i < f.points.size(); i += 4) {
    const double x = f.points[i], z = f.points[i + 2];
    f.points[i] = z - 1;
    f.points[i + 2] = x;
  }
  return f;
}

SurfaceFixture planeZ1()
{
  SurfaceFixture f{"plane z = 1", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {-2, -2, 1, 2, -2, 1, -2, 2, 1, 2, 2, 1}};
  // nu_d_pt_srf_spec needs a surface of a known analytic type; for a general patch it reports
  // status 1.
  f.stype = NU_PLANE;
  return f;
}

// Holds the arrays that data refers to. An iteration given only &data moves uv, which the caller
// reads afterwards, so a Record must outlive the use of its data, and a copy's data would still
// refer to the arrays of the source.
struct Record {
  double uv[2], P[3], Pu[3], Pv[3], N[3];
  nu_srfdat data;
  Record(nu_surface* s, double u, double v) : uv{u, v}
  {
    nu_set_srfdat(s, uv, P, Pu, Pv, N, nullptr, nullptr, &data);
  }
};

// The plane x = 0.5 cuts the unit cylinder about z in two lines; the
// section point nearest P lies on both.
TEST_F(DistanceIterationTest, SectionPointByAPlane)
{
  nu_surface* s = nurbs_test::buildSurface(nurbs_test::cylinder());
  const double X[3] = {0.5, 0, 0}, D[3] = {1, 0, 0}, P[3] = {0.6, 1, 1.3};
  // A tolerance of 0 must also end within the step limit and with status 0.
  for (double tol : {1e-9, 0.0}) {
    // A fresh Record for each tolerance, since the previous run has moved its uv to the solution.
    Record r(s, 0.5, 1.0);
    int status = -7;
    const int steps = nu_d_pt_s_ipl_it2(P, &r.data, X, D, tol, &status);
    EXPECT_GT(steps, 0);
    EXPECT_LE(steps, 17);
    EXPECT_EQ(status, 0);
    double S[3];
    nu_eval_srf_0(r.uv[0], r.uv[1], s, S);
    // On x = 0.5 the cylinder has y = sqrt(1 - 0.25) = 0.866 or its negative; the start leads to
    // the positive line. Along that line the point nearest P keeps P's z, 1.3.
    EXPECT_NEAR(S[0], 0.5, 1e-6);
    EXPECT_NEAR(S[1], std::sqrt(0.75), 1e-6);
    EXPECT_NEAR(S[2], 1.3, 1e-6);
  }
  // A plane parallel to the tangent plane gives no section line.
  Record r(s, 0.0, 1.0);
  const double tangent[3] = {1, 0, 0};
  int status = 0;
  EXPECT_EQ(nu_d_pt_s_ipl_it2(P, &r.data, tangent, tangent, 1e-9, &status), 0);
  nurbs_test::drop(s);
}

// Points of plane/cylinder and cylinder/cylinder intersections, from
// nearby points.
TEST_F(DistanceIterationTest, PointsOnTwoSurfaces)
{
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* plane = nurbs_test::buildSurface(planeZ1());
  nu_surface* across = nurbs_test::buildSurface(cylinderAlongX());
  struct Case {
    nu_surface* b;
    double P[3];
    double uvA[2], uvB[2];
  };
  const std::vector<Case> cases = {{plane, {0.9, 0.9, 1.2}, {0.4, 1.1}, {0.7, 0.7}},
                                   {across, {0.62, 0.75, 0.58}, {0.4, 0.5}, {0.6, 1.6}}};
  for (const Case& c : cases) {
    for (double tol : {1e-9, -1.0}) {
      SCOPED_TRACE(testing::Message() << c.P[0] << " " << tol);
      Record A(cylinder, c.uvA[0], c.uvA[1]), B(c.b, c.uvB[0], c.uvB[1]);
      double Q[3];
      const int steps = nu_d_pt_ss_it(c.P, &A.data, &B.data, Q, tol);
      EXPECT_GT(steps, 0);
      int status = 0;
      // The distance to both surfaces is measured by closed form, independently of the iteration
      // that produced Q.
      EXPECT_NEAR(nu_d_pt_srf_spec(Q, cylinder, &status), 0, 1e-7);
      EXPECT_NEAR(nu_d_pt_srf_spec(Q, c.b, &status), 0, 1e-7);
      EXPECT_EQ(status, 0);
    }
  }
  Record A(cylinder, 0.4, 1.1), B(plane, 0.7, 0.7);
  // The plane fixes z = 1, and the circle point nearest (0.9, 0.9) lies in the same direction from
  // the axis at radius 1.
  const double expected[3] = {std::sqrt(0.5), std::sqrt(0.5), 1};
  double Q[3];
  EXPECT_GT(nu_d_pt_ss_it(cases[0].P, &A.data, &B.data, Q, 1e-9), 0);
  EXPECT_LT(nu_v_dist(Q, expected, 3), 1e-7);
  for (nu_surface* s : {cylinder, plane, across}) nurbs_test::drop(s);
}

// The closed-form distance along the normal is the offset given, signed
// by the side the surface's normal points to: the transposed surface (its
// normal reversed) answers with the opposite sign.
TEST_F(DistanceIterationTest, AnalyticDistancesAreSignedBySense)
{
  std::vector<SurfaceFixture> fixtures = {planeZ1(), nurbs_test::cylinder(), nurbs_test::cone(),
                                          nurbs_test::sphere(), nurbs_test::torus()};
  for (const SurfaceFixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    SurfaceFixture t = nurbs_test::transposed(f);
    t.stype = f.stype;
    // Transposing exchanges u and v, so the pole flags change places as well, while the type stays
    // the same.
    t.poleu = f.polev;
    t.polev = f.poleu;
    nu_surface* s = nurbs_test::buildSurface(f);
    nu_surface* r = nurbs_test::buildSurface(t);
    ASSERT_EQ(nu_get_srf_type(r), f.stype);
    for (double delta : {-0.05, 0.0, 0.1}) {
      double S[3], N[3];
      nu_eval_srf_0_n(f.umin() + 0.3 * (f.umax() - f.umin()), f.vmin() + 0.6 * (f.vmax() - f.vmin()), s, S, N);
      // Moving by delta along the unit normal makes delta the signed distance: for -0.05, s must
      // answer -0.05 and r, with its normal reversed, 0.05.
      const double P[3] = {S[0] + delta * N[0], S[1] + delta * N[1], S[2] + delta * N[2]};
      int status = -7;
      EXPECT_NEAR(nu_d_pt_srf_spec(P, s, &status), delta, 1e-12);
      EXPECT_EQ(status, 0);
      EXPECT_NEAR(nu_d_pt_srf_spec(P, r, &status), -delta, 1e-12);
    }
    nurbs_test::drop(s);
    nurbs_test::drop(r);
  }
  nu_surface* patch = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  const double P[3] = {0, 0, 0};
  int status = 0;
  EXPECT_EQ(nu_d_pt_srf_spec(P, patch, &status), 0);
  // A distance of 0 is also the answer for a point on the surface, so only the status tells that
  // no closed form applied.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(nu_d_pt_srf_spec(P, nullptr, &status), 0);
  EXPECT_EQ(status, 1);
  nurbs_test::drop(patch);
}

// Distances to a circle against dense sampling, in 2-D and 3-D.
TEST_F(DistanceIterationTest, CircleDistancesMatchSampling)
{
  // e1 and e2 are unit vectors perpendicular to n and to each other, so c + r (cos a e1 + sin a
  // e2) runs round the circle in space. The 2-D samples use only the x and y of c.
  const double c[3] = {1, -1, 0.5}, n[3] = {0, 0.6, 0.8}, e1[3] = {1, 0, 0}, e2[3] = {0, 0.8, -0.6}, r = 1.5;
  for (const auto& P : std::vector<std::vector<double>>{{1, -1, 0.5}, {3, 0, 2}, {1.2, -0.7, 0.9}, {-2, 4, 1}}) {
    double best3 = 1e300, best2 = 1e300;
    for (int k = 0; k < 200000; ++k) {
      const double a = 2 * M_PI * k / 200000, ca = std::cos(a), sa = std::sin(a);
      double X[3];
      for (int i = 0; i < 3; ++i) X[i] = c[i] + r * (ca * e1[i] + sa * e2[i]);
      best3 = std::min(best3, nu_v_dist(P.data(), X, 3));
      const double Y[2] = {c[0] + r * ca, c[1] + r * sa};
      best2 = std::min(best2, nu_v_dist(P.data(), Y, 2));
    }
    // The nearest sample is at most half a step, about 1.6e-5 radians, from the true foot. Away
    // from the circle the distance error grows with the square of that angle and stays below 1e-8;
    // a point very close to the circle would break this bound. The first point is the centre,
    // where every sample is 1.5 away.
    EXPECT_NEAR(nu_d_pt_circle(P.data(), c, n, r, 3), best3, 1e-8);
    EXPECT_NEAR(nu_d_pt_circle(P.data(), c, n, r, 2), best2, 1e-8);
  }
}

}  // namespace
