// Rational cubic fits of curve functions, checked against the curves by
// dense sampling with the independent reference evaluator.

#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/rational_span_fitting.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace nurbs_test;
using V3 = std::array<double, 3>;

class RationalSpanFittingTest : public KernelTest {};

// A curve given by its point and derivative, called through a data pointer.
struct Curve {
  std::function<V3(double)> point;
  std::function<V3(double)> derivative;
};

void curveAt(double t, void* data, double* P, double* T)
{
  const Curve* c = static_cast<const Curve*>(data);
  const V3 X = c->point(t);
  std::copy(X.begin(), X.end(), P);
  if (T) {
    const V3 D = c->derivative(t);
    std::copy(D.begin(), D.end(), T);
  }
}

// The circle of radius r about C in the plane of the orthonormal e1, e2.
Curve circle(V3 C, double r, V3 e1, V3 e2)
{
  return {[=](double t) {
            V3 X;
            for (int k = 0; k < 3; ++k) X[k] = C[k] + r * (std::cos(t) * e1[k] + std::sin(t) * e2[k]);
            return X;
          },
          [=](double t) {
            V3 D;
            for (int k = 0; k < 3; ++k) D[k] = r * (-std::sin(t) * e1[k] + std::cos(t) * e2[k]);
            return D;
          }};
}

Curve helix(double r, double pitch)
{
  return {[=](double t) { return V3{r * std::cos(t), r * std::sin(t), pitch * t}; },
          [=](double t) { return V3{-r * std::sin(t), r * std::cos(t), pitch}; }};
}

double distance(const V3& a, const V3& b) { return nu_v_dist(a.data(), b.data(), 3); }

// Dense samples of a fitted spline by the reference evaluator: points and
// first derivatives over its domain.
struct Samples {
  std::vector<V3> points, derivatives;
};

Samples sampleSpline(const nu_spline* bs, int count)
{
  const SplineFixture f = readBack(bs);
  const ReferenceSpline ref(f);
  Samples s;
  for (int i = 0; i < count; ++i) {
    const double t = ref.start() + (ref.end() - ref.start()) * i / (count - 1.0);
    const auto d = ref.evaluate(t, 1, i == count - 1);
    s.points.push_back({d[0][0], d[0][1], d[0][2]});
    s.derivatives.push_back({d[1][0], d[1][1], d[1][2]});
  }
  return s;
}

// The parameter of the point of x(t) nearest X over [a, b]: a dense grid,
// then golden section search around the nearest grid point.
double nearestParameter(const std::function<V3(double)>& x, double a, double b, const V3& X)
{
  const int grid = 400;
  int best = 0;
  double bestDist = std::numeric_limits<double>::max();
  for (int i = 0; i <= grid; ++i) {
    const double d = distance(x(a + (b - a) * i / grid), X);
    if (d < bestDist) bestDist = d, best = i;
  }
  double lo = a + (b - a) * std::max(0, best - 1) / grid, hi = a + (b - a) * std::min(grid, best + 1) / grid;
  const double g = (std::sqrt(5.0) - 1) / 2;
  for (int it = 0; it < 80; ++it) {
    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (distance(x(x1), X) < distance(x(x2), X)) hi = x2;
    else lo = x1;
  }
  return (lo + hi) / 2;
}

double nearestParameter(const Curve& c, double a, double b, const V3& X) { return nearestParameter(c.point, a, b, X); }

// Both ways, each point's distance found by its own search: every spline
// sample lies within tol of the curve and every curve sample within tol of
// the spline (so the fit covers the whole curve and nothing more).
void expectWithin(const nu_spline* bs, const Curve& c, double t0, double t1, double tol)
{
  const SplineFixture f = readBack(bs);
  const ReferenceSpline ref(f);
  const auto spline = [&](double t) {
    const auto d = ref.evaluate(t, 0, t >= ref.end());
    return V3{d[0][0], d[0][1], d[0][2]};
  };
  const double a = std::min(t0, t1), b = std::max(t0, t1);
  double worst = 0, worstBack = 0;
  for (int i = 0; i <= 400; ++i) {
    const V3 X = spline(ref.start() + (ref.end() - ref.start()) * i / 400.0);
    worst = std::max(worst, distance(c.point(nearestParameter(c, a, b, X)), X));
    const V3 Y = c.point(a + (b - a) * i / 400.0);
    worstBack = std::max(worstBack, distance(spline(nearestParameter(spline, ref.start(), ref.end(), Y)), Y));
  }
  EXPECT_LT(worst, tol);
  EXPECT_LT(worstBack, tol);
}

void drop(nu_spline* bs)
{
  if (bs) nu_db_bs(&bs);
}

TEST_F(RationalSpanFittingTest, CurvesAreFittedWithinTolerance)
{
  const double s = std::sqrt(0.5);
  struct Case {
    const char* name;
    Curve curve;
    double t0, t1, tol;
  } cases[] = {
      {"tilted circle arc", circle({1, -2, 0.5}, 2.0, {s, 0, s}, {0, 1, 0}), 0.3, 2.9, 1e-4},
      {"small circle arc, tight", circle({0, 0, 0}, 0.5, {1, 0, 0}, {0, 1, 0}), 0.0, 1.5, 1e-6},
      {"helix", helix(1.5, 0.4), 0.0, 9.0, 1e-4},
      {"helix backwards", helix(1.5, 0.4), 7.0, 1.0, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    nu_spline* bs = nu_bs_fit_pcrv(c.t0, c.t1, curveAt, const_cast<Curve*>(&c.curve), c.tol, &status);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bs->dim, 3);
    EXPECT_EQ(bs->m, 3);
    EXPECT_EQ(bs->rat, 1);
    expectWithin(bs, c.curve, c.t0, c.t1, c.tol);
    drop(bs);
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(RationalSpanFittingTest, RunsFromTheFirstParameterToTheSecondAlongTheCurve)
{
  // Forwards and backwards over the same arc: the ends are fn(t0) and
  // fn(t1), the tangents point along the direction of travel, and the
  // backward flag says which way the last fit ran.
  Curve arc = circle({0, 0, 0}, 1.0, {1, 0, 0}, {0, 1, 0});
  for (const auto& range : {std::array<double, 2>{0.5, 2.0}, std::array<double, 2>{2.0, 0.5}}) {
    const double t0 = range[0], t1 = range[1];
    const double sign = t1 > t0 ? 1.0 : -1.0;
    int status = -1;
    nu_spline* bs = nu_bs_fit_pcrv(t0, t1, curveAt, &arc, 1e-5, &status);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(nu_pcrv_backward, t1 < t0 ? 1 : 0);
    const Samples s = sampleSpline(bs, 41);
    EXPECT_LT(distance(s.points.front(), arc.point(t0)), 1e-9);
    EXPECT_LT(distance(s.points.back(), arc.point(t1)), 1e-9);
    for (int i = 0; i < 41; ++i) {
      // The spline's derivative against the curve's direction of travel at
      // the nearest curve point.
      const std::size_t k = static_cast<std::size_t>(i);
      const double t = nearestParameter(arc, std::min(t0, t1), std::max(t0, t1), s.points[k]);
      EXPECT_GT(sign * nu_v_dot(arc.derivative(t).data(), s.derivatives[k].data(), 3), 0) << i;
    }
    drop(bs);
  }
  EXPECT_EQ(nu_crv_rev(0), 0);
  EXPECT_EQ(nu_pcrv_backward, 0);
}

TEST_F(RationalSpanFittingTest, ClosedCurveIsSplitAtItsMiddleAndMarkedClosed)
{
  Curve full = circle({2, 0, 1}, 1.0, {0, 1, 0}, {0, 0, 1});
  int status = -1;
  nu_spline* bs = nu_bs_fit_pcrv(0.0, 2 * M_PI, curveAt, &full, 1e-4, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bs->form, 1);
  expectWithin(bs, full, 0.0, 2 * M_PI, 1e-4);
  // The joint of the two halves is the curve's point at the middle
  // parameter: a knot whose point is fn(pi).
  const Samples s = sampleSpline(bs, 3);
  EXPECT_LT(distance(s.points.front(), s.points.back()), 1e-9);
  bool jointFound = false;
  for (nu_cnode* c = bs->node0; c; c = c->next)
    if (c->Pw && distance({c->Pw[0], c->Pw[1], c->Pw[2]}, full.point(M_PI)) < 1e-12) jointFound = true;
  EXPECT_TRUE(jointFound);
  drop(bs);
}

TEST_F(RationalSpanFittingTest, ClosedCurveWithAnUnfittableHalfGivesNothing)
{
  // Out along a half circle, back along the diameter with a pause at the
  // back half's middle, where its middle point would be: that half cannot
  // be fitted. Half a loop marked closed is no answer.
  const auto back = [](double s) { return s < 0.4 ? 1.25 * s : s <= 0.6 ? 0.5 : 0.5 + 1.25 * (s - 0.6); };
  Curve loop{[=](double t) {
               if (t <= 1) return V3{std::cos(M_PI * t), std::sin(M_PI * t), 0};
               return V3{-1 + 2 * back(t - 1), 0, 0};
             },
             [](double t) {
               if (t <= 1) return V3{-M_PI * std::sin(M_PI * t), M_PI * std::cos(M_PI * t), 0};
               const double s = t - 1;
               return V3{s < 0.4 || s > 0.6 ? 2.5 : 0.0, 0, 0};
             }};
  int status = 0;
  EXPECT_EQ(nu_bs_fit_pcrv(0.0, 2.0, curveAt, &loop, 1e-4, &status), nullptr);
  EXPECT_EQ(status, 6);
}

TEST_F(RationalSpanFittingTest, SinglePointCurveGivesStatus8AndNothing)
{
  Curve point{[](double) { return V3{1, 2, 3}; }, [](double) { return V3{0, 0, 0}; }};
  int status = 0;
  EXPECT_EQ(nu_bs_fit_pcrv(0.0, 1.0, curveAt, &point, 1e-4, &status), nullptr);
  EXPECT_EQ(status, 8);
}

TEST_F(RationalSpanFittingTest, StraightCurveIsOneSpanWithInnerPointsAtThirds)
{
  // An uneven parametrisation of a segment: the fit still gives one cubic
  // span whose inner points lie a third of the chord along the tangents.
  const V3 A{1, 2, 3}, B{4, -2, 3};
  Curve line{[=](double t) {
               const double f = t * t;
               return V3{A[0] + f * (B[0] - A[0]), A[1] + f * (B[1] - A[1]), A[2] + f * (B[2] - A[2])};
             },
             [=](double t) { return V3{2 * t * (B[0] - A[0]), 2 * t * (B[1] - A[1]), 2 * t * (B[2] - A[2])}; }};
  int status = -1;
  nu_spline* bs = nu_bs_fit_pcrv(0.2, 1.0, curveAt, &line, 1e-5, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bs->n, 1);
  const V3 P0 = line.point(0.2), P1 = line.point(1.0);
  const double third = distance(P0, P1) / 3;
  double dir[3];
  nu_V_AmB(P1.data(), P0.data(), dir, 3);
  nu_V_norm(dir, 3);
  nu_cnode* c = bs->node0;
  const double* Pw[4] = {c->Pw, c->next->Pw, c->next->next->Pw, c->next->next->next->Pw};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(Pw[0][k], P0[k], 1e-12);
    EXPECT_NEAR(Pw[1][k], P0[k] + third * dir[k], 1e-12);
    EXPECT_NEAR(Pw[2][k], P1[k] - third * dir[k], 1e-12);
    EXPECT_NEAR(Pw[3][k], P1[k], 1e-12);
  }
  EXPECT_DOUBLE_EQ(Pw[1][3], 1.0);
  EXPECT_DOUBLE_EQ(Pw[2][3], 1.0);
  drop(bs);
}

TEST_F(RationalSpanFittingTest, StepsDrivenByTheCallerSplitAndAcceptSpans)
{
  // The face/face code's way: the caller evaluates the ends (tangents
  // negated when going backwards), starts a span and refines it one step.
  // A circular arc is a conic, which a rational cubic holds exactly: its
  // span is accepted however tight the tolerance; a helix's is split.
  const struct Case {
    const char* name;
    Curve curve;
    bool accepted;
  } cases[] = {{"arc", circle({0, 0, 0}, 1.0, {1, 0, 0}, {0, 1, 0}), true}, {"helix", helix(1.0, 0.3), false}};
  for (const Case& c : cases) {
    for (int backward : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (backward ? " backwards" : ""));
      void* data = const_cast<Curve*>(&c.curve);
      const double t0 = backward ? 2.5 : 0.0, t1 = backward ? 0.0 : 2.5;
      EXPECT_EQ(nu_crv_rev(backward), backward);
      double P0[3], T0[3], Pm[3], Tm[3], P1[3], T1[3], s0, sm, s1;
      curveAt(t0, data, P0, T0);
      curveAt(t1, data, P1, T1);
      for (int k = 0; k < 3; ++k) {
        T0[k] *= backward ? -1 : 1;
        T1[k] *= backward ? -1 : 1;
      }
      nu_V_norm(T0, 3);
      nu_V_norm(T1, 3);
      nu_pcrv_span span{0, P0, Pm, P1, T0, Tm, T1, &s0, &sm, &s1};
      double tmid = 0;
      int status = -1;
      nu_spline* bs = nu_bs_pcrv_init(t0, t1, curveAt, data, 1e-5, &tmid, &span, &status);
      ASSERT_NE(bs, nullptr);
      EXPECT_GT(tmid, 0.0);
      EXPECT_LT(tmid, 2.5);
      EXPECT_LT(distance({Pm[0], Pm[1], Pm[2]}, c.curve.point(tmid)), 1e-12);
      EXPECT_EQ(s0, 0.0);
      EXPECT_NEAR(sm, s1 / 2, 1e-15);

      nu_pcrv_span left, right;
      double storage[14];
      nu_pcrv_span_halves(&span, &left, &right, storage);
      *left.sm = sm / 2;
      *right.sm = (sm + s1) / 2;
      double tl = 0, tr = 0;
      status = -1;
      const int accepted =
          nu_pcrv_ref(t0, t1, curveAt, data, 1e-9, tmid, &tl, &tr, span.type, &left, &right, bs, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(accepted != 0, c.accepted);
      EXPECT_EQ(bs->n, c.accepted ? 1 : 4);
      EXPECT_GT((tl - t0) * (tmid - tl), 0.0);  // each half's middle inside the half
      EXPECT_GT((tr - tmid) * (t1 - tr), 0.0);
      drop(bs);
    }
  }
  nu_crv_rev(0);
}

}  // namespace
