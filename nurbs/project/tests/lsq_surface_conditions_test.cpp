/*
 * Checks hard conditions that tie splines, surfaces and a three-parameter map together in a
 * least-squares system. Each solving test follows one order: create the system over its objects,
 * number it with nu_mvls_fix, add conditions, add haze terms, then solve. Solving changes the
 * objects themselves, so the tests evaluate them before and after and compare. The count of used
 * hard freedoms shows whether a condition was really entered. Systems are released before the
 * objects they refer to.
 */
#include "nurbs/project/lsq_surface_conditions.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/curves/lsq_smoothing.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using LsqSurfaceConditionsTest = nurbs_test::KernelTest;

// The unit square in the plane z = 0 as a bilinear patch.
nu_surface* unitSquare()
{
  // The point at (u, v) is (u, v, 0), so the foot of a projected point can be read off its x and
  // y.
  nurbs_test::SurfaceFixture f{"square", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}};
  return nurbs_test::buildSurface(f);
}

// The domain is [0, 1] in u and [0, 2] in v, with single interior knots at 0.5 and 1.
nu_surface* bicubic()
{
  return nurbs_test::buildSurface(nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                                          nurbs_test::clamped(3, {1}, 0, 2)));
}

nu_spline* spaceCubic()
{
  return nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 2}, 0, 3)));
}

// A numbered system over a spline (object 0) and a surface (object 1).
nu_mvls* numberedPair(nu_spline* bs, nu_surface* s, int model)
{
  nu_ob* obs[2] = {O(bs), O(s)};
  int st;
  nu_mvls* ls = nu_mvls_obs(obs, 2, model, &st);
  nu_mvls_fix(ls, &st);
  EXPECT_EQ(st, 0);
  return ls;
}

TEST_F(LsqSurfaceConditionsTest, LinkedSplinePointKeepsItsOffsetWhenPulled)
{
  nu_spline* bs = spaceCubic();
  nu_surface* s = bicubic();
  int st;
  nu_mvls* ls = numberedPair(bs, s, 0);
  double t = 1.4, uv[2] = {0.3, 1.2}, K[3], S[3];
  nu_eval_bs_0(t, bs, K);
  nu_eval_srf_0(uv[0], uv[1], s, S);
  nu_mvls_link_bs_srf_pt(ls, 0, t, 1, uv, nullptr, &st);
  EXPECT_EQ(st, 0);
  // In model 0 each coordinate takes its own freedom, so one point link costs 3.
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 3);
  double target[3] = {K[0] + 1, K[1] - 2, K[2] + 0.5};
  // A soft pull on the spline alone; the surface can only follow through the hard link.
  nu_mvls_at_pt_s(ls, target, 0, &t, 10.0, &st);
  nu_mvls_haze_same(ls, 0, 0.1, &st);
  nu_mvls_haze_same(ls, 1, 0.1, &st);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double K2[3], S2[3];
  nu_eval_bs_0(t, bs, K2);
  nu_eval_srf_0(uv[0], uv[1], s, S2);
  // Guards the next check, which would also pass if nothing had moved.
  EXPECT_GT(std::fabs(K2[0] - K[0]), 0.1) << "the spline point was pulled";
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(K2[c] - S2[c], K[c] - S[c], 1e-9) << c;
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
  nurbs_test::drop(s);
}

TEST_F(LsqSurfaceConditionsTest, CentreLinkAndProjectedPointsHold)
{
  nu_spline* bs = spaceCubic();
  nu_surface* s = bicubic();
  nu_surface* square = unitSquare();
  nu_ob* obs[2] = {O(bs), O(s)};
  int st;
  nu_mvls* ls = nu_mvls_obs(obs, 2, 1, &st);
  nu_mvls_fix(ls, &st);
  double t = 2.5, a[2] = {0.2, 0.2}, b[2] = {0.8, 1.7}, K[3], A[3], B[3];
  const double* uvs[2] = {a, b};
  nu_eval_bs_0(t, bs, K);
  nu_eval_srf_0(a[0], a[1], s, A);
  nu_eval_srf_0(b[0], b[1], s, B);
  // Ties the spline point to the mean of two surface points, keeping the present offset between
  // them.
  nu_mvls_link_bs_srf_pt_cen(ls, 0, 2, t, 1, uvs, nullptr, &st);
  EXPECT_EQ(st, 0);
  double Q[3] = {0.3, 0.4, 0.2};
  // The foot of Q on the square is (0.3, 0.4, 0). It supplies only the parameters; the surface is
  // made to pass through Q itself, at height 0.2.
  nu_mvls_fit_psrf_P_h(ls, 1, Q, square, &st);
  EXPECT_EQ(st, 0);
  // The nearest point of the square is (1, 0.5, 0) on its edge, and the difference (4, 0, 1) is
  // not along the normal.
  double far[3] = {5, 0.5, 1};
  nu_mvls_fit_psrf_P_h(ls, 1, far, square, &st);
  EXPECT_EQ(st, 1) << "the foot is not along the normal";
  // In model 1 a point condition costs one freedom for its three coordinates: one for the link,
  // one for Q and none for the refused point.
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 2);
  // Two hard conditions cannot determine the 6 spline and 25 surface control points, so both
  // objects get haze terms before the solve.
  nu_mvls_haze_same(ls, 0, 1.0, &st);
  nu_mvls_haze_same(ls, 1, 1.0, &st);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double P[3], K2[3], A2[3], B2[3];
  nu_eval_srf_0(0.3, 0.4, s, P);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(P[c], Q[c], 1e-9);
  nu_eval_bs_0(t, bs, K2);
  nu_eval_srf_0(a[0], a[1], s, A2);
  nu_eval_srf_0(b[0], b[1], s, B2);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(K2[c] - (A2[c] + B2[c]) / 2, K[c] - (A[c] + B[c]) / 2, 1e-9);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
  nurbs_test::drop(s);
  nurbs_test::drop(square);
}

TEST_F(LsqSurfaceConditionsTest, TangentDirectionAndRefusals)
{
  nu_spline* bs = spaceCubic();
  nu_surface* s = bicubic();
  int st;
  nu_mvls* ls = numberedPair(bs, s, 0);
  double t = 1.7, T[3] = {1, 2, -1};
  nu_mvls_bs_T_h(ls, 0, &t, T, &st);
  EXPECT_EQ(st, 0);
  // Both values are interior knots; single knots of a cubic keep the first derivatives continuous,
  // so the normal is well defined there.
  double uv[2] = {0.5, 1};
  // Object 1 is a surface, and a curve tangent condition on it is refused with -2.
  nu_mvls_bs_T_h(ls, 1, uv, T, &st);
  EXPECT_EQ(st, -2);
  double N[3] = {0, 0, 1};
  nu_mvls_srf_N_h(ls, 1, uv, N, &st);
  EXPECT_EQ(st, 0);
  nu_surface* square = unitSquare();
  double tt = 2.0;
  nu_mvls_match_srf_P_h(ls, 0, &tt, square, &st);
  double P0[3];
  nu_eval_bs_0(tt, bs, P0);
  // st still holds the result of the match. The tangent direction and the normal take 2 each, and
  // the matched point adds 3 only if its projection succeeded.
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 4 + (st == 0 ? 3 : 0));
  nu_mvls_haze_same(ls, 0, 1.0, &st);
  nu_mvls_haze_same(ls, 1, 1.0, &st);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double P[3], D[3], Su[3], Sv[3];
  nu_eval_bs_1(t, bs, P, D);
  // A zero cross product fixes the line of the tangent, not its length or sense.
  double cross[3] = {D[1] * T[2] - D[2] * T[1], D[2] * T[0] - D[0] * T[2], D[0] * T[1] - D[1] * T[0]};
  for (double c : cross) EXPECT_NEAR(c, 0.0, 1e-9);
  nu_eval_srf_1(uv[0], uv[1], s, P, Su, Sv);
  EXPECT_NEAR(Su[2], 0.0, 1e-9);
  EXPECT_NEAR(Sv[2], 0.0, 1e-9);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(bs);
  nurbs_test::drop(s);
  nurbs_test::drop(square);
}

TEST_F(LsqSurfaceConditionsTest, PointAndNormalTakenFromAnotherSurfaceHold)
{
  nu_surface* s = bicubic();
  nu_surface* square = unitSquare();
  int st;
  nu_mvls* ls = nu_mvls_ob(O(s), 0, &st);
  nu_mvls_fix(ls, &st);
  double Q[3] = {0.3, 0.4, 0}, N[3] = {0, 0, 1};
  nu_mvls_fit_srf_N_h(ls, 0, Q, N, square, &st);
  EXPECT_EQ(st, 0);
  // Three for the point and two for the normal, which asks both Su and Sv to be perpendicular to
  // N.
  EXPECT_EQ(nu_mvls_used_hard_freedom(ls), 5);
  nu_mvls_haze_same(ls, 0, 1.0, &st);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double P[3], Su[3], Sv[3];
  nu_eval_srf_1(0.3, 0.4, s, P, Su, Sv);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(P[c], Q[c], 1e-9);
  EXPECT_NEAR(Su[2], 0.0, 1e-9);
  EXPECT_NEAR(Sv[2], 0.0, 1e-9);
  nu_mvls_db(&ls, &st);
  ls = nu_mvls_ob(O(s), 1, &st);
  nu_mvls_fix(ls, &st);
  // A normal condition mixes x, y and z in one equation, which the shared freedoms of model 1
  // cannot express.
  nu_mvls_fit_srf_N_h(ls, 0, Q, N, square, &st);
  EXPECT_EQ(st, -1) << "normals need the coordinate model";
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(s);
  nurbs_test::drop(square);
}

TEST_F(LsqSurfaceConditionsTest, ThreeParameterMapTurnsADirection)
{
  int deg[3] = {2, 2, 2}, spans[3] = {2, 2, 2}, st;
  nu_mvs* map = nu_mvs_of_npar_spline(3, deg, spans, 3, &st);
  // Starting from the identity, a direction is first mapped to itself, so both conditions below
  // really have to change the map.
  nu_set_mvs_ident(map);
  void* items[1] = {map};
  // The items are untyped pointers; the label 2 goes with the map.
  int labels[1] = {2};
  nu_mvls* ls = nu_mvls_labeled_obs(items, labels, 1, 0, &st);
  nu_mvls_fix(ls, &st);
  double t[3] = {0.7, 1.2, 1.5}, d[3] = {1, 0, 0}, V[3] = {1, 1, 0.5};
  nu_mvs3_modify_direction_h(ls, 0, t, d, V, &st);
  EXPECT_EQ(st, 0);
  double plane[3] = {0, 0, 1}, target[3] = {0, 1, 1};
  double t2[3] = {1.5, 0.5, 0.4};
  // Directions in the plane z = 0 must map to directions perpendicular to target. Under the
  // identity (0, 1, 0) gives a dot product of 1 with it, while (1, 0, 0) already gives 0.
  nu_mvs3_modify_normal_h(ls, 0, t2, plane, target, &st);
  EXPECT_EQ(st, 0);
  nu_mvls_haze_same(ls, 0, 1.0, &st);
  nu_mvls_solve(ls, &st);
  ASSERT_EQ(st, 0);
  double D[3];
  nu_mvs_eval_D1_dir(map, t, d, D);
  double cross[3] = {D[1] * V[2] - D[2] * V[1], D[2] * V[0] - D[0] * V[2], D[0] * V[1] - D[1] * V[0]};
  for (double c : cross) EXPECT_NEAR(c, 0.0, 1e-9);
  // Rules out a collapsed derivative, since a zero vector would pass the cross product check.
  EXPECT_GT(std::fabs(D[0]), 0.1);
  const double in[2][3] = {{1, 0, 0}, {0, 1, 0}};
  for (const auto& dir : in) {
    nu_mvs_eval_D1_dir(map, t2, dir, D);
    EXPECT_NEAR(D[0] * target[0] + D[1] * target[1] + D[2] * target[2], 0.0, 1e-9);
  }
  nu_mvls_db(&ls, &st);
  nu_mvs_db(&map, &st);
}

}  // namespace
