/*
 * Revolves lines and arcs about an axis and judges the results by distance from that axis, by the
 * parameter length of the circle direction, and by degree, rationality and surface type. Most
 * cases share the z axis through the origin, so distanceFromAxis needs only x and y. A tolerance
 * of zero or less asks for the exact rational surface, a positive one for a cubic fit, and the
 * flag decides which parameter runs round the circle. Profiles and surfaces are freed by the test
 * that made them.
 */
#include "nurbs/surfaces/revolve_fits.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/representation.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using RevolveFitTest = nurbs_test::KernelTest;
using nurbs_test::norm3;
using nurbs_test::Point3;
using nurbs_test::worstOnGrid;

constexpr double kPi = 3.14159265358979323846;
const double kAxisPoint[3] = {0, 0, 0}, kAxis[3] = {0, 0, 1};

double distanceFromAxis(const Point3& P) { return std::hypot(P[0], P[1]); }

// The length of the unit circle's parameter domain as the turn builds it.
double circleDomain()
{
  // Three points at 0°, 90° and 270° fix the unit circle. Its length is read from the end knots,
  // so the tests do not assume how the circle is parametrised.
  const double p0[2] = {1, 0}, p1[2] = {0, 1}, p2[2] = {0, -1};
  int status = 0;
  nu_spline* K = nu_bs_cir_3pt(p0, p1, p2, 2, &status);
  const double length = *K->noden->t - *K->node0->t;
  nu_db_bs(&K);
  return length;
}

double vLength(const nu_surface* s)
{
  // Only the v range is wanted, so the u output is null.
  double v[2];
  nu_dom_def_srf(s, nullptr, v);
  return v[1] - v[0];
}

struct Profile {
  std::string name;
  Point3 A, B, C;  // a line A -> C when B is A, else the arc through the three
  double radius;   // the v scale expected
};

TEST_F(RevolveFitTest, TheCircleDirectionIsScaledByTheProfileRadius)
{
  // The expected scales: 3 lies midway between the end distances 2 and 4; the arc with both ends
  // on the axis gives 2, the distance of its middle; a profile on the axis has no radius, so its
  // length 4 is divided by 2 pi.
  const Profile table[] = {
      {"ends off the axis", {2, 0, 0}, {2, 0, 0}, {4, 0, 3}, 3.0},
      {"ends on the axis", {0, 0, -2}, {2, 0, 0}, {0, 0, 2}, 2.0},
      {"lying on the axis", {0, 0, 1}, {0, 0, 1}, {0, 0, 5}, 4.0 / (2 * kPi)},
  };
  for (const Profile& p : table) {
    int status = 0;
    nu_spline* G = p.A == p.B ? nu_bs_line_2pt(p.A.data(), p.C.data(), 3)
                              : nu_bs_carc_3pt(p.A.data(), p.B.data(), p.C.data(), 3, &status);
    ASSERT_NE(G, nullptr) << p.name;
    // Starts at -1, so the 0 checked below must come from the call.
    int err = -1;
    nu_surface* s = nu_srf_rev_fit(G, kAxisPoint, kAxis, 0, 0.0, &err);
    ASSERT_NE(s, nullptr) << p.name;
    EXPECT_EQ(err, 0) << p.name;
    EXPECT_NEAR(vLength(s), p.radius * circleDomain(), 1e-12) << p.name;
    nu_db_srf(&s);
    nu_db_bs(&G);
  }
}

TEST_F(RevolveFitTest, ExactTurnsAreRationalSurfacesOfRevolutionAndFittedOnesCubic)
{
  const Point3 A{2, 0, 0}, C{4, 0, 3};
  nu_spline* G = nu_bs_line_2pt(A.data(), C.data(), 3);
  struct Case {
    double tol;
    int flag;
  } cases[] = {{0.0, 0}, {-1.0, 1}, {1e-4, 0}, {1e-4, 1}};
  for (const Case& c : cases) {
    const std::string what = "tol " + std::to_string(c.tol) + " flag " + std::to_string(c.flag);
    int err = -1;
    nu_surface* s = nu_srf_rev_fit(G, kAxisPoint, kAxis, c.flag, c.tol, &err);
    ASSERT_NE(s, nullptr) << what;
    EXPECT_EQ(err, 0) << what;
    // With flag 0 the circle runs in v and the profile in u; flag 1 swaps them, so degree and
    // rationality are read from the matching direction.
    const int circleRat = c.flag ? s->ratu : s->ratv, profileRat = c.flag ? s->ratv : s->ratu;
    const int circleDegree = c.flag ? s->mu : s->mv;
    EXPECT_EQ(profileRat, 0) << what;
    if (c.tol <= 0) {
      EXPECT_EQ(s->stype, NU_SRF_REV) << what;
      EXPECT_NE(circleRat, 0) << what;
      EXPECT_EQ(circleDegree, 2) << what;
    } else {
      EXPECT_EQ(s->stype, 0) << what;
      EXPECT_EQ(circleRat, 0) << what;
      EXPECT_EQ(circleDegree, 3) << what;
    }
    const double bound = c.tol > 0 ? 3 * c.tol : 1e-9;  // the cubic circle is scaled by the radius
    // The turned line is a cone whose radius at height z is 2 + 2z/3: 2 at z = 0 and 4 at z = 3.
    // The function returns the deviation from it.
    EXPECT_LT(worstOnGrid(s, 30,
                          [&](const Point3& P, double, double) { return distanceFromAxis(P) - (2.0 + 2.0 * P[2] / 3.0); }),
              bound)
        << what;
    nu_db_srf(&s);
  }
  nu_db_bs(&G);
  int err = -1;
  // A null profile gives no surface, yet the error is set to 0.
  EXPECT_EQ(nu_srf_rev_fit(nullptr, kAxisPoint, kAxis, 0, 0.0, &err), nullptr);
  EXPECT_EQ(err, 0);
}

TEST_F(RevolveFitTest, AHomogeneousProfileTurnsByItsRealPoints)
{
  // A half circle of radius 1 around (3, 0, 0), bulging away from the axis. Turned, it gives the
  // outer half of a torus with radii 3 and 1.
  const double A[3] = {3, 0, -1}, B[3] = {4, 0, 0}, C[3] = {3, 0, 1};
  int status = 0;
  nu_spline* G = nu_bs_carc_3pt(A, B, C, 3, &status);
  ASSERT_NE(G, nullptr);
  // Homogeneous form stores points multiplied by their weights. Turning those as if they were real
  // points would miss the torus, which the check below would show.
  nu_bs_to_hom(G);
  ASSERT_EQ(G->rat, -1);
  int err = -1;
  nu_surface* s = nu_srf_rev_fit(G, kAxisPoint, kAxis, 1, 0.0, &err);
  ASSERT_NE(s, nullptr);
  EXPECT_LT(worstOnGrid(s, 30,
                        [](const Point3& P, double, double) {
                          return std::hypot(distanceFromAxis(P) - 3.0, P[2]) - 1.0;
                        }),
            1e-9);
  nu_db_srf(&s);
  nu_db_bs(&G);
}

TEST_F(RevolveFitTest, SectorsAndArcLengthTurnsSweepTheirAngles)
{
  const Point3 A{0, 2, 0}, C{0, 2, 1};
  nu_spline* G = nu_bs_line_2pt(A.data(), C.data(), 3);
  int err = -1;
  // The profile lies at angle 0 of the map (the point (0, 1) of the circle).
  nu_surface* s = nu_srf_rev_seg_fit(G, kAxisPoint, kAxis, 0.0, kPi / 2, 0, 0.0, &err);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(s->stype, NU_SRF_REV);
  EXPECT_LT(worstOnGrid(s, 20, [](const Point3& P, double, double) { return distanceFromAxis(P) - 2.0; }), 1e-9);
  // A quarter turn: the points stay in one quadrant of the turn.
  double x0 = 1e9, x1 = -1e9;
  // The profile starts at x = 0 and y = 2, so a quarter turn carries it to |x| = 2. The width of
  // the x range is then 2 whichever way the turn goes.
  nurbs_test::forGrid(s, 20, [&](const Point3& P, double, double) {
    x0 = std::min(x0, P[0]);
    x1 = std::max(x1, P[0]);
  });
  EXPECT_NEAR(x1 - x0, 2.0, 1e-9);
  nu_db_srf(&s);

  // Reuses s, whose first surface has been freed. This circle has degree 4, unlike the degree 2 of
  // the exact turn and the degree 3 of the fitted one.
  s = nu_srf_arclen_rev_fit(G, kAxisPoint, kAxis, 0.4, 1, &err);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(s->stype, NU_SRF_REV);
  EXPECT_EQ(s->mu, 4) << "the arc-length circle runs in u with the flag";
  EXPECT_LT(worstOnGrid(s, 20, [](const Point3& P, double, double) { return distanceFromAxis(P) - 2.0; }), 1e-9);
  nu_db_srf(&s);
  nu_db_bs(&G);
}

TEST_F(RevolveFitTest, TheMapTurnsAboutTheAxisFoot)
{
  const nu_rev_axis axis{{1, 1, 0}, {0, 0, 1}};
  const double P[3] = {3, 1, 5};
  double out[3];
  // The pair is (sine, cosine): {0, 1} leaves the point where it is, and {1, 0} turns it by 90°.
  // From the foot (1, 1, 0), the offset (2, 0) becomes (0, 2), so (3, 1, 5) moves to (1, 3, 5) at
  // unchanged height.
  const double quarter[2] = {1, 0}, none[2] = {0, 1};
  EXPECT_EQ(nu_rev_aff_map(&axis, P, none, out), 0);
  EXPECT_NEAR(norm3({out[0] - 3, out[1] - 1, out[2] - 5}), 0.0, 1e-15);
  nu_rev_aff_map(&axis, P, quarter, out);
  EXPECT_NEAR(norm3({out[0] - 1, out[1] - 3, out[2] - 5}), 0.0, 1e-15);
}

}  // namespace
