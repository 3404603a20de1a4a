#include "nurbs/surfaces/offset_surfaces.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/row_column_fitting.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using OffsetSurfacesTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// The fixture with its x and y coordinates scaled by k (real rational).
SurfaceFixture scaledXY(SurfaceFixture f, double k)
{
  for (std::size_t p = 0; p < f.points.size(); p += static_cast<std::size_t>(f.width())) {
    f.points[p] *= k;
    f.points[p + 1] *= k;
  }
  return f;
}

// The offset agrees with S + d N (N the unit normal of S) at a grid of
// parameters inside the box shrunk by margin on each side.
void expectOffsetOf(nu_surface* S, nu_surface* R, double d, double tol, const std::string& what, double margin = 0.05)
{
  const nu_srf_box b = nu_srf_domain(S);
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 6; ++j) {
      const double u = b.u0 + (b.u1 - b.u0) * (margin + (1 - 2 * margin) * i / 6);
      const double v = b.v0 + (b.v1 - b.v0) * (margin + (1 - 2 * margin) * j / 6);
      double P[4], N[3], Q[4];
      ASSERT_GE(nu_eval2_0normal(u, v, O(S), 1, P, N), 0) << what;
      ASSERT_GE(nu_eval2_0(u, v, O(R), Q), 0) << what;
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(Q[x], P[x] + d * N[x], tol) << what << " at (" << u << ", " << v << ")";
    }
}

// Exact offsets of the analytic types: each keeps the parametrisation, so
// the result is S + d N point by point.
TEST_F(OffsetSurfacesTest, AnalyticOffsetsAreExact)
{
  SurfaceFixture plane = nurbs_test::flatGrid("plane", 1, 1, {1, 2, 3}, {4, 0, 0}, {0, 3, 0});
  plane.stype = NU_PLANE;
  struct Case {
    SurfaceFixture f;
    double d;
  } cases[] = {{plane, 0.7}, {plane, -1.5}, {nurbs_test::cylinder(), 0.3}, {nurbs_test::cylinder(), -0.4},
               {nurbs_test::sphere(), 0.5}, {nurbs_test::torus(), 0.25}, {nurbs_test::torus(), -0.5},
               {nurbs_test::cone(), 0.05}};
  for (const Case& c : cases) {
    const std::string what = c.f.name + " by " + std::to_string(c.d);
    nu_surface* S = nurbs_test::buildSurface(c.f);
    ASSERT_EQ(nu_get_srf_type(S), c.f.stype) << what;
    int status = -1;
    nu_surface* R = nu_srf_offset(S, c.d, 1e-4, 3, &status);
    ASSERT_NE(R, nullptr) << what;
    EXPECT_EQ(status, 0) << what;
    expectOffsetOf(S, R, c.d, 1e-9, what);
    nurbs_test::drop(R);
    nurbs_test::drop(S);
  }
}

TEST_F(OffsetSurfacesTest, PlaneMovesEveryControlPointByTheNormal)
{
  SurfaceFixture f = nurbs_test::flatGrid("plane", 1, 1, {1, 2, 3}, {4, 0, 0}, {0, 3, 0});
  f.stype = NU_PLANE;
  nu_surface* S = nurbs_test::buildSurface(f);
  int status = -1;
  nu_surface* R = nu_pln_off(S, 0.7, &status);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(status, 0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const double* p = nu_snd_ij(S, i, j)->Pw;
      const double* q = nu_snd_ij(R, i, j)->Pw;
      EXPECT_DOUBLE_EQ(q[0], p[0]);
      EXPECT_DOUBLE_EQ(q[1], p[1]);
      EXPECT_DOUBLE_EQ(q[2], p[2] + 0.7);
    }
  // A type mismatch gives nothing.
  EXPECT_EQ(nu_cyl_off(S, 0.7, &status), nullptr);
  EXPECT_EQ(nu_sph_off(S, 0.7, &status), nullptr);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

// The largest deviation of the surface's sampled points from a distance r
// to the z axis.
double radiusError(nu_surface* R, double r)
{
  const nu_srf_box b = nu_srf_domain(R);
  double worst = 0.0;
  for (int i = 0; i <= 16; ++i)
    for (int j = 0; j <= 4; ++j) {
      double P[4];
      nu_eval2_0(b.u0 + (b.u1 - b.u0) * i / 16, b.v0 + (b.v1 - b.v0) * j / 4, O(R), P);
      worst = std::max(worst, std::fabs(std::hypot(P[0], P[1]) - r));
    }
  return worst;
}

// A cylinder of radius 5 whose normal points outwards: an offset by -5
// would collapse onto the axis, so the exact offset refuses it and the
// general method takes over; by -4.9 the radius becomes 0.1.
TEST_F(OffsetSurfacesTest, CollapsingCylinderFallsBackToTheGeneralMethod)
{
  nu_surface* S = nurbs_test::buildSurface(scaledXY(nurbs_test::cylinder(), 5));
  ASSERT_EQ(nu_get_srf_type(S), NU_CYLINDER);
  int status = -1;
  ASSERT_EQ(static_cast<nu_pro_cyl*>(nu_get_srf_pro(S, &status))->sense, 1);
  EXPECT_EQ(nu_cyl_off(S, -5, &status), nullptr);
  nu_surface* R = nu_srf_offset(S, -5, 1e-3, 2, &status);
  if (R) {
    EXPECT_LT(radiusError(R, 0.0), 1e-2);
    nurbs_test::drop(R);
  } else {
    EXPECT_EQ(status, 2);
  }
  R = nu_srf_offset(S, -4.9, 1e-3, 2, &status);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_LT(radiusError(R, 0.1), 1e-9);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

// A sphere goes straight to its exact offset: its poles are not cut, the
// net keeps its size and its domain.
TEST_F(OffsetSurfacesTest, SphereIsNeverCutBack)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::sphere());
  int status = -1;
  nu_surface* R = nu_srf_offset(S, 0.5, 1e-4, 3, &status);
  ASSERT_NE(R, nullptr);
  const int sense = static_cast<nu_pro_sph*>(nu_get_srf_pro(S, &status))->sense;
  EXPECT_EQ(R->nu, S->nu);
  EXPECT_EQ(R->nv, S->nv);
  EXPECT_DOUBLE_EQ(nu_srf_domain(R).v0, nu_srf_domain(S).v0);
  const nu_srf_box b = nu_srf_domain(R);
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      double P[4];
      nu_eval2_0(b.u0 + (b.u1 - b.u0) * i / 8, b.v0 + (b.v1 - b.v0) * j / 8, O(R), P);
      EXPECT_NEAR(std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]), 1 + 0.5 * sense, 1e-9);
    }
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

// A bowl of revolution (no analytic type) closes in a pole at v-min: it is
// cut back a tenth into its first v span, offset by interpolation and
// extended back to the old v-min.
TEST_F(OffsetSurfacesTest, PoleIsCutBackOffsetAndExtendedBack)
{
  SurfaceFixture f = nurbs_test::revolution("bowl", 2, {0, 0, 1, 2, 2}, {{0, 0, 1}, {1, 0, 1}, {1.5, 1, 1}, {2, 2, 1}});
  nu_surface* S = nurbs_test::buildSurface(f);
  ASSERT_EQ(nu_get_srf_type(S), 0);
  int status = -1;
  nu_surface* R = nu_srf_offset(S, 0.1, 1e-4, 4, &status);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(nu_srf_domain(R).v0, nu_srf_domain(S).v0);
  EXPECT_DOUBLE_EQ(nu_srf_domain(R).v1, nu_srf_domain(S).v1);
  expectOffsetOf(S, R, 0.1, 1e-3, "bowl", 0.1);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

// n = 0 takes the least-squares fit: the same surface as the fit itself.
TEST_F(OffsetSurfacesTest, NoRefinementUsesLeastSquares)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  int status = -1, err = 0;
  nu_surface* R = nu_srf_offset(S, 0.2, 1e-3, 0, &status);
  nu_surface* L = nu_srf_off_lsq(S, nullptr, nullptr, 0.2, 0, 0, 1e-3, nullptr, nullptr, nullptr, &err);
  ASSERT_NE(R, nullptr);
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(R->nu, L->nu);
  EXPECT_EQ(R->nv, L->nv);
  const nu_srf_box b = nu_srf_domain(L);
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      double P[4], Q[4];
      const double u = b.u0 + (b.u1 - b.u0) * i / 4, v = b.v0 + (b.v1 - b.v0) * j / 4;
      nu_eval2_0(u, v, O(R), P);
      nu_eval2_0(u, v, O(L), Q);
      for (int x = 0; x < 3; ++x) EXPECT_NEAR(P[x], Q[x], 1e-12);
    }
  nurbs_test::drop(L);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

// The least-squares offset of a surface that already has more spans than
// the fit may make in all is refused at once (status 4, nothing made):
// a bumpy degree-1 grid of 65 x 65 spans (4,225).
TEST_F(OffsetSurfacesTest, LeastSquaresOffsetBeyondItsBoundFails)
{
  std::vector<double> knots;
  for (int k = 0; k <= 65; ++k) knots.push_back(k);
  const auto bump = [](int i, int j) { return std::array<double, 3>{1.0 * i, 1.0 * j, (i * j) % 3 * 0.1}; };
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::gridSurface("bumpy grid", 1, 1, knots, knots, bump));
  int status = -1;
  nu_surface* R = nu_srf_offset(S, 0.2, 1e-3, 0, &status);
  EXPECT_EQ(R, nullptr);
  EXPECT_EQ(status, 4);
  int err = 0;
  EXPECT_EQ(nu_srf_off_lsq(S, nullptr, nullptr, 0.2, 0, 0, 1e-3, nullptr, nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err, 2);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

// A caller's budget shared by several fits: the fit reports the spans it
// made, stays within a smaller allowance (status 4 when that stops it),
// and with none left makes nothing.
TEST_F(OffsetSurfacesTest, LeastSquaresOffsetStaysWithinTheSpansAllowed)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  int status = -1;
  long long spans = NU_LSQ_MAX_REFIT_SPANS;
  nu_surface* R = nu_srf_offset(S, 0.2, 1e-3, 0, &status, &spans);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(status, 0);
  const long long made = spans;
  EXPECT_GT(made, 0);
  EXPECT_LE(made, NU_LSQ_MAX_REFIT_SPANS);
  nurbs_test::drop(R);
  for (const long long allowed : {made - 1, 0LL}) {
    spans = allowed;
    R = nu_srf_offset(S, 0.2, 1e-3, 0, &status, &spans);
    EXPECT_EQ(status, 4) << allowed;
    EXPECT_LE(spans, allowed);
    nurbs_test::drop(R);
  }
  // An offset that needs no fit makes no spans.
  spans = 0;
  R = nu_srf_offset(S, 0.2, 1e-3, 4, &status, &spans);
  EXPECT_NE(R, nullptr);
  EXPECT_EQ(spans, 0);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

// The interpolated general offset of a free-form patch.
TEST_F(OffsetSurfacesTest, GeneralOffsetFollowsTheNormals)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  int status = -1;
  nu_surface* R = nu_srf_offset(S, 0.15, 1e-5, 8, &status);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(status, 0);
  expectOffsetOf(S, R, 0.15, 1e-3, "bicubic patch", 0.0);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

TEST_F(OffsetSurfacesTest, KnotChainsHoldEachDistinctDomainKnotOnce)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);  // u 0, .5, 1 (x3), 1.5, 2
  nu_cpoint* u = nu_cpts_u_kn(S);
  nu_cpoint* v = nu_cpts_v_kn(S);
  std::vector<double> us, vs;
  for (nu_cpoint* p = u; p; p = p->next) us.push_back(p->P[0]);
  for (nu_cpoint* p = v; p; p = p->next) vs.push_back(p->P[0]);
  EXPECT_EQ(us, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  EXPECT_EQ(vs, (std::vector<double>{0, 0.4, 0.8, 1.2}));
  nu_db_cpts(&u, 1);
  nu_db_cpts(&v, 1);
  EXPECT_EQ(nu_cpts_u_kn(nullptr), nullptr);
  EXPECT_EQ(nu_srf_offset(nullptr, 1, 1e-3, 1, nullptr), nullptr);
  nurbs_test::drop(S);
}

}  // namespace
