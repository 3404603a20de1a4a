#include "nurbs/curves/fillet_curve_closest.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

// A curve of fixtures, each spline with its independent reference.
struct Chain {
  std::vector<SplineFixture> pieces;
  nu_curve* crv = nullptr;

  explicit Chain(std::vector<SplineFixture> p) : pieces(std::move(p))
  {
    std::vector<nu_spline*> splines;
    for (const auto& f : pieces) splines.push_back(buildSpline(f));
    crv = curveOf(splines);
  }
  ~Chain() { nu_db_crv(&crv); }

  double start() const { return ReferenceSpline(pieces.front()).start(); }
  double end() const { return ReferenceSpline(pieces.back()).end(); }

  // The reference point at t (the first piece whose domain holds t).
  std::vector<double> at(double t) const
  {
    for (const auto& f : pieces) {
      ReferenceSpline r(f);
      if (t <= r.end() + 1e-12 || &f == &pieces.back())
        return r.evaluate(std::min(std::max(t, r.start()), r.end()), 0, t >= r.end())[0];
    }
    return {};
  }

  double distance(double t, const std::vector<double>& P) const
  {
    const auto X = at(t);
    double d2 = 0.0;
    for (std::size_t k = 0; k < X.size(); ++k) d2 += (X[k] - P[k]) * (X[k] - P[k]);
    return std::sqrt(d2);
  }

  // Dense sampling: the smallest distance and where.
  std::pair<double, double> bruteForce(const std::vector<double>& P, int samples = 6000) const
  {
    double bestT = start(), best = distance(start(), P);
    for (int i = 1; i <= samples; ++i) {
      const double t = start() + (end() - start()) * i / samples;
      const double d = distance(t, P);
      if (d < best) best = d, bestT = t;
    }
    return {best, bestT};
  }
};

SplineFixture segmentFixture(std::vector<double> a, std::vector<double> b, double t0, double t1)
{
  SplineFixture f{"segment", 1, static_cast<int>(a.size()), 0, {t0, t1}, a};
  f.points.insert(f.points.end(), b.begin(), b.end());
  return f;
}

// A smooth-ish wave of three splines that meet end to start: a cubic, a
// quartic with a double knot and a rational quadratic.
std::vector<SplineFixture> wave()
{
  SplineFixture a{"cubic", 3, 2, 0, clampedKnots(3, {0.5}, 0.0, 1.0),
                  {0, 0, 0.4, 0.8, 1.0, -0.6, 1.6, 0.5, 2.0, 0.0}};
  SplineFixture b{"quartic", 4, 2, 0, clampedKnots(4, {1.7, 1.7}, 1.0, 2.5),
                  {2.0, 0.0, 2.5, -0.8, 3.0, 0.9, 3.3, 1.2, 3.8, -0.5, 4.2, 0.3, 4.5, 0.0}};
  SplineFixture c{"rational", 2, 2, 1, clampedKnots(2, {3.0}, 2.5, 3.5),
                  {4.5, 0.0, 1.0, 5.0, 1.5, 0.6, 5.8, 0.2, 1.3, 6.5, 1.0, 1.0}};
  return {a, b, c};
}

// d at t is no larger than the distance a little to either side.
template <class Distance>
void expectLocalMinimum(Distance distance, double t, double d, double lo, double hi)
{
  for (double h : {1e-5, 1e-4}) {
    if (t - h >= lo) {
      EXPECT_LE(d, distance(t - h) + 1e-9) << "at " << t;
    }
    if (t + h <= hi) {
      EXPECT_LE(d, distance(t + h) + 1e-9) << "at " << t;
    }
  }
}

class FilletCurveClosestTest : public KernelTest {};

// Query points around the curve, each searched from the brute-force
// nearest sample: the walk ends at the global minimum.
TEST_F(FilletCurveClosestTest, MultiSplineCurveMatchesDenseSampling)
{
  Chain chain(wave());
  const std::vector<std::vector<double>> points = {
      {0.2, 1.5}, {1.9, -1.0}, {3.1, 2.0}, {4.4, -0.7}, {6.0, 1.8}, {7.5, 1.0}, {-1.0, -1.0}, {2.5, 0.1}};
  for (const auto& P : points) {
    const auto [brute, bruteT] = chain.bruteForce(P);
    for (double start : {bruteT, chain.start(), chain.end(), 0.5 * (chain.start() + chain.end())}) {
      double t = start, d = -1.0;
      ASSERT_EQ(wq_clsp_crv_it(P.data(), chain.crv, &t, &d), 1) << P[0] << "," << P[1];
      EXPECT_NEAR(d, chain.distance(t, P), 1e-9);
      expectLocalMinimum([&](double x) { return chain.distance(x, P); }, t, d, chain.start(), chain.end());
      if (start == bruteT) {
        EXPECT_LE(d, brute + 1e-9) << "not the global minimum";
      }
    }
  }
}

TEST_F(FilletCurveClosestTest, EveryCatalogueSplineFromTheNearestSample)
{
  for (const auto& f : splineCatalogue()) {
    Chain chain({f});
    for (int q = 0; q < 4; ++q) {
      std::vector<double> P(static_cast<std::size_t>(f.dim));
      const auto on = chain.at(chain.start() + (chain.end() - chain.start()) * (0.13 + 0.27 * q));
      for (int k = 0; k < f.dim; ++k) P[static_cast<std::size_t>(k)] = on[static_cast<std::size_t>(k)] + 0.3 * std::cos(2.1 * q + k);
      const auto [brute, bruteT] = chain.bruteForce(P);
      double t = bruteT, d = -1.0;
      ASSERT_EQ(wq_clsp_crv_it(P.data(), chain.crv, &t, &d), 1) << f.name;
      EXPECT_LE(d, brute + 1e-9) << f.name << " query " << q;
      EXPECT_NEAR(d, chain.distance(t, P), 1e-9) << f.name;
    }
  }
}

// Where the curve has a corner the nearest point may be the knot itself,
// inside one spline (a span end) or between two splines.
TEST_F(FilletCurveClosestTest, StopsAtCornerKnots)
{
  SplineFixture bent{"bent polyline", 1, 2, 0, {0, 1, 2}, {0, 0, 1, 0, 1, 1}};
  struct Case {
    std::string name;
    std::vector<SplineFixture> pieces;
    double start;
  };
  const std::vector<Case> cases = {
      {"span end", {bent}, 0.2},
      {"span start, walking back", {bent}, 1.8},
      {"spline end", {segmentFixture({0, 0}, {1, 0}, 0, 1), segmentFixture({1, 0}, {1, 1}, 1, 2)}, 0.2},
      {"spline start, walking back", {segmentFixture({0, 0}, {1, 0}, 0, 1), segmentFixture({1, 0}, {1, 1}, 1, 2)}, 1.9},
  };
  const double P[2] = {2.0, -1.0};
  for (const auto& c : cases) {
    Chain chain(c.pieces);
    double t = c.start, d = 0.0;
    ASSERT_EQ(wq_clsp_crv_it(P, chain.crv, &t, &d), 1) << c.name;
    EXPECT_NEAR(t, 1.0, 1e-12) << c.name;
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-12) << c.name;
  }
}

// At the curve's ends, and where a gap between two splines is not
// crossed, the walk stops instead of marching into the end again.
TEST_F(FilletCurveClosestTest, EndsAndUncrossedGapsAreMinima)
{
  struct Case {
    std::string name;
    std::vector<SplineFixture> pieces;
    std::vector<double> P;
    double start, t, distance;
  };
  const auto a = segmentFixture({0, 0}, {1, 0}, 0, 1);
  const std::vector<Case> cases = {
      {"past the end", {a}, {2, 1}, 0.3, 1.0, std::sqrt(2.0)},
      {"before the start", {a}, {-1, 1}, 0.7, 0.0, std::sqrt(2.0)},
      {"gap not crossed", {a, segmentFixture({1, 0.5}, {2, 0.5}, 1, 2)}, {1.5, -0.2}, 0.2, 1.0,
       std::hypot(0.5, 0.2)},
      {"ends meet across a parameter gap", {a, segmentFixture({1, 0}, {1, 1}, 2, 3)}, {2, 0.5}, 0.1, 2.5, 1.0},
  };
  for (const auto& c : cases) {
    Chain chain(c.pieces);
    double t = c.start, d = 0.0;
    ASSERT_EQ(wq_clsp_crv_it(c.P.data(), chain.crv, &t, &d), 1) << c.name;
    EXPECT_NEAR(t, c.t, 1e-7) << c.name;
    EXPECT_NEAR(d, c.distance, 1e-9) << c.name;
  }
}

// Started on a local maximum at a knot (the apex of a V seen from below),
// the walk leaves toward the following span; started beside it, it goes
// down its own side.
TEST_F(FilletCurveClosestTest, LeavesALocalMaximumAtAKnot)
{
  Chain chain({segmentFixture({0, 0}, {1, 1}, 0, 1), segmentFixture({1, 1}, {2, 0}, 1, 2)});
  const double P[2] = {1.0, -5.0};
  struct Case {
    double start, t;
  };
  for (const Case c : {Case{1.0, 2.0}, Case{0.9, 0.0}, Case{1.1, 2.0}}) {
    double t = c.start, d = 0.0;
    ASSERT_EQ(wq_clsp_crv_it(P, chain.crv, &t, &d), 1) << c.start;
    EXPECT_NEAR(t, c.t, 1e-12) << c.start;
    EXPECT_NEAR(d, std::sqrt(26.0), 1e-12) << c.start;
  }
}

// A start outside the domain is clamped to the nearer end and searched
// from there: the same answer as a start at that end.
TEST_F(FilletCurveClosestTest, StartOutsideTheDomainIsClamped)
{
  Chain chain(wave());
  for (const std::vector<double>& P : {std::vector<double>{0.3, -0.9}, std::vector<double>{6.0, -1.0}}) {
    for (double start : {-50.0, chain.start() - 1e-3, chain.end() + 1e-3, 80.0}) {
      double t = start, d = -1.0;
      ASSERT_EQ(wq_clsp_crv_it(P.data(), chain.crv, &t, &d), 1) << start;
      double te = start < chain.start() ? chain.start() : chain.end(), de = -1.0;
      ASSERT_EQ(wq_clsp_crv_it(P.data(), chain.crv, &te, &de), 1);
      EXPECT_EQ(t, te) << start;
      EXPECT_EQ(d, de) << start;
      EXPECT_NEAR(d, chain.distance(t, P), 1e-9) << start;
    }
  }
}

TEST_F(FilletCurveClosestTest, PointOnTheCurveGivesZeroDistance)
{
  Chain chain(wave());
  for (double t0 : {0.3, 1.25, 1.7, 2.9, 3.5}) {
    const auto P = chain.at(t0);
    double t = t0 + 0.05, d = -1.0;
    ASSERT_EQ(wq_clsp_crv_it(P.data(), chain.crv, &t, &d), 1) << t0;
    EXPECT_LT(d, 1e-7) << t0;
  }
}

// Every point of a circle is as far from its centre: the search settles on
// where it started (the left end of its bracket).
TEST_F(FilletCurveClosestTest, CircleCentreSettlesWhereItStarts)
{
  Chain chain({rationalCircle()});
  const double P[2] = {0.0, 0.0};
  for (double start : {0.0, 0.37, 1.0, 2.5}) {
    double t = start, d = -1.0;
    ASSERT_EQ(wq_clsp_crv_it(P, chain.crv, &t, &d), 1);
    EXPECT_NEAR(t, start, 1e-12);
    EXPECT_NEAR(d, 1.0, 1e-12);
  }
  // One quarter as a Bezier: the search stays on its start sample.
  SplineFixture quarter{"quarter", 2, 2, 1, {0, 0, 1, 1}, {1, 0, 1, 1, 1, std::sqrt(0.5), 0, 1, 1}};
  nu_spline* bs = buildSpline(quarter);
  double t = -1.0, d = -1.0;
  EXPECT_EQ(wq_clsp_Bez(P, bs, &t, &d), 1);
  EXPECT_TRUE(t == 0.0 || t == 0.5 || t == 1.0) << t;
  EXPECT_NEAR(d, 1.0, 1e-12);
  drop(bs);
}

// Bezier spans of degrees 1 to 7, polynomial and both rational forms: the
// answer is a true point of the span no farther than any start sample.
TEST_F(FilletCurveClosestTest, BezierSpansAgainstTheirSamples)
{
  for (int m = 1; m <= 7; ++m)
    for (int rat : {0, 1, -1}) {
      const SplineFixture f = makeFixture("Bezier", m, 3, rat, clampedKnots(m, {}, 0.5, 2.0));
      ReferenceSpline ref(f);
      nu_spline* bs = buildSpline(f);
      for (int q = 0; q < 3; ++q) {
        std::vector<double> P(3);
        for (std::size_t k = 0; k < 3; ++k) P[k] = 0.8 * std::sin(1.1 * q + 0.7 * static_cast<double>(k));
        auto dist = [&](double t) {
          const auto X = ref.evaluate(t, 0, false)[0];
          double s = 0.0;
          for (std::size_t k = 0; k < 3; ++k) s += (X[k] - P[k]) * (X[k] - P[k]);
          return std::sqrt(s);
        };
        double t = 0.0, d = -1.0;
        ASSERT_EQ(wq_clsp_Bez(P.data(), bs, &t, &d), 1) << m << " " << rat;
        EXPECT_NEAR(d, dist(t), 1e-9) << m << " " << rat;
        for (int i = 0; i <= m; ++i) EXPECT_LE(d, dist(0.5 + 1.5 * i / m) + 1e-12) << m << " " << rat;
        expectLocalMinimum(dist, t, d, 0.5, 2.0);
      }
      drop(bs);
    }
}

// The spline is borrowed: its ring links, knots and points are as before,
// and only one span is accepted.
TEST_F(FilletCurveClosestTest, BezierIsBorrowedNotChanged)
{
  nu_spline* a = buildSpline(segmentFixture({0, 0}, {1, 0}, 0, 1));
  nu_spline* b = buildSpline(segmentFixture({1, 0}, {1, 1}, 1, 2));
  nu_curve* crv = curveOf({a, b});
  const double P[2] = {0.3, 1.0};
  double t = -1.0, d = -1.0;
  ASSERT_EQ(wq_clsp_Bez(P, a, &t, &d), 1);
  EXPECT_NEAR(t, 0.3, 1e-7);
  EXPECT_NEAR(d, 1.0, 1e-9);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(a->prev, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(*a->node0->t, 0.0);
  EXPECT_EQ(*b->node0->t, 1.0);
  nu_db_crv(&crv);

  nu_spline* two = buildSpline({"two spans", 1, 2, 0, {0, 1, 2}, {0, 0, 1, 0, 1, 1}});
  t = d = 7.0;
  EXPECT_EQ(wq_clsp_Bez(P, two, &t, &d), -1);
  EXPECT_EQ(t, 7.0);
  drop(two);
}

// A degree-1 span is sampled at its two ends; the nearer end starts the
// walk, and the foot or the end is found.
TEST_F(FilletCurveClosestTest, LinearBezierFromItsEnds)
{
  nu_spline* bs = buildSpline(segmentFixture({0, 0}, {1, 0}, 2, 3));
  struct Case {
    double x, y, t, distance;
  };
  const Case cases[] = {{0.3, 1, 2.3, 1}, {0.8, -2, 2.8, 2}, {2, 1, 3, std::sqrt(2.0)}, {-1, -1, 2, std::sqrt(2.0)}};
  for (const auto& c : cases) {
    const double P[2] = {c.x, c.y};
    double t = 0.0, d = 0.0;
    ASSERT_EQ(wq_clsp_Bez(P, bs, &t, &d), 1);
    EXPECT_NEAR(t, c.t, 1e-7);
    EXPECT_NEAR(d, c.distance, 1e-9);
  }
  drop(bs);
}

// The in-span minimisation on a walker the caller located and evaluated:
// from either side of the foot, and from a span end.
TEST_F(FilletCurveClosestTest, InSpanMinimisationOnAPreparedWalker)
{
  Chain chain({{"parabola", 2, 2, 0, {0, 0, 1, 1}, {0, 0, 0.5, 1, 1, 0}}});
  ReferenceSpline ref(chain.pieces.front());
  const double P[2] = {0.3, 1.5};
  const auto [brute, bruteT] = chain.bruteForce({P[0], P[1]}, 20000);
  for (double t0 : {0.0, 0.05, 0.9, 1.0}) {
    wq_clsp_walker w{};
    w.point[0] = P[0];
    w.point[1] = P[1];
    w.curve = chain.crv;
    w.spline = chain.crv->bs0;
    w.span_node = w.spline->node0;
    w.span_start = 0.0;
    w.span_end = 1.0;
    w.t = t0;
    w.position = t0 == 0.0 ? WQ_CLSP_CURVE_START : t0 == 1.0 ? WQ_CLSP_CURVE_END : WQ_CLSP_INSIDE;
    const auto d = ref.evaluate(t0, 1, t0 == 1.0);
    const double ex = d[0][0] - P[0], ey = d[0][1] - P[1];
    w.dist2 = ex * ex + ey * ey;
    w.slope = 2.0 * (ex * d[1][0] + ey * d[1][1]);
    ASSERT_EQ(wq_clsp_span_it(&w), 1) << t0;
    EXPECT_NEAR(w.t, bruteT, 1e-4) << t0;
    EXPECT_NEAR(std::sqrt(w.dist2), brute, 1e-8) << t0;
    EXPECT_NEAR(std::sqrt(w.dist2), chain.distance(w.t, {P[0], P[1]}), 1e-9) << t0;
  }
}

TEST_F(FilletCurveClosestTest, MissingArgumentsAreRefused)
{
  Chain chain(wave());
  const double P[2] = {0, 0};
  double t = 0.5, d = 0.0;
  EXPECT_EQ(wq_clsp_crv_it(nullptr, chain.crv, &t, &d), -1);
  EXPECT_EQ(wq_clsp_crv_it(P, nullptr, &t, &d), -1);
  EXPECT_EQ(wq_clsp_crv_it(P, chain.crv, nullptr, &d), -1);
  nu_curve* empty = nu_bld_crv(2);
  EXPECT_EQ(wq_clsp_crv_it(P, empty, &t, &d), -1);
  nu_db_crv(&empty);
  EXPECT_EQ(wq_clsp_span_it(nullptr), -1);
  wq_clsp_walker w{};
  w.position = WQ_CLSP_OUTSIDE;
  EXPECT_EQ(wq_clsp_span_it(&w), -1);
  EXPECT_EQ(t, 0.5);
}

}  // namespace
