/*
 * Checks geometric predicates on points, segments, parallelograms and splines against small cases
 * that can be worked out by hand. Besides 1 for yes and 0 for no, some predicates answer
 * degenerate input with a negative code, and the tests fix those codes too. Splines are built with
 * spline() and released with drop(). The knot tests work at the spline's current node, bs->node,
 * which has to be set before the call.
 */
#include "nurbs/core/predicates.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/planarity.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PlanePredicateTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// points is one flat list. With rat 0 a point takes dim numbers; with -1 its coordinates are
// already multiplied by the weight that follows them; with 1 they are plain coordinates followed
// by the weight. The number of points must be the number of knots - m + 1, so 7 knots of degree 3
// need 5 points.
nu_spline* spline(int m, int dim, int rat, std::vector<double> knots, std::vector<double> points)
{
  return nurbs_test::buildSpline(SplineFixture{"", m, dim, rat, std::move(knots), std::move(points)});
}

using nurbs_test::drop;

TEST_F(PlanePredicateTest, LinesSegmentsAndParallelograms)
{
  const double P[3] = {0, 0, 0}, U[3] = {1, 0, 0}, Q[3] = {2, 0, 0}, V[3] = {-2, 0, 0};
  const double R[3] = {5, 0, 0}, Roff[3] = {5, 0.1, 0};
  // V points against U and is twice as long, yet the answer is yes: only the common line counts.
  // Roff leaves it by 0.1, far beyond 1e-9.
  EXPECT_EQ(nu_q_line_3pt(P, U, Q, R, V, 1e-9, 3), 1);
  EXPECT_EQ(nu_q_line_3pt(P, U, Q, Roff, V, 1e-9, 3), 0);

  struct Case {
    double b0[3], b1[3];
    int expected;
  };
  const double a0[3] = {0, 0, 0}, a1[3] = {1, 0, 0};
  // In turn: both segments in z = 0, two skew segments, and two on the same line, which fix no
  // single plane and give -1.
  for (const Case& c : {Case{{0, 1, 0}, {1, 2, 0}, 1}, Case{{0, 1, 1}, {1, 1, -1}, 0},
                        Case{{2, 0, 0}, {3, 0, 0}, -1}}) {
    double N[3] = {0, 0, 0};
    EXPECT_EQ(nu_q_ln2_copln(a0, a1, c.b0, c.b1, N), c.expected);
    if (c.expected == 1) {
      EXPECT_NEAR(std::fabs(N[2]), 1.0, 1e-12);
    }
  }
  const double tiny[3] = {1e-8, 0, 0}, tiny2[3] = {0, 1e-8, 0};
  double N[3];
  // Segments of length 1e-8 are too short to give a direction, which has its own code.
  EXPECT_EQ(nu_q_ln2_copln(a0, tiny, a0, tiny2, N), -2);

  // Unit squares: one above the other, and side by side with a gap of 0.05.
  const double K1[3] = {0, 0, 0}, X[3] = {1, 0, 0}, Y[3] = {0, 1, 0}, Z[3] = {0, 0, 1};
  const double Kup[3] = {0, 0, 0.5}, Kside[3] = {1.05, 0, 0}, Kfar[3] = {5, 5, 5};
  // The last argument is a distance limit: squares 0.5 apart pass at 0.6 and fail at 0.4.
  EXPECT_EQ(nu_q_prl_prl_eps(K1, X, Y, 1, 1, Z, Kup, X, Y, 1, 1, Z, 0.6), 1);
  EXPECT_EQ(nu_q_prl_prl_eps(K1, X, Y, 1, 1, Z, Kup, X, Y, 1, 1, Z, 0.4), 0);
  EXPECT_EQ(nu_q_prl_prl_eps(K1, X, Y, 1, 1, Z, Kside, X, Y, 1, 1, Z, 0.1), 1);
  EXPECT_EQ(nu_q_prl_prl_eps(K1, X, Y, 1, 1, Z, Kside, X, Y, 1, 1, Z, 0.01), 0);
  EXPECT_EQ(nu_q_prl_prl_eps(K1, X, Y, 1, 1, Z, Kfar, X, Y, 1, 1, Z, 0.5), 0);
}

TEST_F(PlanePredicateTest, PlanarSplines)
{
  // A cubic in the plane z = 2x + 1, given homogeneously with varied weights.
  std::vector<double> pts;
  const double xy[5][2] = {{0, 0}, {1, 2}, {3, -1}, {4, 4}, {6, 1}};
  for (int i = 0; i < 5; ++i) {
    double w = 1.0 + 0.25 * i, x = xy[i][0], y = xy[i][1];
    pts.insert(pts.end(), {w * x, w * y, w * (2 * x + 1), w});
  }
  const std::vector<double> knots = nurbs_test::clampedKnots(3, {1.5}, 0.0, 3.0);  // five points
  nu_spline* planar = spline(3, 3, -1, knots, pts);
  double N[3];
  ASSERT_EQ(nu_q_bs_planar(planar, N), 1);
  // The plane's normal is (2, 0, -1) / sqrt(5), so this is the absolute cosine between it and N,
  // and either sign of N passes.
  EXPECT_NEAR(std::fabs(N[0] * 2 - N[2]) / std::sqrt(5.0), 1.0, 1e-9);
  const double onPlane[3] = {0, 0, 1};
  EXPECT_EQ(nu_q_bs_on_pln(planar, onPlane, N), 1);

  std::vector<double> lifted = pts;
  // Four numbers per point make this the z of the fourth point. Its weight is 1.75, so the point
  // really rises by 0.5 / 1.75, about 0.29.
  lifted[4 * 3 + 2] += 0.5;
  nu_spline* bent = spline(3, 3, -1, knots, lifted);
  EXPECT_EQ(nu_q_bs_planar(bent, N), 0);

  // A straight spline has no plane; one that folds back onto its start is -2.
  const std::vector<double> line = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  nu_spline* straight = spline(3, 3, 0, knots, line);
  EXPECT_EQ(nu_q_bs_planar(straight, N), -1);
  const std::vector<double> folded = {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 1};
  nu_spline* fold = spline(3, 3, 0, knots, folded);
  EXPECT_EQ(nu_q_bs_planar(fold, N), -2);

  // Two splines in one plane; one in a parallel plane; a line in the plane.
  std::vector<double> other;
  for (int i = 0; i < 5; ++i) {
    double x = 1 + i * 0.5, y = std::sin(i);
    other.insert(other.end(), {x, y, 2 * x + 1});
  }
  nu_spline* second = spline(3, 3, 0, knots, other);
  std::vector<double> shifted = other;
  // Only each third number, the z, changes, which gives the plane z = 2x + 2.
  for (std::size_t k = 2; k < shifted.size(); k += 3) shifted[k] += 1.0;
  nu_spline* parallel = spline(3, 3, 0, knots, shifted);
  std::vector<double> inPlane;
  for (int i = 0; i < 5; ++i) inPlane.insert(inPlane.end(), {1.0 * i, 3.0, 2.0 * i + 1});
  nu_spline* lineInPlane = spline(3, 3, 0, knots, inPlane);
  EXPECT_EQ(nu_q_bs2_copln(planar, second, N), 1);
  EXPECT_EQ(nu_q_bs2_copln(planar, parallel, N), 0);
  EXPECT_EQ(nu_q_bs2_copln(planar, lineInPlane, N), 1);
  // The line x = y = z meets the plane z = 2x + 1 only at x = -1, so it does not lie in it.
  EXPECT_EQ(nu_q_bs2_copln(planar, straight, N), 0);

  for (nu_spline* bs : {planar, bent, straight, fold, second, parallel, lineInPlane}) drop(bs);
}

TEST_F(PlanePredicateTest, KnotStepsAndTangentContinuity)
{
  // Cubic with knots 0 0 0 | 1 1 | 2 | 3 3 3.
  const std::vector<double> knots = nurbs_test::clampedKnots(3, {1, 1, 2}, 0.0, 3.0);
  auto fixture = nurbs_test::makeFixture("double knot", 3, 3, 0, knots);
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  bs->node = bs->node0;
  // One step passes a whole run of equal knots and stops at its last node, so from 0 it lands on
  // the second knot at 1. The result is 1 after a move and 0 for a step of 0 or when no further
  // knot exists.
  EXPECT_EQ(nu_bs_node_next(bs, 1), 1);
  EXPECT_EQ(*bs->node->t, 1.0);
  EXPECT_NE(*bs->node->next->t, 1.0);  // the run's last node
  EXPECT_EQ(nu_q_node_G1(bs, NU_tol_parall), 1);  // multiplicity 2 below degree 3
  EXPECT_EQ(nu_bs_node_next(bs, 1), 1);
  EXPECT_EQ(*bs->node->t, 2.0);
  EXPECT_EQ(nu_bs_node_next(bs, -1), 1);
  EXPECT_EQ(*bs->node->t, 1.0);
  EXPECT_EQ(nu_bs_node_next(bs, 0), 0);
  EXPECT_EQ(nu_bs_node_next(bs, 1), 1);
  EXPECT_EQ(nu_bs_node_next(bs, 1), 1);
  EXPECT_EQ(*bs->node->t, 3.0);
  EXPECT_EQ(nu_bs_node_next(bs, 1), 0);
  EXPECT_EQ(bs->node->next, nullptr);

  // Polylines: a knot of full multiplicity decides by the tangents there.
  const std::vector<double> k1 = {0, 1, 2};
  // At degree 1 a simple inner knot already has full multiplicity. This line turns by a right
  // angle at (1, 0), the next one goes straight on.
  nu_spline* bentLine = spline(1, 2, 0, k1, {0, 0, 1, 0, 1, 1});
  nu_spline* straight = spline(1, 2, 0, k1, {0, 0, 1, 0, 2, 0});
  for (nu_spline* s : {bentLine, straight}) {
    s->node = s->node0;
    nu_bs_node_next(s, 1);
  }
  EXPECT_EQ(nu_q_node_G1(bentLine, NU_tol_parall), 0);
  EXPECT_EQ(nu_q_node_G1(straight, NU_tol_parall), 1);
  EXPECT_EQ(*straight->node->t, 1.0);  // restored

  const std::vector<double> k0 = {0, 1};
  nu_spline* a = spline(1, 2, 0, k0, {0, 0, 1, 0});
  nu_spline* ahead = spline(1, 2, 0, k0, {1, 0, 2, 0});
  nu_spline* up = spline(1, 2, 0, k0, {1, 0, 1, 1});
  nu_spline* gap = spline(1, 2, 0, k0, {1.1, 0, 2, 0});
  EXPECT_EQ(nu_q_bs2_G1(a, ahead), 1);
  EXPECT_EQ(nu_q_bs2_G1(a, up), 0);
  // The directions agree here, but the start at 1.1 misses the end at 1.
  EXPECT_EQ(nu_q_bs2_G1(a, gap), 0);

  for (nu_spline* s : {bs, bentLine, straight, a, ahead, up, gap}) drop(s);
}

TEST_F(PlanePredicateTest, SameBezierPolygon)
{
  const double r = std::sqrt(0.5), s = 2.0;
  const std::vector<double> knots = {0, 0, 1, 1};
  // A quarter circle with real weights, the same reparametrised, reversed,
  // and with a weight that changes the shape.
  nu_spline* arc = spline(2, 2, 1, knots, {1, 0, 1, 1, 1, r, 0, 1, 1});
  // Weights multiplied by 1, s and s * s leave w1 * w1 / (w0 * w2) at 0.5, hence the same curve.
  // Doubling only the middle weight, as in heavier, makes it 2.
  nu_spline* reparam = spline(2, 2, 1, knots, {1, 0, 1, 1, 1, r * s, 0, 1, s * s});
  nu_spline* reversed = spline(2, 2, 1, knots, {0, 1, 1, 1, 1, r, 1, 0, 1});
  nu_spline* heavier = spline(2, 2, 1, knots, {1, 0, 1, 1, 1, 2 * r, 0, 1, 1});
  EXPECT_EQ(nu_q_Bez_eq_dir(arc, reparam, 1e-9, 1), 1);
  EXPECT_EQ(nu_q_Bez_eq_dir(arc, reversed, 1e-9, -1), 1);
  EXPECT_EQ(nu_q_Bez_eq_dir(arc, reversed, 1e-9, 1), 0);
  EXPECT_EQ(nu_q_Bez_eq_dir(arc, heavier, 1e-9, 1), 0);
  for (nu_spline* bs : {arc, reparam, reversed, heavier}) drop(bs);
}

TEST_F(PlanePredicateTest, CurvatureDeviationTable)
{
  struct Case {
    double k1, k2;
    int relative;
    double expected;
    int code;
  };
  const double R = 1000, tol = 1e-6;
  // With relative 0, curvatures below 1 / R = 0.001 count as flat: two flat ones deviate by 0, a
  // flat and a curved one by 1, with code 4 or 5 telling which is flat. Curvatures 0.5 and 0.25
  // have radii 2 and 4, giving |2 - 4| / (2 + 4) = 2/6. With relative 1, the rows with tiny
  // curvatures expect the plain difference, such as 1e-3 - 5e-4 = 5e-4.
  for (const Case& c : {Case{1e-4, 2e-4, 0, 0, 1}, Case{1e-4, -1e-4, 0, 0, 2},
                        Case{1e-4, 0.5, 0, 1, 4}, Case{0.5, 1e-4, 0, 1, 5},
                        Case{0.5, 0.5 + 1e-9, 0, 0, 1}, Case{0.5, -0.5, 0, 0, 3},
                        Case{0.5, 0.25, 0, 2.0 / 6.0, 0}, Case{2, 4, 1, 2.0 / 6.0, 0},
                        Case{1e-3, 5e-4, 1, 5e-4, 0}, Case{1e-4, 2e-4, 1, 1e-4, 0},
                        Case{1, 0.5, 1, 0.5 / 1.5, 0}}) {
    // No row expects -7, so a call that leaves the code unwritten fails.
    int code = -7;
    EXPECT_NEAR(nu_q_vda_G2_deviation(c.k1, c.k2, tol, R, c.relative, &code), c.expected, 1e-12)
        << c.k1 << " " << c.k2;
    EXPECT_EQ(code, c.code) << c.k1 << " " << c.k2;
  }
}

}  // namespace
