/*
 * Checks the routines that describe how two faces meet along a piece of intersection curve, put
 * two intersection points in order, and intersect one surface's knot lines with the other surface.
 * The curve tests describe a piece by an evaluator callback or a spline and compare the end flags,
 * sides and tangency flag returned. Outputs start at 9, a value no expected result has, so one
 * left unwritten shows up. Faces cover their whole surface and are dropped at the end of each
 * test, directly or by a fixture's destructor.
 */
#include "nurbs/brep/analytic_pair_data.h"

#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>

namespace {

using nurbs_test::dropObject;
using nurbs_test::Vec3;

using AnalyticPairDataTest = nurbs_test::KernelTest;

nu_face* wholeFace(nu_surface* srf) { return nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1)); }

// The saddle z = x^2 - y^2 over [-1, 1]^2: one biquadratic span.
nu_surface* saddle()
{
  nurbs_test::SurfaceFixture f{"saddle", 2, 2, 3, 0, 0, {0, 0, 1, 1}, {0, 0, 1, 1}, {}};
  // Bernstein coefficients of x^2 with x = 2u - 1; at u = 0.5 they give 0.25 - 0.5 + 0.25 = 0, as
  // x = 0 requires.
  const double b[3] = {1, -1, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) f.points.insert(f.points.end(), {-1.0 + i, -1.0 + j, b[i] - b[j]});
  return nurbs_test::buildSurface(f);
}

// The line from (1, 1, 0) to the origin, on the saddle and on z = 0, where
// the two surfaces touch with equal normals.
int diagonal(double t, void*, double* P, double* T)
{
  // P = (1 - t) P0 reaches the origin at t = 1, so the derivative T is the constant -P0.
  const double P0[3] = {1, 1, 0};
  nu_V_aA(1 - t, P0, P, 3);
  nu_V_aA(-1, P0, T, 3);
  return 0;
}

// The equator of the unit sphere, where the unit cylinder touches it.
int equator(double t, void*, double* P, double* T)
{
  P[0] = std::cos(t), P[1] = std::sin(t), P[2] = 0;
  T[0] = -std::sin(t), T[1] = std::cos(t), T[2] = 0;
  return 0;
}

TEST_F(AnalyticPairDataTest, EndDataOfAPieceEndingAtATouch)
{
  nu_face* A = wholeFace(nurbs_test::planeSurface({-2, -2, 0}, {4, 0, 0}, {0, 4, 0}));
  nu_face* B = wholeFace(saddle());
  struct Row {
    double a, b;
    int start, end, sideA;
  };
  // The second row runs the same line backwards: the touch at t = 1 moves from the end flag to the
  // start flag, and both sides change sign.
  for (const Row& r : {Row{0, 1, 0, 1, 1}, Row{1, 0, 1, 0, -1}}) {
    int start = 9, end = 9, sA = 9, sB = 9, tan = 9, status = 0;
    EXPECT_EQ(nu_xff_edge_data(r.a, r.b, diagonal, nullptr, A, B, &start, &end, &sA, &sB, &tan, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::make_tuple(start, end, sA, sB, tan), std::make_tuple(r.start, r.end, r.sideA, -r.sideA, 0));
  }
  // The same piece as a spline gives the evaluator's answer.
  const double P0[3] = {1, 1, 0}, P1[3] = {0, 0, 0};
  // Runs from (1, 1, 0) to the origin, so the first row's values are expected again.
  nu_spline* line = nu_bs_line_2pt(P0, P1, 3);
  int start = 9, end = 9, sA = 9, sB = 9, tan = 9, status = 0;
  EXPECT_EQ(nu_xff_spx_data(line, A, B, &start, &end, &sA, &sB, &tan, &status), 1);
  EXPECT_EQ(std::make_tuple(start, end, sA, sB, tan), std::make_tuple(0, 1, 1, -1, 0));
  dropObject(line);
  dropObject(A);
  dropObject(B);
}

TEST_F(AnalyticPairDataTest, TangentAlongThePieceLeavesTheSidesAlone)
{
  nu_face* S = wholeFace(nurbs_test::buildSurface(nurbs_test::sphere()));
  nu_face* C = wholeFace(nurbs_test::buildSurface(nurbs_test::cylinder()));
  int start = 9, end = 9, sA = 9, sB = 9, tan = 9, status = 0;
  EXPECT_EQ(nu_xff_edge_data(0.3, 1.2, equator, nullptr, S, C, &start, &end, &sA, &sB, &tan, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(tan, 1);
  // Either sign is accepted, but both ends must agree.
  EXPECT_EQ(std::abs(start), 1);
  EXPECT_EQ(end, start);
  // With tangency along the whole piece the call returns 0 and does not write the sides, so a
  // caller must not read them.
  EXPECT_EQ(std::make_tuple(sA, sB), std::make_tuple(9, 9));
  double N[3];
  EXPECT_EQ(nu_eval_srf_flipn(0.5, 1.0, S->srf, 1, N), 0);
  double M[3];
  nu_eval_srf_flipn(0.5, 1.0, S->srf, 0, M);
  // Opposite unit normals have the dot product -1, so the flag must reverse the normal.
  EXPECT_LT(std::fabs(nu_v_dot(N, M, 3) + 1), 1e-12);
  dropObject(S);
  dropObject(C);
}

TEST_F(AnalyticPairDataTest, PointsOrderedAlongTheFirstPointsDirection)
{
  nu_ffxd p{}, q{};
  // Both points start at the origin and q has no direction, so only q's x and the forward flag
  // decide. With q at x = -1, the offset along p's direction is -1: q comes first going forward, p
  // going backward. At x = 0 the tie puts q first either way.
  p.dir[0] = 1;
  struct Row {
    double qx;
    int forward;
    bool pFirst;
  };
  for (const Row& r : {Row{1, 1, true}, Row{1, 0, false}, Row{-1, 1, false}, Row{-1, 0, true}, Row{0, 1, false},
                       Row{0, 0, false}}) {
    q.P[0] = r.qx;
    nu_ffxd* first = nullptr;
    nu_ffxd* second = nullptr;
    nu_xff_dir_chk(r.forward, &p, &q, &first, &second);
    EXPECT_EQ(first, r.pFirst ? &p : &q) << r.qx << " " << r.forward;
    EXPECT_EQ(second, r.pFirst ? &q : &p);
  }
}

// Face A: the unit square of z = 0; face B an upright square, either across
// A at x = 0.5 or through A's corner along the plane x + y = 0.
struct KnotPair {
  nu_face* A = wholeFace(nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  nu_face* B;
  nu_fAfBxd* pair;
  // The upright square at x = 0.5 spans y from -1 to 2 and z from -1 to 1, so its own border stays
  // clear of A.
  explicit KnotPair(bool corner)
      : B(wholeFace(corner ? nurbs_test::planeSurface({-1, 1, -1}, {2, -2, 0}, {0, 0, 2})
                           : nurbs_test::planeSurface({0.5, -1, -1}, {0, 3, 0}, {0, 0, 2})))
  {
    pair = nu_bld_fAfBxd(nullptr, A, B, nullptr);
  }
  ~KnotPair()
  {
    // The pair goes before the faces it was built from, which are dropped separately.
    nu_db_fAfBxd(&pair);
    dropObject(A);
    dropObject(B);
  }
  // A copy would release the same pair and faces a second time.
  KnotPair(const KnotPair&) = delete;
  KnotPair& operator=(const KnotPair&) = delete;
};

TEST_F(AnalyticPairDataTest, KnotLinePointsLieOnBothSurfacesOnce)
{
  double pts[4][3], uvA[4][2], uvB[4][2];
  {
    KnotPair k(false);
    int status = 0;
    // A's borders y = 0 and y = 1 cross B at (0.5, 0, 0) and (0.5, 1, 0). The assertion stops the
    // test before the loop could read unfilled entries.
    ASSERT_EQ(nu_x_ss_knot_crvs(k.A->srf, k.B->srf, pts, uvA, uvB, 4, k.pair, &status), 2);
    EXPECT_EQ(status, 0);
    for (int i = 0; i < 2; ++i) {
      const Vec3 a = nurbs_test::pointOn(k.A->srf, uvA[i][0], uvA[i][1]);
      const Vec3 b = nurbs_test::pointOn(k.B->srf, uvB[i][0], uvB[i][1]);
      EXPECT_LT(nu_v_dist(a.data(), pts[i], 3), 1e-9);
      EXPECT_LT(nu_v_dist(b.data(), pts[i], 3), 1e-9);
      EXPECT_NEAR(pts[i][0], 0.5, 1e-9);
      EXPECT_NEAR(pts[i][2], 0, 1e-9);
    }
    // The order of the two points is left open, so only their distance is checked.
    EXPECT_NEAR(std::fabs(pts[0][1] - pts[1][1]), 1, 1e-9);
  }
  {
    // Both knot lines through A's corner meet B there: one point.
    KnotPair k(true);
    int status = 0;
    ASSERT_EQ(nu_x_ss_knot_crvs(k.A->srf, k.B->srf, pts, uvA, uvB, 4, k.pair, &status), 1);
    EXPECT_LT(nu_v_len(pts[0], 3), 1e-9);
    // (-1, 1, -1) + 0.5 (2, -2, 0) + 0.5 (0, 0, 2) is the origin, A's corner.
    EXPECT_NEAR(uvB[0][0], 0.5, 1e-9);
    EXPECT_NEAR(uvB[0][1], 0.5, 1e-9);
  }
}

TEST_F(AnalyticPairDataTest, KnotLinePointsStopAtTheCapacity)
{
  KnotPair k(false);
  double pts[2][3], uvA[2][2], uvB[2][2];
  // Marks the slot beyond the capacity of 1 passed below; the arrays really have two, so a write
  // past the limit is seen here.
  pts[1][0] = 42;
  int status = 0;
  EXPECT_EQ(nu_x_ss_knot_crvs(k.A->srf, k.B->srf, pts, uvA, uvB, 1, k.pair, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(pts[1][0], 42);
  ASSERT_FALSE(nurbs_test::errors().empty());
  EXPECT_EQ(nurbs_test::errors().back().routine, 6873);
}

}  // namespace
