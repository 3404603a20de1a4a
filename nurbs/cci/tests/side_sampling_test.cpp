/*
 * Lays small flat patches and one catalogue surface side by side and checks how their boundaries
 * are turned into rows of sample points. One path chains edges of several surfaces into side
 * curves and then samples those curves; the other samples the sides of a single surface directly,
 * on its own boundary or on a neighbour's edge. Sides 0 and 2 run with u and sides 1 and 3 with v,
 * so opposite sides point the same way, and the tests compare end points to pin that direction.
 * Results land in per-side arrays whose allocation and release both depend on the piece numbers.
 */
#include "nurbs/cci/side_sampling.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_reversal.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SideSamplingTest = nurbs_test::KernelTest;

// A flat unit patch of the xy-plane with its lower left corner at (x, y).
nu_surface* tile(double x, double y, int spans = 1)
{
  // The two vectors give the whole extent of the patch, not the size of one span, so a tile stays
  // a unit square for any number of spans.
  return nurbs_test::buildSurface(nurbs_test::flatGrid("tile", spans, spans, {x, y, 0}, {1, 0, 0}, {0, 1, 0}));
}

// The tolerance holds for each coordinate separately, and a miss is recorded without ending the
// test, so one call can report up to three coordinates.
void expectPoint(const double* P, double x, double y, double z, const std::string& what, double tol = 1e-9)
{
  EXPECT_NEAR(P[0], x, tol) << what;
  EXPECT_NEAR(P[1], y, tol) << what;
  EXPECT_NEAR(P[2], z, tol) << what;
}

// A takes the point at the lower end of the domain and B the one at the upper end. Keeping that
// order is what lets a caller test the direction of a curve and not just its shape.
void curveEnds(nu_curve* c, double* A, double* B)
{
  double d[2];
  ASSERT_EQ(nu_domain(O(c), d), 0);
  nu_eval1_0(d[0], O(c), A);
  nu_eval1_0(d[1], O(c), B);
}

// The per-side arrays of the four sides.
struct Arrays {
  // One piece per side unless a test changes it. The same numbers have to be in place when the
  // arrays are freed as when they were allocated, so a test that wants other numbers frees first,
  // then changes them, then allocates again.
  int pieces[4] = {1, 1, 1, 1};
  int* counts[4] = {};
  // Indexed as side, piece, sample: pts[3][0][i] is sample i of the first piece of side 3, with
  // counts[3][0] samples in all.
  double*** pts[4] = {};
  double*** nmls[4] = {};
  int* ocounts[4] = {};
  // Offset points lie in one flat row per piece: with six per sample, offset o of sample i is at 6
  // * i + o, and ocounts holds the length of the row.
  double*** offs[4] = {};
  double cp[4][3] = {}, cn[4][3] = {};
  // These pointers lead into the object's own cp and cn. A copied Arrays would still point into
  // its source and free the same arrays twice, so keep it in place as a local.
  double* cpts[4] = {cp[0], cp[1], cp[2], cp[3]};
  double* cnml[4] = {cn[0], cn[1], cn[2], cn[3]};
  // GoogleTest's fatal assertions need a function returning void, which a constructor is not,
  // hence the non-fatal check.
  Arrays() { EXPECT_EQ(nu_side_arrays_alloc(pieces, counts, pts, nmls, ocounts, offs), 0); }
  ~Arrays() { nu_side_arrays_free(pieces, counts, pts, nmls, ocounts, offs); }
};

// Four tiles of a 2 x 2 square: every side is made of two surfaces, chained
// in two steps, and runs in its side's direction.
TEST_F(SideSamplingTest, SideOfTwoSurfacesChainsInTwoSteps)
{
  // The tiles are listed out of order, starting with the upper right one, so a chain cannot
  // succeed by merely taking the surfaces as they come.
  nu_surface* s[4] = {tile(1, 1), tile(0, 0), tile(1, 0), tile(0, 1)};
  // The corners go round the square, while the sides do not: side 2 runs from corner 3 at (0, 2)
  // to corner 2 at (2, 2), and side 3 from corner 0 to corner 3. The from and to tables below
  // spell this out.
  double c[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  double* corners[4] = {c[0], c[1], c[2], c[3]};
  double cp[4][3] = {}, cn[4][3] = {};
  double* cpts[4] = {cp[0], cp[1], cp[2], cp[3]};
  double* cnml[4] = {cn[0], cn[1], cn[2], cn[3]};
  nu_curve* curves[4] = {};
  ASSERT_EQ(nu_srfs_chain_boundary(corners, cpts, 4, s, 1e-4, cnml, curves), 0);
  const double from[4][2] = {{0, 0}, {2, 0}, {0, 2}, {0, 0}}, to[4][2] = {{2, 0}, {2, 2}, {2, 2}, {0, 2}};
  for (int k = 0; k < 4; ++k) {
    const std::string what = "side " + std::to_string(k);
    ASSERT_NE(curves[k], nullptr) << what;
    // A tile has one span, so two tiles in a row must give two.
    EXPECT_EQ(curves[k]->nbs, 2) << what;
    double A[4], B[4];
    curveEnds(curves[k], A, B);
    expectPoint(A, from[k][0], from[k][1], 0, what);
    expectPoint(B, to[k][0], to[k][1], 0, what);
    expectPoint(cp[k], c[k][0], c[k][1], 0, what);
    // The tiles have u along x and v along y, so their normal is +z at each corner.
    expectPoint(cn[k], 0, 0, 1, what);
  }
  // The chained sides sampled without neighbours run from corner to corner.
  Arrays a;
  ASSERT_EQ(nu_set_sides_sample(nullptr, a.cpts, nullptr, curves, nullptr, nullptr, 1e-3, 6, a.cnml, a.counts, a.pts,
                                a.nmls, a.ocounts, a.offs),
            0);
  for (int k = 0; k < 4; ++k) {
    const int n = a.counts[k][0];
    // Has to be fatal, since the samples at 0 and n - 1 are read next.
    ASSERT_GT(n, 2);
    expectPoint(a.pts[k][0][0], from[k][0], from[k][1], 0, "sampled side");
    expectPoint(a.pts[k][0][n - 1], to[k][0], to[k][1], 0, "sampled side");
  }
  // nu_delete works on the local pointer, so the array entry is cleared by hand. Otherwise the
  // null checks after the failing call could meet old pointers.
  for (nu_curve*& curve : curves) {
    nu_ob* ob = O(curve);
    nu_delete(&ob);
    curve = nullptr;
  }
  // A target no walk reaches: the side cannot be chained, no curve is left.
  c[2][0] = 5;
  // Corner 2 now lies at (5, 2), and it ends sides 1 and 2 only. Sides 0 and 3 could still be
  // chained, yet all four entries have to come back null: the call gives all sides or none.
  EXPECT_EQ(nu_srfs_chain_boundary(corners, cpts, 4, s, 1e-4, cnml, curves), 1);
  for (nu_curve* curve : curves) EXPECT_EQ(curve, nullptr);
  for (nu_surface* x : s) nurbs_test::drop(x);
}

// An edge touching the side only at its end is taken when its tangent lies
// within about 15.2 degrees of the side's, either way.
TEST_F(SideSamplingTest, EdgeEndAcceptedWithinFifteenDegrees)
{
  nu_surface* N = tile(0, 0);
  // P is the tile's lower left corner, where edge 0 starts along +x. The other edge through P runs
  // along +y, at least 74 degrees from the tangents tried here, so it cannot be taken by mistake.
  const double P[3] = {0, 0, 0};
  struct Case {
    double degrees;
    int found, flip;
  } cases[] = {{0, 1, 0}, {15, 1, 0}, {16, 0, 0}, {195, 1, 1}, {-15, 1, 0}, {-16, 0, 0}};
  for (const Case& c : cases) {
    const double a = c.degrees * M_PI / 180;
    const double T[3] = {std::cos(a), std::sin(a), 0};
    // The results start at -1, so an expected 0 can only come from the call.
    int edge = -1, flip = -1;
    double s = -1;
    nu_spline* E = nullptr;
    EXPECT_EQ(nu_srf_edge_at_pt(P, T, N, 1e-6, 2, &edge, &s, &flip, &E), c.found) << c.degrees;
    if (c.found) {
      EXPECT_EQ(edge, 0) << c.degrees;
      EXPECT_EQ(flip, c.flip) << c.degrees;
      // The parameter is the edge's own, also when flip is 1: P stays at the start of the edge,
      // whichever way the side runs.
      EXPECT_EQ(s, 0.0) << c.degrees;
      EXPECT_NE(E, nullptr);
    }
    // The edge curve is the caller's to free, so it is given back on every pass of the loop.
    nu_db_bs(&E);
  }
  nurbs_test::drop(N);
}

// A single surface without neighbours: its boundary sampled from corner to
// corner, the corners taken from it.
TEST_F(SideSamplingTest, SingleSurfaceSidesFollowItsBoundary)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);
  Arrays a;
  // With neither codes, curves nor neighbours given, the corners, their normals and all samples
  // have to come from S alone.
  ASSERT_EQ(nu_set_sides_sample(nullptr, a.cpts, S, nullptr, nullptr, nullptr, 1e-3, 6, a.cnml, a.counts, a.pts,
                                a.nmls, a.ocounts, a.offs),
            0);
  const nu_srf_box b = nu_srf_domain(S);
  const double cu[4] = {b.u0, b.u1, b.u1, b.u0}, cv[4] = {b.v0, b.v0, b.v1, b.v1};
  // Maps a side to its end corners: side 2 starts at corner 3, which is (u0, v1), and ends at
  // corner 2, which is (u1, v1).
  const int firstCorner[4] = {0, 1, 3, 0}, lastCorner[4] = {1, 2, 2, 3};
  for (int k = 0; k < 4; ++k) {
    const std::string what = "side " + std::to_string(k);
    const int n = a.counts[k][0];
    ASSERT_GT(n, 2) << what;
    double P[4], Q[4];
    nu_eval2_0(cu[firstCorner[k]], cv[firstCorner[k]], O(S), P);
    nu_eval2_0(cu[lastCorner[k]], cv[lastCorner[k]], O(S), Q);
    expectPoint(a.pts[k][0][0], P[0], P[1], P[2], what);
    expectPoint(a.pts[k][0][n - 1], Q[0], Q[1], Q[2], what);
    // Normals belong to pieces taken from a neighbour; a side that follows its own surface has
    // none.
    EXPECT_EQ(a.nmls[k][0], nullptr) << what;
    double Ck[4], N[3];
    nu_eval2_0normal(cu[k], cv[k], O(S), 1, Ck, N);
    expectPoint(a.cp[k], Ck[0], Ck[1], Ck[2], what);
    expectPoint(a.cn[k], N[0], N[1], N[2], what, 1e-9);
  }
  nurbs_test::drop(S);
}

// The u-min side of a tile sampled on the u-max edge of its neighbour:
// with normals, an offset row running into the neighbour, and in the
// side's direction even when the neighbour's edge runs against it.
TEST_F(SideSamplingTest, EdgePieceSamplesTheNeighboursEdge)
{
  for (bool reversed : {false, true}) {
    const std::string what = reversed ? "reversed neighbour" : "neighbour";
    nu_surface* S = tile(1, 0);
    nu_surface* A = tile(0, 0);
    // After the reversal the neighbour's edge at x = 1 runs from y = 1 down to y = 0, against side
    // 3, and the neighbour's normal points down. The checks below must hold either way.
    if (reversed) nu_srf_rev_dir_v(A);
    Arrays a;
    int code2[1] = {2}, code0[1] = {0};
    // codes[k][j] and neighbours[k][j] describe the same piece j of side k, so both tables need as
    // many entries per side as pieces says. Code 0 goes with a null neighbour here.
    int* codes[4] = {code0, code0, code0, code2};
    nu_surface* none[1] = {nullptr};
    nu_surface* left[1] = {A};
    nu_surface** neighbours[4] = {none, none, none, left};
    ASSERT_EQ(nu_set_sides_sample(codes, a.cpts, S, nullptr, a.pieces, neighbours, 1e-3, 6, a.cnml, a.counts, a.pts,
                                  a.nmls, a.ocounts, a.offs),
              0)
        << what;
    const int n = a.counts[3][0];
    ASSERT_GT(n, 2);
    ASSERT_EQ(a.ocounts[3][0], 6 * n);
    for (int i = 0; i < n; ++i) {
      const double* P = a.pts[3][0][i];
      EXPECT_NEAR(P[0], 1.0, 1e-12) << what;
      if (i > 0) {
        // A strictly growing y shows both that the row follows the side and that no sample is
        // repeated.
        EXPECT_GT(P[1], a.pts[3][0][i - 1][1]) << what;
      }
      // Only the size of z is tested, because the reversed neighbour has the opposite normal.
      EXPECT_NEAR(std::fabs(a.nmls[3][0][i][2]), 1.0, 1e-12) << what;
      for (int o = 0; o < 6; ++o) {
        const double* X = a.offs[3][0][6 * i + o];
        EXPECT_NEAR(X[1], P[1], 1e-12) << what;
        // The first offset is compared with the sample and each later one with the offset before
        // it, so the row has to move steadily towards smaller x, into the neighbour.
        EXPECT_LT(X[0], o == 0 ? P[0] : a.offs[3][0][6 * i + o - 1][0]) << what;
      }
    }
    expectPoint(a.pts[3][0][0], 1, 0, 0, what);
    expectPoint(a.pts[3][0][n - 1], 1, 1, 0, what);
    nurbs_test::drop(A);
    nurbs_test::drop(S);
  }
}

// A side that starts on a neighbour whose edge meets it at 16 degrees is
// refused: no edge of the neighbour runs along it.
TEST_F(SideSamplingTest, NeighbourEdgeAtSixteenDegreesIsRefused)
{
  const double a = 16 * M_PI / 180;
  nu_surface* S = tile(1, 0);
  // Origin plus u vector is (1, 0), so the neighbour's lower right corner sits at the start of
  // side 3. From there its u-max edge leaves along (sin a, cos a), 16 degrees off the side's +y
  // direction and just past the limit.
  nu_surface* A = nurbs_test::buildSurface(nurbs_test::flatGrid(
      "slanted", 1, 1, {1 - std::cos(a), std::sin(a), 0}, {std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}));
  Arrays arr;
  int code1[1] = {1}, code0[1] = {0};
  int* codes[4] = {code0, code0, code0, code1};
  nu_surface* none[1] = {nullptr};
  nu_surface* left[1] = {A};
  nu_surface** neighbours[4] = {none, none, none, left};
  EXPECT_EQ(nu_set_sides_sample(codes, arr.cpts, S, nullptr, arr.pieces, neighbours, 1e-3, 6, arr.cnml, arr.counts,
                                arr.pts, arr.nmls, arr.ocounts, arr.offs),
            3);
  // Sides 0 to 2 need no neighbour, yet they stay empty too: a refused side leaves no samples
  // anywhere.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(arr.counts[k][0], 0);
  nurbs_test::drop(A);
  nurbs_test::drop(S);
}

// A side of two pieces: projected onto a neighbour up to where the side
// leaves it, then along the side itself; the junction takes the
// neighbour's sample.
TEST_F(SideSamplingTest, ProjectedPieceEndsWhereTheSideLeavesTheNeighbour)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::flatGrid("strip", 2, 1, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}));
  // This tile covers x from 0 to 1 below the strip, so it borders only the first half of side 0,
  // which runs to x = 2.
  nu_surface* below = tile(0, -1);
  Arrays a;
  // The constructor has already allocated for one piece per side, and that has to be released
  // while pieces still says so.
  nu_side_arrays_free(a.pieces, a.counts, a.pts, a.nmls, a.ocounts, a.offs);
  a.pieces[0] = 2;
  ASSERT_EQ(nu_side_arrays_alloc(a.pieces, a.counts, a.pts, a.nmls, a.ocounts, a.offs), 0);
  int side0[2] = {~1, 0}, code0[1] = {0};
  int* codes[4] = {side0, code0, code0, code0};
  nu_surface* two[2] = {below, nullptr};
  nu_surface* none[1] = {nullptr};
  nu_surface** neighbours[4] = {two, none, none, none};
  ASSERT_EQ(nu_set_sides_sample(codes, a.cpts, S, nullptr, a.pieces, neighbours, 1e-3, 6, a.cnml, a.counts, a.pts,
                                a.nmls, a.ocounts, a.offs),
            0);
  const int n0 = a.counts[0][0], n1 = a.counts[0][1];
  ASSERT_GT(n0, 2);
  ASSERT_GT(n1, 2);
  expectPoint(a.pts[0][0][0], 0, 0, 0, "first piece start");
  // The junction is located numerically where the side leaves the neighbour, so it gets a looser
  // tolerance than the fixed ends.
  expectPoint(a.pts[0][0][n0 - 1], 1, 0, 0, "first piece end", 1e-6);
  expectPoint(a.pts[0][1][0], 1, 0, 0, "second piece start", 1e-6);
  expectPoint(a.pts[0][1][n1 - 1], 2, 0, 0, "second piece end");
  ASSERT_NE(a.nmls[0][0], nullptr);
  EXPECT_EQ(a.nmls[0][1], nullptr);
  for (int i = 0; i < n0; ++i) EXPECT_NEAR(std::fabs(a.nmls[0][0][i][2]), 1.0, 1e-12);
  // Compared exactly, not within a tolerance: both pieces must hold the very same point, so that
  // no gap opens between them.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(a.pts[0][0][n0 - 1][x], a.pts[0][1][0][x]);
  nurbs_test::drop(below);
  nurbs_test::drop(S);
}

TEST_F(SideSamplingTest, SamplesBetweenParametersKeepThePerSpanBounds)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);
  double P[4];
  nu_eval2_0(0, 0, O(S), P);
  int counts[16];
  for (double rho : {0.1, 1e4}) {
    nu_spline* E = nullptr;
    int e = 0, f = 0;
    double t = 0;
    // Without a tangent the edge is chosen by the point alone.
    ASSERT_EQ(nu_srf_edge_at_pt(P, nullptr, S, 1e-6, 1, &e, &t, &f, &E), 1);
    const int n = nu_bs_span_counts_between(E, 0.2, 1.7, rho, counts, 16);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(counts[i], 1);
      EXPECT_LE(counts[i], 30);
    }
    if (rho > 1) {
      // At the large rho the second span reaches the upper bound of 30, so the cap is really
      // exercised.
      EXPECT_EQ(counts[1], 30);
    }
    int count = 0;
    double** pts = nullptr;
    ASSERT_EQ(nu_bs_sample_between(E, 0.2, 1.7, rho, &count, &pts), 0);
    // Each count is a number of steps, and neighbouring spans share a sample, so the points number
    // one more than the steps: counts of 2, 3, 3 and 2 would give 11 points.
    int sum = 1;
    for (int i = 0; i < n; ++i) sum += counts[i];
    EXPECT_EQ(count, sum);
    double A[4], Z[4];
    nu_eval1_0(0.2, O(E), A);
    nu_eval1_0(1.7, O(E), Z);
    expectPoint(pts[0], A[0], A[1], A[2], "first sample");
    expectPoint(pts[count - 1], Z[0], Z[1], Z[2], "last sample");
    // The release takes the number of points, so count must still be what the sampler returned.
    nu_dal_pdps(&pts, count, 3);
    nu_db_bs(&E);
  }
  nurbs_test::drop(S);
}

}  // namespace
