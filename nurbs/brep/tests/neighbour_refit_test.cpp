/*
 * Checks the least-squares refit of a surface S to a new surface R that stays within a distance
 * tolerance of S and meets given neighbours along its sides. A side is cut into pieces, and a
 * piece has a neighbour, or null for none, and a code; Sides bundles these arrays for the four
 * sides. The call returns 0 with R set, 1 for refused input and 2 when the sides cannot be built,
 * and R stays null in the failures tested here. A finished R belongs to the caller, who frees it
 * with nu_db_srf.
 */
#include "nurbs/brep/neighbour_refit.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using NeighbourRefitTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::SurfaceFixture;

// A gently curved bicubic over [x0, x0 + 1] x [0, 1] with a knot at 0.5.
SurfaceFixture dome(double x0)
{
  // One interior knot gives five control points along u, so i / 4 spans exactly one unit. The
  // height depends on x and y alone, so dome(0) and dome(1) share their control points at x = 1.
  // The control points next to that edge lie in the same direction from it on both sides, (1, 0,
  // 0.2 y), so the tangent planes agree there too, and a refit can match the neighbour's normals
  // without leaving S.
  return nurbs_test::gridSurface("dome", 3, 3, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                                 [x0](int i, int j) {
                                   const double x = x0 + i / 4.0, y = j / 3.0;
                                   return std::array<double, 3>{x, y, 0.2 * x * y - 0.1 * y * y};
                                 });
}

// A wavy bicubic of several spans, which a fit must refine to follow.
SurfaceFixture wave()
{
  // Three interior knots along u and one along v give 7 by 5 control points, hence the divisors 6
  // and 4.
  return nurbs_test::gridSurface("wave", 3, 3, nurbs_test::clamped(3, {0.25, 0.5, 0.75}, 0, 1),
                                 nurbs_test::clamped(3, {0.5}, 0, 1), [](int i, int j) {
                                   return std::array<double, 3>{i / 6.0, j / 4.0, 0.04 * std::sin(1.7 * i) * std::cos(1.3 * j)};
                                 });
}

// By default a side is one piece without a neighbour. The pointer tables refer to the arrays of
// the same object, so a copy would still point into its source; a test that needs more pieces
// redirects codes[k] and neighbours[k] to longer arrays, which must outlive the call. Index 1 is
// the u-max side.
struct Sides {
  int pieces[4] = {1, 1, 1, 1};
  int code[4] = {0, 0, 0, 0};
  int* codes[4] = {&code[0], &code[1], &code[2], &code[3]};
  nu_surface* neighbour[4] = {};
  nu_surface** neighbours[4] = {&neighbour[0], &neighbour[1], &neighbour[2], &neighbour[3]};
};

TEST_F(NeighbourRefitTest, WithoutNeighboursTheRefitStaysWithinTheTolerance)
{
  nu_surface* S = nurbs_test::buildSurface(wave());
  Sides sides;
  double dt = 1e-3, errors[2] = {5, 5};
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_refit_to_srfs(S, sides.pieces, sides.neighbours, sides.codes, dt, 0.02, nullptr, errors, &R), 0);
  ASSERT_NE(R, nullptr);
  // Refinement has to follow the waves without letting the size indices of R run past 100.
  EXPECT_LE(R->nu, 100);
  EXPECT_LE(R->nv, 100);
  EXPECT_GE(errors[0], 0.0);
  EXPECT_LT(nurbs_test::worstFootDistance(S, R), dt);
  nu_db_srf(&R);
  nurbs_test::drop(S);
}

// A hint supplies the starting boundary splines: its degrees (quadratic
// along u, quartic along v, where S is bicubic) and its knot at u = 0.3
// start the boundary fits, so the refit is of the hint's degrees and keeps
// that knot; it still stays within dt of S. Without a hint the starting
// splines are single spans of S's degrees.
TEST_F(NeighbourRefitTest, AHintSuppliesTheStartingBoundarySplines)
{
  nu_surface* S = nurbs_test::buildSurface(dome(0));
  // The hint is flat and S is not, so staying within dt of S shows that the hint lends its degrees
  // and knots but not its shape.
  nu_surface* hint = nurbs_test::buildSurface(nurbs_test::gridSurface(
      "hint", 2, 4, nurbs_test::clamped(2, {0.3}, 0, 1), nurbs_test::clamped(4, {}, 0, 1),
      [](int i, int j) { return std::array<double, 3>{i / 3.0, j / 4.0, 0.0}; }));
  Sides sides;
  const double dt = 1e-3;
  // The cast gives both list entries the same type; a bare nullptr next to a pointer would not
  // deduce.
  for (nu_surface* h : {static_cast<nu_surface*>(nullptr), hint}) {
    SCOPED_TRACE(h ? "hint" : "no hint");
    double errors[2];
    nu_surface* R = nullptr;
    ASSERT_EQ(nu_srf_lsq_refit_to_srfs(S, sides.pieces, sides.neighbours, sides.codes, dt, 0.02, h, errors, &R), 0);
    ASSERT_NE(R, nullptr);
    const SurfaceFixture f = nurbs_test::readBack(R);
    EXPECT_EQ(R->mu, h ? 2 : 3);
    EXPECT_EQ(R->mv, h ? 4 : 3);
    // The interior u knots as fractions of the domain.
    std::vector<double> inner;
    // Scaling to fractions makes the check independent of the domain that R ends up with. Without
    // a hint no interior knot is expected, although S itself has one at 0.5.
    for (double k : f.uknots)
      if (k > f.umin() && k < f.umax()) inner.push_back((k - f.umin()) / (f.umax() - f.umin()));
    ASSERT_EQ(inner.size(), h ? 1u : 0u);
    if (h) {
      EXPECT_NEAR(inner[0], 0.3, 1e-4);
    }
    EXPECT_LT(nurbs_test::worstFootDistance(S, R), dt);
    nu_db_srf(&R);
  }
  nurbs_test::drop(hint);
  nurbs_test::drop(S);
}

TEST_F(NeighbourRefitTest, AZeroToleranceMeansAThousandDistanceTolerances)
{
  nu_surface* S = nurbs_test::buildSurface(dome(0));
  Sides sides;
  double errors[2];
  nu_surface *a = nullptr, *b = nullptr;
  const double dt = 0.0;
  // The first call passes zero for both tolerances and the second spells out values that must act
  // the same. The control points are compared exactly, so the two runs have to agree to the last
  // bit.
  ASSERT_EQ(nu_srf_lsq_refit_to_srfs(S, sides.pieces, sides.neighbours, sides.codes, dt, 0.0, nullptr, errors, &a), 0);
  ASSERT_EQ(nu_srf_lsq_refit_to_srfs(S, sides.pieces, sides.neighbours, sides.codes, 1000 * NU_tol_dist, 0.017, nullptr,
                                     errors, &b),
            0);
  EXPECT_EQ(nurbs_test::readBack(a).points, nurbs_test::readBack(b).points);
  nu_db_srf(&a);
  nu_db_srf(&b);
  nurbs_test::drop(S);
}

TEST_F(NeighbourRefitTest, ANeighbourAlongASideIsMetWithItsNormals)
{
  nu_surface* S = nurbs_test::buildSurface(dome(0));
  nu_surface* N = nurbs_test::buildSurface(dome(1));
  Sides sides;
  sides.neighbour[1] = N;  // S's u-max edge is N's u-min edge
  sides.code[1] = 1;
  double dt = 1e-3, errors[2];
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_refit_to_srfs(S, sides.pieces, sides.neighbours, sides.codes, dt, 0.02, nullptr, errors, &R), 0);
  const double u1 = *R->noden->u, v0 = *R->node0->v, v1 = *R->noden->v;
  for (int i = 0; i <= 10; ++i) {
    const double v = v0 + (v1 - v0) * i / 10;
    double P[4], NR[3], uv[2] = {0.0, 0.0}, Q[4], NN[3];
    nu_eval2_0normal(u1, v, O(R), 1, P, NR);
    // N runs over [0, 1] both ways and its u-min edge is the shared one, so u = 0 and the same
    // fraction of v are a close start for the projection. For i = 5 that is (0, 0.5).
    uv[1] = (v - v0) / (v1 - v0);
    // The projection finds the foot of P on N; evaluating there afterwards gives the point and the
    // normal to compare.
    nu_pt_nrm_srf_it2(N, P, &uv[0], &uv[1], Q);
    nu_eval2_0normal(uv[0], uv[1], O(N), 1, Q, NN);
    EXPECT_LT(std::sqrt(nu_v_dist2(P, Q, 3)), 2 * dt) << v;
    // For unit normals this bounds the angle by 0.05 radians, and it also requires both to point
    // to the same side.
    EXPECT_GT(nu_v_dot(NR, NN, 3), std::cos(0.05)) << v;
    }
  nu_db_srf(&R);
  nurbs_test::drop(N);
  nurbs_test::drop(S);
}

TEST_F(NeighbourRefitTest, ANeighbourlessPieceThatWouldEndAtItsOwnStartFailsTheSides)
{
  // The neighbour of the second piece covers the whole side, so its nearest
  // corner on the side is the side's start.
  nu_surface* S = nurbs_test::buildSurface(dome(0));
  nu_surface* N = nurbs_test::buildSurface(dome(1));
  Sides sides;
  // Two pieces need two codes and two neighbours, while the arrays in Sides hold one per side, so
  // the pointers of side 1 move to local arrays.
  sides.pieces[1] = 2;
  int codes[2] = {0, 1};
  nu_surface* neighbours[2] = {nullptr, N};
  sides.codes[1] = codes;
  sides.neighbours[1] = neighbours;
  double errors[2] = {5, 5};
  nu_surface* R = nullptr;
  // The first piece would run from the start of the side to the corner of N, which is that same
  // start, so it has no length. The result is 2, not the 1 of refused input.
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(S, sides.pieces, sides.neighbours, sides.codes, 1e-3, 0.02, nullptr, errors, &R), 2);
  EXPECT_EQ(R, nullptr);
  // Half as wide, the neighbour starts half-way along the side: two pieces.
  nurbs_test::drop(N);
  // With j from 0 to 3, y runs from 0.5 to 1: the free piece takes the lower half of the side and
  // N the upper half.
  N = nurbs_test::buildSurface(nurbs_test::gridSurface("upper half", 3, 3, nurbs_test::clamped(3, {}, 0, 1),
                                                       nurbs_test::clamped(3, {}, 0, 1), [](int i, int j) {
                                                         const double x = 1 + i / 3.0, y = 0.5 + j / 6.0;
                                                         return std::array<double, 3>{x, y, 0.0};
                                                       }));
  // The table still holds the address of the dropped surface, so it must be set again before the
  // next call.
  neighbours[1] = N;
  codes[1] = 0;
  // The half neighbour lies in z = 0, whereas the edge of the dome at x = 1 rises to 0.1; a flat S
  // meets it exactly.
  nu_surface* flat = nurbs_test::buildSurface(nurbs_test::flatGrid("flat", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(flat, sides.pieces, sides.neighbours, sides.codes, 1e-3, 0.02, nullptr, errors, &R),
            0);
  EXPECT_NE(R, nullptr);
  nu_db_srf(&R);
  nurbs_test::drop(flat);
  nurbs_test::drop(N);
  nurbs_test::drop(S);
}

TEST_F(NeighbourRefitTest, BadInputIsRefused)
{
  nu_surface* S = nurbs_test::buildSurface(dome(0));
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  Sides good, negative, lonely;
  negative.code[2] = -1;
  // Side 2 gets two pieces with no neighbour in either, which is refused, though a single piece
  // without one is accepted. These counts are passed in place of lonely.pieces, which still says
  // 1.
  int two[4] = {1, 1, 2, 1};
  int c2[2] = {0, 0};
  nu_surface* n2[2] = {nullptr, nullptr};
  lonely.codes[2] = c2;
  lonely.neighbours[2] = n2;
  nu_surface* R = nullptr;
  double errors[2] = {5, 5};
  // Each call spoils one part of an otherwise acceptable set of arguments, so the 1 can be traced
  // to that part.
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(nullptr, good.pieces, good.neighbours, good.codes, 1e-3, 0.02, nullptr, errors, &R), 1);
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(S, nullptr, good.neighbours, good.codes, 1e-3, 0.02, nullptr, errors, &R), 1);
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(S, good.pieces, good.neighbours, good.codes, 1e-3, 0.02, nullptr, errors, nullptr), 1);
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(S, good.pieces, good.neighbours, good.codes, 1e-3, 0.02, cone, errors, &R), 1);
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(S, negative.pieces, negative.neighbours, negative.codes, 1e-3, 0.02, nullptr, errors,
                                     &R),
            1);
  EXPECT_EQ(nu_srf_lsq_refit_to_srfs(S, two, lonely.neighbours, lonely.codes, 1e-3, 0.02, nullptr, errors, &R), 1);
  EXPECT_EQ(R, nullptr);
  // The errors keep their starting 5, so refused input leaves the outputs unwritten.
  EXPECT_EQ(errors[0], 5.0);
  nurbs_test::drop(cone);
  nurbs_test::drop(S);
}

}  // namespace
