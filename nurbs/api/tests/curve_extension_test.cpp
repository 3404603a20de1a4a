#include "nurbs/api/curve_extension.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
using CurveExtensionTest = nurbs_test::HighLevelTest;
using nurbs_test::pointAt;

double t0Of(const nu_spline* bs) { return *bs->node0->t; }
double t1Of(const nu_spline* bs) { return *bs->noden->t; }

double lengthOf(nu_spline* bs)
{
  double s = 0;
  std::vector<double> prev = pointAt(bs, t0Of(bs));
  for (int i = 1; i <= 4000; ++i) {
    std::vector<double> P = pointAt(bs, t0Of(bs) + (t1Of(bs) - t0Of(bs)) * i / 4000.0);
    double d = 0;
    for (int k = 0; k < bs->dim; ++k) d += (P[k] - prev[k]) * (P[k] - prev[k]);
    s += std::sqrt(d);
    prev = P;
  }
  return s;
}

void expectAt(nu_spline* bs, double t, double x, double y, double tol = 1e-9)
{
  const std::vector<double> P = pointAt(bs, t);
  EXPECT_NEAR(P[0], x, tol) << "at " << t;
  EXPECT_NEAR(P[1], y, tol) << "at " << t;
}

void drop(nu_spline*& bs)
{
  nu_ob* ob = O(bs);
  nu_delete(&ob);
  bs = as<nu_spline>(ob);
}

TEST_F(CurveExtensionTest, LineToAPointBeyondItsEnd)
{
  for (int keep : {1, 0}) {
    nu_spline* line = nurbs_test::segment(0, 0, 1, 0, 0, 1);
    const double Q[3] = {2, 0, 0};
    nu_spline* out = nullptr;
    ASSERT_EQ(NUI_extendCurveToPoint(line, Q, 0, keep, &out), 0) << keep;
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(lengthOf(out), keep ? 2.0 : 1.0, 1e-9) << keep;
    expectAt(out, t1Of(out), 2, 0);
    expectAt(out, t0Of(out), keep ? 0 : 1, 0);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(pointAt(out, t0Of(out) + (t1Of(out) - t0Of(out)) * i / 10)[1], 0, 1e-12);
    expectAt(line, 1, 1, 0);  // the input is unchanged
    drop(out);
    drop(line);
  }
  // Before the start, and the end already at the point.
  nu_spline* line = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  const double behind[3] = {-0.5, 0, 0}, atEnd[3] = {1, 0, 0};
  nu_spline* out = reinterpret_cast<nu_spline*>(0x1);
  ASSERT_EQ(NUI_extendCurveToPoint(line, behind, 1, 0, &out), 0);
  expectAt(out, t0Of(out), -0.5, 0);
  expectAt(out, t1Of(out), 0, 0);
  drop(out);
  out = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_extendCurveToPoint(line, atEnd, 0, 1, &out), -3);
  EXPECT_EQ(out, nullptr);
  drop(line);
}

// A quarter turn of the circle continued at its end is the next quarter of
// the same circle on [t1, t1 + pi/2]; a full turn is refused.
TEST_F(CurveExtensionTest, CircularPieceContinuesTheOsculatingCircle)
{
  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  const double t1 = t1Of(circle), t0 = t0Of(circle);
  nu_spline* piece = nullptr;
  ASSERT_EQ(NUI_extendCurveCircular(circle, pi / 2, 0, &piece), 0);
  EXPECT_NEAR(t0Of(piece), t1, 1e-12);
  EXPECT_NEAR(t1Of(piece), t1 + pi / 2, 1e-12);
  expectAt(piece, t1Of(piece), 0, 1);
  for (int i = 0; i <= 50; ++i) {
    const std::vector<double> P = pointAt(piece, t1 + pi / 2 * i / 50);
    EXPECT_NEAR(std::hypot(P[0], P[1]), 1, 1e-9);
    EXPECT_GE(P[0], -1e-12);
    EXPECT_GE(P[1], -1e-12);
  }
  EXPECT_NEAR(lengthOf(piece), pi / 2, 1e-6);
  drop(piece);

  ASSERT_EQ(NUI_extendCurveCircular(circle, pi / 2, 1, &piece), 0);
  EXPECT_NEAR(t0Of(piece), t0 - pi / 2, 1e-12);
  expectAt(piece, t0Of(piece), 0, -1);
  expectAt(piece, t1Of(piece), 1, 0);
  drop(piece);

  struct Case {
    double L;
    int side, status;
  };
  for (const Case& c : {Case{2 * pi, 0, -8}, Case{2 * pi, 1, -6}, Case{7, 0, -8}}) {
    piece = reinterpret_cast<nu_spline*>(0x1);
    EXPECT_EQ(NUI_extendCurveCircular(circle, c.L, c.side, &piece), c.status) << c.L << " " << c.side;
    EXPECT_EQ(piece, nullptr);
  }
  drop(circle);
}

TEST_F(CurveExtensionTest, CircularPieceOfAStraightLineIsTheLinearPiece)
{
  nu_spline* line = nurbs_test::segment(1, 1, 3, 2, 0, 5);
  for (int side : {0, 1}) {
    nu_spline *arc = nullptr, *straight = nullptr;
    ASSERT_EQ(NUI_extendCurveCircular(line, 2, side, &arc), 0);
    ASSERT_EQ(NUI_extendCurveLinear(line, 2, side, &straight), 0);
    EXPECT_NEAR(t0Of(arc), t0Of(straight), 1e-12);
    EXPECT_NEAR(t1Of(arc), t1Of(straight), 1e-12);
    EXPECT_LT(nurbs_test::deviation(arc, straight, t0Of(arc), t1Of(arc)), 1e-12);
    EXPECT_NEAR(lengthOf(straight), 2, 1e-12);
    const double s = std::sqrt(5.0);
    if (side) expectAt(straight, t0Of(straight), 1 - 4 / s, 1 - 2 / s);
    else expectAt(straight, t1Of(straight), 3 + 4 / s, 2 + 2 / s);
    drop(arc);
    drop(straight);
  }
  drop(line);
}

TEST_F(CurveExtensionTest, ByDistanceStatusesAndJoin)
{
  nu_spline* circle = nurbs_test::buildSpline(nurbs_test::rationalCircle());
  nu_spline* periodic = nurbs_test::periodicCubic();
  nu_spline* line = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  struct Case {
    nu_spline* bs;
    int kind;
    double L;
    int join, status;
  };
  const Case cases[] = {
      {line, 0, 1e-12, 0, -1}, {line, 0, -1, 0, -1}, {periodic, 0, 1, 0, -2},
      {line, 3, 1, 0, -3},     {line, -1, 1, 1, -3}, {circle, 1, 2 * pi, 0, -3},
  };
  for (const Case& c : cases) {
    nu_spline* out = reinterpret_cast<nu_spline*>(0x1);
    EXPECT_EQ(NUI_extendCurveByDistance(c.bs, c.kind, c.L, 0, c.join, &out), c.status) << c.kind << " " << c.L;
    EXPECT_EQ(out, nullptr);
  }
  for (int kind : {0, 1, 2}) {
    for (int side : {0, 1}) {
      nu_spline* out = nullptr;
      ASSERT_EQ(NUI_extendCurveByDistance(line, kind, 0.5, side, 1, &out), 0) << kind << " " << side;
      EXPECT_NEAR(lengthOf(out), 1.5, 1e-6) << kind << " " << side;
      expectAt(out, side ? t1Of(out) : t0Of(out), side ? 1 : 0, 0);
      expectAt(out, side ? t0Of(out) : t1Of(out), side ? -0.5 : 1.5, 0, 1e-6);
      drop(out);
    }
  }
  drop(line);
  drop(periodic);
  drop(circle);
}

// The extrapolating piece is handed back whatever the result check would
// say of it, and the caller's check setting is the same afterwards (it used
// to stay off for the rest of the process).
TEST_F(CurveExtensionTest, ExtrapolationLeavesTheResultCheckAsItWas)
{
  nu_spline* cubic = nurbs_test::clampedSpline(3, {{0, 0}, {1, 1}, {2, 1}, {3, 0}});
  ASSERT_EQ(Nu_get_check_status(), 1);
  for (int side : {0, 1}) {
    nu_spline* piece = nullptr;
    {
      nurbs_test::FailingCheck failing(NU_SPLINE_ID);
      ASSERT_EQ(NUI_extendCurveExtrapolate(O(cubic), 0.5, side, &piece), 0);
    }
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(Nu_get_check_status(), 1);
    // The piece starts where the curve ends and runs on along its tangent.
    const std::vector<double> E = pointAt(cubic, side ? t0Of(cubic) : t1Of(cubic));
    const std::vector<double> P = pointAt(piece, side ? t1Of(piece) : t0Of(piece));
    EXPECT_NEAR(P[0], E[0], 1e-9);
    EXPECT_NEAR(P[1], E[1], 1e-9);
    EXPECT_NEAR(lengthOf(piece), 0.5, 0.05);
    drop(piece);
  }
  const int was = nu__hl_set_check(0);
  nu_spline* piece = nullptr;
  EXPECT_EQ(NUI_extendCurveExtrapolate(O(cubic), 0.5, 0, &piece), 0);
  EXPECT_EQ(Nu_get_check_status(), 0);
  nu__hl_set_check(was);
  drop(piece);
  piece = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_extendCurveExtrapolate(nullptr, 0.5, 0, &piece), -1);
  EXPECT_EQ(piece, nullptr);
  EXPECT_EQ(Nu_get_check_status(), 1);
  drop(cubic);
}

TEST_F(CurveExtensionTest, ExtendedUpToAnotherLine)
{
  nu_spline* line = nurbs_test::segment(0, 0, 1, 0, 0, 1);
  nu_spline* wall = nurbs_test::segment(3, -1, 3, 1, 0, 1);
  nu_spline* behind = nurbs_test::segment(-2, -1, -2, 1, 0, 1);
  for (int join : {1, 0}) {
    nu_spline* out = nullptr;
    ASSERT_EQ(NUI_extendCurveToObject(line, O(wall), 0, 0, join, nullptr, &out), 0) << join;
    expectAt(out, t1Of(out), 3, 0, 1e-6);
    expectAt(out, t0Of(out), join ? 0 : 1, 0, 1e-6);
    drop(out);
  }
  nu_spline* out = nullptr;
  ASSERT_EQ(NUI_extendCurveToObject(line, O(behind), 0, 1, 1, nullptr, &out), 0);
  expectAt(out, t0Of(out), -2, 0, 1e-6);
  expectAt(out, t1Of(out), 1, 0, 1e-6);
  drop(out);
  // A wall the extension never reaches.
  nu_spline* aside = nurbs_test::segment(3, 1, 3, 2, 0, 1);
  out = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_extendCurveToObject(line, O(aside), 0, 0, 1, nullptr, &out), -4);
  EXPECT_EQ(out, nullptr);
  nu_spline* periodic = nurbs_test::periodicCubic();
  EXPECT_EQ(NUI_extendCurveToObject(periodic, O(wall), 0, 0, 1, nullptr, &out), -1);
  drop(periodic);
  drop(aside);
  drop(behind);
  drop(wall);
  drop(line);
}

// A parameter-space line of a plane stretched along x, extended up to the
// plane's boundary on either side, comes back in parameter space ending on
// the domain's side.
TEST_F(CurveExtensionTest, CurveOnSurfaceReachesTheBoundary)
{
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {2, 0, 0}, {0, 1, 0});
  nu_spline* uv = nurbs_test::segment(0.2, 0.5, 0.6, 0.5, 0, 1);
  for (int side : {0, 1}) {
    nu_spline* out = nullptr;
    ASSERT_EQ(NUI_extendCoSToBoundary(uv, O(plane), 0, side, 1, &out), 0) << side;
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->dim, 2);
    std::vector<double> a = pointAt(out, t0Of(out)), b = pointAt(out, t1Of(out));
    if (a[0] > b[0]) std::swap(a, b);
    EXPECT_NEAR(a[0], side ? 0.0 : 0.2, 1e-4) << side;
    EXPECT_NEAR(b[0], side ? 0.6 : 1.0, 1e-4) << side;
    EXPECT_NEAR(a[1], 0.5, 1e-4);
    EXPECT_NEAR(b[1], 0.5, 1e-4);
    drop(out);
  }
  nu_spline* periodic = nurbs_test::periodicCubic();
  nu_spline* out = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_extendCoSToBoundary(periodic, O(plane), 0, 0, 1, &out), -1);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(NUI_extendCoSToBoundary(uv, nullptr, 0, 0, 1, &out), -2);
  drop(periodic);
  drop(uv);
  nu_ob* ob = O(plane);
  nu_delete(&ob);
}

}  // namespace
