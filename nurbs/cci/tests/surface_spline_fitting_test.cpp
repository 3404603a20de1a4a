#include "nurbs/cci/surface_spline_fitting.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/tests/projection_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;
using P3 = std::array<double, 3>;

double dist(const P3& a, const P3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

std::vector<P3> densePoints(const ReferenceSpline& r, double a, double b, int n)
{
  std::vector<P3> pts;
  for (int i = 0; i <= n; ++i) {
    const auto v = r.evaluate(a + (b - a) * i / n, 0, false)[0];
    pts.push_back({v[0], v[1], v.size() > 2 ? v[2] : 0.0});
  }
  return pts;
}

// Distance from p to the segment [a, b].
double segmentDistance(const P3& p, const P3& a, const P3& b)
{
  const P3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  double s = dd > 0 ? ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1] + (p[2] - a[2]) * d[2]) / dd : 0;
  s = std::clamp(s, 0.0, 1.0);
  return dist(p, {a[0] + s * d[0], a[1] + s * d[1], a[2] + s * d[2]});
}

// The larger of the two one-sided distances between dense polylines.
double hausdorff(const std::vector<P3>& a, const std::vector<P3>& b)
{
  auto oneSide = [](const std::vector<P3>& x, const std::vector<P3>& y) {
    double worst = 0;
    for (const P3& p : x) {
      double best = 1e300;
      for (size_t i = 0; i + 1 < y.size(); ++i) best = std::min(best, segmentDistance(p, y[i], y[i + 1]));
      worst = std::max(worst, best);
    }
    return worst;
  };
  return std::max(oneSide(a, b), oneSide(b, a));
}

// A smooth cubic space curve of three spans.
SplineFixture smoothCubic()
{
  SplineFixture f{"smooth", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2}, 0, 3), {}};
  const double p[6][3] = {{0, 0, 0}, {1, 2, 0.5}, {2, -1, 1}, {3, 1, 0}, {4, 0, 1.5}, {5, 2, 1}};
  for (const auto& q : p) f.points.insert(f.points.end(), q, q + 3);
  return f;
}

// A quadratic with a double knot at 1 whose two halves meet at a right angle.
SplineFixture corneredQuadratic()
{
  SplineFixture f{"corner", 2, 3, 0, {0, 0, 1, 1, 2, 2}, {}};
  const double p[5][3] = {{0, 0, 0}, {1, 0.3, 0}, {2, 0, 0}, {2.3, 1, 0}, {2, 2, 0}};
  for (const auto& q : p) f.points.insert(f.points.end(), q, q + 3);
  return f;
}

// Whether the spline turns (left and right tangents more than 60 degrees
// apart) at one of its interior knots lying within 1e-6 of C.
bool turnsAt(nu_spline* bs, const ReferenceSpline& r, const P3& C)
{
  for (nu_cnode* n = bs->node0->next; n && n != bs->noden; n = n->next) {
    const auto L = r.evaluate(*n->t, 1, true), R = r.evaluate(*n->t, 1, false);
    const P3 at{L[0][0], L[0][1], L[0][2]};
    const double dot = L[1][0] * R[1][0] + L[1][1] * R[1][1] + L[1][2] * R[1][2];
    const double len = std::hypot(L[1][0], L[1][1], L[1][2]) * std::hypot(R[1][0], R[1][1], R[1][2]);
    if (dist(at, C) < 1e-6 && dot < 0.5 * len) return true;
  }
  return false;
}

// Whether an interior knot of the spline reaches the given multiplicity.
bool hasInteriorRun(const nu_spline* bs, int multiplicity)
{
  int run = 0;
  for (const nu_cnode* n = bs->node0->next; n && n != bs->noden; n = n->next) {
    run = *n->t == *n->prev->t ? run + 1 : 1;
    if (run >= multiplicity) return true;
  }
  return false;
}

// A cubic whose parameter runs 45 times faster over its first span than
// over its last: the same control points as the smooth cubic, knots at
// 0.02 and 0.1 of [0, 1].
SplineFixture unevenSpeed()
{
  SplineFixture f{"uneven", 3, 3, 0, nurbs_test::clampedKnots(3, {0.02, 0.1}, 0, 1), {}};
  const double p[6][3] = {{0, 0, 0}, {1, 2, 0.5}, {2, -1, 1}, {3, 1, 0}, {4, 0, 1.5}, {5, 2, 1}};
  for (const auto& q : p) f.points.insert(f.points.end(), q, q + 3);
  return f;
}

// Two long straight runs joined by a tight turn: the error gathers in the
// turn.
SplineFixture hairpin()
{
  SplineFixture f{"hairpin", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2, 3, 4}, 0, 5), {}};
  const double p[8][3] = {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {8, 0.2, 0}, {8, 0.6, 0.2}, {6, 0.8, 0}, {3, 0.8, 0}, {0, 0.8, 0}};
  for (const auto& q : p) f.points.insert(f.points.end(), q, q + 3);
  return f;
}

// A closed cubic loop: it ends where it starts, along the same tangent (1, 0, 0).
SplineFixture closedLoop()
{
  SplineFixture f{"loop", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2, 3, 4}, 0, 5), {}};
  const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0.3}, {1, 2, 0.5}, {-1, 2, 0.2}, {-2, 1, 0}, {-1, 0, 0}, {0, 0, 0}};
  for (const auto& q : p) f.points.insert(f.points.end(), q, q + 3);
  return f;
}

// Parameters of a fixture's spline, perSpan of them evenly spaced in every
// knot span of [a, b], so that fast stretches are sampled as densely as slow
// ones.
std::vector<double> spanParameters(const SplineFixture& data, double a, double b, int perSpan)
{
  std::vector<double> breaks{a};
  for (double k : data.knots)
    if (k > breaks.back() && k < b) breaks.push_back(k);
  breaks.push_back(b);
  std::vector<double> ts{a};
  for (size_t i = 0; i + 1 < breaks.size(); ++i)
    for (int j = 1; j <= perSpan; ++j) ts.push_back(breaks[i] + (breaks[i + 1] - breaks[i]) * j / perSpan);
  return ts;
}

P3 pointOf(const ReferenceSpline& r, double t)
{
  const auto v = r.evaluate(t, 0, false)[0];
  return {v[0], v[1], v.size() > 2 ? v[2] : 0.0};
}

// The largest distance from the points of `from` at its sampled parameters
// to their closest points on `to`: every gap between to's sampled points
// (which include its knots, so each gap lies in one polynomial span) that
// can hold a point nearer than the nearest sampled one is searched by golden
// sections on the reference evaluation of `to`.
double oneSidedDeviation(const ReferenceSpline& from, const std::vector<double>& fromTs, const ReferenceSpline& to,
                         const std::vector<double>& toTs)
{
  std::vector<P3> toPts;
  for (double t : toTs) toPts.push_back(pointOf(to, t));
  double worst = 0;
  for (double t : fromTs) {
    const P3 p = pointOf(from, t);
    std::vector<double> d;
    for (const P3& q : toPts) d.push_back(dist(p, q));
    const double nearest = *std::min_element(d.begin(), d.end());
    double best = nearest;
    for (size_t k = 0; k + 1 < toPts.size(); ++k) {
      if (std::min(d[k], d[k + 1]) > nearest + dist(toPts[k], toPts[k + 1])) continue;
      double a = toTs[k], b = toTs[k + 1];
      const double g = 0.5 * (std::sqrt(5.0) - 1);
      for (int it = 0; it < 40; ++it) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (dist(p, pointOf(to, x1)) < dist(p, pointOf(to, x2))) b = x2;
        else a = x1;
      }
      best = std::min(best, dist(p, pointOf(to, 0.5 * (a + b))));
    }
    worst = std::max(worst, best);
  }
  return worst;
}

// The closest-point deviation between a source spline and its fit, both
// ways.
double closestPointDeviation(const SplineFixture& input, nu_spline* fit)
{
  const auto fitData = nurbs_test::readBack(fit);
  const ReferenceSpline in(input), out(fitData);
  const auto inTs = spanParameters(input, in.start(), in.end(), 200);
  const auto outTs = spanParameters(fitData, out.start(), out.end(), 24);
  return std::max(oneSidedDeviation(in, inTs, out, outTs), oneSidedDeviation(out, outTs, in, inTs));
}


class SurfaceSplineFitting : public KernelTest {};

TEST_F(SurfaceSplineFitting, SpaceCurvesFitWithinToleranceAndKeepEnds)
{
  struct Case {
    const char* name;
    SplineFixture (*input)();
    double t0, t1, tol;
    int degree;
    int corners;  // interior parameters of the input where the fit must keep a corner
  } cases[] = {
      {"smooth, whole domain", smoothCubic, 0, 3, 1e-3, 3, 0},
      {"smooth, inner stretch clipped", smoothCubic, 0.4, 5.0, 1e-3, 4, 0},
      {"smooth by a polyline", smoothCubic, 0, 3, 0.05, 1, 0},
      {"smooth by a quadratic", smoothCubic, 0, 3, 0.2, 2, 0},
      {"corner at an interior knot", corneredQuadratic, 0, 2, 1e-3, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SplineFixture data = c.input();
    nu_spline* bs = nurbs_test::buildSpline(data);
    nu_spline* fit = nullptr;
    const int r = nu_fit_bs_to_bs_on_srf(nullptr, bs, c.t0, c.t1, c.tol, c.degree, &fit);
    ASSERT_EQ(r, 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->m, c.degree);
    EXPECT_EQ(fit->dim, 3);
    EXPECT_EQ(fit->rat, 0);
    EXPECT_EQ(fit->next, fit);  // one spline, no unmerged rest
    const auto fitData = nurbs_test::readBack(fit);
    const ReferenceSpline input(data), fitted(fitData);
    const double a = std::max(c.t0, input.start()), b = std::min(c.t1, input.end());
    const auto in = densePoints(input, a, b, 600), out = densePoints(fitted, fitted.start(), fitted.end(), 600);
    EXPECT_LT(hausdorff(in, out), 2 * c.tol);
    EXPECT_LT(dist(in.front(), out.front()), 1e-9);
    EXPECT_LT(dist(in.back(), out.back()), 1e-9);
    if (c.corners) {
      const auto corner = input.evaluate(1.0, 0, false)[0];
      EXPECT_TRUE(turnsAt(fit, fitted, {corner[0], corner[1], corner[2]})) << "no corner at the input's corner";
    }
    nurbs_test::drop(fit);
    nurbs_test::drop(bs);
  }
}

TEST_F(SurfaceSplineFitting, UnreachableToleranceGivesBestFitWithResultOne)
{
  // A straight-line fit cannot bend to a curved input within 1e-13.
  const SplineFixture data = smoothCubic();
  nu_spline* bs = nurbs_test::buildSpline(data);
  nu_spline* fit = nullptr;
  EXPECT_EQ(nu_fit_bs_to_bs_on_srf(nullptr, bs, 0, 3, 1e-13, 1, &fit), 1);
  ASSERT_NE(fit, nullptr);
  const auto fitData = nurbs_test::readBack(fit);
  const ReferenceSpline input(data), fitted(fitData);
  EXPECT_LT(hausdorff(densePoints(input, 0, 3, 400), densePoints(fitted, fitted.start(), fitted.end(), 400)), 1e-2);
  nurbs_test::drop(fit);
  nurbs_test::drop(bs);
}

TEST_F(SurfaceSplineFitting, ImageOfParameterCurveIsFittedOnTheSurface)
{
  const auto flatPair = projection_test::grid("flat pair", 1, 1, {0, 1, 2}, {0, 1}, [](int i, int j) {
    return std::array<double, 3>{double(i), double(j), 0};
  });
  struct Case {
    const char* name;
    projection_test::SurfaceFixture field;
    SplineFixture uv;
    bool corner;  // the image turns at t = 0.5
  } cases[] = {
      {"quadratic across a wavy field", projection_test::wavyField(),
       SplineFixture{"uv", 2, 2, 0, {0, 0, 1, 1}, {0.2, 0.3, 1.5, 3.6, 2.8, 1.0}}, false},
      {"line across a crease", projection_test::bentSheet(),
       SplineFixture{"uv", 1, 2, 0, {0, 1}, {0.2, 0.3, 1.8, 0.7}}, true},
      {"line across a flat knot line", flatPair, SplineFixture{"uv", 1, 2, 0, {0, 1}, {0.2, 0.3, 1.8, 0.7}}, false},
  };
  const double tol = 1e-3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto compact = projection_test::compactOf(c.field);
    nu_surface* srf = nurbs_test::buildSurface(c.field);
    nu_spline* bs = nurbs_test::buildSpline(c.uv);
    nu_spline* fit = nullptr;
    ASSERT_EQ(nu_fit_bs_to_bs_on_srf(srf, bs, 0, 1, tol, 3, &fit), 0);
    ASSERT_NE(fit, nullptr);
    const ReferenceSpline param(c.uv);
    auto imageAt = [&](double t) {
      const auto q = param.evaluate(t, 0, false)[0];
      const auto S = projection_test::pointAt(compact, q[0], q[1]);
      return P3{S.x, S.y, S.z};
    };
    std::vector<P3> image;
    for (int i = 0; i <= 600; ++i) image.push_back(imageAt(i / 600.0));
    const auto fitData = nurbs_test::readBack(fit);
    const ReferenceSpline fitted(fitData);
    const auto out = densePoints(fitted, fitted.start(), fitted.end(), 600);
    EXPECT_LT(hausdorff(image, out), 2 * tol);
    for (size_t i = 0; i < out.size(); i += 60)
      EXPECT_LT(projection_test::denseDistance(compact, zeLinear::Point{out[i][0], out[i][1], out[i][2]}), 2 * tol);
    if (c.corner) EXPECT_TRUE(turnsAt(fit, fitted, imageAt(0.5)));
    else EXPECT_FALSE(hasInteriorRun(fit, 3)) << "cut where the image is smooth";
    nurbs_test::drop(fit);
    nurbs_test::drop(bs);
    nurbs_test::drop(srf);
  }
}

TEST_F(SurfaceSplineFitting, RefusedArgumentsLeaveNoResult)
{
  const SplineFixture data = smoothCubic();
  nu_spline* bs = nurbs_test::buildSpline(data);
  SplineFixture uv{"uv", 1, 2, 0, {0, 1}, {0, 0, 1, 1}};
  nu_spline* flat = nurbs_test::buildSpline(uv);
  SplineFixture still{"point", 2, 3, 0, {0, 0, 1, 1}, {1, 2, 3, 1, 2, 3, 1, 2, 3}};
  nu_spline* point = nurbs_test::buildSpline(still);
  struct Case {
    const char* name;
    nu_spline* input;
    double t0, t1;
    int degree;
  } cases[] = {
      {"2-D input without surface", flat, 0, 1, 3},
      {"reversed stretch", bs, 2, 1, 3},
      {"stretch after the domain", bs, 3, 4, 3},
      {"stretch before the domain", bs, -2, 0, 3},
      {"stretch below the knot tolerance", bs, 1, 1 + 1e-12, 3},
      {"degree zero", bs, 0, 3, 0},
      {"curve collapsed to a point", point, 0, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* fit = reinterpret_cast<nu_spline*>(&uv);  // must be cleared
    EXPECT_EQ(nu_fit_bs_to_bs_on_srf(nullptr, c.input, c.t0, c.t1, 1e-3, c.degree, &fit), -1);
    EXPECT_EQ(fit, nullptr);
  }
  nurbs_test::drop(point);
  nurbs_test::drop(flat);
  nurbs_test::drop(bs);
}

TEST_F(SurfaceSplineFitting, FewerSpansWithinToleranceByClosestPoints)
{
  // Spans and deviation measured by closest points (the brute-force oracle
  // above). "before" is what the fit gave when it sampled 1,664 points evenly
  // in parameter, measured each at its chord length and bisected the span
  // count: spans, oracle deviation, result.
  struct Case {
    const char* name;
    SplineFixture (*input)();
    double tol;
    int degree;
    int spansAtMost;
    const char* before;
  } cases[] = {
      {"smooth cubic", smoothCubic, 1e-3, 3, 21, "29 spans, 2.8e-4, 0"},
      {"smooth by a quadratic", smoothCubic, 1e-3, 2, 26, "29 spans, 5.3e-4, 0"},
      {"uneven speed", unevenSpeed, 1e-3, 3, 24, "40 spans, 3.0e-4, 0"},
      {"uneven speed, fine", unevenSpeed, 1e-4, 3, 40, "86 spans, 3.6, 1"},
      {"uneven speed by a polyline", unevenSpeed, 1e-2, 1, 32, "1 span, 1.57, 1"},
      {"hairpin", hairpin, 1e-3, 3, 15, "50 spans, 3.7e-4, 0"},
      {"hairpin, fine", hairpin, 1e-4, 3, 25, "109 spans, 9.8e-6, 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " (before: " + c.before + ")");
    const SplineFixture data = c.input();
    nu_spline* bs = nurbs_test::buildSpline(data);
    nu_spline* fit = nullptr;
    ASSERT_EQ(nu_fit_bs_to_bs_on_srf(nullptr, bs, -1, 10, c.tol, c.degree, &fit), 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->m, c.degree);
    EXPECT_LE(fit->n, c.spansAtMost);
    // The fit measures its deviation at its samples; between them it may
    // exceed the tolerance by a little.
    EXPECT_LT(closestPointDeviation(data, fit), 1.01 * c.tol);
    nurbs_test::drop(fit);
    nurbs_test::drop(bs);
  }
}

TEST_F(SurfaceSplineFitting, ClosedSourceGivesClosedFitAcrossItsStart)
{
  struct Case {
    double tol;
    int spansAtMost;
    const char* before;  // spans with both ends pinned to the source's start
  } cases[] = {{1e-3, 13, "14"}, {1e-4, 24, "29"}};
  const SplineFixture data = closedLoop();
  const ReferenceSpline input(data);
  const P3 start = pointOf(input, 0);
  const P3 T{1, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tol ") + std::to_string(c.tol) + " (before: " + c.before + " spans)");
    nu_spline* bs = nurbs_test::buildSpline(data);
    nu_spline* fit = nullptr;
    ASSERT_EQ(nu_fit_bs_to_bs_on_srf(nullptr, bs, 0, 5, c.tol, 3, &fit), 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_LE(fit->n, c.spansAtMost);
    const auto fitData = nurbs_test::readBack(fit);
    const ReferenceSpline fitted(fitData);
    const size_t n = fitData.points.size();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fitData.points[k], fitData.points[n - 3 + k]) << "ends not tied";
    // Both end derivatives run along the source's tangent there.
    for (bool atEnd : {false, true}) {
      const auto D = fitted.evaluate(atEnd ? fitted.end() : fitted.start(), 1, atEnd)[1];
      const double len = std::hypot(D[0], D[1], D[2]);
      EXPECT_GT(D[0], 0.999999 * len);
    }
    // The start lies on the plane through the source's start across its
    // tangent, within the tolerance of the source's start.
    const P3 s = pointOf(fitted, fitted.start());
    EXPECT_NEAR((s[0] - start[0]) * T[0] + (s[1] - start[1]) * T[1] + (s[2] - start[2]) * T[2], 0.0, 1e-12);
    EXPECT_LT(dist(s, start), c.tol);
    EXPECT_LT(closestPointDeviation(data, fit), 1.01 * c.tol);
    nurbs_test::drop(fit);
    nurbs_test::drop(bs);
  }
}

TEST_F(SurfaceSplineFitting, OneSpanWithinToleranceIsKept)
{
  struct Case {
    const char* name;
    SplineFixture input;
    int degree;
  } cases[] = {
      {"line by a cubic", SplineFixture{"line", 1, 3, 0, {0, 1}, {0, 0, 0, 2, 1, 0.5}}, 3},
      {"line by a polyline", SplineFixture{"line", 1, 3, 0, {0, 1}, {0, 0, 0, 2, 1, 0.5}}, 1},
      {"flat quadratic by a quadratic", SplineFixture{"arc", 2, 3, 0, {0, 0, 1, 1}, {0, 0, 0, 1, 0.1, 0, 2, 0, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = nurbs_test::buildSpline(c.input);
    nu_spline* fit = nullptr;
    ASSERT_EQ(nu_fit_bs_to_bs_on_srf(nullptr, bs, 0, 1, 1e-3, c.degree, &fit), 0);
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->n, 1);
    EXPECT_LT(closestPointDeviation(c.input, fit), 1e-3);
    nurbs_test::drop(fit);
    nurbs_test::drop(bs);
  }
}

}  // namespace
