/*
 * Checks point-to-surface projection against feet that are known beforehand. The usual way is to
 * evaluate a surface at a chosen (u, v), move off along the unit normal taken from Su x Sv, and
 * require the solver to come back to that (u, v) from a different start. Where no foot is known, a
 * brute-force search supplies the least distance instead. Surfaces are built inside the tests and
 * dropped last, after the list or curve used with them has been released.
 */
#include "nurbs/project/closest_surface_points.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/project/surface_point_measures.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ClosestSurfacePointTest = nurbs_test::KernelTest;

// The buffer and the distance are three-dimensional, so s must be a surface in 3-D space; the
// catalogue loop skips other dimensions for this reason.
double distanceAt(nu_surface* s, double u, double v, const double* P)
{
  double X[3];
  nu_eval_srf_0(u, v, s, X);
  return nu_v_dist(X, P, 3);
}

// The least distance by a dense grid and a shrinking pattern search.
double bruteDistance(nu_surface* s, const nurbs_test::SurfaceFixture& f, const double* P)
{
  // The grid has 81 by 81 samples with both ends of each range included, so edges and corners are
  // sampled too. Its best sample only seeds the search that follows.
  const int N = 80;
  double best = 1e300, bu = 0, bv = 0;
  const double du = (f.umax() - f.umin()) / N, dv = (f.vmax() - f.vmin()) / N;
  for (int i = 0; i <= N; ++i)
    for (int j = 0; j <= N; ++j) {
      const double u = f.umin() + du * i, v = f.vmin() + dv * j;
      const double d = distanceAt(s, u, v, P);
      if (d < best) best = d, bu = u, bv = v;
    }
  // Steps start at one grid cell and are halved only after a round in which none of the four
  // directions came nearer. A move takes effect at once, so later directions of the same round
  // start from the new point.
  double hu = du, hv = dv;
  for (int it = 0; it < 200; ++it) {
    bool moved = false;
    for (auto [a, b] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      // Clamping lets the search settle on an edge of the domain instead of evaluating outside it.
      const double u = std::clamp(bu + a * hu, f.umin(), f.umax()), v = std::clamp(bv + b * hv, f.vmin(), f.vmax());
      const double d = distanceAt(s, u, v, P);
      if (d < best) best = d, bu = u, bv = v, moved = true;
    }
    if (!moved) hu /= 2, hv /= 2;
  }
  return best;
}

TEST_F(ClosestSurfacePointTest, TheNearestPointMatchesDenseSamplingOverTheCatalogue)
{
  auto wide = nurbs_test::makeSurface("seven by five spans", 3, 2, 3, 0,
                                      nurbs_test::clamped(3, {1, 2, 3, 4, 5, 6}, 0, 7),
                                      nurbs_test::clamped(2, {1, 2, 3, 4}, 0, 5));
  std::vector<nurbs_test::SurfaceFixture> catalogue = nurbs_test::surfaceCatalogue();
  catalogue.push_back(wide);
  const std::vector<std::vector<double>> points = {{0.3, 0.2, 1.5}, {2.5, -1.5, 0.4}, {-0.7, 2, -1}};
  for (const auto& f : catalogue) {
    if (f.dim != 3) continue;
    nu_surface* s = nurbs_test::buildSurface(f);
    for (const auto& P : points) {
      double uv[2] = {-99, -99};
      int status = -1;
      ASSERT_EQ(nu_cls_pt_srf(s, P.data(), uv, &status), 1) << f.name;
      EXPECT_EQ(status, 0) << f.name;
      EXPECT_GE(uv[0], f.umin() - NU_tol_knot) << f.name;
      EXPECT_LE(uv[0], f.umax() + NU_tol_knot) << f.name;
      // Distances are compared, not parameters, because a point can have several equally near
      // feet, for example on both sides of a seam.
      EXPECT_NEAR(distanceAt(s, uv[0], uv[1], P.data()), bruteDistance(s, f, P.data()), 1e-6) << f.name;
      double slot[2] = {0, 0};
      // The generic entry must agree with the direct call on the parameters themselves, not just
      // on the distance.
      EXPECT_EQ(nu_close_point(O(s), P.data(), slot), 0) << f.name;
      EXPECT_NEAR(slot[0], uv[0], 1e-9) << f.name;
      EXPECT_NEAR(slot[1], uv[1], 1e-9) << f.name;
    }
    nurbs_test::drop(s);
  }
}

TEST_F(ClosestSurfacePointTest, NearEdgeResultsSnapToTheEdge)
{
  const auto f = nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                         nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  // A point far outside beyond the u = 0 edge projects onto that edge.
  double S[3], Su[3], Sv[3];
  nu_eval_srf_1(0, 0.5, s, S, Su, Sv);
  double P[3];
  // Dividing by the length of Su makes the step exactly 5 units, taken against the direction of
  // growing u and so away from the patch.
  nu_V_ApbB(S, -5 / nu_v_len(Su, 3), Su, P, 3);
  double uv[2];
  int status = 0;
  ASSERT_EQ(nu_cls_pt_srf(s, P, uv, &status), 1);
  // Compared exactly: a u that is merely within tolerance of the edge, say 1e-12, would not pass.
  EXPECT_EQ(uv[0], 0.0);
  nurbs_test::drop(s);
}

}  // namespace

namespace {

// The patch (u, v) -> (2u, 2v, 0.3 (u + v)) over [0, 1]².
nu_surface* tiltedPlane()
{
  nurbs_test::SurfaceFixture f;
  f.name = "tilted plane";
  f.mu = f.mv = 1, f.dim = 3, f.ratu = f.ratv = 0;
  f.uknots = {0, 1};
  f.vknots = {0, 1};
  // u runs fastest: the second point (2, 0, 0.3) belongs to (u, v) = (1, 0) and the third, (0, 2,
  // 0.3), to (0, 1).
  f.points = {0, 0, 0, 2, 0, 0.3, 0, 2, 0.3, 2, 2, 0.6};
  return nurbs_test::buildSurface(f);
}

TEST_F(ClosestSurfacePointTest, DistancesAgainstNormalLines)
{
  nu_surface* s = tiltedPlane();
  double S[3], Su[3], Sv[3], N[3];
  nu_eval_srf_1(0.4, 0.3, s, S, Su, Sv);
  nu_V_AxB(Su, Sv, N);
  nu_V_norm(N, 3);
  double P[3];
  // On a plane the foot of the normal is the one nearest point, so P is at distance 2 and its foot
  // is S = (0.8, 0.6, 0.21).
  nu_V_ApbB(S, 2, N, P, 3);
  double u = 0.5, v = 0.5, foot[3];
  int status = -1;
  EXPECT_NEAR(nu_dm_pt_srf_uv(s, P, foot, &u, &v, 1e-9, &status), 2, 1e-9);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(u, 0.4, 1e-9);
  EXPECT_NEAR(v, 0.3, 1e-9);
  const double uv[2] = {0.4, 0.3}, off[2] = {0.9, 0.3};
  EXPECT_NEAR(nu_pt_to_srf_error(P, s, uv, nullptr, nullptr), 0, 1e-9);
  // The plane's normals are parallel and P lies on the one at (0.4, 0.3). Moving 0.5 in u shifts
  // the line sideways by 0.5 |Su|, about 1.011, and the height of P above the plane does not
  // count.
  EXPECT_NEAR(nu_pt_to_srf_error(P, s, off, nullptr, nullptr), nu_v_len(Su, 3) * 0.5, 1e-9);
  // The list test: on the normal line of the nearest point, then beyond
  // the patch's corner where the nearest point is no foot.
  nu_srfs_list* list = nu_bld_srfl(s);
  double Sl[3], Nl[3];
  EXPECT_EQ(nu_cls_pnt_srfl(P, list, Sl, Nl, 1e-6), 1);
  const double corner[3] = {-1, -1, 0.5};
  EXPECT_EQ(nu_cls_pnt_srfl(corner, list, Sl, Nl, 1e-6), 0);
  EXPECT_EQ(nu_cls_pnt_srfl(P, nullptr, Sl, Nl, 1e-6), 0);
  // The surface is detached from its node before the list is freed, which leaves the drop below as
  // its one release.
  list->srfs0->srf = nullptr;
  nu_db_srfl(&list);
  nurbs_test::drop(s);
}

TEST_F(ClosestSurfacePointTest, TheFootOfAPointOnACurveInASurface)
{
  nu_surface* s = tiltedPlane();
  // The parameter line v = 0.5, u from 0 to 1.
  const double C[4] = {0, 0.5, 1, 0.5};
  const double K[2] = {0, 1};
  // With these control points and knots u(t) = t, so on the tilted plane the curve runs along x =
  // 2t, y = 1.
  nu_spline* line = nu_bs_data(2, 0, 1, 1, 0, 0, C, K);
  nu_ob* c = O(line);
  struct Case {
    double x;
    int result;
    double t;
  };
  // x = 0.6 gives the inner foot t = 0.3 and result 0. x = 3 would need a t near 1.49, past the
  // end, so t is held at 1 and the result is 1.
  for (const Case& k : {Case{0.6, 0, 0.3}, Case{3.0, 1, 1.0}}) {
    double X[3];
    nu_eval_srf_0(k.t, 0.5, s, X);
    const double P[3] = {k.x, 5, X[2]};
    double t = 0.5, S[3];
    EXPECT_EQ(nu_dext_pt_cos_t(c, s, P, 1e-12, &t, S), k.result) << k.x;
    EXPECT_NEAR(t, k.t, 1e-6) << k.x;
  }
  nurbs_test::drop(line);
  nurbs_test::drop(s);
}

}  // namespace


namespace {

TEST_F(ClosestSurfacePointTest, NormalIterationsReachTheNormalLineOrStopAtTheBox)
{
  const auto f = nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                         nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  double S[3], Su[3], Sv[3], N[3];
  nu_eval_srf_1(0.62, 0.41, s, S, Su, Sv);
  nu_V_AxB(Su, Sv, N);
  nu_V_norm(N, 3);
  double P[3];
  nu_V_ApbB(S, 0.3, N, P, 3);
  const double start[2] = {0.55, 0.5};
  double uv[2], X[3], n[3], e = -1;
  EXPECT_EQ(nu_pt_nrm_srf_it3(s, P, start, nullptr, nullptr, uv, X, n, &e), 0);
  EXPECT_NEAR(uv[0], 0.62, 1e-6);
  EXPECT_NEAR(uv[1], 0.41, 1e-6);
  EXPECT_LT(e, NU_tol_dist);
  // A box that excludes the foot: the parameters stop at its edge.
  const double lo[2] = {0.0, 0.0}, hi[2] = {0.5, 1.0}, inside[2] = {0.45, 0.41};
  // The foot's u = 0.62 lies beyond hi[0] = 0.5, so the result is 1 instead of 0.
  EXPECT_EQ(nu_pt_nrm_srf_it3(s, P, inside, lo, hi, uv, X, n, &e), 1);
  EXPECT_NEAR(uv[0], 0.5, 1e-12);
  double u = 0.55, v = 0.5;
  // This variant takes its start from u and v, and the point it reaches is checked in space.
  EXPECT_EQ(nu_pt_nrm_srf_it2(s, P, &u, &v, X), 0);
  EXPECT_NEAR(nu_v_dist(X, S, 3), 0, 1e-6);
  nurbs_test::drop(s);
}

}  // namespace

namespace {

TEST_F(ClosestSurfacePointTest, TheDriverIterationFindsTheFootOnItsSpan)
{
  const auto f = nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                         nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* s = nurbs_test::buildSurface(f);
  double S[3], Su[3], Sv[3], N[3];
  nu_eval_srf_1(0.3, 0.6, s, S, Su, Sv);
  nu_V_AxB(Su, Sv, N);
  nu_V_norm(N, 3);
  double P[3];
  nu_V_ApbB(S, 0.2, N, P, 3);
  // node is set back to node0 before the call. The start u = 0.25 and the foot u = 0.3 both lie
  // below the inner knot 0.5, so there is no knot to cross between them.
  s->node = s->node0;
  double u = 0.25, v = 0.55, X[3];
  EXPECT_EQ(nu_pt_nrm_srf_it(s, P, &u, &v, X), 0);
  EXPECT_NEAR(u, 0.3, 1e-6);
  EXPECT_NEAR(v, 0.6, 1e-6);
  EXPECT_LT(nu_v_dist(X, S, 3), 1e-6);
  nurbs_test::drop(s);
}

}  // namespace
