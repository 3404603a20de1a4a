/*
 * Tests cubic Hermite surfaces built in two ways: nu_srf_hrm_knot samples an existing surface,
 * while nu_srf_hrm_cub takes grids of points and derivatives directly. A fixture describes the
 * input, buildSurface turns it into a kernel surface, and the result is compared with the input at
 * equal parameters or read back for reference evaluation. Refused input is recognised by a null
 * result, with a status as well from nu_srf_hrm_cub. Results are released with nu_db_srf and input
 * surfaces with drop.
 */
#include "nurbs/surfaces/hermite_surfaces.h"

#include "nurbs/core/point_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/tests/sampled_surfaces.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using HermiteSurfaceTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// Takes the largest coordinate difference, not the Euclidean distance. Both vectors must hold at
// least three values.
double gap(const std::vector<double>& a, const std::vector<double>& b)
{
  double worst = 0.0;
  for (std::size_t x = 0; x < 3; ++x) worst = std::max(worst, std::fabs(a[x] - b[x]));
  return worst;
}

TEST_F(HermiteSurfaceTest, ResamplingReproducesBicubicSurfaces)
{
  const SurfaceFixture patch =
      nurbs_test::makeSurface("bicubic Bezier", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 2));
  // Interior knots are simple, so the input is smoother than the piecewise Hermite form needs and
  // can still be reproduced exactly.
  const SurfaceFixture spans = nurbs_test::makeSurface("bicubic of 3 x 2 spans", 3, 3, 3, 0,
                                                       nurbs_test::clamped(3, {0.3, 0.7}, 0, 1),
                                                       nurbs_test::clamped(3, {1.5}, 1, 2));
  const struct {
    const SurfaceFixture* f;
    int ku, kv;
  } cases[] = {{&patch, 0, 0}, {&patch, 1, 2}, {&patch, 3, 1}, {&spans, 0, 0}, {&spans, 2, 1}};
  for (const auto& c : cases) {
    const std::string what = c.f->name + " " + std::to_string(c.ku) + " " + std::to_string(c.kv);
    nu_surface* S = nurbs_test::buildSurface(*c.f);
    nu_surface* H = nu_srf_hrm_knot(S, c.ku, c.kv);
    ASSERT_NE(H, nullptr) << what;
    EXPECT_EQ(H->mu, 3) << what;
    EXPECT_EQ(H->mv, 3) << what;
    // nu counts control points less the degree. For the 3-span direction with ku = 2 there are 3 *
    // 3 = 9 pieces and 10 sample parameters; a point and a derivative at each make 20 control
    // points, and 20 - 3 = 17 = 3 * 3 * 2 - 1.
    EXPECT_EQ(H->nu, (c.f->nu()) * (c.ku + 1) * 2 - 1) << what;
    EXPECT_EQ(H->nv, (c.f->nv()) * (c.kv + 1) * 2 - 1) << what;
    EXPECT_LT(nurbs_test::apartAtSameParameters(S, H), 1e-10) << what;
    nu_db_srf(&H);
    nurbs_test::drop(S);
  }
}

TEST_F(HermiteSurfaceTest, KnotSamplesOfOtherDegreesAreInterpolatedWithTheirDerivatives)
{
  // A quintic does not fit into cubic pieces, so this input separates interpolation at the samples
  // from reproduction of the whole surface.
  const SurfaceFixture f = nurbs_test::makeSurface("quintic x quadratic", 5, 2, 3, 0,
                                                   nurbs_test::clamped(5, {0.4}, 0, 1), nurbs_test::clamped(2, {1}, 0, 2));
  nu_surface* S = nurbs_test::buildSurface(f);
  nu_surface* H = nu_srf_hrm_knot(S, 0, 0);
  ASSERT_NE(H, nullptr);
  const SurfaceFixture h = nurbs_test::readBack(H);
  const nurbs_test::ReferenceSurface rs(f), rh(h);
  for (double u : {0.0, 0.4, 1.0})
    for (double v : {0.0, 1.0, 2.0}) {
      // Index i is the order in u and k the order in v, so the four comparisons cover the point,
      // both first derivatives and the mixed one.
      const auto a = rs.evaluate(u, v, 1, 1), b = rh.evaluate(u, v, 1, 1);
      for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k) EXPECT_LT(gap(a[i][k], b[i][k]), 1e-9) << u << " " << v << " " << i << k;
    }
  // Between the knots it only approximates.
  EXPECT_GT(nurbs_test::apartAtSameParameters(S, H), 1e-6);
  nu_db_srf(&H);
  nurbs_test::drop(S);
}

TEST_F(HermiteSurfaceTest, MissingOrUnequalGridsAndBadParametersAreRefused)
{
  // g[3] differs from the others in its first size alone. The cases share these grids, so they are
  // freed after the loop.
  nu_sp_array* g[4] = {nu_bld_sp_ary(2, 2, 3), nu_bld_sp_ary(2, 2, 3), nu_bld_sp_ary(2, 2, 3), nu_bld_sp_ary(3, 2, 3)};
  g[0]->sp1->unext->P[0] = 1.0;
  const double up[] = {0.0, 1.0, 2.0}, vp[] = {0.0, 1.0}, flat[] = {1.0, 1.0};
  const struct {
    const char* what;
    const nu_sp_array* P;
    const nu_sp_array* Pu;
    const nu_sp_array* Pv;
    const nu_sp_array* Puv;
    const double* vpar;
    int status;
  } cases[] = {
      {"no point grid", nullptr, g[1], g[2], g[1], vp, 1},
      {"no derivative grid", g[0], g[1], nullptr, g[1], vp, 1},
      {"a grid of another size", g[0], g[1], g[2], g[3], vp, 1},
      {"equal parameters", g[0], g[1], g[2], g[1], flat, 2},
      {"planar 2 x 2", g[0], g[1], g[2], g[1], vp, 0},
  };
  for (const auto& c : cases) {
    // No expected status is -1, so a call that forgets to write its status fails the comparison.
    int status = -1;
    nu_surface* s = nu_srf_hrm_cub(c.P, c.Pu, c.Pv, c.Puv, up, c.vpar, 0, 0, 3, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(s != nullptr, c.status == 0) << c.what;
    // Runs for the refused cases too, where s is null.
    nu_db_srf(&s);
  }
  for (nu_sp_array*& a : g) nu_db_sp_ary(&a);
  const SurfaceFixture f2 = nurbs_test::makeSurface("2-D", 3, 3, 2, 0, nurbs_test::clamped(3, {}, 0, 1),
                                                    nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* S = nurbs_test::buildSurface(f2);
  EXPECT_EQ(nu_srf_hrm_knot(S, 1, 1), nullptr);
  EXPECT_EQ(nu_srf_hrm_knot(nullptr, 1, 1), nullptr);
  nurbs_test::drop(S);
}

}  // namespace
