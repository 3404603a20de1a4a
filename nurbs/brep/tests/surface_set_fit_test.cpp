/*
 * Fits one surface to a set of one or two source surfaces and checks the result from outside: its
 * distance to the sources, its sides, its normals and its status codes. Small analytic fixtures (a
 * dome, a wave, saddle patches) are built as kernel surfaces, passed to the fit, and compared with
 * the result by sampling or by reading its control points back. The tolerance record and the
 * errors array go in with known values, so the tests can tell whether a call wrote to them.
 * Sources stay with the caller: each test drops its own, and frees the result separately.
 */
#include "nurbs/brep/surface_set_fit.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/surfaces/surface_sampling.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using SurfaceSetFitTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::SurfaceFixture;

// A gently curved bicubic over [x0, x0 + 1] x [0, 1].
SurfaceFixture dome(double x0)
{
  // With no inner knots a cubic has four control points each way, so i and j run 0 to 3 and the
  // net spans one unit. dome(0) ends and dome(1) begins with the same control points at x = 1, so
  // the two meet there without a gap.
  return nurbs_test::gridSurface("dome", 3, 3, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                                 [x0](int i, int j) {
                                   const double x = x0 + i / 3.0, y = j / 3.0;
                                   return std::array<double, 3>{x, y, 0.2 * x * y - 0.1 * y * y};
                                 });
}

// A wavy bicubic of several spans, which a fit must refine to follow.
SurfaceFixture wave()
{
  // Three inner u knots give four spans and seven control points (i / 6 ends at 1); one inner v
  // knot gives two spans and five points (j / 4 ends at 1). The span limits used in the tests are
  // chosen against this 4 x 2 layout.
  return nurbs_test::gridSurface("wave", 3, 3, nurbs_test::clamped(3, {0.25, 0.5, 0.75}, 0, 1),
                                 nurbs_test::clamped(3, {0.5}, 0, 1), [](int i, int j) {
                                   return std::array<double, 3>{i / 6.0, j / 4.0, 0.04 * std::sin(1.7 * i) * std::cos(1.3 * j)};
                                 });
}

// A patch of the saddle z = 0.3 x y - 0.2 x over [x0, x0 + w] x [y0, y0 + h]
// (exact: the saddle is bilinear).
SurfaceFixture saddle(double x0, double y0, double w, double h)
{
  return nurbs_test::gridSurface("saddle", 3, 3, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                                 [=](int i, int j) {
                                   // Thirds are the averages of the cubic's knots (0, 1/3, 2/3,
                                   // 1), so x and y come out linear in u and v. That is what makes
                                   // the bilinear z exact, and the analytic normal used later
                                   // valid.
                                   const double x = x0 + w * i / 3.0, y = y0 + h * j / 3.0;
                                   return std::array<double, 3>{x, y, 0.3 * x * y - 0.2 * x};
                                 });
}

// The largest distance from samples of T's edges to the same edges of R.
double worstEdgeDistance(nu_surface* T, nu_surface* R)
{
  // The measure runs one way, from 21 samples on each edge of T to the closest point on R's edge
  // of the same number, so the two surfaces need not share a parameterization.
  double worst = 0.0;
  for (int e = 0; e < 4; ++e) {
    nu_spline* a = nu_srf_boundary_bs(T, e);
    nu_spline* b = nu_srf_boundary_bs(R, e);
    const double t0 = *a->node0->t, t1 = *a->noden->t;
    for (int i = 0; i <= 20; ++i) {
      double P[4], Q[4], s = 0.0;
      int st = 0;
      nu_eval_bs_0(t0 + (t1 - t0) * i / 20, a, P);
      const bool found = nu_cls_pt_bs(b, P, &s, &st) != 0;
      nu_eval_bs_0(s, b, Q);
      // A failed projection counts as 1e9, so it fails a tolerance check instead of passing
      // unnoticed.
      worst = std::max(worst, found ? std::sqrt(nu_v_dist2(P, Q, 3)) : 1e9);
    }
    nu_db_bs(&a);
    nu_db_bs(&b);
  }
  return worst;
}

TEST_F(SurfaceSetFitTest, OneSurfaceWithoutSidesIsApproximatedInsideAndOnItsBoundary)
{
  nu_surface* T = nurbs_test::buildSurface(wave());
  nu_lsq_set_tol tol{2e-3, 1e-3, 1e-3, 0.02, 0.02, 0.02};
  double errors[2] = {7, 7};
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_fit_to_srf_set_spans(1, &T, nullptr, nullptr, nullptr, nullptr, &tol, nullptr, errors, &R, 20,
                                            20),
            0);
  ASSERT_NE(R, nullptr);
  EXPECT_GE(errors[0], 0.0);
  EXPECT_LE(R->nu, 20);
  EXPECT_LE(R->nv, 20);
  // The samples lie within the tolerances; between them a little more.
  EXPECT_LT(nurbs_test::worstFootDistance(T, R), 1.25 * tol.d0);
  // The boundary is held to d1, here 1e-3, and so to a tighter bound than the inside with d0 =
  // 2e-3: at most 0.00125 against 0.0025.
  EXPECT_LT(worstEdgeDistance(T, R), 1.25 * tol.d1);
  nu_db_srf(&R);
  nurbs_test::drop(T);
}

TEST_F(SurfaceSetFitTest, AToleranceRecordOfZerosIsRaisedForTheCaller)
{
  nu_surface* T = nurbs_test::buildSurface(dome(0));
  nu_lsq_set_tol tol{0, 0, 0, 0, 0, 0};
  double errors[2];
  nu_surface* R = nullptr;
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_set(1, &T, nullptr, nullptr, nullptr, nullptr, &tol, nullptr, errors, &R), 0);
  // The record is both input and output: the zeros are replaced in the caller's copy, and the
  // distance check below then uses the raised d0.
  for (double d : {tol.d0, tol.d1, tol.d2}) EXPECT_EQ(d, 1000 * NU_tol_dist);
  for (double a : {tol.a0, tol.a1, tol.a2}) EXPECT_EQ(a, 0.017);
  if (R) {
    EXPECT_LT(nurbs_test::worstFootDistance(T, R), 2 * tol.d0);
  }
  nu_db_srf(&R);
  nurbs_test::drop(T);
}

TEST_F(SurfaceSetFitTest, TheDefaultLimitsAreAHundredSpansEachWay)
{
  nu_surface* T = nurbs_test::buildSurface(dome(0));
  // Each call gets its own record because the fit may write to it; a shared one could let the
  // first call influence the second.
  nu_lsq_set_tol t1{1e-3, 1e-3, 1e-3, 0.02, 0.02, 0.02}, t2 = t1;
  double errors[2];
  nu_surface *a = nullptr, *b = nullptr;
  ASSERT_EQ(nu_srf_lsq_fit_to_srf_set(1, &T, nullptr, nullptr, nullptr, nullptr, &t1, nullptr, errors, &a), 0);
  ASSERT_EQ(nu_srf_lsq_fit_to_srf_set_spans(1, &T, nullptr, nullptr, nullptr, nullptr, &t2, nullptr, errors, &b, 100,
                                            100),
            0);
  // The points are compared exactly, without a tolerance: equal limits must lead to the same
  // computation, not just to a similar surface.
  EXPECT_EQ(nurbs_test::readBack(a).points, nurbs_test::readBack(b).points);
  nu_db_srf(&a);
  nu_db_srf(&b);
  nurbs_test::drop(T);
}

// The wave with its inner control points raised by lift: the same four
// sides, another interior.
SurfaceFixture liftedWave(double lift)
{
  SurfaceFixture f = wave();
  // Spans plus degree is the number of control points of a clamped direction: 4 + 3 = 7 along u
  // and 2 + 3 = 5 along v. The loops below skip the first and last index, so 15 of the 35 points
  // move. The clamped sides depend on the outer points alone and keep their shape. Points are
  // stored with u running fastest, so point (1, 1) has its z at 3 * (7 + 1) + 2 = 26.
  const int nu = f.nu() + f.mu, nv = f.nv() + f.mv;
  for (int j = 1; j + 1 < nv; ++j)
    for (int i = 1; i + 1 < nu; ++i) f.points[static_cast<std::size_t>(3 * (j * nu + i) + 2)] += lift;
  return f;
}

// The control points of the result's side k: rows 0 (v-min) and 2 (v-max),
// columns 3 (u-min) and 1 (u-max).
std::vector<double> sidePoints(const SurfaceFixture& f, int k)
{
  // The width is the number of values stored per point, and all of them are copied.
  const int nu = f.nu() + f.mu, nv = f.nv() + f.mv, w = f.width();
  std::vector<double> out;
  const bool row = k == 0 || k == 2;
  for (int s = 0; s < (row ? nu : nv); ++s) {
    // The points come in increasing u or v on all four sides, not in a loop around the boundary.
    // On a 7 x 5 net, side 1 at s = 2 gives i = 6, j = 2, which is point 20.
    const int i = row ? s : (k == 1 ? nu - 1 : 0), j = row ? (k == 0 ? 0 : nv - 1) : s;
    for (int c = 0; c < w; ++c) out.push_back(f.points[static_cast<std::size_t>(w * (j * nu + i) + c)]);
  }
  return out;
}

double largestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
  // Lists of different length have no pairing, so they report a huge difference, which a held side
  // cannot pass.
  if (a.size() != b.size()) return 1e9;
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

// The wave needs four spans along u: with a limit of two u spans its
// coarse u sides reach the limit, so the starting surface's v-min and
// v-max rows are those sides and stay fixed through the fit; they then
// depend on the sides alone and come out the same for two surfaces that
// share their sides but not their interior. The same for the columns with
// two v spans (the wave has two); without a limit reached the interior
// moves the sides too.
TEST_F(SurfaceSetFitTest, SidesAtTheSpanLimitAreHeldWhateverTheInterior)
{
  const struct {
    int maxU, maxV;
    bool rowsHeld, columnsHeld;
  } cases[] = {{2, 20, true, false}, {20, 1, false, true}, {20, 20, false, false}};
  nu_surface* T[2] = {nurbs_test::buildSurface(liftedWave(0)), nurbs_test::buildSurface(liftedWave(0.03))};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.maxU) + " x " + std::to_string(c.maxV));
    SurfaceFixture R[2];
    for (int k = 0; k < 2; ++k) {
      nu_lsq_set_tol tol{2e-3, 1e-3, 1e-3, 0.02, 0.02, 0.02};
      double errors[2];
      nu_surface* out = nullptr;
      EXPECT_EQ(nu_srf_lsq_fit_to_srf_set_spans(1, &T[k], nullptr, nullptr, nullptr, nullptr, &tol, nullptr, errors,
                                                &out, c.maxU, c.maxV),
                0);
      if (!out) break;
      EXPECT_LE(out->nu, c.maxU);
      EXPECT_LE(out->nv, c.maxV);
      // The comparison needs both results at once, so the data is kept in the fixture and the
      // kernel surface is freed straight away.
      R[k] = nurbs_test::readBack(out);
      nu_db_srf(&out);
    }
    // A side's points compare where its knots agree; the knots across
    // follow the interior and may differ.
    for (int side = 0; side < 4; ++side) {
      const bool row = side % 2 == 0;
      const bool held = row ? c.rowsHeld : c.columnsHeld;
      // Sides 0 and 2 run along u and sides 1 and 3 along v, so only that direction's knots decide
      // whether points can be paired.
      const bool sameKnots = row ? R[0].uknots == R[1].uknots : R[0].vknots == R[1].vknots;
      // Held sides must agree in their knots; other sides may differ there, and are then skipped.
      EXPECT_TRUE(sameKnots || !held) << side;
      if (!sameKnots) continue;
      const double d = largestDifference(sidePoints(R[0], side), sidePoints(R[1], side));
      if (held) {
        // The two bounds lie apart on purpose: below 1e-12 only rounding is left, while above 1e-9
        // the interior has really moved the side.
        EXPECT_LT(d, 1e-12) << side;
      } else {
        EXPECT_GT(d, 1e-9) << side;
      }
    }
  }
  for (nu_surface* s : T) nurbs_test::drop(s);
}

TEST_F(SurfaceSetFitTest, TwoNeighboursAlongASideAreMetPieceByPiece)
{
  nu_surface* T = nurbs_test::buildSurface(saddle(0, 0, 1, 1));
  nu_surface* lo = nurbs_test::buildSurface(saddle(1, 0, 1, 0.5));
  nu_surface* hi = nurbs_test::buildSurface(saddle(1, 0.5, 1, 0.5));
  // Side 1, the u-max side, is cut into two pieces, met by lo for y up to 0.5 and by hi above it.
  // The neighbour and code arrays hold one entry per piece, in the same order; a null neighbour
  // marks a piece with nothing to meet.
  int pieces[4] = {1, 2, 1, 1};
  int one[1] = {0}, two[2] = {2, 1};
  int* codes[4] = {one, two, one, one};
  nu_surface* none[1] = {nullptr};
  nu_surface* side[2] = {lo, hi};
  nu_surface** neighbours[4] = {none, side, none, none};
  nu_lsq_set_tol tol{1e-3, 1e-3, 1e-3, 0.02, 0.02, 0.02};
  double errors[2];
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_fit_to_srf_set(1, &T, nullptr, pieces, neighbours, codes, &tol, nullptr, errors, &R), 0);
  EXPECT_LT(nurbs_test::worstFootDistance(T, R), 1.25 * tol.d0);
  // Along the u-max side R leaves with the neighbours' normals.
  const double u1 = *R->noden->u, v0 = *R->node0->v, v1 = *R->noden->v;
  for (int i = 0; i <= 10; ++i) {
    const double v = v0 + (v1 - v0) * i / 10;
    double P[4], NR[3];
    nu_eval2_0normal(u1, v, O(R), 1, P, NR);
    // The saddle's unit normal at P.
    double N[3] = {-(0.3 * P[1] - 0.2), -0.3 * P[0], 1.0};
    const double len = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    EXPECT_NEAR(P[0], 1.0, 1.25 * tol.d1) << v;
    // cos(0.05) is about 0.99875, so the normals may differ by some 2.9 degrees. The sign counts
    // too: a flipped normal fails.
    EXPECT_GT((NR[0] * N[0] + NR[1] * N[1] + NR[2] * N[2]) / len, std::cos(0.05)) << v;
  }
  nu_db_srf(&R);
  nurbs_test::drop(hi);
  nurbs_test::drop(lo);
  nurbs_test::drop(T);
}

TEST_F(SurfaceSetFitTest, BadInputIsRefusedBeforeAnythingIsAllocated)
{
  nu_surface* T = nurbs_test::buildSurface(dome(0));
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  nu_surface* none = nullptr;
  // Each array breaks one rule at most: zero gives side 1 no pieces, and two gives side 0 two
  // pieces, which lonely fills with two nulls. The code and neighbour arrays have two entries,
  // enough for the longest side.
  int one[4] = {1, 1, 1, 1}, zero[4] = {1, 0, 1, 1}, two[4] = {2, 1, 1, 1};
  int c0[2] = {0, 0};
  int* codes[4] = {c0, c0, c0, c0};
  nu_surface* n0[2] = {nullptr, nullptr};
  nu_surface* n1[2] = {T, nullptr};
  nu_surface** lonely[4] = {n0, n1, n1, n1};
  nu_surface** fine[4] = {n1, n1, n1, n1};
  nu_surface* result = nullptr;
  const struct {
    const char* what;
    int n;
    nu_surface** srfs;
    const int* pieces;
    nu_surface** const* neighbours;
    int* const* codes;
    nu_surface* hint;
    nu_surface** out;
  } cases[] = {
      {"no surfaces", 0, &T, nullptr, nullptr, nullptr, nullptr, &result},
      {"no surface array", 1, nullptr, nullptr, nullptr, nullptr, nullptr, &result},
      {"a missing surface", 1, &none, nullptr, nullptr, nullptr, nullptr, &result},
      {"no result pointer", 1, &T, nullptr, nullptr, nullptr, nullptr, nullptr},
      {"pieces without neighbours", 1, &T, one, nullptr, codes, nullptr, &result},
      {"a side of no pieces", 1, &T, zero, fine, codes, nullptr, &result},
      {"two neighbourless pieces in a row", 1, &T, two, lonely, codes, nullptr, &result},
      {"a hint with a singular edge", 1, &T, nullptr, nullptr, nullptr, cone, &result},
  };
  for (const auto& c : cases) {
    // An accepted call would raise these zeros, so d0 still being 0 afterwards shows that the
    // refusal came first.
    nu_lsq_set_tol tol{0, 0, 0, 0, 0, 0};
    double errors[2] = {5, 5};
    // The count is taken after the fixtures are built, so a change can only come from the call
    // itself.
    const long before = nurbs_test::allocations().allocations;
    EXPECT_EQ(nu_srf_lsq_fit_to_srf_set(c.n, c.srfs, nullptr, c.pieces, c.neighbours, c.codes, &tol, c.hint, errors,
                                        c.out),
              1)
        << c.what;
    EXPECT_EQ(nurbs_test::allocations().allocations, before) << c.what;
    EXPECT_EQ(tol.d0, 0.0) << c.what;
    EXPECT_EQ(errors[0], 5.0) << c.what;
    EXPECT_EQ(result, nullptr) << c.what;
  }
  nurbs_test::drop(cone);
  nurbs_test::drop(T);
}

TEST_F(SurfaceSetFitTest, CornersAwayFromTheSetCannotBeChained)
{
  nu_surface* S[2] = {nurbs_test::buildSurface(dome(0)), nurbs_test::buildSurface(dome(1))};
  double c[4][3];
  // The corners go around the union of the two domes: (0, 0) on the first, (2, 0) and (2, 1) on
  // the second, then back to (0, 1) on the first.
  const double uv[4][3] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 0}};  // (u, v, surface)
  for (int k = 0; k < 4; ++k) nu_eval2_0(uv[k][0], uv[k][1], O(S[static_cast<int>(uv[k][2])]), c[k]);
  double* corners[4] = {c[0], c[1], c[2], c[3]};
  nu_lsq_set_tol tol{1e-3, 1e-3, 1e-3, 0.02, 0.02, 0.02};
  double errors[2] = {5, 5};
  nu_surface* R = nullptr;
  // The corners array points into c, so this edit reaches the fit without rebuilding it. It lifts
  // the corner at (2, 1) by 0.011 off the set.
  c[2][2] += 11 * tol.d0;
  // Status 2 sets this failure apart from the 1 returned for bad arguments; the result and the
  // errors stay untouched here as well.
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_set(2, S, corners, nullptr, nullptr, nullptr, &tol, nullptr, errors, &R), 2);
  EXPECT_EQ(R, nullptr);
  EXPECT_EQ(errors[0], 5.0);
  // With the corner back in place the same call succeeds, so the displacement alone caused the
  // failure.
  c[2][2] -= 11 * tol.d0;
  ASSERT_EQ(nu_srf_lsq_fit_to_srf_set(2, S, corners, nullptr, nullptr, nullptr, &tol, nullptr, errors, &R), 0);
  EXPECT_LT(nurbs_test::worstFootDistance(S[0], R), 2 * tol.d0);
  EXPECT_LT(nurbs_test::worstFootDistance(S[1], R), 2 * tol.d0);
  nu_db_srf(&R);
  for (nu_surface* s : S) nurbs_test::drop(s);
}

}  // namespace
