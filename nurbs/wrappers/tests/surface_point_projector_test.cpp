#include "nurbs/wrappers/surface_point_projector.h"

#include "nurbs/core/startup.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "nurbs/wrappers/surface_projection_iterations.h"
#include "testing/kernel_test_support.h"
#include "nurbs/tests/projection_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using SurfacePointProjectorTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;
using zeLinear::Point;
using zeNU::nuCompactSurface;
using namespace projection_test;
using zeNU::nuCompactSurfacePointProjector;

double clampedOrWrapped(double t, double lo, double hi, bool closed)
{
  if (closed && (t == lo || t == hi)) return lo;
  return t;
}

// Points sampled on the surface come back at their own parameters (away
// from poles, where u is not determined, and with the two ends of a seam
// taken as one).
TEST_F(SurfacePointProjectorTest, SampledPointsProjectBackToTheirParameters)
{
  const std::vector<SurfaceFixture> fixtures = {
      nurbs_test::cylinder(), nurbs_test::sphere(), nurbs_test::torus(),  nurbs_test::cone(),
      wavyField(),            rationalWavyField(),  bentSheet(),
  };
  const std::vector<double> fractions = {0.0, 0.07, 0.31, 0.5, 0.74, 0.93, 1.0};
  for (const SurfaceFixture& f : fixtures) {
    const nuCompactSurface s = compactOf(f);
    double u0, u1, v0, v1;
    s.getUDomain(u0, u1);
    s.getVDomain(v0, v1);
    for (bool power : {false, true}) {
      nuCompactSurfacePointProjector projector(s);
      projector.doNUProjection(power);
      for (double fu : fractions)
        for (double fv : fractions) {
          const double u = u0 + fu * (u1 - u0), v = v0 + fv * (v1 - v0);
          const Point P = pointAt(s, u, v);
          double pu = -1, pv = -1;
          SCOPED_TRACE(f.name + (power ? " power start" : " grid start") + " at " + std::to_string(u) + ", " +
                       std::to_string(v));
          ASSERT_TRUE(projector.project(P, pu, pv));
          EXPECT_LT(zeLinear::distance(pointAt(s, pu, pv), P), 1e-6);
          if (s.atPole(u, v)) continue;
          EXPECT_NEAR(clampedOrWrapped(pu, u0, u1, s.getUForm() > 0), clampedOrWrapped(u, u0, u1, s.getUForm() > 0),
                      1e-6);
          EXPECT_NEAR(clampedOrWrapped(pv, v0, v1, s.getVForm() > 0), clampedOrWrapped(v, v0, v1, s.getVForm() > 0),
                      1e-6);
        }
    }
  }
}

// Random points off the surface: the projection is as near as the best of
// a dense brute-force sampling, over seams, poles and closed directions.
TEST_F(SurfacePointProjectorTest, OffSurfacePointsAgreeWithDenseSampling)
{
  const std::vector<SurfaceFixture> fixtures = {nurbs_test::cylinder(), nurbs_test::sphere(), nurbs_test::torus(),
                                                nurbs_test::cone(),     wavyField(),          bentSheet(),
                                                rationalWavyField(),    nurbs_test::surfaceCatalogue()[0]};
  std::mt19937 random(135u);
  for (const SurfaceFixture& f : fixtures) {
    const nuCompactSurface s = compactOf(f);
    double lo[4], hi[4];
    s.getBoundingBox(lo, hi);
    std::vector<std::uniform_real_distribution<double>> coordinate;
    for (int x = 0; x < 3; ++x) {
      const double margin = 0.5 * (hi[x] - lo[x]) + 0.5;
      coordinate.emplace_back(lo[x] - margin, hi[x] + margin);
    }
    for (bool power : {false, true}) {
      nuCompactSurfacePointProjector projector(s);
      projector.doNUProjection(power);
      for (int k = 0; k < 12; ++k) {
        const Point P(coordinate[0](random), coordinate[1](random), coordinate[2](random));
        double u = 0, v = 0;
        SCOPED_TRACE(f.name + (power ? " power start" : " grid start") + " point " + std::to_string(P.x) + ", " +
                     std::to_string(P.y) + ", " + std::to_string(P.z));
        ASSERT_TRUE(projector.project(P, u, v));
        const double dense = denseDistance(s, P);
        const double found = zeLinear::distance(pointAt(s, u, v), P);
        EXPECT_LE(found, dense + 1e-6);
        double u0, u1, v0, v1;
        s.getUDomain(u0, u1);
        s.getVDomain(v0, v1);
        EXPECT_TRUE(u >= u0 && u <= u1 && v >= v0 && v <= v1);
      }
    }
  }
}

// A point beyond an edge or a corner lands exactly on it.
TEST_F(SurfacePointProjectorTest, PointsBeyondAnEdgeClampToIt)
{
  struct Case {
    SurfaceFixture fixture;
    Point P;
    double u, v;  // expected; -1 where any value will do
  };
  const std::vector<Case> cases = {
      {square(), {1.7, 0.3, 0.2}, 1.0, 0.3},
      {square(), {-0.4, 0.6, -0.1}, 0.0, 0.6},
      {square(), {0.25, 1.5, 0.0}, 0.25, 1.0},
      {square(), {-2.0, -3.0, 1.0}, 0.0, 0.0},
      {wavyField(), {10.0, 1.8, 0.0}, 3.0, -1},
      {nurbs_test::cylinder(), {1.0, 0.0, 3.0}, -1, 2.0},
      {nurbs_test::cylinder(), {0.0, 1.0, -0.5}, 1.0, 0.0},
      // Beyond the rim: Newton leaves the span in v before it settles in u.
      {nurbs_test::cylinder(), {0.5, 1.5, 2.4}, -1, 2.0},
      {nurbs_test::torus(), {0.0, 0.0, 3.0}, -1, -1},
  };
  for (const Case& c : cases) {
    const nuCompactSurface s = compactOf(c.fixture);
    nuCompactSurfacePointProjector projector(s);
    double u = 0.5, v = 0.5;
    SCOPED_TRACE(c.fixture.name + " " + std::to_string(c.P.x) + ", " + std::to_string(c.P.y) + ", " +
                 std::to_string(c.P.z));
    ASSERT_TRUE(projector.project(c.P, u, v));
    // An end of the domain exactly, any other value to rounding.
    auto expectAt = [](double got, double want, double lo, double hi) {
      if (want == lo || want == hi) {
        EXPECT_EQ(got, want);
      } else if (want >= 0) {
        EXPECT_NEAR(got, want, 1e-9);
      }
    };
    double u0, u1, v0, v1;
    s.getUDomain(u0, u1);
    s.getVDomain(v0, v1);
    expectAt(u, c.u, u0, u1);
    expectAt(v, c.v, v0, v1);
    EXPECT_LE(zeLinear::distance(pointAt(s, u, v), c.P), denseDistance(s, c.P) + 1e-6);
  }
}

// Spans whose boxes lie at or beyond the maximum distance are not looked
// at: with every box that far, nothing is found and (u, v) stay put.
TEST_F(SurfacePointProjectorTest, MaximumDistanceExcludesFarSpans)
{
  const nuCompactSurface flat = compactOf(square());
  const nuCompactSurface wavy = compactOf(wavyField());
  struct Case {
    const nuCompactSurface* s;
    Point P;
    double limit;
    bool found;
  };
  const std::vector<Case> cases = {
      {&flat, {0.5, 0.5, 1.0}, 0.5, false},  {&flat, {0.5, 0.5, 1.0}, 1.0, false},
      {&flat, {0.5, 0.5, 1.0}, 1.001, true}, {&flat, {0.5, 0.5, 1.0}, -1.0, true},
      {&wavy, {1.0, 1.0, 5.0}, 3.0, false},  {&wavy, {1.0, 1.0, 5.0}, 20.0, true},
      {&wavy, {30.0, 1.0, 0.0}, 24.0, false},
  };
  for (const Case& c : cases) {
    nuCompactSurfacePointProjector projector(*c.s);
    projector.setMaxDistance(c.limit);
    double u = -7, v = -8;
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    EXPECT_EQ(projector.project(c.P, u, v), c.found);
    if (!c.found) {
      EXPECT_EQ(u, -7);
      EXPECT_EQ(v, -8);
    }
  }
}

// The span's answer is a point of the span: where Newton gives up beyond
// the span's end, the distance is not that of the span's polynomial
// continued past it.
TEST_F(SurfacePointProjectorTest, SpanResultsLieInTheSpan)
{
  const nuCompactSurface s = compactOf(bentSheet());
  nuCompactSurface scratch;
  zeNU::nuCompactSurfacePointProjectorSpan flat;
  flat.setSpanIndex(0, 0);
  flat.setBox(s);
  ASSERT_TRUE(flat.setBez(s, scratch));
  EXPECT_FALSE(flat.setBez(s, scratch));
  const Point P(3.0, 0.5, 0.0);  // in the flat span's plane, beyond the bend
  double u = -1, v = -1;
  const double d = flat.project(P, false, u, v);
  EXPECT_GE(u, 0.0);
  EXPECT_LE(u, 1.0);
  EXPECT_NEAR(d, zeLinear::distance(pointAt(s, u, v), P), 1e-12);
  EXPECT_NEAR(d, 2.0, 1e-9);
  flat.release();
}

// Spans of zero parameter length (a triple inner knot of a cubic) are
// never set up or projected onto.
TEST_F(SurfacePointProjectorTest, DegenerateSpansAreSkipped)
{
  const nuCompactSurface s = compactOf(nurbs_test::surfaceCatalogue()[1]);
  nuCompactSurface scratch;
  int nulls = 0;
  for (int i = 0; i < s.getUSpans(); ++i) {
    zeNU::nuCompactSurfacePointProjectorSpan span;
    span.setSpanIndex(i, 0);
    span.setBez(s, scratch);
    EXPECT_EQ(span.isNull(), s.knotU(i) == s.knotU(i + 1)) << "u span " << i;
    nulls += span.isNull();
    span.release();
  }
  EXPECT_GT(nulls, 0);
}

// Two projectors on the same surface share the evaluator pool and give
// every evaluator back.
TEST_F(SurfacePointProjectorTest, EvaluatorsGoBackToThePool)
{
  zeNU::releaseEvalCtxPools();
  const nuCompactSurface s = compactOf(wavyField());
  {
    nuCompactSurfacePointProjector a(s), b(s);
    double u, v;
    ASSERT_TRUE(a.project({1, 1, 1}, u, v));
    ASSERT_TRUE(b.project({2, 2, -1}, u, v));
    EXPECT_EQ(zeNU::surfaceEvalPoolSize(), 0);
  }
  EXPECT_GT(zeNU::surfaceEvalPoolSize(), 2);
  zeNU::releaseEvalCtxPools();
}

}  // namespace
