#include "nurbs/curves/curve_eval.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/lines.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

// Tangents, curvature vectors and Frenet frames checked against the
// reference evaluator through textbook formulas (T = D1/|D1|, B along
// D1 × D2, κ = |D1 × D2|/|D1|³, τ = (D1 × D2)·D3/|D1 × D2|²), against
// finite differences of the frame, and on shapes whose frame is known.

namespace {

using CurveEvalFormsTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;
using Vec = std::array<double, 3>;

Vec cross(const Vec& a, const Vec& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }
Vec scaled(double s, const Vec& a) { return {s * a[0], s * a[1], s * a[2]}; }
Vec of(const std::vector<double>& v) { return {v[0], v[1], v[2]}; }

struct Frame {
  Vec T{}, N{}, B{};
  double kappa = 0, tau = 0;
  int result = -1;
};

// The frame from three derivatives by the textbook formulas; result 1
// (zero curvature) when D1 × D2 vanishes.
Frame textbookFrame(const Vec& d1, const Vec& d2, const Vec& d3)
{
  Frame f;
  const double speed = norm(d1);
  f.T = scaled(1 / speed, d1);
  const Vec c = cross(d1, d2);
  const double cn = norm(c);
  if (cn <= 1e-13 * speed * speed) {
    f.result = 1;
    return f;
  }
  f.B = scaled(1 / cn, c);
  f.N = cross(f.B, f.T);
  f.kappa = cn / (speed * speed * speed);
  f.tau = dot(c, d3) / (cn * cn);
  f.result = 0;
  return f;
}

Frame referenceFrame(const ReferenceSpline& ref, double t)
{
  const auto d = ref.evaluate(t, 3, false);
  return textbookFrame(of(d[1]), of(d[2]), of(d[3]));
}

// Evaluates a frame through one of the two entry points.
template <class Entry, class Object>
Frame kernelFrame(Entry entry, double t, Object* object)
{
  Frame f;
  f.kappa = f.tau = 99.0;
  f.N = f.B = {99, 99, 99};
  f.result = entry(t, object, f.T.data(), &f.kappa, f.N.data(), f.B.data(), &f.tau);
  return f;
}

void expectSameFrame(const Frame& got, const Frame& want, double tol, const std::string& where)
{
  ASSERT_EQ(got.result, want.result) << where;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(got.T[k], want.T[k], tol) << where;
    EXPECT_NEAR(got.N[k], want.N[k], tol) << where;
    EXPECT_NEAR(got.B[k], want.B[k], tol) << where;
  }
  EXPECT_NEAR(got.kappa, want.kappa, tol * (1 + std::fabs(want.kappa))) << where;
  EXPECT_NEAR(got.tau, want.tau, tol * (1 + std::fabs(want.tau))) << where;
}

// The half circle of radius 2 about (0, 0, 1) in the plane z = 1, as two
// real rational quarter arcs.
SplineFixture halfCircle()
{
  const double r = std::sqrt(0.5);
  return {"half circle", 2, 3, 1, {0, 0, 1, 1, 2, 2},
          {2, 0, 1, 1, 2, 2, 1, r, 0, 2, 1, 1, -2, 2, 1, r, -2, 0, 1, 1}};
}

// A rational cubic whose control points climb a helix (radius 2, 0.8 rad
// and 0.5 up per point) with uneven weights: curvature and torsion vary.
SplineFixture helixLike()
{
  SplineFixture s{"helix-like", 3, 3, 1, nurbs_test::clampedKnots(3, {1, 2}, 0, 3), {}};
  for (int i = 0; i < 6; ++i)
    s.points.insert(s.points.end(),
                    {2 * std::cos(0.8 * i), 2 * std::sin(0.8 * i), 0.5 * i, 1 + 0.2 * std::sin(i)});
  return s;
}

std::vector<SplineFixture> spaceCurves()
{
  std::vector<SplineFixture> out;
  for (const SplineFixture& f : nurbs_test::splineCatalogue())
    if (f.dim == 3) out.push_back(f);
  out.push_back(helixLike());
  out.push_back(halfCircle());
  return out;
}

// Parameters strictly inside the spans of the domain.
std::vector<double> insideSamples(const ReferenceSpline& ref)
{
  std::vector<double> t;
  for (int i = 0; i < 23; ++i) t.push_back(ref.start() + (ref.end() - ref.start()) * (i + 0.37) / 23.0);
  return t;
}

TEST_F(CurveEvalFormsTest, FrenetFramesMatchTheTextbookFormulas)
{
  for (const SplineFixture& fixture : spaceCurves()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_curve* crv = nurbs_test::curveOf({nurbs_test::buildSpline(fixture)});
    ReferenceSpline ref(fixture);
    for (double t : insideSamples(ref)) {
      const Frame want = referenceFrame(ref, t);
      const std::string where = fixture.name + " t=" + std::to_string(t);
      expectSameFrame(kernelFrame(nu_eval_bs_frenet, t, bs), want, 1e-8, where);
      expectSameFrame(kernelFrame(nu_eval_crv_frenet, t, crv), want, 1e-8, where + " (curve)");
    }
    nu_db_bs(&bs);
    nu_db_crv(&crv);
  }
}

TEST_F(CurveEvalFormsTest, FrenetFramesOfKnownShapes)
{
  // The half circle of radius 2 about (0, 0, 1): κ = 1/2, τ = 0, N towards
  // the centre, B = +z (counter-clockwise).
  nu_spline* circle = nurbs_test::buildSpline(halfCircle());
  for (double t : {0.0, 0.3, 1.0, 1.55, 2.0}) {
    const Frame f = kernelFrame(nu_eval_bs_frenet, t, circle);
    double P[3];
    ASSERT_GE(nu_eval_bs_0(t, circle, P), 0);
    ASSERT_EQ(f.result, 0) << t;
    EXPECT_NEAR(f.kappa, 0.5, 1e-12) << t;
    EXPECT_NEAR(f.tau, 0.0, 1e-12) << t;
    const Vec towardsCentre = {-P[0] / 2, -P[1] / 2, 0.0};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(f.N[k], towardsCentre[k], 1e-12) << t;
      EXPECT_NEAR(f.B[k], k == 2 ? 1.0 : 0.0, 1e-12) << t;
    }
  }
  nu_db_bs(&circle);

  // A straight line: zero curvature, T its unit direction, the rest zero;
  // every output is written.
  const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
  nu_spline* line = nu_bs_line_2pt(a, b, 3);
  const Frame flat = kernelFrame(nu_eval_bs_frenet, 1.7, line);
  Frame want;
  want.T = {0.6, 0.8, 0.0};
  want.result = 1;
  expectSameFrame(flat, want, 1e-15, "line");
  nu_db_bs(&line);
}

// Along the helix-like cubic the frame obeys the Frenet–Serret formulas:
// dT/ds = κN and dB/ds = −τN, checked by central differences.
TEST_F(CurveEvalFormsTest, FrenetFramesFollowTheirOwnDerivatives)
{
  const SplineFixture fixture = helixLike();
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  ReferenceSpline ref(fixture);
  const double h = 1e-5;
  for (double t : {0.2, 0.5, 0.8, 1.3, 1.75, 2.6}) {
    const Frame f = kernelFrame(nu_eval_bs_frenet, t, bs);
    const Frame ahead = kernelFrame(nu_eval_bs_frenet, t + h, bs);
    const Frame behind = kernelFrame(nu_eval_bs_frenet, t - h, bs);
    const double ds = 2 * h * norm(of(ref.evaluate(t, 1, false)[1]));
    ASSERT_EQ(f.result, 0);
    EXPECT_GT(f.tau, 0.01) << "the fixture must twist";
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR((ahead.T[k] - behind.T[k]) / ds, f.kappa * f.N[k], 1e-7) << t;
      EXPECT_NEAR((ahead.B[k] - behind.B[k]) / ds, -f.tau * f.N[k], 1e-7) << t;
    }
  }
  nu_db_bs(&bs);
}

TEST_F(CurveEvalFormsTest, FrenetFramesOutsideTheDomainExtrapolateTheEndSpan)
{
  const SplineFixture fixture = nurbs_test::splineCatalogue()[2];  // clamped cubic in 3-D
  ASSERT_EQ(fixture.m, 3);
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::buildSpline(fixture)});
  ReferenceSpline ref(fixture);
  for (double end : {ref.start(), ref.end()}) {
    const double h = end == ref.end() ? 0.4 : -0.4;
    // The end span's cubic continued by its Taylor expansion.
    const auto at = ref.evaluate(end, 3, end == ref.end());
    Vec d[4];
    for (int k = 1; k <= 3; ++k)
      for (int x = 0; x < 3; ++x) {
        double values[4] = {0, 0, 0, 0};
        for (int j = k; j <= 3; ++j) values[j - k] = at[j][x];
        d[k][x] = nu_eval_taylor_fn_0(h, values, 3 - k);
      }
    const Frame want = textbookFrame(d[1], d[2], d[3]);
    expectSameFrame(kernelFrame(nu_eval_bs_frenet, end + h, bs), want, 1e-9, "spline");
    expectSameFrame(kernelFrame(nu_eval_crv_frenet, end + h, crv), want, 1e-9, "curve");
  }
  nu_db_bs(&bs);
  nu_db_crv(&crv);
}

TEST_F(CurveEvalFormsTest, FrenetFramesRefuseWhatHasNoFrame)
{
  // A clamped cubic whose first two control points coincide stops at its
  // start: no tangent, so no frame (every output zeroed).
  SplineFixture cusp{"cusp", 3, 3, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 1}};
  nu_spline* bs = nurbs_test::buildSpline(cusp);
  Frame f = kernelFrame(nu_eval_bs_frenet, 0.0, bs);
  EXPECT_EQ(f.result, -1);
  EXPECT_EQ(f.kappa, 0.0);
  EXPECT_EQ(f.B, (Vec{0, 0, 0}));
  nu_db_bs(&bs);

  // Planar splines and null records: -1, nothing written.
  nu_spline* planar = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  nu_curve* planarCurve = nurbs_test::curveOf({nurbs_test::buildSpline(nurbs_test::rationalCircle())});
  f = kernelFrame(nu_eval_bs_frenet, 0.5, planar);
  EXPECT_EQ(f.result, -1);
  EXPECT_EQ(f.kappa, 99.0);
  EXPECT_EQ(kernelFrame(nu_eval_crv_frenet, 0.5, planarCurve).result, -1);
  EXPECT_EQ(kernelFrame(nu_eval_bs_frenet, 0.5, static_cast<nu_spline*>(nullptr)).result, -1);
  EXPECT_EQ(kernelFrame(nu_eval_crv_frenet, 0.5, static_cast<nu_curve*>(nullptr)).result, -1);
  nu_db_bs(&planar);
  nu_db_crv(&planarCurve);

  // Only the wanted outputs are written.
  nu_spline* arcs = nurbs_test::buildSpline(helixLike());
  double kappa = 0;
  EXPECT_EQ(nu_eval_bs_frenet(0.5, arcs, nullptr, &kappa, nullptr, nullptr, nullptr), 0);
  EXPECT_GT(kappa, 0.1);
  nu_db_bs(&arcs);
}

// A three-dimensional curve of two straight pieces turning a corner at
// t = 1: (0,0,0) → (2,0,0) → (2,0,3).
nu_curve* corner()
{
  const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {2, 0, 3};
  return nurbs_test::curveOf({nu_bs_line_t2pt(0, 1, a, b, 3), nu_bs_line_t2pt(1, 2, b, c, 3)});
}

TEST_F(CurveEvalFormsTest, ABreakTakesTheSplineOnItsRight)
{
  nu_curve* crv = corner();
  double T[3], P[3], D[3];
  EXPECT_EQ(nu_eval_crv_t(1.0, crv, T), 1);
  EXPECT_EQ(T[2], 1.0);
  EXPECT_EQ(nu_eval_crv_0_t(1.0, crv, P, T), 1);
  EXPECT_EQ(P[0], 2.0);
  EXPECT_EQ(T[2], 1.0);
  EXPECT_EQ(nu_edge_dE(0, 1.0, crv, D), 1);
  EXPECT_EQ(D[2], 3.0);
  EXPECT_EQ(nu_edge_dE(1, 1.0, crv, D), 1);
  EXPECT_EQ(D[2], -3.0);
  Frame f = kernelFrame(nu_eval_crv_frenet, 1.0, crv);
  EXPECT_EQ(f.result, 1);
  EXPECT_EQ(f.T, (Vec{0, 0, 1}));
  EXPECT_EQ(nu_eval_crv_0_t(0.5, crv, P, T), 0);
  EXPECT_EQ(T[0], 1.0);
  nu_db_crv(&crv);
}

// The right-hand derivative of the reference at t (the left one at the
// domain's end, where nothing lies to the right).
std::vector<std::vector<double>> rightHand(const ReferenceSpline& ref, double t, int order)
{
  return ref.evaluate(t, order, t >= ref.end());
}

// Every distinct knot of the domain (span ends) and a point inside each span.
std::vector<double> knotsAndMiddles(const SplineFixture& s, const ReferenceSpline& ref)
{
  std::vector<double> t;
  for (double k : s.knots)
    if (k >= ref.start() && k <= ref.end() && (t.empty() || k != t.back())) t.push_back(k);
  const std::size_t knots = t.size();
  for (std::size_t i = 0; i + 1 < knots; ++i) t.push_back(0.5 * (t[i] + t[i + 1]));
  return t;
}

TEST_F(CurveEvalFormsTest, TangentsAndFirstDerivativesAtSpanEnds)
{
  for (const SplineFixture& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    nu_curve* crv = nurbs_test::curveOf({nurbs_test::buildSpline(fixture)});
    ReferenceSpline ref(fixture);
    const int d = fixture.dim;
    for (double t : knotsAndMiddles(fixture, ref)) {
      const auto want = rightHand(ref, t, 1);
      const double speed = std::sqrt(std::inner_product(want[1].begin(), want[1].end(), want[1].begin(), 0.0));
      const std::string where = fixture.name + " t=" + std::to_string(t);
      std::vector<double> P(d), T(d), Tc(d), Pc(d), Tt(d), D(d), Dr(d);
      ASSERT_GE(nu_eval_bs_0_t(t, bs, P.data(), T.data()), 0) << where;
      ASSERT_GE(nu_eval_crv_0_t(t, crv, Pc.data(), Tc.data()), 0) << where;
      ASSERT_GE(nu_eval_crv_t(t, crv, Tt.data()), 0) << where;
      ASSERT_GE(nu_edge_dE(0, t, crv, D.data()), 0) << where;
      ASSERT_GE(nu_edge_dE(1, t, crv, Dr.data()), 0) << where;
      for (int x = 0; x < d; ++x) {
        const double tangent = want[1][x] / speed, tol = 1e-9 * (1 + std::fabs(want[1][x]));
        EXPECT_NEAR(P[x], want[0][x], 1e-9 * (1 + std::fabs(want[0][x]))) << where;
        EXPECT_NEAR(Pc[x], want[0][x], 1e-9 * (1 + std::fabs(want[0][x]))) << where;
        EXPECT_NEAR(T[x], tangent, 1e-9) << where;
        EXPECT_NEAR(Tc[x], tangent, 1e-9) << where;
        EXPECT_NEAR(Tt[x], tangent, 1e-9) << where;
        EXPECT_NEAR(D[x], want[1][x], tol) << where;
        EXPECT_NEAR(Dr[x], -want[1][x], tol) << where;
      }
    }
    nu_db_bs(&bs);
    nu_db_crv(&crv);
  }
}

TEST_F(CurveEvalFormsTest, TangentsAtACuspPointAlongTheControlPolygon)
{
  // First two control points equal: the first derivative vanishes at the
  // start, and the tangent points towards the third control point.
  SplineFixture cusp{"cusp", 3, 3, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 1}};
  nu_spline* bs = nurbs_test::buildSpline(cusp);
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::buildSpline(cusp)});
  const double s = std::sqrt(0.5);
  double P[3], T[3];
  ASSERT_GE(nu_eval_bs_0_t(0.0, bs, P, T), 0);
  EXPECT_NEAR(T[0], s, 1e-15);
  EXPECT_NEAR(T[1], s, 1e-15);
  ASSERT_GE(nu_eval_crv_t(0.0, crv, T), 0);
  EXPECT_NEAR(T[0], s, 1e-15);
  // Without a tangent asked for, only the point is evaluated.
  EXPECT_EQ(nu_eval_bs_0_t(0.0, bs, P, nullptr), 0);
  EXPECT_EQ(P[0], 0.0);
  nu_db_bs(&bs);
  nu_db_crv(&crv);
}

TEST_F(CurveEvalFormsTest, FailedEvaluationsLeaveTheDerivativeAlone)
{
  // A weight of exactly 0 at t = 0.5.
  SplineFixture infinite{"line through infinity", 1, 2, -1, {0, 1}, {0, 0, 1, 1, 1, -1}};
  nu_curve* crv = nurbs_test::curveOf({nurbs_test::buildSpline(infinite)});
  for (int reverse : {0, 1}) {
    double D[2] = {7, 7};
    EXPECT_EQ(nu_edge_dE(reverse, 0.5, crv, D), -1);
    EXPECT_EQ(D[0], 7.0);
    EXPECT_EQ(nu_edge_dE(reverse, 0.5, nullptr, D), -1);
    EXPECT_EQ(D[1], 7.0);
  }
  double T[2];
  EXPECT_EQ(nu_eval_crv_t(0.5, crv, T), -1);
  EXPECT_EQ(nu_eval_crv_0_t(0.5, nullptr, T, T), -1);
  EXPECT_EQ(nu_eval_bs_0_t(0.5, nullptr, T, T), -1);
  nu_db_crv(&crv);
}

TEST_F(CurveEvalFormsTest, CurvatureVectorsMatchTheReferenceFromEitherSide)
{
  for (const SplineFixture& fixture : nurbs_test::splineCatalogue()) {
    nu_spline* bs = nurbs_test::buildSpline(fixture);
    ReferenceSpline ref(fixture);
    const int d = fixture.dim;
    for (double t : knotsAndMiddles(fixture, ref)) {
      for (int left : {0, 1}) {
        const bool interior = t > ref.start() && t < ref.end();
        const bool fromLeft = t >= ref.end() || (left && interior);
        const auto D = ref.evaluate(t, 2, fromLeft);
        const double s2 = std::inner_product(D[1].begin(), D[1].end(), D[1].begin(), 0.0);
        const double along = std::inner_product(D[1].begin(), D[1].end(), D[2].begin(), 0.0) / s2;
        std::vector<double> want(d), K(d);
        double length = 0, kappa = -1;
        for (int x = 0; x < d; ++x) {
          want[x] = (D[2][x] - along * D[1][x]) / s2;
          length += want[x] * want[x];
        }
        const std::string where = fixture.name + " t=" + std::to_string(t) + " left=" + std::to_string(left);
        ASSERT_GE(nu_curva_V_bs(t, bs, left, &kappa, K.data()), 0) << where;
        for (int x = 0; x < d; ++x) EXPECT_NEAR(K[x], want[x], 1e-8 * (1 + std::fabs(want[x]))) << where;
        EXPECT_NEAR(kappa, std::sqrt(length), 1e-8 * (1 + std::sqrt(length))) << where;
        double kappaOnly = -1;
        ASSERT_GE(nu_curva_V_bs(t, bs, left, &kappaOnly, nullptr), 0) << where;
        EXPECT_EQ(kappaOnly, kappa) << where;
      }
    }
    nu_db_bs(&bs);
  }
}

TEST_F(CurveEvalFormsTest, CurvatureVectorsOfKnownShapesAndFailures)
{
  // The unit circle: K = -P, κ = 1.
  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  for (double t : {0.0, 0.4, 1.0, 2.7}) {
    double P[2], K[2], kappa;
    ASSERT_GE(nu_eval_bs_0(t, circle, P), 0);
    ASSERT_GE(nu_curva_V_bs(t, circle, 0, &kappa, K), 0);
    EXPECT_NEAR(K[0], -P[0], 1e-12);
    EXPECT_NEAR(K[1], -P[1], 1e-12);
    EXPECT_NEAR(kappa, 1.0, 1e-12);
  }
  nu_db_bs(&circle);

  // A cubic with a double knot at 1: the second derivative jumps there, so
  // both sides answer 1 and give different vectors.
  SplineFixture fixture = nurbs_test::makeFixture("c", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 1, 2}, 0, 3));
  nu_spline* bs = nurbs_test::buildSpline(fixture);
  double right[2], left[2], kappa;
  EXPECT_EQ(nu_curva_V_bs(1.0, bs, 0, &kappa, right), 1);
  EXPECT_EQ(nu_curva_V_bs(1.0, bs, 1, &kappa, left), 1);
  EXPECT_GT(std::hypot(right[0] - left[0], right[1] - left[1]), 1e-3);
  nu_db_bs(&bs);

  // A weight of exactly 0: -1 with K and κ zeroed.
  SplineFixture infinite{"line through infinity", 1, 2, -1, {0, 1}, {0, 0, 1, 1, 1, -1}};
  nu_spline* broken = nurbs_test::buildSpline(infinite);
  double K[2] = {7, 7};
  kappa = 7;
  EXPECT_EQ(nu_curva_V_bs(0.5, broken, 0, &kappa, K), -1);
  EXPECT_EQ(K[0], 0.0);
  EXPECT_EQ(K[1], 0.0);
  EXPECT_EQ(kappa, 0.0);
  EXPECT_EQ(nu_curva_V_bs(0.5, nullptr, 0, &kappa, K), -1);
  nu_db_bs(&broken);
}

}  // namespace
