/*
 * Checks the least-squares fits that replace a surface, a chain of surfaces, rows of points or an
 * offset by one new surface. Most targets are pieces of the saddle z = 0.1 x y, whose error can be
 * read from a point's coordinates alone; cones, cylinders and gapped chains provoke the refusals,
 * each with its own status. The result pointer R is also an input of nu_srf_lsq_fit_to_surface,
 * which takes a surface already in it as the start, so R has to be null before a fresh fit.
 */
#include "nurbs/brep/surface_refits.h"

#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"
#include "nurbs/surfaces/normal_iterations.h"
#include "nurbs/surfaces/revolve_fits.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using SurfaceRefitTest = nurbs_test::KernelTest;
using nurbs_test::Point3;
using nurbs_test::SurfaceFixture;

// A bicubic piece of the saddle z = 0.1 x y over [x0, x0 + 1] x [0, 1],
// parameterised by x - x0 and y.
SurfaceFixture saddle(double x0)
{
  // Control points spaced evenly at i / 3 and j / 3 make a cubic without inner knots reproduce x =
  // x0 + u and y = v, and with them the product x y, so the piece is exact and not an
  // approximation. For x0 = 1 the last control point is (2, 1, 0.2).
  return nurbs_test::gridSurface("saddle", 3, 3, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                                 [x0](int i, int j) {
                                   const double x = x0 + i / 3.0, y = j / 3.0;
                                   return std::array<double, 3>{x, y, 0.1 * x * y};
                                 });
}

double offSaddle(const nu_surface* s)
{
  // The error is measured along z at the point's own x and y, so it does not depend on how the fit
  // is parameterised. It cannot show whether the fit covers the whole target.
  return nurbs_test::worstOnGrid(s, 24, [](const Point3& P, double, double) { return P[2] - 0.1 * P[0] * P[1]; });
}

// A curved single surface: the fixture catalogue's bicubic patch.
SurfaceFixture curved()
{
  return nurbs_test::makeSurface("curved", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(3, {}, 0, 1));
}

TEST_F(SurfaceRefitTest, EveryEntryRefusesASingularEdge)
{
  // One side of the cone shrinks to its apex. The cone is passed as the only target, as a member
  // of a chain and as an offset base, and R must stay null through all of it.
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  nu_surface* flat = nurbs_test::buildSurface(saddle(0));
  nu_surface* R = nullptr;
  EXPECT_EQ(nu_srf_lsq_fit_to_surface(cone, 1e-3, &R, nullptr), 1);
  nu_surface* pair[2] = {cone, flat};
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_pair(pair, 1e-3, &R, nullptr), 1);
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_list(2, pair, 1e-3, &R, nullptr), 1);
  EXPECT_EQ(nu_srf_lsq_refit_to_surface_skn(cone, 1e-3, 0, 0, &R), 1);
  EXPECT_EQ(nu_srf_lsq_offset_to_srf(cone, nullptr, 1e-3, cone, &R), 1);
  EXPECT_EQ(R, nullptr);
  nurbs_test::drop(flat);
  nurbs_test::drop(cone);
}

TEST_F(SurfaceRefitTest, AToleranceOfZeroMeansAThousandDistanceTolerances)
{
  nu_surface* T = nurbs_test::buildSurface(curved());
  nu_surface *a = nullptr, *b = nullptr;
  ASSERT_EQ(nu_srf_lsq_refit_to_surface_skn(T, 0.0, 0, 1, &a), 0);
  ASSERT_EQ(nu_srf_lsq_refit_to_surface_skn(T, 1000 * NU_tol_dist, 0, 1, &b), 0);
  // The points are compared for exact equality, which holds only if 0 is replaced by the very same
  // tolerance before the fit begins.
  EXPECT_EQ(nurbs_test::readBack(a).points, nurbs_test::readBack(b).points);
  EXPECT_LT(nurbs_test::apartAtSameParameters(a, T), 2e-3);
  // a and b are reused below as in-out arguments, so these releases have to leave them null;
  // otherwise the next fits would take them as starts.
  nu_db_srf(&a);
  nu_db_srf(&b);
  nurbs_test::drop(T);
  T = nurbs_test::buildSurface(saddle(0));
  EXPECT_EQ(nu_srf_lsq_fit_to_surface(T, 0.0, &a, nullptr), 0);
  EXPECT_EQ(nu_srf_lsq_fit_to_surface(T, 1000 * NU_tol_dist, &b, nullptr), 0);
  if (a && b) {
    EXPECT_EQ(nurbs_test::readBack(a).points, nurbs_test::readBack(b).points);
  }
  nu_db_srf(&a);
  nu_db_srf(&b);
  nurbs_test::drop(T);
}

TEST_F(SurfaceRefitTest, BoundariesFirstFitsStayOnTheirTargets)
{
  nu_surface* T = nurbs_test::buildSurface(saddle(0));
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_fit_to_surface(T, 1e-4, &R, nullptr), 0);
  ASSERT_NE(R, nullptr);
  EXPECT_FALSE(nu_srf_rational(R));
  EXPECT_LT(offSaddle(R), 1e-4);
  nu_db_srf(&R);

  nu_surface* U = nurbs_test::buildSurface(saddle(1));
  nu_surface* chain[2] = {T, U};
  ASSERT_EQ(nu_srf_lsq_fit_to_srf_pair(chain, 1e-4, &R, nullptr), 0);
  EXPECT_LT(offSaddle(R), 1e-4);
  double P[3];
  const nu_srf_box d = nu_srf_domain(R);
  // The far corner proves the extent that offSaddle cannot see: T covers x from 0 to 1 and U from
  // 1 to 2, so the fit must end at x = 2.
  nu_eval2_0(d.u1, d.v0, O(R), P);
  EXPECT_NEAR(P[0], 2.0, 1e-9) << "the pair spans both surfaces";
  nu_db_srf(&R);
  ASSERT_EQ(nu_srf_lsq_fit_to_srf_list(2, chain, 1e-4, &R, nullptr), 0);
  EXPECT_LT(offSaddle(R), 1e-4);
  nu_db_srf(&R);
  nurbs_test::drop(U);
  nurbs_test::drop(T);
}

TEST_F(SurfaceRefitTest, SurfacesWhoseCornersAreApartAreNoChain)
{
  nu_surface* T = nurbs_test::buildSurface(saddle(0));
  // T ends at x = 1 and U begins at 1.01. The gap of about 0.01 is over the tolerance 1e-3 but
  // under 0.02, so only the last call accepts the chain.
  nu_surface* U = nurbs_test::buildSurface(saddle(1.01));
  nu_surface* chain[2] = {T, U};
  nu_surface* R = nullptr;
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_pair(chain, 1e-3, &R, nullptr), 2);
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_list(2, chain, 1e-3, &R, nullptr), 2);
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_pair(chain, 0.02, &R, nullptr), 0) << "within a looser tolerance they chain";
  nu_db_srf(&R);
  nurbs_test::drop(U);
  nurbs_test::drop(T);
}

TEST_F(SurfaceRefitTest, AChainWhoseBoundaryClosesIsRefused)
{
  const double A[3] = {1, 0, 0}, B[3] = {1, 0, 1}, O0[3] = {0, 0, 0}, Z[3] = {0, 0, 1};
  nu_spline* line = nu_bs_line_2pt(A, B, 3);
  const double pi = 3.14159265358979323846;
  int err = 0;
  // The two half turns meet at (-1, 0), so they pass as a chain, but the end of the second returns
  // to the start of the first at (1, 0). That closure gives status 3, distinct from the 2 for
  // corners that are apart.
  nu_surface* half1 = nu_srf_rev_seg_fit(line, O0, Z, 0.0, pi, 1, 0.0, &err);
  nu_surface* half2 = nu_srf_rev_seg_fit(line, O0, Z, pi, 2 * pi, 1, 0.0, &err);
  ASSERT_NE(half1, nullptr);
  ASSERT_NE(half2, nullptr);
  nu_surface* chain[2] = {half1, half2};
  nu_surface* R = nullptr;
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_pair(chain, 1e-3, &R, nullptr), 3);
  EXPECT_EQ(nu_srf_lsq_fit_to_srf_list(2, chain, 1e-3, &R, nullptr), 3);
  EXPECT_EQ(R, nullptr);
  nu_db_srf(&half1);
  nu_db_srf(&half2);
  nu_db_bs(&line);
}

TEST_F(SurfaceRefitTest, AGivenStartIsHandedBackOnFailureAndConsumedOnSuccess)
{
  nu_surface* T = nurbs_test::buildSurface(saddle(0));
  nu_surface* start = nurbs_test::buildSurface(saddle(0));
  nu_surface* R = start;
  ASSERT_EQ(nu_srf_lsq_fit_to_surface(T, 1e-4, &R, nullptr), 0);
  // The start now belongs to the fit, so the test releases only R. Dropping start as well would
  // free it twice.
  EXPECT_NE(R, start);
  EXPECT_LT(offSaddle(R), 1e-4);
  nu_db_srf(&R);
  nu_surface* linear = nurbs_test::buildSurface(nurbs_test::flatGrid("bilinear", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  R = linear;
  EXPECT_EQ(nu_srf_lsq_fit_to_surface(T, 1e-4, &R, nullptr), 1) << "a start of degree 1";
  // After a refusal R still holds the caller's surface, which the test must release itself.
  EXPECT_EQ(R, linear);
  nurbs_test::drop(linear);
  nurbs_test::drop(T);
}

TEST_F(SurfaceRefitTest, RowsOfPointsGiveASurfaceThroughTheirBoundaries)
{
  // Rows of the saddle: row i at y = i / 4, five points each.
  std::vector<std::vector<std::array<double, 3>>> grid(5);
  std::vector<std::vector<double*>> ptrs(5);
  std::vector<double**> rows;
  std::vector<int> counts;
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 5; ++k) {
      const double x = k / 4.0, y = i / 4.0;
      grid[static_cast<std::size_t>(i)].push_back({x, y, 0.1 * x * y});
    }
    // Pointers are taken only once the row is full, because push_back may move the points while
    // the row grows. The same holds for ptrs, whose data() is read after its last push_back.
    for (auto& p : grid[static_cast<std::size_t>(i)]) ptrs[static_cast<std::size_t>(i)].push_back(p.data());
    rows.push_back(ptrs[static_cast<std::size_t>(i)].data());
    counts.push_back(5);
  }
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_fit_opsets(5, counts.data(), rows.data(), nullptr, 1e-4, nullptr, &R), 0);
  ASSERT_NE(R, nullptr);
  EXPECT_LT(offSaddle(R), 1e-3);
  nu_db_srf(&R);
  EXPECT_EQ(nu_srf_lsq_fit_opsets(1, counts.data(), rows.data(), nullptr, 1e-4, nullptr, &R), 1);
}

TEST_F(SurfaceRefitTest, AnOffsetWithoutDistanceSurfaceRefitsTheBaseWithItsCornerNormals)
{
  nu_surface* S = nurbs_test::buildSurface(curved());
  nu_surface* R0 = nurbs_test::buildSurface(
      nurbs_test::makeSurface("start", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(3, {}, 0, 1)));
  nu_surface* R = nullptr;
  // Unlike the start of nu_srf_lsq_fit_to_surface, R0 stays with the caller: it is used again
  // below and dropped at the end.
  ASSERT_EQ(nu_srf_lsq_offset_to_srf(S, nullptr, 1e-4, R0, &R), 0);
  ASSERT_NE(R, nullptr);
  EXPECT_LT(nurbs_test::apartAtSameParameters(R, S), 1e-3);
  const double cornersUV[2][2] = {{0, 0}, {1, 1}};
  for (const auto& uv : cornersUV) {
    double P[3], N[3], Q[3], M[3];
    nu_eval2_0normal(uv[0], uv[1], O(S), uv[0] > 0 ? 3 : 1, P, N);
    nu_eval2_0normal(uv[0], uv[1], O(R), uv[0] > 0 ? 3 : 1, Q, M);
    EXPECT_LT(nurbs_test::norm3(nurbs_test::minus3({P[0], P[1], P[2]}, {Q[0], Q[1], Q[2]})), 1e-9);
    // For unit normals a dot product above 1 - 1e-9 keeps the angle between them below about
    // 4.5e-5 radians, and its sign rules out a reversed normal.
    EXPECT_GT(N[0] * M[0] + N[1] * M[1] + N[2] * M[2], 1 - 1e-9);
  }
  nu_db_srf(&R);
  // Its u range is 0 to 2 while the base runs from 0 to 1, so there is no distance to read at
  // matching parameters.
  SurfaceFixture other{"other domain", 1, 1, 1, 0, 0, {0, 2}, {0, 1}, {1, 1, 1, 1}};
  nu_surface* D = nurbs_test::buildSurface(other);
  EXPECT_EQ(nu_srf_lsq_offset_to_srf(S, D, 1e-4, R0, &R), 1) << "a distance surface over another domain";
  nurbs_test::drop(D);
  nurbs_test::drop(R0);
  nurbs_test::drop(S);
}

TEST_F(SurfaceRefitTest, AClosedSurfaceIsRefitWithItsSeamEdges)
{
  nu_surface* C = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_refit_to_surface_skn(C, 1e-3, 0, 0, &R), 0);
  EXPECT_FALSE(nu_srf_rational(R));
  EXPECT_LT(nurbs_test::worstFootDistance(C, R), 1.5e-3);
  const nu_srf_box d = nu_srf_domain(R);
  for (int j = 0; j <= 8; ++j) {
    const double v = d.v0 + (d.v1 - d.v0) * j / 8;
    double A[3], B[3];
    nu_eval2_0(d.u0, v, O(R), A);
    nu_eval2_0(d.u1, v, O(R), B);
    // Twice the fit tolerance is allowed, since each of the two seam edges may stray by 1e-3 in
    // opposite directions.
    EXPECT_LT(nurbs_test::norm3(nurbs_test::minus3({A[0], A[1], A[2]}, {B[0], B[1], B[2]})), 2e-3) << "the seam at " << v;
  }
  nu_db_srf(&R);
  nurbs_test::drop(C);
}

TEST_F(SurfaceRefitTest, AConstantDistanceSurfaceOffsetsAlongTheNormal)
{
  nu_surface* S = nurbs_test::buildSurface(saddle(0));
  SurfaceFixture df{"distance", 1, 1, 1, 0, 0, {0, 1}, {0, 1}, {0.5, 0.5, 0.5, 0.5}};
  nu_surface* D = nurbs_test::buildSurface(df);
  nu_surface* R0 = nurbs_test::buildSurface(saddle(0));
  nu_surface* R = nullptr;
  ASSERT_EQ(nu_srf_lsq_offset_to_srf(S, D, 1e-4, R0, &R), 0);
  // Every point of the base moved by 0.5 along its normal lies on R.
  double worst = 0;
  nurbs_test::forGrid(S, 12, [&](const Point3&, double u, double v) {
    double P[3], N[3], F[3];
    nu_eval2_0normal(u, v, O(S), 1, P, N);
    // The move also shifts x and y, so offSaddle would not serve here. At u = v = 1 the normal is
    // (-0.1, -0.1, 1) / 1.00995, and (1, 1, 0.1) moves to about (0.9505, 0.9505, 0.5951).
    for (int k = 0; k < 3; ++k) P[k] += 0.5 * N[k];
    double fu = u, fv = v;
    // The search for the foot point on R starts from copies of u and v, a close guess because base
    // and start share their parameters. What remains between P and F is the offset error.
    nu_pt_nrm_srf_it2(R, P, &fu, &fv, F);
    worst = std::max(worst, nurbs_test::norm3(nurbs_test::minus3({P[0], P[1], P[2]}, {F[0], F[1], F[2]})));
  });
  EXPECT_LT(worst, 2e-4);
  nu_db_srf(&R);
  nurbs_test::drop(R0);
  nurbs_test::drop(D);
  nurbs_test::drop(S);
}

}  // namespace
