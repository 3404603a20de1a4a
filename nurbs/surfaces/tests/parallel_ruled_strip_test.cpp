#include "nurbs/surfaces/parallel_ruled_strip.h"

#include "nurbs/core/generic.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ParallelRuledStripTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::ReferenceSurface;
using nurbs_test::SplineFixture;

SplineFixture quadratic(std::vector<double> points)
{
  SplineFixture f = nurbs_test::makeFixture("quadratic", 2, 3, 0, nurbs_test::clampedKnots(2, {1.6}, 1.0, 3.0));
  f.points = std::move(points);
  return f;
}

// The strip's near edge is K and its far edge K moved by width·d; returns
// the rulings' far-minus-near vectors at a few places.
std::vector<std::vector<double>> rulings(const nu_surface* S, const SplineFixture& fk)
{
  const nurbs_test::SurfaceFixture net = nurbs_test::readBack(S);
    const ReferenceSurface ref(net);
  const ReferenceSpline k(fk);
  std::vector<std::vector<double>> out;
  double u[2], v[2];
  nu_dom_def_srf(S, u, v);
  EXPECT_DOUBLE_EQ(u[0], 0.0);
  EXPECT_DOUBLE_EQ(u[1], 1.0);
  for (double f : {0.0, 0.25, 0.6, 1.0}) {
    const auto nearEdge = ref.point(f, v[0]), farEdge = ref.point(f, v[1]);
    const auto onK = k.evaluate(k.start() + f * (k.end() - k.start()), 0, false)[0];
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(nearEdge[static_cast<std::size_t>(x)], onK[static_cast<std::size_t>(x)], 1e-9);
    out.push_back({farEdge[0] - nearEdge[0], farEdge[1] - nearEdge[1], farEdge[2] - nearEdge[2]});
  }
  return out;
}

TEST_F(ParallelRuledStripTest, StraightAndPlanarSplinesGiveATranslate)
{
  struct Case {
    std::vector<double> points;
    int towards;
    std::vector<double> point, expected;  // expected unit direction (up to sign when not towards a point)
  };
  const std::vector<Case> cases = {
      // A straight line, unevenly parametrised, towards a point above it.
      {{0, 0, 0, 0.5, 0, 0, 3, 0, 0, 4, 0, 0}, 1, {1, 2, 0}, {0, 1, 0}},
      // A planar arc-like curve in z = 1: the strip stands on its plane.
      {{0, 0, 1, 1, 2, 1, 3, 2, 1, 4, 0, 1}, 0, {}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const SplineFixture fk = quadratic(c.points);
    nu_spline* K = nurbs_test::buildSpline(fk);
    nu_surface* S = nu_srf_parallel_ruled_srf(K, 2.5, c.towards, c.point.empty() ? nullptr : c.point.data());
    ASSERT_NE(S, nullptr);
    // A translate keeps K's control points: no fitted edge.
    EXPECT_EQ(S->nu + S->mu, K->n + K->m);
    for (const auto& r : rulings(S, fk)) {
      const double s = c.towards ? 1.0 : (r[2] * c.expected[2] + r[1] * c.expected[1] < 0 ? -1.0 : 1.0);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(r[static_cast<std::size_t>(x)], s * 2.5 * c.expected[static_cast<std::size_t>(x)], 1e-9);
    }
    nurbs_test::drop(S);
    nurbs_test::drop(K);
  }
}

TEST_F(ParallelRuledStripTest, TwistedSplineGivesAFittedEdgeAtTheWidth)
{
  const SplineFixture fk = quadratic({0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 3});
  nu_spline* K = nurbs_test::buildSpline(fk);
  nu_surface* S = nu_srf_parallel_ruled_srf(K, 0.5, 0, nullptr);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->mu, 3);  // the fitted cubic edge raised the quadratic
  for (const auto& r : rulings(S, fk)) EXPECT_NEAR(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]), 0.5, 5e-3);
  nurbs_test::drop(S);
  nurbs_test::drop(K);
}

TEST_F(ParallelRuledStripTest, BadInputsGiveNoStrip)
{
  nu_spline* flat = nurbs_test::buildSpline(nurbs_test::makeFixture("flat", 2, 2, 0, nurbs_test::clampedKnots(2, {}, 0.0, 1.0)));
  nu_spline* K = nurbs_test::buildSpline(quadratic({0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 3}));
  EXPECT_EQ(nu_srf_parallel_ruled_srf(nullptr, 1.0, 0, nullptr), nullptr);
  EXPECT_EQ(nu_srf_parallel_ruled_srf(flat, 1.0, 0, nullptr), nullptr);
  EXPECT_EQ(nu_srf_parallel_ruled_srf(K, 1.0, 1, nullptr), nullptr);
  nurbs_test::drop(flat);
  nurbs_test::drop(K);
}

}  // namespace
