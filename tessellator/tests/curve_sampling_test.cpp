#include "tessellator/curve_sampling.h"

#include "tessellator/spline_wrapper.h"
#include "tessellator/tessellation_properties.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_spline.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using nurbs_test::SplineFixture;
using zeLinear::Point;
using zeNU::nuCompactSpline;
using zeTess::TessellationProperties;

class CurveSamplingTest : public nurbs_test::KernelTest {
protected:
  // The compact form of a fixture (built through the kernel and dropped).
  static nuCompactSpline compact(const SplineFixture& f)
  {
    nu_spline* bs = nurbs_test::buildSpline(f);
    nuCompactSpline c(bs);
    nurbs_test::drop(bs);
    return c;
  }

  static TessellationProperties settings(double deviation, double maxChord = -1, double normalTol = -1)
  {
    TessellationProperties p(zeTess::tessellationMesh);
    p.setChordalDeviation(deviation);
    p.setMaxChordLength(maxChord);
    p.setNormalTolerance(normalTol);
    return p;
  }

  struct Result {
    ze::vector<Point> points;
    ze::vector<double> params, knots;
    ze::vector<int> mults;
  };
  static Result adaptive(const nuCompactSpline& c, const TessellationProperties& p)
  {
    Result r;
    EXPECT_TRUE(zeTess::tesselate_spline_adaptive(c, p, r.points, r.params, r.knots, r.mults));
    EXPECT_EQ(r.points.size(), r.params.size());
    return r;
  }
};

Point referencePoint(const SplineFixture& f, double t)
{
  const auto d = nurbs_test::ReferenceSpline(f).evaluate(t, 0, false)[0];
  return Point(d[0], d.size() > 1 ? d[1] : 0, d.size() > 2 ? d[2] : 0);
}

SplineFixture line(double length)
{
  return SplineFixture{"line", 1, 3, 0, {0, 1}, {0, 0, 0, length, 0, 0}};
}

// A cubic of 8 spans whose control points lie on one line.
SplineFixture collinearCubic()
{
  SplineFixture f = nurbs_test::makeFixture("collinear", 3, 3, 0,
                                            nurbs_test::clampedKnots(3, {1, 2, 3, 4, 5, 6, 7}, 0, 8));
  for (std::size_t i = 0; i < f.points.size() / 3; ++i) {
    const double s = static_cast<double>(i) + 0.3 * std::sin(static_cast<double>(i));
    f.points[3 * i] = s, f.points[3 * i + 1] = 2 * s, f.points[3 * i + 2] = -s;
  }
  return f;
}

// The largest distance from the curve to the polyline of its samples,
// measured at `perPiece` - 1 evenly spaced parameters inside each piece.
double largestDeviation(const std::function<Point(double)>& at, const ze::vector<double>& params,
                        const ze::vector<Point>& points, int perPiece)
{
  double worst = 0;
  for (std::size_t i = 0; i + 1 < params.size(); ++i) {
    const Point a = points[i], b = points[i + 1];
    const zeLinear::Vector ab = b - a;
    for (int k = 1; k < perPiece; ++k) {
      const Point p = at(params[i] + (params[i + 1] - params[i]) * k / perPiece);
      const double s = ab.length2() > 0 ? std::clamp(dot(p - a, ab) / ab.length2(), 0.0, 1.0) : 0.0;
      worst = std::max(worst, zeLinear::distance(p, a + s * ab));
    }
  }
  return worst;
}

std::string capturedLevelOne(const std::function<void()>& run)
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  std::string text;
  auto previous = out.setSink([&](zeOS::AppOutputStream::Channel, std::string_view s) { text += s; });
  run();
  out.setSink(previous);
  return text;
}

TEST_F(CurveSamplingTest, WrapperCountsMultiplicitiesWithinTheDomainOnly)
{
  const SplineFixture f = nurbs_test::makeFixture("triple", 3, 3, 0, {0, 0, 0, 1, 2, 2, 2, 3, 3, 3});
  const nuCompactSpline c = compact(f);
  const zeTess::nuSplineWrapper w(c);
  ze::vector<double> values;
  ze::vector<int> mults;
  w.getKnots(values, mults);
  EXPECT_EQ(values, (ze::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(mults, (ze::vector<int>{1, 1, 3, 1}));
  EXPECT_EQ(w.getDegree(), 3);
  EXPECT_EQ(w.getForm(), 0);
  EXPECT_FALSE(w.testDeviation(settings(1e-9), 0, 1, 2));
  EXPECT_FALSE(w.isSameParameter(1, 1));
  EXPECT_FALSE(w.checksDuplicates());

  // Points and one-sided derivatives against the reference evaluator, at the
  // triple knot (where the sides differ) and inside a span.
  const nurbs_test::ReferenceSpline ref(f);
  for (double t : {0.0, 0.4, 2.0, 3.0})
    for (bool right : {true, false}) {
      if ((t == 0.0 && !right) || (t == 3.0 && right)) continue;
      Point p;
      zeLinear::Vector d;
      w.evalTangent(t, right, p, d);
      const auto e = ref.evaluate(t, 1, !right);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], e[0][k], 1e-12) << t;
        EXPECT_NEAR(d[k], e[1][k], 1e-10) << t << (right ? " right" : " left");
      }
      Point q;
      w.evalPoint(t, q);
      EXPECT_NEAR(zeLinear::distance(p, q), 0, 1e-12);
    }
}

TEST_F(CurveSamplingTest, AdaptiveTable)
{
  struct Case {
    const char* name;
    SplineFixture fixture;
    TessellationProperties settings;
    ze::vector<double> params;  // expected exactly
  };
  const Case cases[] = {
      {"line, deviation only: the first halving stops", line(10), settings(0.01), {0, 1}},
      {"line, max chord 0.3 of its length", line(10), settings(-1, 3), {0, 0.25, 0.5, 0.75, 1}},
      {"collinear cubic of 8 spans", collinearCubic(), settings(1e-6), {0, 8}},
  };
  for (const Case& c : cases) {
    const Result r = adaptive(compact(c.fixture), c.settings);
    EXPECT_EQ(r.params, c.params) << c.name;
    for (std::size_t i = 0; i < r.points.size(); ++i)
      EXPECT_NEAR(zeLinear::distance(r.points[i], referencePoint(c.fixture, r.params[i])), 0, 1e-12) << c.name;
  }
  const Result r = adaptive(compact(collinearCubic()), settings(1e-6));
  EXPECT_EQ(r.knots, (ze::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(r.mults, ze::vector<int>(9, 1));
}

// The full circle as a rational quadratic: the tangent turns by at most the
// tolerance from either end of an output piece to its middle, so by at most
// twice the tolerance between neighbouring samples; a finer tolerance gives
// more samples.
TEST_F(CurveSamplingTest, CircleRefinesByTangentTurn)
{
  const SplineFixture f = nurbs_test::rationalCircle();
  const nuCompactSpline c = compact(f);
  const zeTess::nuSplineWrapper w(c);
  std::size_t previous = 0;
  for (double degrees : {30.0, 10.0, 3.0}) {
    const Result r = adaptive(c, settings(-1, -1, degrees));
    ASSERT_GE(r.params.size(), 3u);
    EXPECT_EQ(r.params.front(), 0);
    EXPECT_EQ(r.params.back(), 4);
    EXPECT_GT(r.params.size(), previous) << degrees;
    previous = r.params.size();
    const double cosine = std::cos(degrees * M_PI / 180) - 1e-12;
    auto tangent = [&](double t, bool right) {
      Point p;
      zeLinear::Vector d;
      w.evalTangent(t, right, p, d);
      return zeLinear::Normal(d);
    };
    for (std::size_t i = 0; i + 1 < r.params.size(); ++i) {
      const double a = r.params[i], b = r.params[i + 1], m = (a + b) / 2;
      EXPECT_GE(dot(tangent(a, true), tangent(m, false)), cosine) << degrees << " at " << a;
      EXPECT_GE(dot(tangent(m, true), tangent(b, false)), cosine) << degrees << " at " << a;
      EXPECT_NEAR(std::hypot(r.points[i].x, r.points[i].y), 1, 1e-12);
    }
  }
}

TEST_F(CurveSamplingTest, RefinementLimitsBoundTheWorkAndAreReported)
{
  const SplineFixture f = nurbs_test::makeFixture("arc", 3, 2, 0, {0, 0, 0, 1, 1, 1});
  const nuCompactSpline c = compact(f);
  Result r;
  std::string text = capturedLevelOne([&] { r = adaptive(c, settings(1e-13)); });
  // Ten halvings of the one span, no more.
  ASSERT_EQ(r.params.size(), 1025u);
  for (std::size_t i = 0; i + 1 < r.params.size(); ++i) EXPECT_DOUBLE_EQ(r.params[i + 1] - r.params[i], 1.0 / 1024);
  EXPECT_NE(text.find("limit of 10 span subdivisions"), std::string::npos) << text;

  TessellationProperties unlimited = settings(1e-13);
  unlimited.setMaxSpanSubdivisions(0);
  text = capturedLevelOne([&] { r = adaptive(c, unlimited); });
  EXPECT_EQ(r.params.size(), (1u << 14) + 1) << "no interval deeper than 14 levels";
  EXPECT_NE(text.find("depth limit of 14"), std::string::npos) << text;

  text = capturedLevelOne([&] { r = adaptive(c, settings(1e-3)); });
  EXPECT_TRUE(text.empty()) << text;
}

// Every catalogue spline sampled under shrinking deviations: exact ends,
// increasing parameters, points on the curve, chords within the deviation
// (measured densely against the reference evaluator), counts never falling.
// Homogeneous kernel splines become curves of one more dimension in the
// class layer, so the reference points are not theirs: they are left out.
TEST_F(CurveSamplingTest, CatalogueSamplesStayWithinTheDeviation)
{
  for (const SplineFixture& f : nurbs_test::splineCatalogue()) {
    if (f.rat == -1) continue;
    const nuCompactSpline c = compact(f);
    double lo = 0, hi = 0;
    c.getDomain(lo, hi);
    std::size_t previous = 0;
    for (double deviation : {0.1, 0.01, 0.001}) {
      const Result r = adaptive(c, settings(deviation));
      ASSERT_GE(r.params.size(), 2u) << f.name;
      EXPECT_EQ(r.params.front(), lo) << f.name;
      EXPECT_EQ(r.params.back(), hi) << f.name;
      EXPECT_NEAR(zeLinear::distance(r.points.front(), referencePoint(f, lo)), 0, 1e-9) << f.name;
      EXPECT_GE(r.params.size(), previous) << f.name << " " << deviation;
      previous = r.params.size();
      for (std::size_t i = 0; i + 1 < r.params.size(); ++i) ASSERT_LT(r.params[i], r.params[i + 1]) << f.name;
      const double worst =
          largestDeviation([&](double t) { return referencePoint(f, t); }, r.params, r.points, 16);
      EXPECT_LE(worst, deviation) << f.name << " " << deviation;
    }
  }
}

// A wavy planar path of 200 cubic spans (the kind the slicing road samples).
SplineFixture wavyPath()
{
  SplineFixture f{"200-span cubic", 3, 2, 0, {}, {}};
  std::vector<double> inner;
  for (int i = 1; i < 200; ++i) inner.push_back(i);
  f.knots = nurbs_test::clampedKnots(3, inner, 0, 200);
  for (int i = 0; i < 203; ++i) {
    f.points.push_back(i + 0.4 * std::sin(12.9898 * i));
    f.points.push_back(3 * std::sin(0.7 * i) + 0.4 * std::sin(78.233 * i));
  }
  return f;
}

// Three quarters of a circle of radius 4 as a rational quadratic.
SplineFixture circleArc()
{
  SplineFixture f = nurbs_test::rationalCircle();
  f.knots = {0, 0, 1, 1, 2, 2, 3, 3};
  f.points.resize(7 * 3);
  for (std::size_t i = 0; i < f.points.size(); i += 3) f.points[i] *= 4, f.points[i + 1] *= 4;
  return f;
}

// Five cubic spans a few deviations off a straight line: knots that lie
// near the chord of several spans hide a bulge between them.
SplineFixture nearlyStraight()
{
  SplineFixture f{"nearly straight", 3, 2, 0, nurbs_test::clampedKnots(3, {1, 2, 3, 4}, 0, 5), {}};
  const double offsets[] = {4, -5, 5, 0, -1, -2, -4, -2};
  for (int i = 0; i < 8; ++i) {
    f.points.push_back(i);
    f.points.push_back(1e-3 * offsets[i]);
  }
  return f;
}

// A single cubic whose tangent vanishes and turns back at t = 0.5.
SplineFixture cusp() { return {"cusp", 3, 2, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 10, 10, 0, 10, 10, 0}}; }

// The asked deviation holds between the samples however the curve bends
// between the places a piece is tested at (inflections, cusps, many spans),
// and no refinement limit is reached on the way.
TEST_F(CurveSamplingTest, SamplesHoldTheAskedDeviation)
{
  const struct {
    SplineFixture fixture;
    double deviation;
  } cases[] = {{wavyPath(), 1e-3}, {wavyPath(), 1e-4}, {circleArc(), 1e-3}, {nearlyStraight(), 1e-3}, {cusp(), 1e-3}};
  for (const auto& c : cases) {
    const nuCompactSpline spline = compact(c.fixture);
    TessellationProperties unlimited = settings(c.deviation);
    unlimited.setMaxSpanSubdivisions(0);
    Result r;
    const std::string text = capturedLevelOne([&] { r = adaptive(spline, unlimited); });
    const char* name = c.fixture.name.c_str();
    EXPECT_TRUE(text.empty()) << name << ": " << text;
    ASSERT_GE(r.params.size(), 3u) << name;
    for (std::size_t i = 0; i + 1 < r.params.size(); ++i) ASSERT_LT(r.params[i], r.params[i + 1]) << name;
    const zeTess::nuSplineWrapper curve(spline);
    const double worst = largestDeviation(
        [&](double t) {
          Point p;
          curve.evalPoint(t, p);
          return p;
        },
        r.params, r.points, 64);
    EXPECT_LE(worst, c.deviation) << name << " with " << r.params.size() << " samples";
    EXPECT_GT(worst, 0.2 * c.deviation) << name << ": no needless samples";
  }
}

TEST_F(CurveSamplingTest, FixedSchemes)
{
  const nuCompactSpline cubic = compact(nurbs_test::makeFixture("cubic", 3, 3, 0, {0, 0, 0, 2, 2, 2}));
  const nuCompactSpline lineSpline = compact(line(1));
  const nuCompactSpline threeSpans =
      compact(nurbs_test::makeFixture("three spans", 2, 3, 0, nurbs_test::clampedKnots(2, {0.5, 2}, 0, 3)));
  ze::vector<Point> points;
  ze::vector<double> params;
  struct Case {
    const char* name;
    std::function<bool()> run;
    ze::vector<double> params;
  };
  const Case cases[] = {
      {"domain, n = 0, cubic", [&] { return zeTess::sample_spline_fixed_domain(cubic, 0, points, params); },
       {0, 2.0 / 3, 4.0 / 3, 2}},
      {"domain, n = 0, line", [&] { return zeTess::sample_spline_fixed_domain(lineSpline, 0, points, params); }, {0, 1}},
      {"domain, n = 5, line", [&] { return zeTess::sample_spline_fixed_domain(lineSpline, 5, points, params); },
       {0, 0.25, 0.5, 0.75, 1}},
      {"span, n = 2: the knot values", [&] { return zeTess::sample_spline_fixed_span(threeSpans, 2, points, params); },
       {0, 0.5, 2, 3}},
      {"span, n = 3", [&] { return zeTess::sample_spline_fixed_span(threeSpans, 3, points, params); },
       {0, 0.25, 0.5, 1.25, 2, 2.5, 3}},
      {"span, one-span cubic raised to 4",
       [&] { return zeTess::sample_spline_fixed_span(cubic, 2, points, params); }, {0, 2.0 / 3, 4.0 / 3, 2}},
  };
  for (const Case& c : cases) {
    params.assign(3, -1.0);
    EXPECT_TRUE(c.run());
    ASSERT_EQ(params.size(), c.params.size()) << c.name;
    ASSERT_EQ(points.size(), params.size()) << c.name;
    for (std::size_t i = 0; i < params.size(); ++i) EXPECT_NEAR(params[i], c.params[i], 1e-15) << c.name;
  }

  // A step below 3e-6 is widened to it.
  zeTess::sample_spline_fixed_domain(lineSpline, 1000000, points, params);
  ASSERT_EQ(params.size(), 333334u);
  for (std::size_t i = 0; i + 1 < params.size(); ++i) ASSERT_GE(params[i + 1] - params[i], 3e-6 * (1 - 1e-6));
  EXPECT_EQ(params.back(), 1);
  EXPECT_NEAR(points[1000].x, params[1000], 1e-12);
}

// Break lists from unsound knots (out of order, unbounded, NaN): the
// intervals they make get no samples inside, and the breaks stay as given.
TEST_F(CurveSamplingTest, UnsoundIntervalsGetNoSamplesInside)
{
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    ze::vector<double> breaks;
  } cases[] = {
      {"reversed", {1, 0}},
      {"reversed far", {0, -1e300}},
      {"down to minus infinity", {0, -inf}},
      {"up to infinity", {0, inf}},
      {"from minus infinity", {-inf, 0}},
      {"NaN end", {0, nan}},
  };
  for (const auto& c : cases) {
    for (int n : {0, 5, 1 << 30}) {
      ze::vector<double> params;
      zeTess::fillSampleParameters(c.breaks, n, params);
      ASSERT_EQ(params.size(), 2u) << c.name << " n = " << n;
      for (std::size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(params[i] == c.breaks[i] || (std::isnan(params[i]) && std::isnan(c.breaks[i]))) << c.name;
    }
  }
  // A sound interval beside them is still sampled.
  ze::vector<double> params;
  zeTess::fillSampleParameters({0, 1, inf}, 3, params);
  EXPECT_EQ(params, (ze::vector<double>{0, 0.5, 1, inf}));
}

TEST_F(CurveSamplingTest, G1BreaksKeepCornersOnly)
{
  // A polyline bending by 0.57 degrees at t = 1 and by about 90 at t = 2.
  const SplineFixture polyline{"polyline", 1, 2, 0, {0, 1, 2, 3}, {0, 0, 1, 0, 2, 0.01, 2, 1}};
  const nuCompactSpline c = compact(polyline);
  ze::vector<Point> points;
  ze::vector<double> params;
  EXPECT_TRUE(zeTess::sample_spline_G1_breaks(c, 2, points, params));
  EXPECT_EQ(params, (ze::vector<double>{0, 2, 3}));
  EXPECT_EQ(points[1], Point(2, 0.01, 0));
  zeTess::sample_spline_G1_breaks(c, 3, points, params);
  EXPECT_EQ(params, (ze::vector<double>{0, 1, 2, 2.5, 3}));

  // Simple knots of a cubic are never breaks.
  const nuCompactSpline cubic =
      compact(nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2}, 0, 3)));
  zeTess::sample_spline_G1_breaks(cubic, 2, points, params);
  EXPECT_EQ(params, (ze::vector<double>{0, 1, 2, 3}));
}

}  // namespace
