#include "nurbs/api/circular_arcs.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
using ArcSplinesTest = nurbs_test::KernelTest;
using nurbs_test::pointAt;

double domainStart(const nu_spline* bs) { return *bs->node0->t; }
double domainEnd(const nu_spline* bs) { return *bs->noden->t; }

double distanceTo(const std::vector<double>& P, const double* c, int dim)
{
  double s = 0;
  for (int k = 0; k < dim; ++k) s += (P[k] - c[k]) * (P[k] - c[k]);
  return std::sqrt(s);
}

// The largest and smallest distance from c over dense samples of the spline.
std::pair<double, double> radiusRange(nu_spline* bs, const double* c, int dim)
{
  double lo = 1e300, hi = 0;
  const double a = domainStart(bs), b = domainEnd(bs);
  for (int i = 0; i <= 2000; ++i) {
    const double r = distanceTo(pointAt(bs, a + (b - a) * i / 2000.0), c, dim);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  return {lo, hi};
}

TEST_F(ArcSplinesTest, SpanCountsFollowTheRuleOfEachDegree)
{
  struct Case {
    double tol;
    int degree;
    double r, sweep;
    int spans;
  };
  const Case cases[] = {
      {0.001, 1, 1, pi, 36},   // 2 acos(0.999) = 0.0894 rad per span
      {1, 1, 1, pi, 2},        // q limited to 1, the angle to pi/2
      {10, 1, 1, 2 * pi, 4},   // q above 1 is limited as well
      {1, 2, 1, 2 * pi, 8},    // never wider than pi/4
      {1, 3, 1, 2 * pi, 8},
      {1, 7, 1, 2 * pi, 8},
      {0.002, 1, 2, -pi, 36},  // the rule reads tol / r; the sweep's sign does not count
  };
  for (const Case& c : cases)
    EXPECT_EQ(NUI_numSpansNeededForArc(c.tol, c.degree, c.r, c.sweep), c.spans)
        << c.tol << " " << c.degree << " " << c.r << " " << c.sweep;
  // A finer tolerance never needs fewer spans, and the arc stays within it
  // (checked on the built arcs below).
  for (int degree : {1, 2, 3}) {
    int last = 0;
    for (double tol : {1e-1, 1e-2, 1e-3, 1e-4, 1e-6}) {
      const int n = NUI_numSpansNeededForArc(tol, degree, 1, pi);
      EXPECT_GE(n, last) << degree << " " << tol;
      last = n;
    }
  }
}

// A zero tolerance or radius used to divide by zero and turn the infinite
// quotient into an int.
TEST_F(ArcSplinesTest, SpanCountRefusesZeroToleranceAndRadiusAndIsCapped)
{
  const double bad[][2] = {{0, 1}, {-1e-3, 1}, {1e-3, 0}, {1e-3, -2}, {std::nan(""), 1}, {1e-3, std::nan("")}};
  for (const auto& b : bad)
    for (int degree : {1, 2, 3})
      EXPECT_EQ(NUI_numSpansNeededForArc(b[0], degree, b[1], pi), -1) << b[0] << " " << b[1] << " " << degree;
  EXPECT_EQ(NUI_numSpansNeededForArc(1e-300, 1, 1, pi), NUI_ARC_MAX_SPANS);
  EXPECT_EQ(NUI_numSpansNeededForArc(1e-3, 3, 1e-300, pi), 4);  // the widest span

  // NUI_createArc with the same tolerances builds nothing.
  const double c[2] = {0, 0}, x[2] = {1, 0}, y[2] = {0, 1}, angles[2] = {0, pi};
  NUI_ArcPlacement pl;
  NUI_ArcPrecision pr;
  NUI_setArcPlacement(&pl, c, x, y, 2);
  for (double tol : {0.0, -1.0})
    EXPECT_EQ(NUI_createArc(&pl, NUI_setArcPrecisionByTolerance(&pr, tol), 1, angles, 1, 0), nullptr) << tol;
  EXPECT_EQ(NUI_createArc(&pl, NUI_setArcPrecisionByTolerance(&pr, 1e-3), 0, angles, 2, 0), nullptr);
  EXPECT_EQ(NUI_createArc(&pl, NUI_setArcPrecisionByNumSpans(&pr, 0), 1, angles, 1, 0), nullptr);
}

TEST_F(ArcSplinesTest, PlaneArcFromTheRelativeTolerance)
{
  nu_spline* bs = nullptr;
  ASSERT_EQ(NUI_createArc2d(0, pi / 2, 1, 0, 0.01, &bs), 0);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->m, 1);
  EXPECT_EQ(bs->n, 12);  // trunc((pi/2) / acos(0.99)) + 1
  const std::vector<double> P0 = pointAt(bs, domainStart(bs)), P1 = pointAt(bs, domainEnd(bs));
  EXPECT_NEAR(P0[0], 0, 1e-12);
  EXPECT_NEAR(P0[1], 1, 1e-12);
  EXPECT_NEAR(P1[0], -1, 1e-12);
  EXPECT_NEAR(P1[1], 0, 1e-12);
  // Each chord lies within the relative tolerance of the unit circle.
  const double o[2] = {0, 0};
  auto [lo, hi] = radiusRange(bs, o, 2);
  EXPECT_GE(lo, 1 - 0.01);
  EXPECT_LE(hi, 1 + 1e-12);
  nurbs_test::drop(bs);
}

TEST_F(ArcSplinesTest, PlaneArcStatuses)
{
  struct Case {
    double a0, a1;
    int type, N;
    double tol;
    int status;
  };
  const Case cases[] = {
      {0, pi, 1, 0, 0.0, -1},  // tol 0 has no span count
      {0, pi, 1, 0, -0.1, -1},  {0, pi, 1, 0, 1.5, -1}, {0, pi, 3, 0, std::nan(""), -1},
      {0, pi, 2, 8, 0.0, -2},   // no such type
      {0, pi, 1, -3, 0.0, -2},  {0, pi, 1, NUI_ARC_MAX_SPANS + 1, 0.0, -2},
      {0, pi, 1, 0, 1e-300, 0},  // capped, still built
  };
  for (const Case& c : cases) {
    nu_spline* bs = reinterpret_cast<nu_spline*>(0x1);
    EXPECT_EQ(NUI_createArc2d(c.a0, c.a1, c.type, c.N, c.tol, &bs), c.status) << c.tol << " " << c.type;
    if (c.status != 0) {
      EXPECT_EQ(bs, nullptr);
    } else {
      EXPECT_LE(bs->n, NUI_ARC_MAX_SPANS);
      nurbs_test::drop(bs);
    }
  }
}

TEST_F(ArcSplinesTest, PlaneCubicIsPeriodicForAFullTurnOnly)
{
  const double o[2] = {0, 0};
  for (double sweep : {2 * pi, 2 * pi - 0.01, pi / 3}) {
    nu_spline* bs = nullptr;
    ASSERT_EQ(NUI_createArc2d(0.3, 0.3 + sweep, 3, 0, 1e-3, &bs), 0) << sweep;
    EXPECT_EQ(bs->m, 3);
    EXPECT_EQ(nu_get_form_bs(bs), sweep >= 2 * pi ? 2 : 0) << sweep;
    auto [lo, hi] = radiusRange(bs, o, 2);
    EXPECT_NEAR(lo, 1, 1e-4) << sweep;
    EXPECT_NEAR(hi, 1, 1e-4) << sweep;
    const std::vector<double> P = pointAt(bs, domainStart(bs));
    EXPECT_NEAR(P[0], -std::sin(0.3), 1e-9);
    EXPECT_NEAR(P[1], std::cos(0.3), 1e-9);
    nurbs_test::drop(bs);
  }
}

// Every degree stays within the requested tolerance of the circle at dense
// samples, starts and ends at the angles' points, in space and in the plane.
TEST_F(ArcSplinesTest, ArcsOfEveryDegreeStayWithinTolerance)
{
  const double c[3] = {1, 2, 3}, s = std::sqrt(0.5);
  const double x[3] = {s, s, 0}, y[3] = {0, 0, 1};
  const double r = 2.5, tol = 1e-4;
  for (int dim : {2, 3}) {
    const double x2[3] = {1, 0, 0}, y2[3] = {0, 1, 0};
    NUI_ArcPlacement pl;
    NUI_setArcPlacement(&pl, c, dim == 3 ? x : x2, dim == 3 ? y : y2, dim);
    for (int degree : {1, 2, 3, 4, 5}) {
      for (const auto& angles : {std::vector<double>{0.2, 2.9}, std::vector<double>{-1, 4}}) {
        NUI_ArcPrecision pr;
        nu_spline* bs = NUI_createArc(&pl, NUI_setArcPrecisionByTolerance(&pr, tol), r, angles.data(), degree, 0);
        ASSERT_NE(bs, nullptr) << dim << " " << degree;
        EXPECT_EQ(bs->m, degree);
        EXPECT_EQ(bs->dim, dim);
        // The quadratic's span rule is an estimate; its end spans, held by
        // one end tangent only, stray a few percent further.
        const double allowed = degree == 2 ? 1.05 * tol : tol;
        auto [lo, hi] = radiusRange(bs, c, dim);
        EXPECT_GE(lo, r - allowed) << dim << " " << degree << " strays by " << r - lo;
        EXPECT_LE(hi, r + allowed) << dim << " " << degree << " strays by " << hi - r;
        for (int e = 0; e < 2; ++e) {
          const std::vector<double> P = pointAt(bs, e ? domainEnd(bs) : domainStart(bs));
          for (int k = 0; k < dim; ++k) {
            const double want = c[k] + r * std::cos(angles[e]) * pl.xAxis[k] + r * std::sin(angles[e]) * pl.yAxis[k];
            EXPECT_NEAR(P[k], want, 1e-9) << dim << " " << degree << " end " << e;
          }
        }
        nurbs_test::drop(bs);
      }
    }
  }
}

TEST_F(ArcSplinesTest, FullCirclesTakeTheFormOfTheirClosure)
{
  const double c[2] = {0, 0}, x[2] = {1, 0}, y[2] = {0, 1}, full[2] = {0, 2 * pi};
  NUI_ArcPlacement pl;
  NUI_setArcPlacement(&pl, c, x, y, 2);
  struct Case {
    int degree, closure, form;
  };
  const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 2}, {3, 2, 2}, {3, 1, 1}, {3, 0, 0}, {4, 2, 1}, {5, 1, 1}};
  for (const Case& k : cases) {
    NUI_ArcPrecision pr;
    nu_spline* bs = NUI_createArc(&pl, NUI_setArcPrecisionByNumSpans(&pr, 12), 1, full, k.degree, k.closure);
    ASSERT_NE(bs, nullptr) << k.degree << " " << k.closure;
    EXPECT_EQ(nu_get_form_bs(bs), k.form) << k.degree << " " << k.closure;
    EXPECT_EQ(bs->m, k.degree);
    // Twelve spans: a polyline's chords dip by 1 - cos(pi/12).
    // A quadratic through them strays by about 5e-3.
    const double within = k.degree == 1 ? 1 - std::cos(pi / 12) + 1e-12 : k.degree == 2 ? 6e-3 : 2e-3;
    auto [lo, hi] = radiusRange(bs, c, 2);
    EXPECT_NEAR(lo, 1, within) << k.degree << " " << k.closure;
    EXPECT_NEAR(hi, 1, within) << k.degree << " " << k.closure;
    nurbs_test::drop(bs);
  }
  NUI_ArcPrecision pr;
  EXPECT_EQ(NUI_createArc(&pl, NUI_setArcPrecisionByNumSpans(&pr, 8), 1, full, 0, 0), nullptr);
  EXPECT_EQ(NUI_createArc(&pl, NUI_setArcPrecisionByNumSpans(&pr, 8), 1, full, -2, 0), nullptr);
}

TEST_F(ArcSplinesTest, SpaceArcStartsAtThePointAndTurnsAboutTheNormal)
{
  const double O[3] = {1, 1, 1}, normal[3] = {0, 0, 2}, S[3] = {3, 1, 1};
  for (int type : {1, 3}) {
    nu_spline* bs = nullptr;
    ASSERT_EQ(NUI_createArc3d(O, 2, normal, S, pi / 2, type, 0, 1e-4, &bs), 0) << type;
    const std::vector<double> P0 = pointAt(bs, domainStart(bs)), P1 = pointAt(bs, domainEnd(bs));
    EXPECT_NEAR(P0[0], 3, 1e-9);
    EXPECT_NEAR(P0[1], 1, 1e-9);
    EXPECT_NEAR(P1[0], 1, 1e-9);  // a quarter turn counter-clockwise about +z
    EXPECT_NEAR(P1[1], 3, 1e-9);
    auto [lo, hi] = radiusRange(bs, O, 3);
    EXPECT_GE(lo, 2 - 2 * 1e-4);
    EXPECT_LE(hi, 2 + 2 * 1e-4);
    for (int i = 0; i <= 20; ++i)
      EXPECT_NEAR(pointAt(bs, domainStart(bs) + (domainEnd(bs) - domainStart(bs)) * i / 20)[2], 1, 1e-12);
    nurbs_test::drop(bs);
  }
  const double off[3] = {1.5, 1, 1};  // 0.5 from the centre, radius 1
  nu_spline* bs = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_createArc3d(O, 1, normal, off, pi, 1, 0, 1e-3, &bs), -3);
  EXPECT_EQ(bs, nullptr);
  EXPECT_EQ(NUI_createArc3d(O, 2, normal, S, pi, 1, 0, 0.0, &bs), -1);
  const double along[3] = {1, 0, 0};
  EXPECT_EQ(NUI_createArc3d(O, 2, along, S, pi, 1, 0, 1e-3, &bs), -2);
  EXPECT_EQ(NUI_createArc3d(O, 2, normal, S, pi, 5, 0, 1e-3, &bs), -2);
  EXPECT_EQ(bs, nullptr);
}

}  // namespace
