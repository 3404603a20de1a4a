/*
 * Fits curves to sampled points by least squares and judges their shape independently of the
 * library's evaluation, by reading the spline back into a fixture for the reference evaluator. The
 * points mostly come from simple formulas and sit in a struct that supplies the pointer array the
 * fits take. Closeness is the distance from a data point to the whole curve, not to the curve at a
 * matching parameter, so the check does not depend on how a fit is parametrised. Error codes are
 * checked as well, since some failing fits still return a spline that the caller has to drop.
 */
#include "nurbs/curves/lsq_curve_fitting.h"

#include "nurbs/core/spline.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class LsqCurveFitting : public KernelTest {};

using Vec = std::vector<double>;

// Points owned by the test, with the pointer array the fits read.
struct Samples {
  std::vector<Vec> P;
  // Points into the heap buffers of P's inner vectors. Those buffers stay put when the struct is
  // moved, but a copied struct would still point at the source's points, and growing an inner
  // vector could leave its pointer dangling.
  std::vector<double*> ptr;

  explicit Samples(std::vector<Vec> points) : P(std::move(points))
  {
    for (Vec& p : P) ptr.push_back(p.data());
  }
  int count() const { return static_cast<int>(P.size()); }
  double** data() { return ptr.data(); }
};

Samples sampleCurve(const std::function<Vec(double)>& f, int count)
{
  std::vector<Vec> P;
  // Runs from f(0) to f(1) inclusive, so count must be at least 2; a count of 1 would divide zero
  // by zero.
  for (int i = 0; i < count; ++i) P.push_back(f(static_cast<double>(i) / (count - 1)));
  return Samples(P);
}

// The distance from P to the spline: the nearest of dense samples of the
// reference evaluator, refined by ternary search between its neighbours.
double denseDistance(const SplineFixture& f, const double* P)
{
  const ReferenceSpline r(f);
  auto dist = [&](double t) {
    const Vec X = r.evaluate(t, 0, t >= r.end())[0];
    double d = 0;
    for (std::size_t k = 0; k < X.size(); ++k) d += (X[k] - P[k]) * (X[k] - P[k]);
    return std::sqrt(d);
  };
  // The grid first finds the right stretch of the curve, because a ternary search over the whole
  // domain could settle in a local minimum.
  const int count = 2000;
  const double h = (r.end() - r.start()) / count;
  int best = 0;
  for (int i = 1; i <= count; ++i)
    if (dist(r.start() + i * h) < dist(r.start() + best * h)) best = i;
  // One grid step to either side of the best sample, cut off at the domain ends so that the search
  // stays inside the domain.
  double lo = std::max(r.start(), r.start() + (best - 1) * h), hi = std::min(r.end(), r.start() + (best + 1) * h);
  // Each round keeps two thirds of the interval, so 100 rounds shrink it by a factor of about
  // 4e17, down to rounding.
  for (int k = 0; k < 100; ++k) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    (dist(a) < dist(b) ? hi : lo) = dist(a) < dist(b) ? b : a;
  }
  // The grid sample stays a candidate in case the bracket holds more than one dip. Both candidates
  // are distances to points on the curve, so apart from rounding the result can exceed the true
  // distance but not fall below it.
  return std::min(dist(r.start() + best * h), dist((lo + hi) / 2));
}

Vec endDerivative(const SplineFixture& f, bool atEnd)
{
  const ReferenceSpline r(f);
  return r.evaluate(atEnd ? r.end() : r.start(), 1, atEnd)[1];
}

double crossNorm(const Vec& a, const Vec& b)
{
  // Zero means parallel or opposite, whatever the lengths: (1, 1, 0) against (2, 2, 0) gives 0. In
  // the plane the product has a single component.
  if (a.size() == 2) return std::fabs(a[0] * b[1] - a[1] * b[0]);
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  return std::sqrt(x * x + y * y + z * z);
}

TEST_F(LsqCurveFitting, FitsOfKnownCurvesMeetTheToleranceAtEveryDataPoint)
{
  struct Case {
    std::string name;
    // count is the number of data points, nsp the number of spans handed to the fit.
    int dim, m, count, nsp;
    std::function<Vec(double)> curve;
    double tol;
  };
  const std::vector<Case> cases{
      {"quarter circle, cubic", 2, 3, 40, 1, [](double s) { return Vec{std::cos(1.5 * s), std::sin(1.5 * s)}; }, 1e-4},
      {"helix, quartic", 3, 4, 60, 2,
       [](double s) { return Vec{std::cos(6 * s), std::sin(6 * s), 0.5 * s}; }, 1e-3},
      {"wave, quadratic", 2, 2, 50, 3, [](double s) { return Vec{4 * s, std::sin(5 * s)}; }, 1e-3},
  };
  for (const Case& c : cases) {
    Samples data = sampleCurve(c.curve, c.count);
    int err = -1;
    nu_spline* bs = nu_bs_fit_lsq_pts_dir(c.dim, c.m, data.count(), data.data(), nullptr, nullptr, c.tol, 0.0, c.nsp,
                                          nullptr, &err);
    ASSERT_NE(bs, nullptr) << c.name;
    EXPECT_EQ(err, 0) << c.name;
    EXPECT_EQ(bs->m, c.m) << c.name;
    const SplineFixture f = readBack(bs);
    for (const Vec& p : data.P) EXPECT_LT(denseDistance(f, p.data()), c.tol * 1.02) << c.name;
    // The ends are interpolated.
    const ReferenceSpline r(f);
    const Vec a = r.evaluate(r.start(), 0, false)[0], b = r.evaluate(r.end(), 0, true)[0];
    for (int k = 0; k < c.dim; ++k) {
      // Interior points may miss by about tol, but the ends must be hit, hence a bound that does
      // not depend on tol.
      EXPECT_NEAR(a[k], data.P.front()[k], 1e-9) << c.name;
      EXPECT_NEAR(b[k], data.P.back()[k], 1e-9) << c.name;
    }
    drop(bs);
  }
}

TEST_F(LsqCurveFitting, EndTangentsAreMetWhateverTheSmoothing)
{
  Samples data = sampleCurve([](double s) { return Vec{2 * s, s * s, std::sin(2 * s)}; }, 25);
  // Neither vector follows the data: the sampled curve starts along (2, 0, 2) and ends along (2,
  // 2, 2 cos 2). The check below therefore passes because the tangents were imposed, not because
  // the fit is close.
  const double T0[3] = {1, 1, 0}, T1[3] = {0, 1, 2};
  for (double smooth : {0.0, 5.0}) {
    int err = -1;
    nu_spline* bs = nu_bs_fit_lsq_pts_dir(3, 3, data.count(), data.data(), T0, T1, 1e-2, smooth, 2, nullptr, &err);
    ASSERT_NE(bs, nullptr);
    const SplineFixture f = readBack(bs);
    const Vec d0 = endDerivative(f, false), d1 = endDerivative(f, true);
    // Directions are compared, not lengths. The cross product grows with the derivative, so the
    // bound is scaled by one of its components.
    EXPECT_LT(crossNorm(d0, Vec(T0, T0 + 3)), 1e-9 * (1 + std::fabs(d0[0]))) << smooth;
    EXPECT_LT(crossNorm(d1, Vec(T1, T1 + 3)), 1e-9 * (1 + std::fabs(d1[1]))) << smooth;
    drop(bs);
  }
}

TEST_F(LsqCurveFitting, TwoPointsWithSmoothingGiveAStraightSegment)
{
  Samples data({{0, 0}, {3, 1}});
  int err = -1;
  // Two points cannot fix the four control points of a cubic span; the smoothing term settles the
  // rest.
  nu_spline* bs = nu_bs_fit_lsq_pts_dir(2, 3, 2, data.data(), nullptr, nullptr, 1e-6, 1.0, 1, nullptr, &err);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(err, 0);
  const SplineFixture f = readBack(bs);
  const ReferenceSpline r(f);
  for (int i = 0; i <= 10; ++i) {
    const Vec X = r.evaluate(r.start() + (r.end() - r.start()) * i / 10.0, 0, i == 10)[0];
    EXPECT_NEAR(X[0] - 3 * X[1], 0.0, 1e-9) << i;  // on the line through both points
    EXPECT_GE(X[0], -1e-9);
    EXPECT_LE(X[0], 3 + 1e-9);
  }
  drop(bs);
}

TEST_F(LsqCurveFitting, DriverRefusalsAndLimits)
{
  Samples data = sampleCurve([](double s) { return Vec{s, s * s * s}; }, 4);
  int err = -1;
  EXPECT_EQ(nu_bs_fit_lsq_pts_dir(2, 3, 1, data.data(), nullptr, nullptr, 1e-3, 0, 1, nullptr, &err), nullptr);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(nu_bs_fit_lsq_pts_dir(2, 3, 4, data.data(), nullptr, nullptr, 1e-3, 0, 0, nullptr, &err), nullptr);
  EXPECT_EQ(err, 1);
  // Knot values whose first and last are equal: the spline comes back unfitted.
  const double kv[3] = {0, 0, 0};
  nu_spline* unfitted = nu_bs_fit_lsq_pts_dir(2, 3, 4, data.data(), nullptr, nullptr, 1e-3, 0, 2, kv, &err);
  EXPECT_EQ(err, 3);
  ASSERT_NE(unfitted, nullptr);
  drop(unfitted);
  // A tolerance no curve meets: refinement stops beyond 2 npts spans with
  // the last fit (smoothing keeps the thin data's fits solvable).
  nu_spline* capped = nu_bs_fit_lsq_pts_dir(2, 3, 4, data.data(), nullptr, nullptr, 0.0, 1.0, 1, nullptr, &err);
  EXPECT_EQ(err, 6);
  ASSERT_NE(capped, nullptr);
  // Four points put the limit at 2 * 4 = 8 spans, so a fit that ran past it has more than 8.
  EXPECT_GT(capped->n, 8);
  drop(capped);
}

TEST_F(LsqCurveFitting, HardConditionsWithoutRoomAreReported)
{
  nu_spline* line = buildSpline({"line", 1, 2, 0, {0, 1}, {0, 0, 1, 0}});
  Samples hard({{0, 0}, {0.5, 1}, {1, 0}});
  const double hpar[3] = {0, 0.5, 1};
  // A degree 1 spline with one span has two control points, too few to pass through three hard
  // points that are not on one line.
  EXPECT_EQ(nu_bs_lsq_fit_3(line, 0, nullptr, nullptr, nullptr, nullptr, 3, hard.data(), nullptr, nullptr, hpar, 0, 0),
            10);
  drop(line);
}

TEST_F(LsqCurveFitting, InPlaceRefinementReportsPassesThatRanOut)
{
  Samples data = sampleCurve([](double s) { return Vec{std::cos(3 * s), std::sin(3 * s), s}; }, 30);
  std::vector<double> par;
  for (int i = 0; i < data.count(); ++i) par.push_back(static_cast<double>(i) / (data.count() - 1));
  std::vector<Vec> tangents;
  for (int i = 0; i < data.count(); ++i) {
    const double s = par[static_cast<std::size_t>(i)];
    // The exact derivative of the sampled curve. Its length is sqrt(10), so the directions handed
    // to the fit are not unit vectors.
    tangents.push_back({-3 * std::sin(3 * s), 3 * std::cos(3 * s), 1});
  }
  Samples dirs(tangents);

  auto fresh = [] { return buildSpline(makeFixture("start", 3, 3, 0, clampedKnots(3, {}, 0.0, 1.0))); };
  // One pass cannot reach 1e-6 from a single span: the spans still failing
  // are reported, not hidden behind success.
  nu_spline* once = fresh();
  EXPECT_EQ(nu_bs_fit_lsq_pts_dirs_nmls1(once, 1, data.count(), data.data(), nullptr, nullptr, par.data(), 0, nullptr,
                                         nullptr, nullptr, nullptr, 1e-6, 1.0, 1.0, 0.0),
            5);
  // The refinement stays in the caller's spline even though the call reports 5, so a nonzero code
  // does not mean the spline is unchanged.
  EXPECT_GT(once->n, 1);
  drop(once);
  // Enough passes meet the tolerances, directions included.
  nu_spline* full = fresh();
  EXPECT_EQ(nu_bs_fit_lsq_pts_dirs_nmls(full, data.count(), data.data(), dirs.data(), nullptr, par.data(), 0, nullptr,
                                        nullptr, nullptr, nullptr, 1e-4, 0.01, 1.0, 1.0),
            0);
  const SplineFixture f = readBack(full);
  for (const Vec& p : data.P) EXPECT_LT(denseDistance(f, p.data()), 1e-4 * 1.02);
  drop(full);
  EXPECT_EQ(nu_bs_fit_lsq_pts_dirs_nmls(nullptr, data.count(), data.data(), nullptr, nullptr, par.data(), 0, nullptr,
                                        nullptr, nullptr, nullptr, 1e-4, 0.01, 1.0, 0.0),
            1);
}

TEST_F(LsqCurveFitting, CubicFitsWithNormalsAndHardPoints)
{
  Samples data = sampleCurve([](double s) { return Vec{std::cos(2 * s), std::sin(2 * s), 0}; }, 30);
  std::vector<Vec> radial;
  // The circle is centred on the origin, so a point's own coordinates also give a normal there.
  for (const Vec& p : data.P) radial.push_back({p[0], p[1], 0});
  Samples nmls(radial);
  Samples hard({data.P[0], data.P[15]});
  int err = -1;
  nu_spline* bs = nu_bs_cub_fit_lsq_pts_nmls(data.count(), data.data(), nmls.data(), 2, hard.data(), nullptr, 1e-4,
                                             0.01, 0.0, 1, nullptr, &err);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(err, 0);
  const SplineFixture f = readBack(bs);
  for (const Vec& p : data.P) EXPECT_LT(denseDistance(f, p.data()), 1e-4 * 1.02);
  // data.P[15] was passed as a hard point too, so it must be met to 1e-9 where the ordinary data
  // points are allowed about 1e-4.
  EXPECT_LT(denseDistance(f, hard.P[1].data()), 1e-9);
  drop(bs);

  Samples stray({{5, 5, 5}});
  // The hard points above were taken from the data. (5, 5, 5) is not a data point, and the fit
  // gives null with code 2.
  EXPECT_EQ(nu_bs_cub_fit_lsq_pts_nmls(data.count(), data.data(), nullptr, 1, stray.data(), nullptr, 1e-4, 0.01, 0.0,
                                       1, nullptr, &err),
            nullptr);
  EXPECT_EQ(err, 2);
}

TEST_F(LsqCurveFitting, RefitBySamplingKeepsTheCurveAndItsDomain)
{
  const SplineFixture f = makeFixture("cubic", 3, 3, 0, clampedKnots(3, {0.5, 1.25, 2.0}, 0.0, 3.0));
  nu_spline* bs = buildSpline(f);
  // Starts at 1 so that the check for 0 fails if the call does not write it.
  int err = 1;
  nu_spline* fit = nu_bs_refit_simple_kn(bs, 3, 1e-3, &err);
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(*fit->node0->t, 0.0);
  EXPECT_EQ(*fit->noden->t, 3.0);
  const SplineFixture g = readBack(fit);
  const ReferenceSpline r(f);
  for (int i = 0; i <= 30; ++i) {
    const Vec P = r.evaluate(3.0 * i / 30, 0, i == 30)[0];
    // Measured from the source curve to the fit by nearest point, so the two may run at different
    // speeds.
    EXPECT_LT(denseDistance(g, P.data()), 1.1e-3) << i;
  }
  drop(fit);
  drop(bs);
}

}  // namespace
