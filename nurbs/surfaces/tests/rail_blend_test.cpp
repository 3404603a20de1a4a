// The rail blend between curves on two planes: its edges against the rails
// (dense samples of both), the refinement's limits, the rows of a cubic
// rail, and the side flags.

#include "nurbs/surfaces/rail_blend.h"

#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using RailBlendTest = nurbs_test::KernelTest;
using P3 = std::array<double, 3>;

// Two parallel planes: A is z = 0, B is z = 1 (both over [0, 4]² in x, y).
struct Planes {
  nu_surface* A = nurbs_test::buildSurface(nurbs_test::flatGrid("A", 1, 1, {0, 0, 0}, {4, 0, 0}, {0, 4, 0}));
  nu_surface* B = nurbs_test::buildSurface(nurbs_test::flatGrid("B", 1, 1, {0, 0, 1}, {4, 0, 0}, {0, 4, 0}));
  ~Planes()
  {
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
};

// The smallest distance from P to the surface's point on 2001 samples of
// the pcurve.
double distanceToRail(const P3& P, nu_surface* srf, nu_spline* pcrv)
{
  const double t0 = *pcrv->node0->t, t1 = *pcrv->noden->t;
  double best = std::numeric_limits<double>::max();
  for (int k = 0; k <= 2000; ++k) {
    double uv[2], S[3];
    double* out[1] = {uv};
    nu_eval_bs_n(t0 + (t1 - t0) * k / 2000.0, 0, pcrv, out);
    nu_eval_srf_0(uv[0], uv[1], srf, S);
    best = std::min(best, std::hypot(S[0] - P[0], S[1] - P[1], S[2] - P[2]));
  }
  return best;
}

// The largest distance of the blend's edge u = 0 (u = 1) from rail A (B).
double worstEdgeMiss(nu_surface* blend, double side, nu_surface* srf, nu_spline* pcrv)
{
  const double v0 = *blend->node0->v, v1 = *blend->noden->v;
  double worst = 0;
  for (int k = 0; k <= 200; ++k) {
    P3 P;
    nu_eval_srf_0(side, v0 + (v1 - v0) * k / 200.0, blend, P.data());
    worst = std::max(worst, distanceToRail(P, srf, pcrv));
  }
  return worst;
}

// A quarter of a circle of radius 1 around (2, 2) in parameters.
nu_spline* arc()
{
  const double r = std::sqrt(0.5);
  return nurbs_test::buildSpline(nurbs_test::SplineFixture{
      "arc", 2, 2, 1, {0, 0, 1, 1}, {3, 2, 1, 3, 3, r, 2, 3, 1}});
}

TEST_F(RailBlendTest, EdgesFollowCurvedRailsWithinTheTolerance)
{
  Planes p;
  nu_spline* ca = arc();
  nu_spline* cb = arc();
  const double tol = 1e-4;
  nu_surface* blend = nu_srf_rail_blend(p.A, p.B, ca, cb, 0, 1, tol, 0);
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->mu, 3);
  EXPECT_EQ(blend->nu, 1);
  EXPECT_EQ(blend->mv, 3);
  EXPECT_GT(blend->nv, 3);  // refined beyond the first halving
  EXPECT_LT(worstEdgeMiss(blend, 0, p.A, ca), tol);
  EXPECT_LT(worstEdgeMiss(blend, 1, p.B, cb), tol);
  nurbs_test::drop(blend);
  nurbs_test::drop(ca);
  nurbs_test::drop(cb);
}

TEST_F(RailBlendTest, RefinementStopsAtFiveHundredTwelvePieces)
{
  Planes p;
  nu_spline* ca = arc();
  nu_spline* cb = arc();
  nu_surface* blend = nu_srf_rail_blend(p.A, p.B, ca, cb, 0, 1, 1e-300, 0);
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->nv + 3, 1537);  // rows: 1 + 3 · 512
  nurbs_test::drop(blend);
  nurbs_test::drop(ca);
  nurbs_test::drop(cb);
}

// The built pieces are cubic Hermite sections with handles Δ/3: a cubic
// rail is reproduced exactly by the first halving, so the refinement must
// stop there (a prediction that is not the built section's middle keeps
// halving a rail it already reproduces).
TEST_F(RailBlendTest, CubicRailsStopAtTheFirstHalving)
{
  Planes p;
  nu_spline* ca = nurbs_test::clampedThrough(3, 2, {1, 1, 1.5, 2.5, 2.5, 0.5, 3, 3});
  nu_spline* cb = nurbs_test::clampedThrough(3, 2, {1, 1.2, 1.4, 2.8, 2.6, 0.7, 3, 3.2});
  nu_surface* blend = nu_srf_rail_blend(p.A, p.B, ca, cb, 0, 0, 1e-9, 0);
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->nv + 3, 7);  // two pieces
  EXPECT_LT(worstEdgeMiss(blend, 0, p.A, ca), 1e-6);
  EXPECT_LT(worstEdgeMiss(blend, 1, p.B, cb), 1e-6);
  nurbs_test::drop(blend);
  nurbs_test::drop(ca);
  nurbs_test::drop(cb);
}

TEST_F(RailBlendTest, SideFlagMirrorsThatSidesCrossHandle)
{
  Planes p;
  nu_spline* ca = nurbs_test::clampedThrough(1, 2, {1, 1, 3, 1});  // along x
  nu_spline* cb = nurbs_test::clampedThrough(1, 2, {1, 1, 3, 1});
  nu_surface* plain = nu_srf_rail_blend(p.A, p.B, ca, cb, 0, 0, 1e-6, 0);
  nu_surface* flipped = nu_srf_rail_blend(p.A, p.B, ca, cb, 1, 0, 1e-6, 0);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(flipped, nullptr);
  const nu_snode* a = plain->node0->unext;  // first row, inner point on A's side
  const nu_snode* b = flipped->node0->unext;
  const double* rail = plain->node0->Pw;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a->Pw[c] - rail[c], -(b->Pw[c] - rail[c]), 1e-12) << c;
  EXPECT_NEAR(std::hypot(a->Pw[0] - rail[0], a->Pw[1] - rail[1], a->Pw[2] - rail[2]), 1.0 / 3, 1e-12);
  // Straight rails on parallel planes: the sections are the straight gaps.
  EXPECT_EQ(plain->nv + 3, 7);
  nurbs_test::drop(plain);
  nurbs_test::drop(flipped);
  nurbs_test::drop(ca);
  nurbs_test::drop(cb);
}

}  // namespace
