#include "nurbs/wrappers/surface_projection_iterations.h"

#include "nurbs/wrappers/spline_projection_roots.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "nurbs/tests/projection_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using ProjectionIterationsTest = nurbs_test::KernelTest;
using zeLinear::Point;
using zeNU::nuCompactSurface;
using namespace projection_test;

// Newton's codes: converged, left the widened domain on its third step out
// (not before: one step out followed by convergence still converges),
// stalled at an edge, failed on a surface without a normal.
TEST_F(ProjectionIterationsTest, NewtonIterationCodes)
{
  const nuCompactSurface flat = compactOf(square());
  const nuCompactSurface parabolic = compactOf(parabolicSquare());
  const nuCompactSurface collapsed = compactOf(
      grid("point", 1, 1, {0, 1}, {0, 1}, [](int, int) { return std::array<double, 3>{1, 2, 3}; }));
  struct Case {
    std::string name;
    const nuCompactSurface* s;
    Point P;
    double u, v;  // start
    int code;
  };
  const std::vector<Case> cases = {
      {"on the plane", &flat, {0.25, 0.75, 0.0}, 0.5, 0.5, 0},
      {"above the plane", &flat, {0.25, 0.75, 3.0}, 0.9, 0.1, 0},
      {"started far outside", &flat, {0.25, 0.75, 0.0}, 50.0, -40.0, 0},
      {"far beyond the edge", &flat, {5.0, 0.5, 0.0}, 0.5, 0.5, 2},
      {"far beyond, started far outside", &flat, {5.0, 0.5, 0.0}, 60.0, 0.5, 2},
      {"one overshoot, then home", &parabolic, {0.81, 0.5, 0.0}, 0.01, 0.5, 0},
      {"just beyond the edge", &flat, {1.05, 0.5, 0.0}, 0.5, 0.5, 3},
      {"no normal anywhere", &collapsed, {0.0, 0.0, 0.0}, 0.5, 0.5, 1},
  };
  for (const Case& c : cases) {
    for (bool pooled : {false, true}) {
      zeNU::nuCompactSurfaceEval* e = pooled ? zeNU::getSurfaceEvalCtx(c.s) : nullptr;
      double u = c.u, v = c.v;
      SCOPED_TRACE(c.name);
      EXPECT_EQ(zeNU::newtonIterationSrfProjection(*c.s, e, c.P, u, v), c.code);
      if (c.code == 0) {
        EXPECT_NEAR(zeLinear::distance(pointAt(*c.s, u, v), c.P), denseDistance(*c.s, c.P), 1e-7);
      }
      zeNU::returnSurfaceEvalCtx(e);
    }
  }
}

}  // namespace

namespace {

// The simplex search walks downhill to the foot of a point above a plane
// and stays in the domain when the foot lies beyond it; the combined
// iteration keeps the nearer of its two answers.
TEST_F(ProjectionIterationsTest, SimplexAndCombinedIterationsFindTheFoot)
{
  const nuCompactSurface flat = compactOf(square());
  const nuCompactSurface cylinder = compactOf(nurbs_test::cylinder());
  struct Case {
    std::string name;
    const nuCompactSurface* s;
    Point P;
    double u, v;            // start
    double footU, footV;    // expected
    double simplexTolerance;
  };
  const std::vector<Case> cases = {
      {"above the plane", &flat, {0.3, 0.6, 2.0}, 0.5, 0.5, 0.3, 0.6, 1e-3},
      {"start at the far corner", &flat, {0.3, 0.6, 2.0}, 0.98, 0.99, 0.3, 0.6, 1e-3},
      {"foot beyond the edge", &flat, {1.4, 0.6, 0.5}, 0.5, 0.5, 1.0, 0.6, 1e-3},
      {"cylinder side", &cylinder, {1.5, 0.0, 1.0}, 0.4, 0.7, 0.0, 1.0, 1e-2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double u = c.u, v = c.v;
    zeNU::simplexIterationSrfProjection(*c.s, nullptr, c.P, u, v, 80);
    // Compared as points: the two ends of a seam are one foot.
    EXPECT_LT(zeLinear::distance(pointAt(*c.s, u, v), pointAt(*c.s, c.footU, c.footV)), c.simplexTolerance);
    u = c.u, v = c.v;
    testing::internal::CaptureStdout();
    const int code = zeNU::srfProjectionIteration(*c.s, nullptr, c.P, u, v);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(code, 2);
    EXPECT_TRUE(printed.empty() || printed.rfind("  Newton improved the iteration: ", 0) == 0) << printed;
    EXPECT_LE(zeLinear::distance(pointAt(*c.s, u, v), c.P), denseDistance(*c.s, c.P) + 1e-6) << printed;
  }
}

struct Function : zeNU::nuCompactSplineProjectEvaluator {
  explicit Function(std::function<double(double)> f) : f(std::move(f)) {}
  double evaluate(double t) const override { return f(t); }
  std::function<double(double)> f;
};

// Brent's method finds roots to the tolerance asked, rejects an interval
// without a sign change, and the widening finds a bracket or gives up.
TEST_F(ProjectionIterationsTest, RootsAndBrackets)
{
  struct Case {
    std::string name;
    std::function<double(double)> f;
    double a, b;
    int bracketStatus;  // of the widening from [a, b]
    double root;        // NaN: none
  };
  const double none = std::nan("");
  const std::vector<Case> cases = {
      {"cosine", [](double t) { return std::cos(t); }, 0.0, 3.0, 0, M_PI / 2},
      {"cubic", [](double t) { return t * t * t - 2.0; }, 0.0, 2.0, 0, std::cbrt(2.0)},
      {"flat near the root", [](double t) { return std::pow(t - 0.3, 5); }, 0.0, 1.0, 0, 0.3},
      {"root far to the right", [](double t) { return t - 10.0; }, 0.0, 1.0, 0, 10.0},
      {"root far to the left", [](double t) { return std::atan(t + 40.0); }, 0.0, 1.0, 0, -40.0},
      {"no root", [](double t) { return t * t + 1.0; }, -1.0, 2.0, 1, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Function f(c.f);
    double a = c.a, b = c.b;
    int status = -1;
    zeNU::evalSplineProjectionDomain(f, a, b, status);
    EXPECT_EQ(status, c.bracketStatus);
    if (std::isnan(c.root)) {
      zeNU::evalSplineProjectionBrents(f, a, b, 1e-10, status);
      EXPECT_EQ(status, 1);
      continue;
    }
    EXPECT_LE(f.evaluate(a) * f.evaluate(b), 0.0);
    const double root = zeNU::evalSplineProjectionBrents(f, a, b, 1e-10, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(root, c.root, c.name == "flat near the root" ? 1e-2 : 1e-9);
  }
}

}  // namespace
