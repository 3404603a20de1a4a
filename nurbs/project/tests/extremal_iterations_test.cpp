#include "nurbs/project/extremal_iterations.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using nurbs_test::Vec3;
using ExtremalIterationTest = nurbs_test::KernelTest;

// A tedge in no face holding an exact 3-D edge (evaluated as the edge).
nu_tedge* edgeTedge(nu_ob* edge)
{
  return nu_bld_te(nullptr, nullptr, nullptr, edge, 0, 0, -1, 1, nullptr, 0, nullptr);
}

nu_tedge* lineTedge(Vec3 a, Vec3 b, double t0 = 0, double t1 = 1)
{
  return edgeTedge(O(nu_crv_line_t2pt(t0, t1, a.data(), b.data(), 3)));
}

// The parabola through (-1, 0, 2), (0, 0, 1), (1, 0, 2) on [0, 1] (lowest,
// with a horizontal tangent, at t = 0.5), shifted by y.
nu_spline* parabola(double y = 0)
{
  return nurbs_test::buildSpline({"parabola", 2, 3, 0, {0, 0, 1, 1}, {-1, y, 2, 0, y, 0, 1, y, 2}});
}

// The plane z = 0 over [-2, 2]^2 as (u, v) in [0, 1]^2.
nu_surface* groundPlane() { return nurbs_test::planeSurface({-2, -2, 0}, {4, 0, 0}, {0, 4, 0}); }

Vec3 at(nu_ob* ob, double t)
{
  double P[4] = {};
  nu_eval1_0(t, ob, P);
  return {P[0], P[1], P[2]};
}

double distance(const Vec3& a, const Vec3& b) { return nu_v_dist(a.data(), b.data(), 3); }

TEST_F(ExtremalIterationTest, CrossingStraightTedgesMeetOnTheirCommonPerpendicular)
{
  // A along x at z = 0, B along y at z = 1 through x = 1: the common
  // perpendicular joins (1, 0, 0) and (1, 0, 1).
  nu_tedge* A = lineTedge({0, 0, 0}, {2, 0, 0});
  nu_tedge* B = lineTedge({1, -1, 1}, {1, 3, 1}, -2, 2);
  for (auto start : {std::array<double, 2>{0.1, 1.7}, {0.9, -2}, {0.5, -1}}) {
    double tA = start[0], tB = start[1], PA[3], PB[3];
    int err = 0;
    nu_md_te_te_it(A, B, &tA, &tB, PA, PB, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(tA, 0.5, 1e-12);
    EXPECT_NEAR(tB, -1, 1e-12);
    EXPECT_LT(distance({PA[0], PA[1], PA[2]}, {1, 0, 0}), 1e-12);
    EXPECT_LT(distance({PB[0], PB[1], PB[2]}, {1, 0, 1}), 1e-12);
  }
  nu_db_te(&A);
  nu_db_te(&B);
}

TEST_F(ExtremalIterationTest, CurvedTedgePairAgreesWithDenseSampling)
{
  // The parabola above a skew line: the iteration's distance is the
  // sampled minimum, and both conditions hold there.
  nu_tedge* A = edgeTedge(O(parabola()));
  nu_tedge* B = lineTedge({-2, -1, 0.2}, {2, 1, 0.6});
  double best = std::numeric_limits<double>::max(), bestA = 0, bestB = 0;
  for (int i = 0; i <= 400; ++i)
    for (int j = 0; j <= 400; ++j) {
      const double d = distance(at(A->edge, i / 400.0), at(B->edge, j / 400.0));
      if (d < best) best = d, bestA = i / 400.0, bestB = j / 400.0;
    }
  double tA = bestA + 0.01, tB = bestB - 0.01, PA[3], PB[3];
  int err = 0;
  nu_md_te_te_it(A, B, &tA, &tB, PA, PB, &err);
  const double d = nu_v_dist(PA, PB, 3);
  EXPECT_LE(d, best + 1e-12);
  EXPECT_GT(d, best - 1e-3);
  double a[3], da[3], b[3], db[3], D[3];
  nu_eval1_1(tA, A->edge, a, da);
  nu_eval1_1(tB, B->edge, b, db);
  nu_V_AmB(a, b, D, 3);
  EXPECT_NEAR(nu_v_dot(D, da, 3), 0, 1e-12);
  EXPECT_NEAR(nu_v_dot(D, db, 3), 0, 1e-12);
  nu_db_te(&A);
  nu_db_te(&B);
}

TEST_F(ExtremalIterationTest, PointTedgeIterationFindsTheFootOrTheNearerEnd)
{
  const struct {
    Vec3 a, b, P;
    double start, t;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {1.5, 0.3, 0}, 0.4, 1},   // beyond the end
      {{0, 0, 0}, {1, 0, 0}, {-0.5, 0.3, 1}, 0.6, 0},  // before the start
      {{0, 0, 0}, {1, 0, 0}, {0.3, 0.3, 0}, 0.9, 0.3}, // an inner foot
      // An edge three times as long as its parameter range: plain Newton
      // steps land on the foot; steps scaled by |Q'| instead of |Q'|^2
      // would jump between the ends for ever.
      {{0, 0, 0}, {3, 0, 0}, {1.3, 1, 0}, 0.9, 1.3 / 3},
      {{0, 0, 0}, {30, 0, 0}, {13, -1, 2}, 0.05, 13.0 / 30},
  };
  for (const auto& c : cases) {
    nu_tedge* te = lineTedge(c.a, c.b);
    const double range[2] = {0, 1};
    double t = c.start, Q[3];
    int err = 0;
    EXPECT_EQ(nu_md_pt_te_it(c.P.data(), te, 20, range, &t, Q, &err), 1) << c.t;
    EXPECT_NEAR(t, c.t, 1e-12);
    EXPECT_LT(distance({Q[0], Q[1], Q[2]}, at(te->edge, c.t)), 1e-12);
    nu_db_te(&te);
  }
}

TEST_F(ExtremalIterationTest, PointTedgeIterationOnACurvedEdge)
{
  nu_tedge* te = edgeTedge(O(parabola()));
  for (Vec3 P : {Vec3{0.3, 0.5, 3}, Vec3{-0.6, -1, 1.2}, Vec3{0.05, 0, 0}}) {
    double best = std::numeric_limits<double>::max(), bestT = 0;
    for (int i = 0; i <= 2000; ++i)
      if (const double d = distance(P, at(te->edge, i / 2000.0)); d < best) best = d, bestT = i / 2000.0;
    double t = std::clamp(bestT + 0.02, 0.0, 1.0), Q[3];
    int err = 0;
    EXPECT_EQ(nu_md_pt_te_it(P.data(), te, 20, nullptr, &t, Q, &err), 1);
    EXPECT_LE(distance(P, {Q[0], Q[1], Q[2]}), best + 1e-12);
    EXPECT_NEAR(t, bestT, 1e-3);
  }
  nu_db_te(&te);
}

TEST_F(ExtremalIterationTest, TedgeSurfaceIterations)
{
  nu_surface* plane = groundPlane();
  const double tr[2] = {0, 1}, ur[2] = {0, 1}, vr[2] = {0, 1};
  struct Run {
    int result = 0, err = 0;
    double t, u, v, Q[3], S[3];
  };
  auto run = [&](bool extremal, nu_tedge* te, double t, double u, double v) {
    Run r{0, 0, t, u, v, {}, {}};
    r.result = (extremal ? nu_ext_te_srf_it : nu_md_te_srf_it)(te, plane, 20, tr, ur, vr, &r.t, &r.u, &r.v, r.Q,
                                                               r.S, &r.err);
    return r;
  };
  // The parabola's lowest point: both the minimum and the extremum.
  nu_tedge* arc = edgeTedge(O(parabola(0.4)));
  for (bool extremal : {false, true}) {
    const Run r = run(extremal, arc, 0.3, 0.3, 0.6);
    EXPECT_EQ(r.result, 1) << extremal;
    EXPECT_NEAR(r.t, 0.5, 1e-10);
    EXPECT_NEAR(r.u, 0.5, 1e-10);
    EXPECT_NEAR(r.v, 0.6, 1e-10);
    EXPECT_LT(distance({r.S[0], r.S[1], r.S[2]}, {0, 0.4, 0}), 1e-10);
    EXPECT_LT(distance({r.Q[0], r.Q[1], r.Q[2]}, {0, 0.4, 1}), 1e-10);
  }
  // A line crossing the plane: distance 0 at the crossing.
  nu_tedge* crossing = lineTedge({0, 0, 1}, {1, 0, -1});
  Run r = run(false, crossing, 0.2, 0.6, 0.4);
  EXPECT_EQ(r.result, 1);
  EXPECT_LT(distance({r.Q[0], r.Q[1], r.Q[2]}, {0.5, 0, 0}), 1e-10);
  EXPECT_LT(distance({r.S[0], r.S[1], r.S[2]}, {0.5, 0, 0}), 1e-10);
  // A descending line that ends above the plane: the minimum sits on the
  // end of the t range.
  nu_tedge* descending = lineTedge({0, 0, 2}, {1, 0, 1});
  r = run(false, descending, 0.5, 0.5, 0.5);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.t, 1);
  EXPECT_NEAR(r.u, 0.75, 1e-10);
  EXPECT_NEAR(r.v, 0.5, 1e-10);
  EXPECT_LT(distance({r.S[0], r.S[1], r.S[2]}, {1, 0, 0}), 1e-10);
  // A line parallel to the plane has no isolated extremal distance.
  nu_tedge* parallel = lineTedge({-1, -1, 1}, {1, 0.5, 1});
  r = run(true, parallel, 0.5, 0.4, 0.4);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.err, 0);
  for (nu_tedge* te : {arc, crossing, descending, parallel}) nu_db_te(&te);
  nurbs_test::drop(plane);
}

TEST_F(ExtremalIterationTest, ParallelTedgeOverATiltedPlaneIsSingular)
{
  // The plane z = 0.4 + 0.3 x and, 0.6 above it, a straight quadratic
  // (collinear, unevenly spaced control points): the extremal system
  // vanishes only up to rounding.
  nu_surface* plane = nurbs_test::planeSurface({-2, -2, -0.2}, {4, 0, 1.2}, {0, 4, 0});
  nu_tedge* te = edgeTedge(O(nurbs_test::buildSpline(
      {"straight", 2, 3, 0, {0, 0, 1, 1}, {-1, -1, 0.7, 0.5, -0.25, 1.15, 1, 0, 1.3}})));
  const double tr[2] = {0, 1}, ur[2] = {0, 1}, vr[2] = {0, 1};
  for (double start : {0.2, 0.5, 0.8}) {
    double t = start, u = 0.5, v = 0.4, Q[3], S[3];
    int err = 0;
    EXPECT_EQ(nu_ext_te_srf_it(te, plane, 20, tr, ur, vr, &t, &u, &v, Q, S, &err), 0) << start;
  }
  nu_db_te(&te);
  nurbs_test::drop(plane);
}

TEST_F(ExtremalIterationTest, SplinePairExtremum)
{
  // The parabola above a line parallel to the x axis at height 0.5 and
  // y = 1: the extremal pair is the parabola's lowest point and the line's
  // point below it.
  nu_spline* A = parabola();
  nu_spline* B = nurbs_test::buildSpline({"line", 1, 3, 0, {0, 1}, {-2, 1, 0.5, 2, 1, 0.5}});
  double tA = 0.4, tB = 0.55;
  EXPECT_EQ(nu_extr_bs_bs_it(A, B, &tA, &tB, 0, 0), 0);
  EXPECT_NEAR(tA, 0.5, 1e-6);
  EXPECT_NEAR(tB, 0.5, 1e-6);
  EXPECT_EQ(nu_extr_bs_bs_it(nullptr, B, &tA, &tB, 0, 0), -1);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(ExtremalIterationTest, PointOnAPedgeThroughItsSurface)
{
  // A pedge on the unit cylinder: the parameter whose surface point is
  // the foot of P along the surface curve.
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::cylinder());
  const double p[2] = {0.2, 0.5}, q[2] = {1.8, 1.5};
  nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, -1, 1, O(nu_crv_line_t2pt(0, 1, p, q, 2)), 0,
                           nullptr);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_bnd(nullptr, nullptr, nullptr, 0, te));
  for (double s : {0.1, 0.45, 0.9}) {
    const double uvs[2] = {p[0] + s * (q[0] - p[0]), p[1] + s * (q[1] - p[1])};
    double S[3], Su[3], Sv[3];
    nu_eval_srf_1(uvs[0], uvs[1], srf, S, Su, Sv);
    // Off the surface curve along its normal plane.
    double T[3], N[3], P[3];
    nu_V_aApbB(q[0] - p[0], Su, q[1] - p[1], Sv, T, 3);
    nu_V_AxB(Su, Sv, N);
    nu_V_unit_eps(N, N, 3, 0);
    nu_V_aApbB(1, S, 0.3, N, P, 3);
    for (double start : {s - 0.05, s + 0.2, 0.5}) {
      double t = start, uv[2] = {};
      EXPECT_EQ(nu_md_pebs_pt_it(P, te, &t, uv, 1), 1);
      EXPECT_NEAR(t, s, 1e-8) << start;
      EXPECT_NEAR(uv[0], uvs[0], 1e-8);
      EXPECT_NEAR(uv[1], uvs[1], 1e-8);
    }
  }
  nurbs_test::dropObject(face);
}

TEST_F(ExtremalIterationTest, SurfacePairPointInAPlane)
{
  // The cylinder and the plane z = 1 + 0.3 x, cut by the plane y = 0.6.
  nu_surface* cyl = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* plane = nurbs_test::planeSurface({-2, -2, 0.4}, {4, 0, 1.2}, {0, 4, 0});
  const double P[3] = {0, 0.6, 0}, n[3] = {0, 1, 0};
  double uv1[2] = {0.4, 1.3}, uv2[2] = {0.7, 0.6};
  EXPECT_GT(nu_x_sspl_itr(cyl, plane, uv1, uv2, P, n, 1e-9), 0);
  double A[3], B[3];
  nu_eval_srf_0(uv1[0], uv1[1], cyl, A);
  nu_eval_srf_0(uv2[0], uv2[1], plane, B);
  EXPECT_LT(nu_v_dist(A, B, 3), 1e-8);
  EXPECT_NEAR(A[1], 0.6, 1e-8);
  EXPECT_NEAR(A[0], 0.8, 1e-8);
  nurbs_test::drop(cyl);
  nurbs_test::drop(plane);
}

TEST_F(ExtremalIterationTest, PowerCoefficientsOfOneCoordinate)
{
  nu_spline* bs = nurbs_test::buildSpline({"power", 2, 2, 0, {0, 0, 1, 1}, {1, 2, 3, 4, 5, 6}});
  double coeff[3] = {};
  int degree = 0;
  EXPECT_EQ(nu_pow_select_coeff(bs, 1, coeff, &degree), coeff);
  EXPECT_EQ(degree, 2);
  EXPECT_EQ(coeff[0], 2);
  EXPECT_EQ(coeff[1], 4);
  EXPECT_EQ(coeff[2], 6);
  EXPECT_EQ(nu_pow_select_coeff(nullptr, 0, coeff, &degree), coeff);
  EXPECT_EQ(degree, -1);
  nurbs_test::drop(bs);
}

}  // namespace
