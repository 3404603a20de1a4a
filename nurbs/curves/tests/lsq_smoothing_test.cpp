/*
 * Tests the smoothing conditions that pull a least-squares system towards a straight or unchanged
 * shape, and the sampler that walks a spline's spans. The system tests build a system over a
 * spline, mark control points as fixed or tied, number the unknowns with nu_mvls_fix, add
 * smoothing equations, solve, and read the result from the spline itself. Marks come before
 * nu_mvls_fix, equations after it. The test releases both the system and the object.
 */
#include "nurbs/curves/lsq_smoothing.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/lsq_conditions.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using LsqSmoothingTest = nurbs_test::KernelTest;

nu_spline* cubicOn(std::vector<double> inner, double end)
{
  return nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 2, 0, nurbs_test::clampedKnots(3, std::move(inner), 0, end)));
}

// Collects parameter and return code until the sampler answers 0. The cap of 100 ends the loop for
// a sampler that never finishes; the extra call afterwards then reports it.
std::vector<std::pair<double, int>> samples(nu_spline* bs, int a, int mode)
{
  nu_haze_bs_sampler hz;
  EXPECT_EQ(nu_haze_bs_init(bs, a, &hz, mode), 0);
  std::vector<std::pair<double, int>> out;
  for (int r; (r = nu_haze_bs(&hz)) != 0 && out.size() < 100;) out.emplace_back(hz.t, r);
  EXPECT_EQ(nu_haze_bs(&hz), 0) << "stays finished";
  return out;
}

TEST_F(LsqSmoothingTest, SplineSamplerWalksEverySpanOnce)
{
  struct Case {
    std::vector<double> inner;
    double end;
    int a, mode;
    // Expected parameter and return code: -1 marks the first sample of a span and the domain end,
    // 1 the others. Mode 1 centres the samples, so two on [0, 1] fall at 0.5 / 2 = 0.25 and 1.5 /
    // 2 = 0.75. Mode 2 begins at the span start, so three on [0, 3] give 0, 1, 2, and then the end
    // 3.
    std::vector<std::pair<double, int>> want;
  };
  const std::vector<Case> cases = {
      // Default count on four spans: the quarter and three-quarter points.
      {{1, 2, 3}, 4, 0, 1, {{0.25, -1}, {0.75, 1}, {1.25, -1}, {1.75, 1}, {2.25, -1}, {2.75, 1}, {3.25, -1}, {3.75, 1}}},
      // Span starts on one span, then the domain end once.
      {{}, 3, 3, 2, {{0, -1}, {1, 1}, {2, 1}, {3, -1}}},
      // A double knot leaves an empty span that is never sampled; a = -1 is m + 1.
      {{1, 1}, 2, -1, 1, {{0.125, -1}, {0.375, 1}, {0.625, 1}, {0.875, 1}, {1.125, -1}, {1.375, 1}, {1.625, 1}, {1.875, 1}}},
  };
  for (const Case& c : cases) {
    nu_spline* bs = cubicOn(c.inner, c.end);
    auto got = samples(bs, c.a, c.mode);
    ASSERT_EQ(got.size(), c.want.size()) << c.end;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.want[i].first, 1e-12) << "sample " << i;
      EXPECT_EQ(got[i].second, c.want[i].second) << "sample " << i;
    }
    nurbs_test::drop(bs);
  }
}

// Control points of a spline as (x, y) pairs.
std::vector<std::vector<double>> points(const nu_spline* bs)
{
  std::vector<std::vector<double>> out;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m; ++i, c = c->next) out.push_back({c->Pw[0], c->Pw[1]});
  return out;
}

// A system over the spline with its end control points fixed.
nu_mvls* endsFixed(nu_spline* bs)
{
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 0, &st);
  nu_mvls_con_bs_bnd(ls, 0, 1, 1, &st);
  nu_mvls_fix(ls, &st);
  return ls;
}

// With both end points fixed, the differences P[i-1] - 2 P[i] + P[i+1] can all reach zero, so the
// minimum is a straight, evenly spaced polygon. With chord = 1 only the straightness is checked.
TEST_F(LsqSmoothingTest, SecondDifferencesStraightenThePolygonBetweenFixedEnds)
{
  for (int chord : {0, 1}) {
    nu_spline* bs = cubicOn({1, 2, 3, 4}, 5);
    nu_mvls* ls = endsFixed(bs);
    int st;
    nu_mvls_haze_pgon(ls, 0, 1.0, 2, chord, &st);
    EXPECT_EQ(st, 0);
    nu_mvls_solve(ls, &st);
    ASSERT_EQ(st, 0);
    auto P = points(bs);
    const auto& A = P.front();
    const auto& B = P.back();
    for (std::size_t i = 1; i + 1 < P.size(); ++i) {
      // Twice the signed area of the triangle A, B, P[i]: zero when the point lies on the line
      // through the ends.
      double cross = (B[0] - A[0]) * (P[i][1] - A[1]) - (B[1] - A[1]) * (P[i][0] - A[0]);
      EXPECT_NEAR(cross, 0.0, 1e-9) << "point " << i << " chord " << chord;
      if (!chord) {
        double s = static_cast<double>(i) / (P.size() - 1);
        EXPECT_NEAR(P[i][0], A[0] + s * (B[0] - A[0]), 1e-9) << "evenly spaced";
      }
    }
    nu_mvls_db(&ls, &st);
    nurbs_test::drop(bs);
  }
}

// A line run through at constant speed has no second derivative, and a cubic can represent it, so
// the energy can drop to zero: at t = 1 the point lies a fifth of the way from A to B.
TEST_F(LsqSmoothingTest, BendingEnergyBetweenFixedEndsGivesALine)
{
  nu_spline* bs = cubicOn({1, 2, 3, 4}, 5);
  nu_mvls* ls = endsFixed(bs);
  int st;
  EXPECT_EQ(nu_haze_bs_smooth(ls, 0, 1.0, &st), 0);
  EXPECT_EQ(st, 0);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double A[2], B[2], P[2];
  nu_eval_bs_0(0, bs, A);
  nu_eval_bs_0(5, bs, B);
  for (double t : {0.4, 1.0, 2.7, 4.5}) {
    nu_eval_bs_0(t, bs, P);
    for (int x = 0; x < 2; ++x) EXPECT_NEAR(P[x], A[x] + t / 5 * (B[x] - A[x]), 1e-9) << t;
  }
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
}

TEST_F(LsqSmoothingTest, StayingPutKeepsUnknownsAndSmoothingRefusesOtherClasses)
{
  nu_spline* bs = cubicOn({1, 2}, 3);
  auto before = points(bs);
  int st;
  nu_mvls* ls = nu_mvls_ob(O(bs), 1, &st);
  int lo[1] = {0}, hi[1] = {4};
  nu_mvls_eq_mxi(ls, 0, lo, 0, hi, &st);  // a tied point adds its own equation
  nu_mvls_fix(ls, &st);
  // A weight of zero must not turn into hard conditions, so the used hard freedom stays 0.
  nu_mvls_haze_same(ls, 0, 0.0, &st);
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 0);
  nu_mvls_haze_same(ls, 0, 2.0, &st);
  EXPECT_EQ(st, 0);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  // Points 0 and 4 share one unknown with two equally weighted equations, one for each old
  // position, and least squares settles on their mean. Both are written from that unknown, hence
  // the exact equality between them below.
  auto after = points(bs);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
  for (int x = 0; x < 2; ++x) {
    EXPECT_NEAR(after[0][x], (before[0][x] + before[4][x]) / 2, 1e-12) << "the tie meets halfway";
    EXPECT_EQ(after[4][x], after[0][x]);
  }
  nu_mvls_db(&ls, &st);

  nu_surface* s = nurbs_test::buildSurface(nurbs_test::makeSurface("patch", 2, 2, 3, 0, nurbs_test::clamped(2, {}, 0, 1),
                                                                   nurbs_test::clamped(2, {}, 0, 1)));
  ls = nu_mvls_ob(O(s), 0, &st);
  nu_mvls_fix(ls, &st);
  // A surface is refused by returning its class id, with status 1; a spline gives 0 for both.
  EXPECT_EQ(nu_haze_bs_smooth(ls, 0, 1.0, &st), NU_SURFACE_ID);
  EXPECT_EQ(st, 1);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(s);
  nurbs_test::drop(bs);
}

}  // namespace
