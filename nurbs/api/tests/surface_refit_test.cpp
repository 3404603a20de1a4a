/*
 * Refits small bicubic patches and a cone through the NUI_refitSurface calls and checks status,
 * domain, distance from the source and what a variant has to preserve. Each test builds its
 * source, passes a null result pointer, inspects the surface returned through it and then drops
 * both. The sources stay with the caller, so one can serve several refits in a row.
 */
#include "nurbs/api/surface_refit.h"

#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_array_compat.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using InterfaceRefitTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// A gently curved bicubic on [0, 1]^2 with one interior knot each way.
SurfaceFixture gentle()
{
  // A cubic with one interior knot has 3 + 1 + 1 = 5 control points each way, so i / 4.0 runs over
  // 0, 0.25, ..., 1.
  return nurbs_test::gridSurface("gentle", 3, 3, nurbs_test::clamped(3, {0.5}, 0, 1), nurbs_test::clamped(3, {0.5}, 0, 1),
                                 [](int i, int j) {
                                   return std::array<double, 3>{i / 4.0, j / 4.0, 0.1 * std::sin(1.1 * i) * std::cos(0.8 * j)};
                                 });
}

// The saddle z = 0.1 x y over [0, 1]^2 as a bicubic patch.
SurfaceFixture saddle()
{
  return nurbs_test::gridSurface("saddle", 3, 3, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                                 [](int i, int j) {
                                   // Control points at thirds make x equal u and y equal v on a
                                   // cubic patch, so the surface is exactly 0.1 u v: at u = v =
                                   // 0.5 the height is 0.025.
                                   const double x = i / 3.0, y = j / 3.0;
                                   return std::array<double, 3>{x, y, 0.1 * x * y};
                                 });
}

TEST_F(InterfaceRefitTest, RefitsStayWithinTheTolerance)
{
  const double tol = 1e-3;
  nu_surface* S = nurbs_test::buildSurface(saddle());
  // T's domain [2, 3] x [5, 7] shares nothing with S's, so a match that kept S's domain would fail
  // the last case.
  nu_surface* T = nurbs_test::buildSurface(nurbs_test::makeSurface("structure", 3, 3, 3, 0, nurbs_test::clamped(3, {2.5}, 2, 3),
                                                                   nurbs_test::clamped(3, {6}, 5, 7)));
  struct Case {
    std::string name;
    std::function<int(nu_surface**)> refit;
    double u0, u1, v0, v1;  // the result's domain
  } cases[] = {
      {"uniform 4 x 4 (holds the surface)", [&](nu_surface** R) { return NUI_refitSurfaceUniform(S, 4, 4, 3, 3, tol, R); }, 0, 1, 0, 1},
      {"non-rational no corners", [&](nu_surface** R) { return NUI_refitSurfaceNonRational(S, tol, 0, 0, R); }, 0, 1, 0, 1},
      {"uniform", [&](nu_surface** R) { return NUI_refitSurfaceUniform(S, 4, 3, 3, 3, tol, R); }, 0, 1, 0, 1},
      {"non-rational with corners", [&](nu_surface** R) { return NUI_refitSurfaceNonRational(S, tol, 0, 1, R); }, 0, 1, 0, 1},
      {"non-rational, uniform knots", [&](nu_surface** R) { return NUI_refitSurfaceNonRational(S, tol, 1, 0, R); }, 0, 1, 0, 1},
      {"on another's structure and domain", [&](nu_surface** R) { return NUI_refitSurfaceMatch(S, T, tol, R); }, 2, 3, 5, 7},
  };
  for (const Case& c : cases) {
    nu_surface* R = nullptr;
    ASSERT_EQ(c.refit(&R), 0) << c.name;
    ASSERT_NE(R, nullptr) << c.name;
    EXPECT_FALSE(nu_srf_rational(R)) << c.name;
    // The domain has to be read before the remap further down, which puts R on [0, 1] both ways
    // and would hide a wrong one.
    EXPECT_NEAR(*R->node0->u, c.u0, 1e-12) << c.name;
    EXPECT_NEAR(*R->noden->u, c.u1, 1e-12) << c.name;
    EXPECT_NEAR(*R->node0->v, c.v0, 1e-12) << c.name;
    EXPECT_NEAR(*R->noden->v, c.v1, 1e-12) << c.name;
    // Measured on S's domain, so that the feet start where they belong.
    nu_srf_chv_lnu(R, 0, 1);
    nu_srf_chv_lnv(R, 0, 1);
    EXPECT_LT(nurbs_test::worstFootDistance(S, R), 2 * tol) << c.name;
    nurbs_test::drop(R);
  }
  nu_surface* R = nullptr;
  ASSERT_EQ(NUI_refitSurfaceToTolerance(S, tol, &R), 0);
  nurbs_test::drop(R);
  nurbs_test::drop(T);
  nurbs_test::drop(S);
  EXPECT_EQ(NUI_refitSurfaceUniform(nullptr, 4, 3, 3, 3, tol, &R), 1);
  EXPECT_EQ(NUI_refitSurfaceMatch(nullptr, nullptr, tol, &R), 1);
  EXPECT_EQ(NUI_refitSurfaceToTolerance(nullptr, tol, &R), -1);
  EXPECT_EQ(R, nullptr);
}

TEST_F(InterfaceRefitTest, AUniformRefitKeepsAPoleSideCollapsed)
{
  nu_surface* cone = nurbs_test::buildSurface(nurbs_test::cone());
  ASSERT_EQ(cone->polev, 1);
  nu_surface* R = nullptr;
  ASSERT_EQ(NUI_refitSurfaceUniform(cone, 4, 1, 3, 3, 1e-3, &R), 0);
  // Stepping along unext from node0 stays in the v-min row and ends at the null link. Its points
  // must all sit at the origin, the cone's apex.
  for (nu_snode* n = R->node0; n; n = n->unext)
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(n->Pw[x], 0.0, 1e-12) << "the apex row";
  // The closed u direction: the u-max column repeats the u-min one.
  for (int j = 0; j < R->nv + R->mv; ++j)
    for (int x = 0; x < 3; ++x)
      EXPECT_NEAR(nu_snd_ij(R, 0, j)->Pw[x], nu_snd_ij(R, R->nu + R->mu - 1, j)->Pw[x], 1e-12);
  EXPECT_EQ(R->formu, cone->formu);
  nurbs_test::drop(R);
  nurbs_test::drop(cone);
}

TEST_F(InterfaceRefitTest, KnotRemovalKeepsTheShape)
{
  const SurfaceFixture f = gentle();
  nu_surface* S = nurbs_test::buildSurface(f);
  nu_surface* finer = nurbs_test::buildSurface(nurbs_test::makeSurface("knots", 3, 3, 3, 0, nurbs_test::clamped(3, {0.25, 0.75}, 0, 1),
                                                                       nurbs_test::clamped(3, {}, 0, 1)));
  // The result counts the knots inserted: 0.25 and 0.75 of finer are missing in S, so it is 2.
  ASSERT_EQ(nu_refine_srf_u(finer, S, 1e-10), 2);
  nu_surface* R = nullptr;
  ASSERT_EQ(NUI_refitSurfaceReduce(S, 0, 1e-8, &R), 0);
  // nu counts knot spans: the knot 0.5 of the fixture gives 2, the refinement made that 4, and the
  // reduction has to get back to 2.
  EXPECT_EQ(R->nu, 2);
  EXPECT_EQ(S->nu, 4) << "the input keeps its knots";
  // Compared with the fixture rather than with S, so an error made by the refinement would show as
  // well.
  nurbs_test::expectSameShape(f, R, 0, 1, 0, 1, "reduced");
  nurbs_test::drop(R);
  nurbs_test::drop(finer);
  nurbs_test::drop(S);
}

}  // namespace
