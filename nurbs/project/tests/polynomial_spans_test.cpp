/*
 * Checks the operations on single polynomial pieces and on whole splines: conversion between
 * forms, point-on-curve tests, foot points, and the iterations for crossings, contacts and common
 * tangents. Most tests build a spline from a fixture, run the kernel call on it or on a converted
 * copy, and evaluate the answer through an independent reference spline made from the same
 * fixture. The iteration tests use lines, a parabola and circles whose solutions are known
 * exactly.
 */
#include "nurbs/cci/span_iterations.h"
#include "nurbs/project/polynomial_spans.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/power_form.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using CurvePieceTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// Builds one piece of degree m on [a, b] with m + 1 points. Each end knot is repeated m times, not
// m + 1: degree 2 on [0, 1] has the knots 0, 0, 1, 1.
SplineFixture pieceFixture(int m, int dim, int rat, int seed, double a = 0, double b = 1)
{
  SplineFixture f = nurbs_test::makeFixture("piece", m, dim, rat, {});
  f.knots.assign(static_cast<std::size_t>(m), a);
  f.knots.insert(f.knots.end(), static_cast<std::size_t>(m), b);
  f.points.clear();
  for (int i = 0; i <= m; ++i) {
    // The weights stay between 0.6 and 1.4, so the denominator cannot vanish inside the piece.
    const double w = rat ? 1.0 + 0.4 * std::sin(2.9 * i + seed) : 1.0;
    for (int k = 0; k < dim; ++k) {
      // The first coordinate gets 2 * i added, which spreads the control points along one axis.
      const double x = nurbs_test::fixedValue(i + 5 * seed, k) + 2.0 * i * (k == 0);
      // For rat -1 the coordinates are stored already multiplied by the weight, for rat 1 they are
      // stored plain; the weight follows in both cases.
      f.points.push_back(rat == -1 ? w * x : x);
    }
    if (rat) f.points.push_back(w);
  }
  return f;
}

// Evaluates the point only, with derivative order 0. The single chain node lives on the stack and
// writes straight into the vector that is returned.
std::vector<double> at(nu_spline* bs, double t)
{
  std::vector<double> P(3, 0.0);
  nu_cpoint chain[1];
  chain[0].next = chain[0].prev = nullptr;
  chain[0].P = P.data();
  nu_eval_Bez(t, 0, bs, chain);
  return P;
}

// The length of a sets the number of coordinates, so b must have at least as many.
double dist(const std::vector<double>& a, const std::vector<double>& b)
{
  double s = 0;
  for (std::size_t k = 0; k < a.size(); ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

TEST_F(CurvePieceTest, EveryFormEvaluatesToTheSamePoints)
{
  for (int rat : {0, 1, -1})
    for (int m = 1; m <= 4; ++m) {
      // The interval [1, 3] is used so that a conversion that confuses t with a parameter on [0,
      // 1] shows up.
      const SplineFixture f = pieceFixture(m, 3, rat, m, 1.0, 3.0);
      nu_spline* bs = nurbs_test::buildSpline(f);
      // A record given only its power form.
      nu_ply* ply = nu_bld_ply(3);
      // A copy is converted, because bs itself is still dropped at the end of the loop.
      ply->pow = nu_bs_Bez_to_pow(nu_Bez_copy(bs, nullptr));
      nu_spline* bez = nu_Bez_ply(ply);
      nu_spline* bezh = nu_Bezh_ply(ply);
      ASSERT_TRUE(bez && bezh);
      // Without weights both forms are the same data and must share one record; with weights they
      // must be distinct.
      EXPECT_EQ(bez == bezh, rat == 0);
      const nurbs_test::ReferenceSpline ref(f);
      for (int i = 0; i <= 8; ++i) {
        const double t = 1.0 + 2.0 * i / 8;
        const auto expected = ref.evaluate(t, 0, false)[0];
        std::vector<double> got = at(bez, t);
        got.resize(3);
        std::vector<double> want(expected.begin(), expected.end());
        want.resize(3);
        EXPECT_LT(dist(got, want), 1e-10) << "rat " << rat << " m " << m << " t " << t;
      }
      nu_db_ply(&ply);
      EXPECT_EQ(ply, nullptr);
      nurbs_test::drop(bs);
    }
}

TEST_F(CurvePieceTest, PointsOnAPieceAreFoundAndPointsOffItAreNot)
{
  for (int rat : {0, 1, -1})
    for (int m = 1; m <= 5; ++m)
      for (int dim = 2; dim <= 3; ++dim) {
        const SplineFixture f = pieceFixture(m, dim, rat, m + dim, 0.0, 2.0);
        nu_spline* bs = nurbs_test::buildSpline(f);
        nu_ply* ply = nu_bld_ply(dim);
        ply->Bez = nu_Bez_copy(bs, nullptr);
        // The weighted-coordinate form belongs in the Bezh slot, so the copy is moved there for
        // rat -1.
        if (rat == -1) std::swap(ply->Bez, ply->Bezh);
        const nurbs_test::ReferenceSpline ref(f);
        const std::string what = "rat " + std::to_string(rat) + " m " + std::to_string(m) + " dim " + std::to_string(dim);
        for (int i = 0; i <= 10; ++i) {
          const double t = 2.0 * i / 10;
          const auto d = ref.evaluate(t, 1, false);
          double t2 = -1;
          int err = -1;
          EXPECT_EQ(nu_pt_on_ply(ply, d[0].data(), &t2, &err), 1) << what << " t " << t;
          EXPECT_EQ(err, 0);
          // Points are compared, not parameters, since a curve may pass through one place twice.
          // The clamp keeps the reference inside its knot range if t2 lands slightly beyond an
          // end.
          const auto back = ref.evaluate(std::clamp(t2, 0.0, 2.0), 0, false)[0];
          EXPECT_LT(dist(back, d[0]), 2 * NU_tol_dist) << what << " t " << t;
          // Off the curve by a hundred tolerances, across the tangent.
          if (dim == 2 && i > 0 && i < 10) {
            const double len = std::hypot(d[1][0], d[1][1]);
            // The unit tangent turned by 90 degrees: a derivative of (3, 4) has length 5 and gives
            // a shift of (-80, 60) tolerances, which is 100 long.
            std::vector<double> off = {d[0][0] - 100 * NU_tol_dist * d[1][1] / len,
                                       d[0][1] + 100 * NU_tol_dist * d[1][0] / len};
            EXPECT_EQ(nu_pt_on_ply(ply, off.data(), &t2, &err), 0) << what << " t " << t;
          }
        }
        nu_db_ply(&ply);
        nurbs_test::drop(bs);
      }
}

TEST_F(CurvePieceTest, FootPointsAreStationaryAndHoldTheNearestPoint)
{
  for (int rat : {0, 1})
    for (int m = 2; m <= 4; ++m) {
      const SplineFixture f = pieceFixture(m, 2, rat, m, 0.0, 1.0);
      nu_spline* bs = nurbs_test::buildSpline(f);
      nu_spline* pow = nu_bs_Bez_to_pow(nu_Bez_copy(bs, nullptr));
      const nurbs_test::ReferenceSpline ref(f);
      const double X[2] = {1.5, 0.7};
      // The stationarity condition has a numerator of degree at most 3m - 2, which is 10 for m =
      // 4, so 32 slots hold all distinct roots.
      double roots[32];
      const double range[2] = {0, 1};
      const int n = nu_prp_pow(X, pow, range, roots);
      // Zero roots is a valid answer: the nearest point is then an end of the piece.
      ASSERT_GE(n, 0);
      for (int i = 0; i < n; ++i) {
        const auto d = ref.evaluate(roots[i], 1, false);
        // At a foot point the vector from X to the curve is perpendicular to the tangent, so this
        // dot product vanishes.
        const double g = (d[0][0] - X[0]) * d[1][0] + (d[0][1] - X[1]) * d[1][1];
        EXPECT_NEAR(g, 0, 1e-7) << "rat " << rat << " m " << m;
      }
      // The nearest point by dense sampling is an end or one of the roots.
      double best = 1e300, bestT = 0;
      for (int i = 0; i <= 4000; ++i) {
        const auto P = ref.evaluate(i / 4000.0, 0, false)[0];
        const double d2 = std::hypot(P[0] - X[0], P[1] - X[1]);
        if (d2 < best) best = d2, bestT = i / 4000.0;
      }
      // A nearest point at an end need not be stationary, so it is accepted without a root. The
      // margin 1e-3 is four sampling steps of 1/4000.
      bool covered = bestT < 1e-3 || bestT > 1 - 1e-3;
      for (int i = 0; i < n; ++i) covered = covered || std::fabs(roots[i] - bestT) < 1e-3;
      EXPECT_TRUE(covered) << "rat " << rat << " m " << m << " nearest at " << bestT;
      nu_Bez_ret(&pow);
      nurbs_test::drop(bs);
    }
}

// A straight piece on [0, 1] in power form, with (x0, y0) at parameter 0 and (x1, y1) at 1.
nu_spline* powerLine(double x0, double y0, double x1, double y1)
{
  const double P[4] = {x0, y0, x1, y1};
  const double K[2] = {0, 1};
  nu_spline* bez = nu_bs_data(2, 0, 1, 1, 0, 0, P, K);
  return nu_bs_Bez_to_pow(bez);
}

TEST_F(CurvePieceTest, TheIntersectionIterationMeetsOrStopsOnParallels)
{
  // F and G cross at (1, 1), halfway along both. H is F raised by 1, so that pair never meets and
  // the start values 0.2 and 0.7 must come back unchanged.
  nu_spline* F = powerLine(0, 0, 2, 2);
  nu_spline* G = powerLine(0, 2, 2, 0);
  nu_spline* H = powerLine(0, 1, 2, 3);
  double u = 0, v = 0;
  EXPECT_EQ(nu_x_ply_it(F, G, 10, 0, 1, 0, 1, 0.1, 0.9, &u, &v), 1);
  EXPECT_NEAR(u, 0.5, 1e-12);
  EXPECT_NEAR(v, 0.5, 1e-12);
  EXPECT_EQ(nu_x_ply_it(F, H, 10, 0, 1, 0, 1, 0.2, 0.7, &u, &v), 0);
  EXPECT_DOUBLE_EQ(u, 0.2);
  EXPECT_DOUBLE_EQ(v, 0.7);
  for (nu_spline* s : {F, G, H}) nurbs_test::drop(s);
}

TEST_F(CurvePieceTest, TheContactIterationFindsATouchingPoint)
{
  // y = x^2 on [-1, 1] and the line y = 0 touch at the origin.
  const double P[6] = {-1, 1, 0, -1, 1, 1};
  const double K[4] = {0, 0, 1, 1};
  nu_spline* F = nu_bs_Bez_to_pow(nu_bs_data(2, 0, 2, 1, 0, 0, P, K));
  nu_spline* G = powerLine(-1, 0, 1, 0);
  double u = 0, v = 0;
  EXPECT_EQ(nu_ext_ply_it(F, G, 30, 0, 1, 0, 1, 0.3, 0.6, &u, &v), 1);
  // The tolerance is loose because a contact fixes the parameter only weakly: an error of 1e-3 in
  // u lifts the parabola by just 4e-6.
  EXPECT_NEAR(u, 0.5, 1e-3);
  EXPECT_NEAR(v, 0.5, 1e-3);
  nurbs_test::drop(F);
  nurbs_test::drop(G);
}

TEST_F(CurvePieceTest, SplinesAndCurvesAnswerPointOnSpanBySpan)
{
  const SplineFixture f = nurbs_test::makeFixture("three spans", 3, 3, 1, {0, 0, 0, 1, 2, 3, 3, 3});
  nu_spline* bs = nurbs_test::buildSpline(f);
  const nurbs_test::ReferenceSpline ref(f);
  nu_ob* ob = O(bs);
  // The step is 0.25, so the samples include the inner knots 1 and 2, where two spans meet.
  for (int i = 0; i <= 12; ++i) {
    const double t = 3.0 * i / 12;
    const auto P = ref.evaluate(t, 0, false)[0];
    double t2 = -1;
    EXPECT_EQ(nu_point_on(ob, P.data(), 1e-6, &t2), 1) << t;
    EXPECT_LT(dist(ref.evaluate(t2, 0, false)[0], P), 2 * NU_tol_dist) << t;
  }
  const double far[3] = {50, 50, 50};
  double t2 = 0;
  EXPECT_EQ(nu_point_on(ob, far, 1e-6, &t2), 0);
  nu_curve* crv = nu_crv_bs(bs);
  const auto mid = ref.evaluate(1.7, 0, false)[0];
  EXPECT_EQ(nu_point_on(O(crv), mid.data(), 1e-6, &t2), 1);
  // The parameter 1.7 lies in the middle span, so the answer must be given in the parameter of the
  // whole curve and not of one span.
  EXPECT_NEAR(t2, 1.7, 1e-4);
  nu_ob* c = O(crv);
  nu_delete(&c);
}

}  // namespace

namespace {

TEST_F(CurvePieceTest, ACommonTangentTouchesBothCircles)
{
  SplineFixture second = nurbs_test::rationalCircle();
  const int width = second.dim + 1;
  // Only the first coordinate of each point moves, and the stride skips the weight. This puts the
  // second unit circle at (4, 0).
  for (std::size_t i = 0; i < second.points.size(); i += width) second.points[i] += 4;
  nu_spline* A = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  nu_spline* B = nurbs_test::buildSpline(second);
  double a[2] = {0, 0}, b[2] = {0, 0};
  nu_ob* obA = O(A);
  nu_ob* obB = O(B);
  nu_domain(obA, a);
  nu_domain(obB, b);
  // Start a little off the tops of both circles.
  double u = a[0] + 0.22 * (a[1] - a[0]), v = b[0] + 0.28 * (b[1] - b[0]);
  double P1[3] = {0, 0, 0}, P2[3] = {0, 0, 0};
  // Success is 0 here, whereas the iterations on pieces above return 1 when they find a solution.
  EXPECT_EQ(nu_tan_bs2_it(A, &u, B, &v, nullptr, P1, P2), 0);
  EXPECT_NEAR(P1[0], 0, 1e-6);
  EXPECT_NEAR(P1[1], 1, 1e-6);
  EXPECT_NEAR(P2[0], 4, 1e-6);
  EXPECT_NEAR(P2[1], 1, 1e-6);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

}  // namespace
