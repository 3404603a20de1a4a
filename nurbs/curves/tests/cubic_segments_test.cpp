/*
 * Re-solves a stretch of an existing open cubic through new points and builds single cubic Beziers
 * from two points and two directions. The stretch tests start from cubicThrough, compare the curve
 * at its knots with the new points, and use controlPoints taken before and after to show how far
 * the change reaches. Rational splines go through the same call from real and from homogeneous
 * form. The Bezier test compares control points and the knot range with values worked out by hand.
 */
#include "nurbs/curves/cubic_segments.h"

#include "nurbs/core/point_records.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/span_sampling.h"
#include "nurbs/tests/point_lists.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using CubicSegmentsTest = nurbs_test::KernelTest;
using Points = std::vector<std::vector<double>>;

std::vector<std::vector<double>> controlPoints(const nu_spline* bs)
{
  std::vector<std::vector<double>> out;
  // Runs to the end of the chain, past noden, so the last control points are included. The width
  // counts the weight of a rational spline as well.
  for (const nu_cnode* c = bs->node0; c; c = c->next) out.emplace_back(c->Pw, c->Pw + nu_bs_width(bs));
  return out;
}

nu_spline* cubicThrough(const Points& P)
{
  nurbs_test::PointList list(2, P);
  int status = 0;
  // The point list ends with this function while the spline lives on; the caller releases it.
  return nu_bs_cub_intp_cpl(list.get(), nullptr, 1, nullptr, 1, 0, &status);
}

const Points kData = {{0, 0}, {1, 1}, {2, 0.5}, {3, 1.5}, {4, 0}, {5, 1}, {6, 0}};

TEST_F(CubicSegmentsTest, AStretchIsResolvedThroughNewPoints)
{
  const struct {
    int a, b, respace;
    Points points;
  } cases[] = {
      {2, 3, 0, {{2, 2}, {3, 3}}},
      {0, 1, 0, {{1, -1}}},                 // a raised to 1
      {4, 9, 1, {{4.2, 1}, {5, 2}}},        // b cut to n - 1, knots re-spaced
      {3, 3, 1, {{3, -2}}},
  };
  for (const auto& c : cases) {
    nu_spline* S = cubicThrough(kData);
    const auto before = controlPoints(S);
    nurbs_test::PointList list(2, c.points);
    int status = -1;
    nu_bs_cub_mod_seg(S, c.a, c.b, c.respace, list.get(), &status);
    EXPECT_EQ(status, 0);
    // Applies the same raise of a to 1 that the call makes, so the points are looked up at the
    // right knots: the case {0, 1} has its single point at knot 1.
    const int a = std::max(c.a, 1), k = static_cast<int>(c.points.size());
    // Taken after the call, because a respaced stretch has other knots than before.
    const std::vector<double> t = nu__domain_knots(S);
    for (int j = 0; j < k; ++j) {
      double X[2];
      nu_eval_bs_0(t[static_cast<std::size_t>(a + j)], S, X);
      EXPECT_NEAR(X[0], c.points[static_cast<std::size_t>(j)][0], 1e-12) << c.a << " " << j;
      EXPECT_NEAR(X[1], c.points[static_cast<std::size_t>(j)][1], 1e-12) << c.a << " " << j;
    }
    // Only C_{a+1} .. C_{a+k} moved.
    const auto after = controlPoints(S);
    // Compared without a tolerance: control points outside the stretch must not be touched at all.
    // For a = 2 and two points only indices 3 and 4 may differ.
    for (int i = 0; i < static_cast<int>(after.size()); ++i)
      if (i < a + 1 || i > a + k) {
        EXPECT_EQ(after[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << i;
      }
    nu_db_bs(&S);
  }
}

TEST_F(CubicSegmentsTest, RationalStretchesAreSolvedHomogeneouslyAndEndReal)
{
  for (int rat : {1, -1}) {
    nu_spline* S = cubicThrough(kData);
    nu_bs_make_rat(S);
    int i = 0;
    // Weights run 1, 1.25, 1.5 and repeat, so neighbouring control points differ in weight and a
    // solve that ignored the weights would miss the points.
    for (nu_cnode* c = S->node0; c; c = c->next, ++i) c->Pw[2] = 1 + 0.25 * (i % 3);
    // With -1 the spline enters in homogeneous form; whichever form goes in, real form with rat 1
    // must come out.
    if (rat == -1) nu_bs_to_hom(S);
    // The third value is the weight. The point (2, 2) with weight 1.5 is (3, 3, 1.5) in
    // homogeneous form, and dividing gives (2, 2) again.
    const Points P = {{2, 2, 1.5}, {3, 3, 0.5}};
    nurbs_test::PointList list(3, P);
    int status = -1;
    nu_bs_cub_mod_seg(S, 2, 3, 0, list.get(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(S->rat, 1);
    const std::vector<double> t = nu__domain_knots(S);
    for (int j = 0; j < 2; ++j) {
      double X[2];
      nu_eval_bs_0(t[static_cast<std::size_t>(2 + j)], S, X);
      EXPECT_NEAR(X[0], P[static_cast<std::size_t>(j)][0], 1e-12);
      EXPECT_NEAR(X[1], P[static_cast<std::size_t>(j)][1], 1e-12);
    }
    // The caller's points are given back in real form.
    EXPECT_EQ(list.get()->cp1->P[0], 2);
    EXPECT_EQ(list.get()->cp1->next->P[1], 3);
    nu_db_bs(&S);
  }
}

TEST_F(CubicSegmentsTest, BezierFromTwoPointsAndDirections)
{
  // Gives the direction (1, 1, 1) unit length.
  const double r3 = 1 / std::sqrt(3.0);
  const struct {
    int d;
    std::vector<double> P0, T0, P1, T1;
    std::vector<double> C1, C2;
  } cases[] = {
      // The tangents meet at (1, 1): the raised parabola.
      {2, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {1, 2.0 / 3}, {2.0 / 3, 1}},
      // Parallel tangents: handles a third of the chord long.
      {2, {0, 0}, {1, 0}, {3, 0}, {1, 0}, {1, 0}, {2, 0}},
      {2, {0, 0}, {0, 1}, {3, 0}, {0, -1}, {0, 1}, {3, 1}},
      // In space, unit tangents whose lines meet at (1, 1, 1).
      {3, {0, 0, 0}, {r3, r3, r3}, {2, 0, 2}, {r3, -r3, r3}, {2.0 / 3, 2.0 / 3, 2.0 / 3}, {4.0 / 3, 2.0 / 3, 4.0 / 3}},
      // Skew lines in space: handles a third of the chord.
      {3, {0, 0, 0}, {1, 0, 0}, {0, 3, 0}, {0, 0, 1}, {1, 0, 0}, {0, 3, -1}},
  };
  // When the tangents meet, each handle goes two thirds of the way to the meeting point: from (1,
  // 0) towards (1, 1) that is (1, 2/3). Otherwise it is a third of the chord, 3 / 3 = 1 in the
  // later cases.
  for (const auto& c : cases) {
    nu_spline* bez = nu_Bez_cub_2pt_2dir(c.P0.data(), c.T0.data(), c.P1.data(), c.T1.data(), c.d);
    ASSERT_NE(bez, nullptr);
    EXPECT_EQ(bez->m, 3);
    EXPECT_EQ(bez->rat, 0);
    EXPECT_EQ(bez->form, -2);
    const auto C = controlPoints(bez);
    ASSERT_EQ(C.size(), 4u);
    for (int x = 0; x < c.d; ++x) {
      EXPECT_NEAR(C[0][static_cast<std::size_t>(x)], c.P0[static_cast<std::size_t>(x)], 1e-15);
      EXPECT_NEAR(C[1][static_cast<std::size_t>(x)], c.C1[static_cast<std::size_t>(x)], 1e-12) << c.d << " " << x;
      EXPECT_NEAR(C[2][static_cast<std::size_t>(x)], c.C2[static_cast<std::size_t>(x)], 1e-12) << c.d << " " << x;
      EXPECT_NEAR(C[3][static_cast<std::size_t>(x)], c.P1[static_cast<std::size_t>(x)], 1e-15);
    }
    // Knots [0, L], L the two chords over the middle point.
    double M[3];
    // The knots start at 0, so half the last knot is the middle of the curve.
    nu_eval_bs_0(*bez->noden->t / 2, bez, M);
    std::vector<double> mid(static_cast<std::size_t>(c.d));
    // At the middle the four cubic Bernstein weights are 1/8, 3/8, 3/8, 1/8. Control points at x =
    // 0, 1, 2, 3 give (0 + 3 + 6 + 3) / 8 = 1.5, so both chords are 1.5 and the last knot is 3.
    for (int x = 0; x < c.d; ++x)
      mid[static_cast<std::size_t>(x)] = (C[0][static_cast<std::size_t>(x)] + 3 * C[1][static_cast<std::size_t>(x)] +
                                          3 * C[2][static_cast<std::size_t>(x)] + C[3][static_cast<std::size_t>(x)]) / 8;
    EXPECT_EQ(*bez->node0->t, 0.0);
    EXPECT_NEAR(*bez->noden->t, nu_v_dist(c.P0.data(), mid.data(), c.d) + nu_v_dist(mid.data(), c.P1.data(), c.d),
                1e-14);
    nu_Bez_ret(&bez);
  }
  const double P[4] = {0, 0, 0, 0}, T[4] = {1, 0, 0, 0};
  // Only two and three dimensions are accepted; 4 and 1 give null.
  EXPECT_EQ(nu_Bez_cub_2pt_2dir(P, T, P, T, 4), nullptr);
  EXPECT_EQ(nu_Bez_cub_2pt_2dir(P, T, P, T, 1), nullptr);
}

}  // namespace
