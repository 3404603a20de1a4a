#include "nurbs/surfaces/surfaces_from_procedures.h"

#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_eval.h"
#include "nurbs/tests/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SurfacesFromProceduresTest = nurbs_test::KernelTest;

// Procedures of a shape chosen by data: 0 a bicubic polynomial, 1 a wave.
int shapeOf(void* data) { return *static_cast<int*>(data); }

int pointFn(double u, double v, void* data, double* out)
{
  out[0] = u, out[1] = v;
  out[2] = shapeOf(data) == 0 ? u * u * u * v * v + 2 * u * v * v * v - u * v
                              : std::sin(3 * u) * std::cos(2 * v);
  return 0;
}

int duFn(double u, double v, void* data, double* out)
{
  out[0] = 1, out[1] = 0;
  out[2] = shapeOf(data) == 0 ? 3 * u * u * v * v + 2 * v * v * v - v
                              : 3 * std::cos(3 * u) * std::cos(2 * v);
  return 0;
}

int dvFn(double u, double v, void* data, double* out)
{
  out[0] = 0, out[1] = 1;
  out[2] = shapeOf(data) == 0 ? 2 * u * u * u * v + 6 * u * v * v - u
                              : -2 * std::sin(3 * u) * std::sin(2 * v);
  return 0;
}

int cornerFn(double u, double v, void* data, double* out)
{
  out[0] = out[1] = 0;
  out[2] = shapeOf(data) == 0 ? 6 * u * u * v + 6 * v * v - 1
                              : -6 * std::cos(3 * u) * std::sin(2 * v);
  return 0;
}

int failingCorner(double, double, void*, double*) { return 5; }

// The largest distance from the surface to the procedure on a grid.
double deviation(nu_surface* srf, void* data, double u0, double u1, double v0, double v1)
{
  double worst = 0;
  for (int i = 0; i <= 30; ++i)
    for (int j = 0; j <= 30; ++j) {
      const double u = u0 + (u1 - u0) * i / 30, v = v0 + (v1 - v0) * j / 30;
      double S[3], P[3];
      nu_eval_srf_0(u, v, srf, S);
      pointFn(u, v, data, P);
      worst = std::max(worst, std::sqrt(std::pow(S[0] - P[0], 2) + std::pow(S[1] - P[1], 2) +
                                        std::pow(S[2] - P[2], 2)));
    }
  return worst;
}

TEST_F(SurfacesFromProceduresTest, ExactBicubicStopsAfterTheFirstCheck)
{
  int shape = 0;
  const double us[] = {0, 0.5, 1}, vs[] = {0, 1, 2};
  int passes = -1, status = -1;
  nu_surface* srf = nu_srf_proc(pointFn, duFn, dvFn, cornerFn, us, 3, vs, 3, &shape, 1e-6, 5,
                                &passes, &status);
  ASSERT_NE(srf, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(srf->mu, 3);
  EXPECT_EQ(srf->mv, 3);
  EXPECT_EQ(srf->nu, 2);
  EXPECT_EQ(srf->nv, 2);
  EXPECT_LT(deviation(srf, &shape, 0, 1, 0, 2), 1e-9);
  nu_db_srf(&srf);
}

TEST_F(SurfacesFromProceduresTest, RefinementReachesTheToleranceWithinThePassLimit)
{
  int shape = 1;
  const double us[] = {0, 1}, vs[] = {0, 1.5};
  struct Case {
    int n;
    int passes;  // expected, or 0 for "more than one"
  };
  for (const Case c : {Case{0, 1}, Case{12, 0}}) {
    SCOPED_TRACE(c.n);
    int passes = 0, status = -1;
    nu_surface* srf = nu_srf_proc(pointFn, duFn, dvFn, cornerFn, us, 2, vs, 2, &shape, 1e-5, c.n,
                                  &passes, &status);
    ASSERT_NE(srf, nullptr);
    EXPECT_EQ(status, 0);
    if (c.passes) {
      EXPECT_EQ(passes, c.passes);
      // Interpolates the given corners at least.
      double S[3];
      nu_eval_srf_0(1, 1.5, srf, S);
      EXPECT_NEAR(S[2], std::sin(3.0) * std::cos(3.0), 1e-12);
    } else {
      EXPECT_GT(passes, 1);
      EXPECT_LE(passes, c.n + 1);
      EXPECT_LT(deviation(srf, &shape, 0, 1, 0, 1.5), 1e-4);
    }
    nu_db_srf(&srf);
  }
}

TEST_F(SurfacesFromProceduresTest, FailuresGiveNullWithTheirStatus)
{
  int shape = 0;
  const double us[] = {0, 1}, vs[] = {0, 1}, bad[] = {1, 0};
  int passes = 0, status = 0;
  EXPECT_EQ(nu_srf_proc(pointFn, duFn, dvFn, failingCorner, us, 2, vs, 2, &shape, 1e-6, 3, &passes,
                        &status),
            nullptr);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(nu_srf_proc(pointFn, duFn, dvFn, cornerFn, bad, 2, vs, 2, &shape, 1e-6, 3, &passes,
                        &status),
            nullptr);
  EXPECT_EQ(status, 1);

  // The bicubic that cannot be built reports through the error hook.
  const double pts[12] = {}, d[6] = {}, corners[12] = {};
  nurbs_test::errors().clear();
  EXPECT_EQ(nu_srf_bcub_intp_kn(bad, 2, vs, 2, pts, d, d, d, d, corners, 3, &status), nullptr);
  EXPECT_NE(status, 0);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  const auto e = nurbs_test::errors()[0];
  EXPECT_EQ(e.routine, 4283);
  EXPECT_EQ(e.subcode, 1);
  EXPECT_EQ(e.category, 904);
  EXPECT_EQ(e.severity, 2);
}

}  // namespace
