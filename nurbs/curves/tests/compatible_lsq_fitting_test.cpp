/*
 * Fits several splines, point sets or edges of a face at once so that the results share degree and
 * knots, and checks the error, the end points and the status codes. Inputs come from small
 * builders such as wavy and periodicEllipse; Family holds inputs and outputs and releases both
 * when a test ends. An output array may hold null pointers, which the call fills, or ready
 * splines, which serve as templates and are refitted in place. Errors are measured by largestMiss,
 * which samples one spline and searches the other for the nearest point.
 */
#include "nurbs/curves/compatible_lsq_fitting.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class CompatibleFitting : public KernelTest {};

using Point = std::vector<double>;

double domainStart(const nu_spline* bs) { return *bs->node0->t; }
double domainEnd(const nu_spline* bs) { return *bs->noden->t; }

// Evaluates into a vector of the spline's own dimension, so planar and space curves go through the
// same helpers.
Point pointAt(nu_spline* bs, double t)
{
  Point P(static_cast<std::size_t>(bs->dim));
  nu_eval_bs_0(t, bs, P.data());
  return P;
}

// Runs over the coordinates of a, so b must have at least as many.
double dist(const Point& a, const Point& b)
{
  double s = 0;
  for (std::size_t k = 0; k < a.size(); ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

// The distance from P to the spline: the nearest of dense samples, refined
// by golden-section search between its neighbours.
double distanceTo(nu_spline* bs, const Point& P)
{
  const double a = domainStart(bs), b = domainEnd(bs);
  const int n = 1500;
  int best = 0;
  double bestD = 1e300;
  for (int i = 0; i <= n; ++i) {
    const double d = dist(pointAt(bs, a + (b - a) * i / n), P);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  // The bracket reaches one sample to either side of the best one and is clamped at the ends of
  // the domain: for best = 0 it starts at a.
  double lo = a + (b - a) * std::max(best - 1, 0) / n, hi = a + (b - a) * std::min(best + 1, n) / n;
  const double g = (std::sqrt(5.0) - 1) / 2;
  // Each round keeps about 0.618 of the bracket, so 60 rounds shrink it by a factor of roughly
  // 3e-13.
  for (int it = 0; it < 60; ++it) {
    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (dist(pointAt(bs, x1), P) < dist(pointAt(bs, x2), P)) hi = x2;
    else lo = x1;
  }
  // The best sample stays in the comparison because the search can settle on a poorer point when
  // the distance has more than one minimum in the bracket.
  return std::min(bestD, dist(pointAt(bs, 0.5 * (lo + hi)), P));
}

// The largest distance from dense points of the data curve to the fit.
double largestMiss(nu_spline* data, nu_spline* fit, int samples = 97)
{
  double worst = 0;
  const double a = domainStart(data), b = domainEnd(data);
  for (int i = 0; i <= samples; ++i) worst = std::max(worst, distanceTo(fit, pointAt(data, a + (b - a) * i / samples)));
  return worst;
}

// A clamped spline of the degree through a wavy space curve (its plane
// projection when dim is 2).
nu_spline* wavy(int m, std::vector<double> inner, double a, double b, double phase, double amplitude = 1.0,
                int dim = 3)
{
  std::vector<double> knots = clampedKnots(m, std::move(inner), a, b);
  SplineFixture f{"wavy", m, dim, 0, knots, {}};
  // A clamped spline has as many control points as spans plus degree: a cubic with one inner knot
  // has 2 + 3 = 5. These points lie on the wave; the spline itself passes through the first and
  // the last.
  const int count = f.spans() + m;
  for (int i = 0; i < count; ++i) {
    const double s = static_cast<double>(i) / (count - 1);
    f.points.insert(f.points.end(), {4 * s, amplitude * std::sin(3 * s + phase)});
    if (dim == 3) f.points.push_back(0.5 * std::cos(2 * s + phase));
  }
  return buildSpline(f);
}

// A periodic planar cubic of eight spans whose control points lie on an
// ellipse (rat 0, or real rational with alternating weights).
nu_spline* periodicEllipse(double rx, double ry, int rat = 0)
{
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 3, 8, rat, 2, 1);
  int i = 0;
  // Eight spans of degree 3 need eleven control points. The angle uses i % 8, so points 8, 9 and
  // 10 repeat points 0, 1 and 2, which closes the curve smoothly. The weights 1.0 and 1.2
  // alternate, and since 8 is even they repeat in step.
  for (nu_cnode* c = bs->node0; c; c = c->next, ++i) {
    const double angle = 2 * M_PI * (i % 8) / 8;
    c->Pw[0] = rx * std::cos(angle);
    c->Pw[1] = ry * std::sin(angle);
    if (rat) c->Pw[2] = 1.0 + 0.2 * (i % 2);
  }
  return bs;
}

// An open planar cubic of ten spans on [0, 10] (the periodic fixture's
// dimension, degree and span count).
nu_spline* openPlanar()
{
  return buildSpline(makeFixture("open", 3, 2, 0, clampedKnots(3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 10)));
}

// Owns the splines in both lists. Outputs may be null, for instance after a refused call; inputs
// must not be.
struct Family {
  std::vector<nu_spline*> ins;
  std::vector<nu_spline*> outs;
  ~Family()
  {
    for (nu_spline* s : ins) drop(s);
    for (nu_spline* s : outs)
      if (s) drop(s);
  }
};

// Compares every output with the first one. ASSERT_NE works only in a function returning void, and
// on failure it leaves this helper, not the calling test.
void expectCompatible(const std::vector<nu_spline*>& outs)
{
  for (nu_spline* s : outs) {
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(nu_q_bs2_compat(outs[0], s));
  }
}

TEST_F(CompatibleFitting, SplinesShareOneKnotVectorAndStayWithinTolerance)
{
  // The middle input is much wavier: its fit needs the most knots, which
  // the first output then gets and is fitted with again.
  Family f;
  // Degrees 3, 3 and 2 and the domains [0, 2] and [1, 5] are mixed, so the outputs cannot simply
  // take over the knots or the domain of the inputs.
  f.ins = {wavy(3, {1}, 0, 2, 0.0), wavy(3, {0.5, 1, 1.5}, 0, 2, 1.0, 3.0), wavy(2, {}, 1, 5, 2.0)};
  f.outs.assign(3, nullptr);
  const double tol = 1e-3;
  ASSERT_EQ(nu_bs_cmp_lsq_fit_bs(3, f.ins.data(), tol, 3, f.outs.data()), 0);
  expectCompatible(f.outs);
  EXPECT_GT(f.outs[0]->n, 1);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(domainStart(f.outs[i]), 0.0);
    EXPECT_NEAR(domainEnd(f.outs[i]), domainEnd(f.outs[0]), NU_tol_knot);
    EXPECT_LT(largestMiss(f.ins[i], f.outs[i]), tol * 1.05);
    // Through the input's ends.
    EXPECT_LT(dist(pointAt(f.ins[i], domainStart(f.ins[i])), pointAt(f.outs[i], 0)), 1e-9);
    EXPECT_LT(dist(pointAt(f.ins[i], domainEnd(f.ins[i])), pointAt(f.outs[i], domainEnd(f.outs[i]))), 1e-9);
  }
  // The common domain is the mean chord length of the data, near the mean
  // arc length.
  EXPECT_GT(domainEnd(f.outs[0]), 4.0);
}

TEST_F(CompatibleFitting, PeriodicInputsGiveUniformPeriodicOutputs)
{
  for (bool allPeriodic : {true, false}) {
    SCOPED_TRACE(allPeriodic);
    Family f;
    // Periodic outputs need inputs that are all periodic. In the second round the open wave makes
    // both outputs open, the one for the ellipse included.
    f.ins = {periodicEllipse(3, 2), allPeriodic ? periodicEllipse(2, 1, 1) : wavy(3, {1}, 0, 2, 0.0, 1.0, 2)};
    f.outs.assign(2, nullptr);
    ASSERT_EQ(nu_bs_cmp_lsq_fit_bs(2, f.ins.data(), 1e-2, 3, f.outs.data()), 0);
    expectCompatible(f.outs);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(nu_q_bsp(f.outs[i], NU_tol_knot, NU_tol_dist) == 2, allPeriodic);
      EXPECT_LT(largestMiss(f.ins[i], f.outs[i]), 1e-2 * 1.05);
    }
    if (allPeriodic) {
      EXPECT_GE(f.outs[0]->n, 4);
    }
  }
}

TEST_F(CompatibleFitting, ArgumentsAndGivenOutputs)
{
  Family f;
  f.ins = {wavy(3, {1}, 0, 2, 0.0), wavy(3, {1}, 0, 2, 0.5)};
  std::vector<nu_spline*> none(2, nullptr);
  // A count or a degree of zero is refused with status 1 before any output is built.
  EXPECT_EQ(nu_bs_cmp_lsq_fit_bs(0, f.ins.data(), 1e-3, 3, none.data()), 1);
  EXPECT_EQ(nu_bs_cmp_lsq_fit_bs(2, f.ins.data(), 1e-3, 0, none.data()), 1);
  // Given outputs must be compatible with each other.
  nu_spline* quadratic = wavy(2, {}, 0, 1, 0.0);
  nu_spline* cubic = wavy(3, {}, 0, 1, 0.0);
  std::vector<nu_spline*> mixed = {quadratic, cubic};
  EXPECT_EQ(nu_bs_cmp_lsq_fit_bs(2, f.ins.data(), 1e-3, 3, mixed.data()), 2);
  // Outputs must be given either all or none: one spline beside a null pointer counts as
  // incompatible and gives status 2.
  std::vector<nu_spline*> half = {cubic, nullptr};
  EXPECT_EQ(nu_bs_cmp_lsq_fit_bs(2, f.ins.data(), 1e-3, 3, half.data()), 2);
  drop(quadratic);
  drop(cubic);

  // Compatible inputs onto outputs on another domain: nothing is fitted.
  nu_spline* elsewhere0 = wavy(3, {2}, 0, 4, 0.0);
  nu_spline* elsewhere1 = wavy(3, {2}, 0, 4, 0.0);
  std::vector<nu_spline*> wrong = {elsewhere0, elsewhere1};
  // A point of the first template is kept so that the exact comparison after the call shows that
  // the refusal left it unchanged.
  const Point before = pointAt(elsewhere0, 1.3);
  EXPECT_EQ(nu_bs_cmp_lsq_fit_cmp_bs(2, f.ins.data(), 1e-3, wrong.data()), 3);
  EXPECT_EQ(pointAt(elsewhere0, 1.3), before);
  drop(elsewhere0);
  drop(elsewhere1);

  // On the inputs' own domain they are fitted and keep it.
  f.outs = {wavy(3, {}, 0, 2, 0.0), wavy(3, {}, 0, 2, 0.0)};
  ASSERT_EQ(nu_bs_cmp_lsq_fit_cmp_bs(2, f.ins.data(), 1e-3, f.outs.data()), 0);
  expectCompatible(f.outs);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(domainStart(f.outs[i]), 0.0);
    EXPECT_EQ(domainEnd(f.outs[i]), 2.0);
    EXPECT_LT(largestMiss(f.ins[i], f.outs[i]), 1e-3 * 1.05);
  }
}

// Points of a spline at n equal parameter steps.
std::vector<Point> samplesOf(nu_spline* bs, int n)
{
  std::vector<Point> pts;
  // Both ends are included, so n must be at least 2.
  for (int i = 0; i < n; ++i) pts.push_back(pointAt(bs, domainStart(bs) + (domainEnd(bs) - domainStart(bs)) * i / (n - 1)));
  return pts;
}

// The returned pointers refer to the storage of the points in pts, which must stay alive and must
// not be resized while they are in use.
std::vector<double*> pointers(std::vector<Point>& pts)
{
  std::vector<double*> p;
  for (Point& x : pts) p.push_back(x.data());
  return p;
}

// The outputs are templates: their control points are overwritten, so
// whether the fits are periodic is their form, not what those points hold.
// Open degree-1 templates whose points happen to close (first = last) are
// fitted as open splines: both end points are hard.
TEST_F(CompatibleFitting, PointSetsFitOpenTemplatesWhoseOldPointsClose)
{
  Family f;
  f.ins = {wavy(3, {1}, 0, 2, 0.0), wavy(3, {1}, 0, 2, 1.5, 2.0)};
  std::vector<Point> s0 = samplesOf(f.ins[0], 40), s1 = samplesOf(f.ins[1], 60);
  std::vector<double*> p0 = pointers(s0), p1 = pointers(s1);
  double** sets[2] = {p0.data(), p1.data()};
  const int counts[2] = {40, 60};
  for (int k = 0; k < 2; ++k) {
    f.outs.push_back(nurbs_test::buildSpline({"closed polyline", 1, 3, 0, {0, 1, 2}, {0, 0, 0, 1, 1, 0, 0, 0, 0}}));
    // The form is set to open explicitly, because these control points alone, (0, 0, 0), (1, 1,
    // 0), (0, 0, 0), look like a closed curve.
    f.outs.back()->form = 0;
  }
  const double tol = 2e-3;
  ASSERT_EQ(nu_bs_cmp_lsq_fit_psets(2, counts, sets, nullptr, nullptr, tol, f.outs.data()), 0);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<Point>& pts = i == 0 ? s0 : s1;
    EXPECT_LT(dist(pointAt(f.outs[i], 0), pts.front()), 1e-9) << i;
    EXPECT_LT(dist(pointAt(f.outs[i], domainEnd(f.outs[i])), pts.back()), 1e-9) << i;
  }
}

TEST_F(CompatibleFitting, PointSetsWithEndConditions)
{
  Family f;
  f.ins = {wavy(3, {1}, 0, 2, 0.0), wavy(3, {1}, 0, 2, 1.5, 2.0)};
  std::vector<Point> s0 = samplesOf(f.ins[0], 40), s1 = samplesOf(f.ins[1], 60);
  std::vector<double*> p0 = pointers(s0), p1 = pointers(s1);
  double** sets[2] = {p0.data(), p1.data()};
  const int counts[2] = {40, 60};
  // The first set starts along +x (a hard direction), the second ends
  // orthogonal to +z (a hard normal).
  Point along = {1, 0, 0}, up = {0, 0, 1};
  // Each set has a pair of end vectors and a pair of kinds, for its start and its end. Kind 1
  // reads the vector as a direction, kind 2 as a normal, and kind 0 goes with a null vector and
  // leaves that end free.
  double* ends0[2] = {along.data(), nullptr};
  double* ends1[2] = {nullptr, up.data()};
  double** ends[2] = {ends0, ends1};
  int k0[2] = {1, 0}, k1[2] = {0, 2};
  int* kinds[2] = {k0, k1};
  f.outs = {wavy(3, {}, 0, 1, 0.0), wavy(3, {}, 0, 1, 0.0)};
  const double tol = 2e-3;
  ASSERT_EQ(nu_bs_cmp_lsq_fit_psets(2, counts, sets, kinds, ends, tol, f.outs.data()), 0);
  expectCompatible(f.outs);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::vector<Point>& pts = i == 0 ? s0 : s1;
    double worst = 0;
    for (const Point& P : pts) worst = std::max(worst, distanceTo(f.outs[i], P));
    EXPECT_LT(worst, tol * 1.05) << i;
    EXPECT_LT(dist(pointAt(f.outs[i], 0), pts.front()), 1e-9);
    EXPECT_LT(dist(pointAt(f.outs[i], domainEnd(f.outs[i])), pts.back()), 1e-9);
  }
  double P[3], D[3];
  nu_eval_bs_1(0, f.outs[0], P, D);
  // The start tangent must be parallel to x, so its y and z parts vanish relative to the x part.
  EXPECT_NEAR(D[1] / D[0], 0.0, 1e-9);
  EXPECT_NEAR(D[2] / D[0], 0.0, 1e-9);
  // The tangent is taken a hair inside the domain end and must be orthogonal to (0, 0, 1), so only
  // its z part has to vanish.
  nu_eval_bs_1(domainEnd(f.outs[1]) * (1 - 1e-12), f.outs[1], P, D);
  EXPECT_NEAR(D[2] / std::hypot(D[0], D[1]), 0.0, 1e-6);

  // A set of one point, or a missing output, is refused.
  const int tooFew[2] = {40, 1};
  EXPECT_EQ(nu_bs_cmp_lsq_fit_psets(2, tooFew, sets, nullptr, nullptr, tol, f.outs.data()), 1);
  std::vector<nu_spline*> missing = {f.outs[0], nullptr};
  EXPECT_EQ(nu_bs_cmp_lsq_fit_psets(2, counts, sets, nullptr, nullptr, tol, missing.data()), 1);
}

TEST_F(CompatibleFitting, PointSetsWithDirectionsAndHardPoints)
{
  Family f;
  f.ins = {wavy(3, {1}, 0, 2, 0.3), wavy(3, {1}, 0, 2, 2.0)};
  std::vector<std::vector<Point>> pts, dirs;
  std::vector<std::vector<double*>> pp, dp;
  std::vector<std::vector<int>> flags;
  for (nu_spline* bs : f.ins) {
    pts.push_back(samplesOf(bs, 50));
    std::vector<Point> d;
    for (int i = 0; i < 50; ++i) {
      Point P(3), D(3);
      // The step i / 49 matches the parameters samplesOf uses for 50 points, so each tangent
      // belongs to the point of the same index. It is then scaled to unit length.
      nu_eval_bs_1(domainStart(bs) + (domainEnd(bs) - domainStart(bs)) * i / 49, bs, P.data(), D.data());
      const double len = dist(D, Point(3, 0.0));
      for (double& x : D) x /= len;
      d.push_back(D);
    }
    dirs.push_back(d);
    std::vector<int> hard(50, 0);
    // Both ends and point 25 are marked hard. The outputs must pass through point 25 within 1e-7,
    // while the other inner points only have to stay within the tolerance.
    hard[0] = hard[25] = hard[49] = 1;
    flags.push_back(hard);
  }
  // The pointers are collected in a second loop, once pts and dirs have stopped growing.
  for (std::size_t i = 0; i < 2; ++i) {
    pp.push_back(pointers(pts[i]));
    dp.push_back(pointers(dirs[i]));
  }
  double** sets[2] = {pp[0].data(), pp[1].data()};
  double** dsets[2] = {dp[0].data(), dp[1].data()};
  int* hard[2] = {flags[0].data(), flags[1].data()};
  const int counts[2] = {50, 50};
  f.outs = {wavy(3, {}, 0, 1, 0.0), wavy(3, {}, 0, 1, 0.0)};
  const double tol = 1e-3;
  ASSERT_EQ(nu_bs_cmp_lsq_fit_psets_dirs_nmls(2, counts, sets, dsets, nullptr, hard, tol, 0.05, 0.0, f.outs.data()), 0);
  expectCompatible(f.outs);
  for (std::size_t i = 0; i < 2; ++i) {
    double worst = 0;
    for (const Point& P : pts[i]) worst = std::max(worst, distanceTo(f.outs[i], P));
    EXPECT_LT(worst, tol * 1.05) << i;
    // The hard middle point lies on the output.
    EXPECT_LT(distanceTo(f.outs[i], pts[i][25]), 1e-7);
  }
}

TEST_F(CompatibleFitting, TedgePairFollowsItsFacesSurface)
{
  // A plane face whose two edges are curved: each 3-D edge is the plane's
  // image of its parameter-space quadratic.
  const Vec3 origin = {1, 2, 3}, du = {2, 0, 0.5}, dv = {0, 3, -1};
  nu_surface* srf = planeSurface(origin, du, dv);
  auto curved = [&](std::vector<std::array<double, 2>> uv) {
    std::vector<double> p2, p3;
    for (const auto& q : uv) {
      p2.insert(p2.end(), {q[0], q[1]});
      // The plane maps (u, v) to origin + u du + v dv. Such an affine map can be applied to the
      // control points alone, so the space edge is exactly the image of the parameter curve.
      for (int k = 0; k < 3; ++k) p3.push_back(origin[static_cast<std::size_t>(k)] + q[0] * du[static_cast<std::size_t>(k)] + q[1] * dv[static_cast<std::size_t>(k)]);
    }
    nu_curve* pedge = nu_crv_bs(buildSpline({"pedge", 2, 2, 0, {0, 0, 1, 1}, p2}));
    nu_curve* edge = nu_crv_bs(buildSpline({"edge", 2, 3, 0, {0, 0, 1, 1}, p3}));
    return nu_bld_te(nullptr, nullptr, nullptr, O(edge), 0.0, 0, -1, 1, O(pedge), 0.0, nullptr);
  };
  nu_tedge* first = curved({{0, 0}, {0.5, 0.6}, {1, 0}});
  nu_tedge* second = curved({{1, 0}, {0.7, 0.5}, {1, 1}});
  // Both tedges must sit in one ring before the boundary is built, because nu_bld_bnd is given
  // only the first of them.
  nu_ring::appendToRing(first, second);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, first));
  nu_tedge* pair[2] = {first, second};
  std::vector<nu_spline*> outs(2, nullptr);
  const double tol = 1e-4;
  ASSERT_EQ(nu_bs_pair_cmp_lsq_fit_te(pair, tol, 3, outs.data()), 0);
  expectCompatible(outs);
  for (std::size_t i = 0; i < 2; ++i) {
    nu_curve* edge = reinterpret_cast<nu_curve*>(pair[i]->edge);
    nu_spline* data = edge->bs0;
    EXPECT_LT(largestMiss(data, outs[i]), tol * 1.05) << i;
    // The first runs against its edge (its revedge equals the face's
    // flipnorm), the second along it.
    const Point start = pointAt(outs[i], 0);
    const Point edgeStart = pointAt(data, domainStart(data)), edgeEnd = pointAt(data, domainEnd(data));
    // Both outputs start at the corner (u, v) = (1, 0), which is the point (3, 2, 3.5): the first
    // edge ends there and is run backwards, the second one starts there.
    EXPECT_LT(dist(start, i == 0 ? edgeEnd : edgeStart), 1e-9) << i;
  }
  // A single tedge gives a single output.
  nu_tedge* single[2] = {second, nullptr};
  // With a null second tedge only one output is written, so an array of one is enough.
  std::vector<nu_spline*> one(1, nullptr);
  EXPECT_EQ(nu_bs_pair_cmp_lsq_fit_te(single, tol, 3, one.data()), 0);
  EXPECT_LT(largestMiss(reinterpret_cast<nu_curve*>(second->edge)->bs0, one[0]), tol * 1.05);
  // The outputs do not belong to the face, so they are dropped one by one before it.
  for (nu_spline* s : outs) drop(s);
  drop(one[0]);
  dropObject(face);
}

TEST_F(CompatibleFitting, SimilarSplinesMoveOntoTheirAveragedKnots)
{
  // Inputs that already share their knots come back as copies.
  {
    Family f;
    f.ins = {wavy(3, {0.5, 1.2}, 0, 2, 0.0), wavy(3, {0.5, 1.2}, 0, 2, 1.0)};
    f.outs.assign(2, nullptr);
    ASSERT_EQ(nu_bs_cmp_lsq_fit_sim_bs(2, f.ins.data(), 1e-3, f.outs.data()), 0);
    for (std::size_t i = 0; i < 2; ++i) {
      const SplineFixture in = readBack(f.ins[i]), out = readBack(f.outs[i]);
      // Knots and control points are compared exactly, because inputs with equal knots must be
      // copied and not refitted.
      EXPECT_EQ(out.knots, in.knots);
      EXPECT_EQ(out.points, in.points);
    }
  }
  // Different interior knots: one averaged knot vector, shapes kept.
  {
    Family f;
    f.ins = {wavy(3, {0.4, 1.0}, 0, 2, 0.0), wavy(3, {1.8, 2.5}, 1, 3, 1.0, 2.0), wavy(3, {1.0, 1.9}, 0, 3, 2.0)};
    std::vector<nu_spline*> originals;
    // The call moves its inputs onto the averaged domain, so copies are made first to compare the
    // shapes with the original parameters.
    for (nu_spline* s : f.ins) originals.push_back(nu_bs_copy(s, nullptr, nullptr));
    f.outs.assign(3, nullptr);
    const double tol = 1e-3;
    ASSERT_EQ(nu_bs_cmp_lsq_fit_sim_bs(3, f.ins.data(), tol, f.outs.data()), 0);
    expectCompatible(f.outs);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // The inputs moved onto the averaged domain [1/3, 8/3].
      EXPECT_NEAR(domainStart(f.ins[i]), 1.0 / 3, 1e-12);
      EXPECT_NEAR(domainEnd(f.ins[i]), 8.0 / 3, 1e-12);
      EXPECT_NEAR(domainStart(f.outs[i]), 1.0 / 3, 1e-12);
      // The distance is checked both ways, so neither curve may have a stretch that is far from
      // the other.
      EXPECT_LT(largestMiss(originals[i], f.outs[i]), tol * 1.05);
      EXPECT_LT(largestMiss(f.outs[i], originals[i]), tol * 1.05);
      drop(originals[i]);
    }
  }
}

TEST_F(CompatibleFitting, AnAbortLeavesNoBuiltOutputs)
{
  // The abort hook is global. Its destructor clears it however the test ends, so that later tests
  // do not run with every operation aborted.
  struct AbortEverything {
    AbortEverything() { nu_check_abort_func = [] { return 1; }; }
    ~AbortEverything() { nu_check_abort_func = nullptr; }
  } abort;
  Family f;
  f.ins = {wavy(3, {1}, 0, 2, 0.0), wavy(3, {0.5}, 0, 2, 0.5)};
  f.outs.assign(2, nullptr);
  EXPECT_EQ(nu_bs_cmp_lsq_fit_bs(2, f.ins.data(), 1e-3, 3, f.outs.data()), 3);
  EXPECT_EQ(nu_bs_cmp_lsq_fit_sim_bs(2, f.ins.data(), 1e-3, f.outs.data()), 3);
  // After status 3 the outputs must be null again, including any that were finished before the
  // abort.
  for (nu_spline* s : f.outs) EXPECT_EQ(s, nullptr);
}

TEST_F(CompatibleFitting, SimilarSplinesRefuseUnlikeInputs)
{
  struct Case {
    std::string name;
    std::vector<nu_spline*> ins;
    int status;
  };
  std::vector<Case> cases;
  cases.push_back({"one input", {wavy(3, {1}, 0, 2, 0)}, 1});
  // With one inner knot the cubic has 2 + 3 = 5 control points, and with two the quadratic has 3 +
  // 2 = 5. The point counts agree, so the difference in degree has to be noticed by itself.
  cases.push_back({"degrees differ", {wavy(3, {1}, 0, 2, 0), wavy(2, {1, 1.5}, 0, 2, 0)}, 1});
  cases.push_back({"periodic and open", {periodicCubic(), openPlanar()}, 1});
  cases.push_back({"a double knot", {wavy(3, {1, 1}, 0, 2, 0), wavy(3, {0.5, 1.5, 1.7}, 0, 2, 0)}, 2});
  cases.push_back({"span counts differ", {wavy(3, {1}, 0, 2, 0), wavy(3, {0.5, 1.5}, 0, 2, 0)}, 2});
  for (Case& c : cases) {
    std::vector<nu_spline*> outs(c.ins.size(), nullptr);
    EXPECT_EQ(nu_bs_cmp_lsq_fit_sim_bs(static_cast<int>(c.ins.size()), c.ins.data(), 1e-3, outs.data()), c.status)
        << c.name;
    for (nu_spline* s : outs) EXPECT_EQ(s, nullptr) << c.name;
    // These inputs are not held by a Family, so they are dropped here after each case.
    for (nu_spline* s : c.ins) drop(s);
  }
}

}  // namespace
