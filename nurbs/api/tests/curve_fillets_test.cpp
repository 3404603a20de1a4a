#include "nurbs/api/curve_fillets.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/lines.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/shape_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;
using CurveFilletsTest = nurbs_test::KernelTest;
using nurbs_test::pointAt;

double t0Of(const nu_spline* bs) { return *bs->node0->t; }
double t1Of(const nu_spline* bs) { return *bs->noden->t; }
void drop(nu_spline*& bs)
{
  nu_ob* ob = O(bs);
  nu_delete(&ob);
  bs = as<nu_spline>(ob);
}

void expectAt(nu_spline* bs, double t, double x, double y, double tol = 1e-9)
{
  const std::vector<double> P = pointAt(bs, t);
  EXPECT_NEAR(P[0], x, tol) << "at " << t;
  EXPECT_NEAR(P[1], y, tol) << "at " << t;
}

// The unit tangent direction at t.
std::vector<double> directionAt(nu_spline* bs, double t)
{
  double P[4] = {}, D[4] = {};
  nu_eval1_1(t, O(bs), P, D);
  const double l = std::hypot(D[0], D[1], D[2]);
  return {D[0] / l, D[1] / l, D[2] / l};
}

// Two lines meeting at a right angle at the origin: A along +x ending
// there, B along +y starting there, both on [0, 3].
struct Corner {
  nu_spline* A = nurbs_test::segment(-3, 0, 0, 0, 0, 3);
  nu_spline* B = nurbs_test::segment(0, 0, 0, 3, 0, 3);
  ~Corner()
  {
    drop(A);
    drop(B);
  }
};

const double up[3] = {0, 0, 1};

TEST_F(CurveFilletsTest, RightAngleCornerGivesAQuarterCircle)
{
  Corner c;
  double tA = 1.5, tB = 1.5, rA = 1, rB = 1;
  nu_spline* f = nullptr;
  ASSERT_EQ(NUI_createCircularCurveFillet(c.A, c.B, &tA, &tB, &rA, &rB, up, 1, &f), 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m, 3);
  EXPECT_NEAR(t0Of(f), 0, 1e-12);
  EXPECT_NEAR(t1Of(f), pi / 2, 1e-9);
  EXPECT_NEAR(tA, 2, 1e-6);
  EXPECT_NEAR(tB, 1, 1e-6);
  EXPECT_LT(rA, 0);  // the signs that turn both offsets toward the other line
  EXPECT_LT(rB, 0);
  expectAt(f, t0Of(f), -1, 0, 1e-6);
  expectAt(f, t1Of(f), 0, 1, 1e-6);
  for (int i = 0; i <= 100; ++i) {
    const std::vector<double> P = pointAt(f, t1Of(f) * i / 100);
    EXPECT_NEAR(std::hypot(P[0] + 1, P[1] - 1), 1, 1e-6) << i;
  }
  // Tangent to both lines at its ends.
  EXPECT_NEAR(directionAt(f, t0Of(f))[0], 1, 1e-6);
  EXPECT_NEAR(directionAt(f, t1Of(f))[1], 1, 1e-6);

  // Each line trimmed back to the fillet keeps the part the fillet continues.
  nu_spline* trimmed = nullptr;
  ASSERT_EQ(NUI_trimCurveToFillet(c.A, f, tA, &trimmed), 0);
  expectAt(trimmed, t0Of(trimmed), -3, 0, 1e-6);
  expectAt(trimmed, t1Of(trimmed), -1, 0, 1e-6);
  drop(trimmed);
  ASSERT_EQ(NUI_trimCurveToFillet(c.B, f, tB, &trimmed), 0);
  expectAt(trimmed, t0Of(trimmed), 0, 1, 1e-6);
  expectAt(trimmed, t1Of(trimmed), 0, 3, 1e-6);
  drop(trimmed);
  trimmed = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_trimCurveToFillet(c.A, f, 0.5, &trimmed), -3);
  EXPECT_EQ(trimmed, nullptr);
  EXPECT_EQ(NUI_trimCurveToFillet(nullptr, f, 0.5, &trimmed), -2);
  EXPECT_EQ(NUI_trimCurveToFillet(c.A, f, 0.5, nullptr), -1);
  drop(f);
}

TEST_F(CurveFilletsTest, OffsetsMeetAtTheCentre)
{
  Corner c;
  double tA = 0.5, tB = 2.5, rA = 1, rB = 1, X[2] = {0, 0};
  ASSERT_EQ(NUI_isectSplineOffsets(&rA, c.A, &tA, &rB, c.B, &tB, up, X, 1), 0);
  EXPECT_NEAR(X[0], -1, 1e-6);
  EXPECT_NEAR(X[1], 1, 1e-6);
  EXPECT_NEAR(tA, 2, 1e-6);
  EXPECT_NEAR(tB, 1, 1e-6);
  // Without choosing, the signs are the caller's: negative radii put both
  // offsets on the inner side.
  tA = 1.5, tB = 1.5, rA = -2, rB = -2;
  ASSERT_EQ(NUI_isectSplineOffsets(&rA, c.A, &tA, &rB, c.B, &tB, up, X, 0), 0);
  EXPECT_NEAR(X[0], -2, 1e-6);
  EXPECT_NEAR(X[1], 2, 1e-6);
  EXPECT_EQ(rA, -2);
}

// Radii too large for the segments: the offsets cannot meet, the radius is
// estimated from the two points and tangents and the fillet built with it.
TEST_F(CurveFilletsTest, RadiusTooLargeIsEstimated)
{
  Corner c;
  double tA = 1.5, tB = 1.5, rA = 10, rB = 10;
  nu_spline* f = nullptr;
  ASSERT_EQ(NUI_createCircularCurveFillet(c.A, c.B, &tA, &tB, &rA, &rB, up, 1, &f), 1);
  EXPECT_NEAR(std::fabs(rA), 1.5, 1e-9);
  EXPECT_NEAR(std::fabs(rB), 1.5, 1e-9);
  expectAt(f, t0Of(f), -1.5, 0, 1e-6);
  expectAt(f, t1Of(f), 0, 1.5, 1e-6);
  drop(f);
  f = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_createCircularCurveFillet(c.A, nullptr, &tA, &tB, &rA, &rB, up, 1, &f), -1);
  EXPECT_EQ(f, nullptr);
}

TEST_F(CurveFilletsTest, FreeformFilletsJoinTangentially)
{
  Corner c;
  for (unsigned type : {0u, 1u, 2u, 3u}) {
    nu_spline* f = nullptr;
    ASSERT_EQ(NUI_createFreeformCurveFillet(c.A, c.B, 1.5, 1.5, 0.5, 0, type, &f), 0) << type;
    expectAt(f, t0Of(f), -1.5, 0);
    expectAt(f, t1Of(f), 0, 1.5);
    const std::vector<double> s = directionAt(f, t0Of(f)), e = directionAt(f, t1Of(f));
    const double sign = type == 3 ? -1 : 1;  // type 3 turns both tangents round
    EXPECT_NEAR(s[0], sign, 1e-9) << type;
    EXPECT_NEAR(e[1], sign, 1e-9) << type;
    drop(f);
  }
  // Shape 1 puts the inner points of the five-point fillet on the corner,
  // shape 0 on the curve points.
  for (double shape : {0.0, 1.0}) {
    nu_spline* f = nullptr;
    ASSERT_EQ(NUI_createFreeformCurveFillet(c.A, c.B, 1.5, 1.5, shape, 0, 0, &f), 0);
    ASSERT_EQ(f->n + f->m, 5);
    nu_cnode* k = f->node0->next;
    const double E[2] = {k->Pw[0], k->Pw[1]}, G[2] = {k->next->next->Pw[0], k->next->next->Pw[1]};
    EXPECT_NEAR(E[0], shape ? 0 : -1.5, 1e-12);
    EXPECT_NEAR(E[1], 0, 1e-12);
    EXPECT_NEAR(G[0], 0, 1e-12);
    EXPECT_NEAR(G[1], shape ? 0 : 1.5, 1e-12);
    drop(f);
  }
  nu_spline* f = reinterpret_cast<nu_spline*>(0x1);
  EXPECT_EQ(NUI_createFreeformCurveFillet(c.A, c.B, 1.5, 1.5, 0.5, 0, 6, &f), -3);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(NUI_createFreeformCurveFillet(c.A, nullptr, 1.5, 1.5, 0.5, 0, 0, &f), -2);
  EXPECT_EQ(NUI_createFreeformCurveFillet(c.A, c.B, 1.5, 1.5, 0.5, 0, 0, nullptr), -1);
  EXPECT_EQ(NUI_createNuFreeformCurveFillet(c.A, c.B, 3, 0, 1, 2, &f), -3);  // both at the corner
  EXPECT_EQ(f, nullptr);
}

TEST_F(CurveFilletsTest, FilletPlaneOfTwoLinesAtAHeight)
{
  const double a0[3] = {0, 0, 5}, a1[3] = {2, 1, 5}, b0[3] = {3, 0, 5}, b1[3] = {4, 3, 5};
  nu_spline* A = nu_bs_line_t2pt(0, 1, a0, a1, 3);
  nu_spline* B = nu_bs_line_t2pt(0, 1, b0, b1, 3);
  double n[3] = {0, 0, 0};
  ASSERT_EQ(NUI_findFilletPlane(A, B, n), 0);
  EXPECT_NEAR(std::fabs(n[2]), 1, 1e-12);
  EXPECT_EQ(NUI_findFilletPlane(A, nullptr, n), 1);
  EXPECT_EQ(NUI_findFilletPlane(A, A, n), 1);  // one line spans no plane
  drop(A);
  drop(B);
}

}  // namespace
