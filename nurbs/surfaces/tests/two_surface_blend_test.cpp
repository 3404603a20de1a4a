/*
 * Exercises nu_srf_blend by blending between pairs of small surfaces and checking the geometry of
 * the result. Each test fills an Inputs with two surfaces, a space curve on each and the matching
 * curve in each surface's parameters, then passes all six to the blend. The result runs in u from
 * surface A at 0 to surface B at the last u knot, and in v along the curves. Inputs frees what it
 * holds on scope exit, while the returned surface is separate and is released by the test itself.
 */
#include "nurbs/surfaces/two_surface_blend.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TwoSurfaceBlendTest = nurbs_test::KernelTest;
using nurbs_test::CtrlPt;
using nurbs_test::Point3;

// A cubic of three spans through the control points a + s (b - a) for
// s = 0, 0.2, .., 1, on [0, 3].
nu_spline* straight(CtrlPt a, CtrlPt b, int dim)
{
  // Six control points minus degree 3 give the three spans. The space curve and the parameter
  // curve must use the same spacing, so that on a flat patch equal t means the same point.
  std::vector<CtrlPt> P;
  for (int i = 0; i <= 5; ++i) {
    const double s = i / 5.0;
    P.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)});
  }
  return nurbs_test::clampedSpline(3, P, dim);
}

// The quarter-weighted rational circle about (cx, cy) at height z.
nu_spline* circle(double cx, double cy, double z, double r, int dim)
{
  const double w = std::sqrt(0.5);
  // Each row is x, y, weight. The corner points keep their full coordinates, such as (1, 1) beside
  // w, and are not multiplied by the weight. The ninth row repeats the first to close the curve.
  const double unit[9][3] = {{1, 0, 1}, {1, 1, w},   {0, 1, 1},  {-1, 1, w}, {-1, 0, 1},
                             {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  std::vector<double> P;
  for (const auto& p : unit) {
    P.push_back(cx + r * p[0]);
    P.push_back(cy + r * p[1]);
    if (dim == 3) P.push_back(z);
    P.push_back(p[2]);
  }
  // Ten knots for nine points of degree 2: the end knots appear twice, not three times. The 7
  // passed below is points minus degree and counts the zero-length intervals between double knots.
  const double K[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  return nu_bs_data(dim, 0, 2, 7, 0, 1, P.data(), K);
}

// The closed square polygon about (cx, cy): a corner at its start.
nu_spline* square(double cx, double cy, double z, double r, int dim)
{
  // The curve leaves (1, -1) in +y but returns to it in +x, so it closes in position and not in
  // tangent.
  const double unit[5][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  std::vector<double> P;
  for (const auto& p : unit) {
    P.push_back(cx + r * p[0]);
    P.push_back(cy + r * p[1]);
    if (dim == 3) P.push_back(z);
  }
  const double K[] = {0, 1, 2, 3, 4};
  return nu_bs_data(dim, 0, 1, 4, 0, 0, P.data(), K);
}

// Owns the six blend arguments, so a failed ASSERT that returns early still releases them.
struct Inputs {
  nu_surface* A = nullptr;
  nu_surface* B = nullptr;
  nu_spline *cA = nullptr, *cB = nullptr, *pA = nullptr, *pB = nullptr;
  ~Inputs()
  {
    nurbs_test::drop(A);
    nurbs_test::drop(B);
    for (nu_spline** s : {&cA, &cB, &pA, &pB}) nu_db_bs(s);
  }
};

// Evaluates the point and the first partials, and copies out the u partial only when the caller
// passes Su.
Point3 at(nu_surface* s, double u, double v, Point3* Su = nullptr)
{
  double P[4], U[4], V[4];
  nu_eval2_1(u, v, O(s), P, U, V);
  if (Su) *Su = {U[0], U[1], U[2]};
  return {P[0], P[1], P[2]};
}

double dot3(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST_F(TwoSurfaceBlendTest, CoplanarPlanesAlongParallelLinesGiveAPlanarBlendWithStraightCrossSections)
{
  Inputs in;
  in.A = nurbs_test::buildSurface(nurbs_test::flatGrid("A", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  in.B = nurbs_test::buildSurface(nurbs_test::flatGrid("B", 1, 1, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  // A covers x from 0 to 1 and B from 2 to 3, so the curves face each other across a gap of width
  // 1. That gap is the u range expected below.
  in.cA = straight({1, 0}, {1, 1}, 3);
  in.cB = straight({2, 0}, {2, 1}, 3);
  in.pA = straight({1, 0}, {1, 1}, 2);
  in.pB = straight({0, 0}, {0, 1}, 2);
  nu_surface* S = nu_srf_blend(in.A, in.B, in.cA, in.cB, in.pA, in.pB);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->mu, 3);
  EXPECT_EQ(S->nu, 2);
  EXPECT_EQ(S->mv, 3);
  EXPECT_EQ(S->nv, 3);
  EXPECT_EQ(S->formv, 0);
  EXPECT_DOUBLE_EQ(*S->node0->u, 0.0);
  EXPECT_NEAR(*S->noden->u, 1.0, 1e-9);  // the mean chord across
  EXPECT_LT(nurbs_test::worstOnGrid(S, 20, [](const Point3& P, double, double) { return P[2]; }), 1e-12);
  // Every u iso-curve is straight.
  const double d = *S->noden->u;
  // Both ends plus one value inside each of the three spans.
  for (double v : {0.0, 0.4, 1.3, 2.2, 3.0}) {
    const Point3 P0 = at(S, 0, v), P1 = at(S, d, v);
    for (double f : {0.2, 0.5, 0.9}) {
      const Point3 X = at(S, f * d, v);
      const Point3 a = nurbs_test::minus3(X, P0), b = nurbs_test::minus3(P1, P0);
      // The cross product vanishes exactly when X lies on the line through P0 and P1. As the chord
      // has length 1, its norm is the distance from that line.
      const Point3 c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      EXPECT_LT(nurbs_test::norm3(c), 1e-9) << v << " " << f;
    }
  }
  nu_db_srf(&S);
}

// The inputs have inner control points at 0.2 and 0.7 of the way, so a blend that merely copied
// them would fail: a column running from y = 0 to 1 must have 1/3 and 2/3.
TEST_F(TwoSurfaceBlendTest, OneSpanGivesColumnsOnTheThirdsOfTheirChords)
{
  Inputs in;
  in.A = nurbs_test::buildSurface(nurbs_test::flatGrid("A", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  in.B = nurbs_test::buildSurface(nurbs_test::flatGrid("B", 1, 1, {2, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  in.cA = nurbs_test::clampedSpline(3, {{1, 0, 0}, {1, 0.2, 0}, {1, 0.7, 0}, {1, 1, 0}}, 3);
  in.cB = nurbs_test::clampedSpline(3, {{2, 0, 1}, {2, 0.2, 1}, {2, 0.7, 1}, {2, 1, 1}}, 3);
  in.pA = nurbs_test::clampedSpline(3, {{1, 0.1}, {1, 0.3}, {1, 0.5}, {1, 0.9}});
  in.pB = nurbs_test::clampedSpline(3, {{0, 0}, {0, 0.2}, {0, 0.7}, {0, 1}});
  nu_surface* S = nu_srf_blend(in.A, in.B, in.cA, in.cB, in.pA, in.pB);
  ASSERT_NE(S, nullptr);
  // The walk below takes the third vnext as the end of a column, which fits one cubic span only.
  ASSERT_EQ(S->nv, 1);
  nu_snode* col = S->node0;
  for (int i = 0; i < 5; ++i, col = col->unext) {
    const double* P0 = col->Pw;
    const double* P3 = col->vnext->vnext->vnext->Pw;
    const double* inner[2] = {col->vnext->Pw, col->vnext->vnext->Pw};
    for (int k = 0; k < 2; ++k)
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(inner[k][x], P0[x] + (k + 1) * (P3[x] - P0[x]) / 3, 1e-12) << i << k << x;
  }
  nu_db_srf(&S);
}

TEST_F(TwoSurfaceBlendTest, CrossSectionsLeaveACurvedSurfaceInItsTangentPlane)
{
  Inputs in;
  in.A = nurbs_test::buildSurface(
      nurbs_test::makeSurface("curved", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1)));
  // B stands upright (normal -x) above and beyond A's u-max edge.
  in.B = nurbs_test::buildSurface(nurbs_test::flatGrid("B", 1, 1, {4.5, -1, 3}, {0, 0, 1}, {0, 6, 0}));
  in.cA = straight({3, 0, 0}, {3, 3, 0}, 3);
  in.cB = straight({4.5, 0, 3}, {4.5, 3, 3}, 3);
  in.pA = straight({1, 0.05}, {1, 0.95}, 2);
  in.pB = straight({0, 0.2}, {0, 0.8}, 2);
  nu_surface* S = nu_srf_blend(in.A, in.B, in.cA, in.cB, in.pA, in.pB);
  ASSERT_NE(S, nullptr);
  const double d = *S->noden->u;
  // These are the knots of the three-span input curves; tangency between them is not asserted.
  for (double t : {0.0, 1.0, 2.0, 3.0}) {
    double uv[4], P[4], N[3];
    // The expected point comes from mapping the parameter curve through A, not from cA.
    nu_eval_bs_0(t, in.pA, uv);
    nu_eval2_0normal(uv[0], uv[1], O(in.A), 1, P, N);
    Point3 Su;
    const Point3 X = at(S, 0, t, &Su);
    EXPECT_LT(nurbs_test::norm3(nurbs_test::minus3(X, {P[0], P[1], P[2]})), 1e-9) << t;
    // The bound scales with the length of Su, and because the comparison is strict a zero tangent
    // fails too.
    EXPECT_LT(std::fabs(dot3(Su, {N[0], N[1], N[2]})), 1e-9 * nurbs_test::norm3(Su)) << t;
    at(S, d, t, &Su);
    EXPECT_LT(std::fabs(Su[0]), 1e-9 * nurbs_test::norm3(Su)) << t;  // in B's plane
  }
  nu_db_srf(&S);
}

TEST_F(TwoSurfaceBlendTest, SmoothlyClosedCurvesGiveAPeriodicBlendAndACornerAnOpenOne)
{
  for (bool smooth : {true, false}) {
    Inputs in;
    in.A = nurbs_test::buildSurface(nurbs_test::flatGrid("A", 1, 1, {-2, -2, 0}, {4, 0, 0}, {0, 4, 0}));
    in.B = nurbs_test::buildSurface(nurbs_test::flatGrid("B", 1, 1, {-2, -2, 1}, {4, 0, 0}, {0, 4, 0}));
    // Both helpers share one signature, so the conditional yields a plain function pointer.
    auto curve = smooth ? circle : square;
    in.cA = curve(0, 0, 0, 1, 3);
    in.cB = curve(0, 0, 1, 1.5, 3);
    // The patches have side 4 and start at -2, so parameter 0.5 maps to 0 and radius 0.25 to 1;
    // for B, 0.375 maps to 1.5.
    in.pA = curve(0.5, 0.5, 0, 0.25, 2);
    in.pB = curve(0.5, 0.5, 0, 0.375, 2);
    nu_surface* S = nu_srf_blend(in.A, in.B, in.cA, in.cB, in.pA, in.pB);
    ASSERT_NE(S, nullptr) << smooth;
    // Both results close in position, as checked below, so formv has to tell a smooth seam from a
    // corner.
    EXPECT_EQ(S->formv, smooth ? 2 : 0) << smooth;
    EXPECT_EQ(S->nv, 4) << smooth;
    const double d = *S->noden->u, v0 = *S->node0->v, v1 = *S->noden->v;
    for (double f : {0.0, 0.3, 1.0}) {
      EXPECT_LT(nurbs_test::norm3(nurbs_test::minus3(at(S, f * d, v0), at(S, f * d, v1))), 1e-9) << smooth << " " << f;
    }
    // The start leaves A's plane tangentially, at every sample.
    for (double t : {0.0, 1.0, 2.0, 3.0}) {
      Point3 Su;
      const Point3 X = at(S, 0, t, &Su);
      EXPECT_NEAR(X[2], 0.0, 1e-12);
      // A lies in z = 0, so a tangent in its plane has no z component.
      EXPECT_LT(std::fabs(Su[2]), 1e-9 * nurbs_test::norm3(Su)) << smooth << " " << t;
    }
    nu_db_srf(&S);
  }
}

}  // namespace
