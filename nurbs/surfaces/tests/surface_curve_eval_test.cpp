/*
 * Evaluates curves that lie in a surface's parameter plane and are mapped onto the surface:
 * positions, derivatives and the Frenet frame. A flat surface gives values known in closed form, a
 * curved one is compared with finite differences and with the evaluator's own derivatives. Both
 * use the same circle, which stays inside the [0, 6] x [0, 6] domain.
 */
#include "nurbs/surfaces/surface_curve_eval.h"

#include "nurbs/core/point_records.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SurfaceCurveTest = nurbs_test::KernelTest;

// A circle of radius 2 about (3, 3) in the parameter plane.
nu_spline* parameterCircle()
{
  // Each point is x, y and weight. The weight at k + 2 stays as it is, because scaling and
  // shifting the coordinates needs no change to it: (1, 0) becomes (5, 3).
  nurbs_test::SplineFixture c = nurbs_test::rationalCircle();
  for (std::size_t k = 0; k < c.points.size(); k += 3) {
    c.points[k] = 3.0 + 2.0 * c.points[k];
    c.points[k + 1] = 3.0 + 2.0 * c.points[k + 1];
  }
  return nurbs_test::buildSpline(c);
}

TEST_F(SurfaceCurveTest, CircleInAFlatParameterPlane)
{
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("flat", 1, 1, 3, 0, {0, 6}, {0, 6});
  // These corners map (u, v) to (u, v, 0), so the curve in space is the parameter circle itself:
  // curvature 1/2, no torsion, binormal along z.
  f.points = {0, 0, 0, 6, 0, 0, 0, 6, 0, 6, 6, 0};
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_spline* bs = parameterCircle();
  // tau starts at 1 so that the expected 0 has to be written by the call.
  double T[3], N[3], B[3], kappa = 0, tau = 1;
  EXPECT_EQ(nu_eval_bs_on_srf_frenet(0.7, bs, s, T, &kappa, N, B, &tau), 0);
  EXPECT_NEAR(kappa, 0.5, 1e-12);
  EXPECT_NEAR(tau, 0.0, 1e-12);
  // The sign depends on the sense in which the circle runs, so only the size is checked.
  EXPECT_NEAR(std::fabs(B[2]), 1.0, 1e-12);
  double P[3];
  EXPECT_EQ(nu_eval_bs_srf_0(2.0, bs, s, P), 0);
  EXPECT_NEAR(P[0], 1.0, 1e-12);
  EXPECT_NEAR(P[1], 3.0, 1e-12);
  nurbs_test::drop(bs);
  nurbs_test::drop(s);
}

TEST_F(SurfaceCurveTest, DerivativesMatchDifferencesOnACurvedSurface)
{
  nurbs_test::SurfaceFixture f = nurbs_test::makeSurface("curved", 3, 3, 3, 1, nurbs_test::clamped(3, {3}, 0, 6),
                                                         nurbs_test::clamped(3, {2, 4}, 0, 6));
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_spline* bs = parameterCircle();
  auto point = [&](double t) {
    std::vector<double> p(3);
    EXPECT_EQ(nu_eval_bs_srf_0(t, bs, s, p.data()), 0);
    return p;
  };
  // Central differences are off by about h squared, 1e-8 here. The second difference also divides
  // rounding errors by 1e-8, hence its looser tolerance.
  const double t = 0.55, h = 1e-4;
  double d0[3], d1[3], d2[3];
  double* out[3] = {d0, d1, d2};
  EXPECT_GE(nu_eval_bs_srf(t, O(bs), s, 2, 0, out), 0);
  auto a = point(t - h), b = point(t), c = point(t + h);
  double P[3], D[3];
  EXPECT_EQ(nu_eval_bs_srf_1(t, bs, s, P, D), 0);
  for (int x = 0; x < 3; ++x) {
    const std::size_t i = static_cast<std::size_t>(x);
    EXPECT_NEAR(d0[x], b[i], 1e-12);
    EXPECT_NEAR(P[x], b[i], 1e-12);
    EXPECT_NEAR(d1[x], (c[i] - a[i]) / (2 * h), 1e-6);
    EXPECT_NEAR(D[x], d1[x], 1e-10);
    EXPECT_NEAR(d2[x], (c[i] - 2 * b[i] + a[i]) / (h * h), 1e-3);
  }
  // The Frenet curvature agrees with the composed derivatives.
  double T[3], N[3], B[3], kappa = 0, tau = 0;
  EXPECT_EQ(nu_eval_bs_on_srf_frenet(t, bs, s, T, &kappa, N, B, &tau), 0);
  double cross[3];
  nu_V_AxB(d1, d2, cross);
  EXPECT_NEAR(kappa, nu_v_len(cross, 3) / std::pow(nu_v_len(d1, 3), 3), 1e-9);
  // Order 3 is refused; out has room for orders 0 to 2 only.
  EXPECT_EQ(nu_eval_bs_srf(t, O(bs), s, 3, 0, out), -1);
  // A spline of another dimension is refused.
  bs->dim = 3;
  EXPECT_EQ(nu_eval_bs_srf_0(t, bs, s, P), 1);
  EXPECT_EQ(nu_eval_bs_on_srf_frenet(t, bs, s, T, &kappa, N, B, &tau), -1);
  // Restored before the spline is used up, so that it is dropped with its true dimension.
  bs->dim = 2;

  // A point list of parameters mapped onto the surface.
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 2, 3);
  list->cp1->P[0] = 1.0;
  list->cp1->P[1] = 5.0;
  list->cpn->P[0] = 2.5;
  list->cpn->P[1] = 0.5;
  nu_eval_srf_cpl(s, list);
  nurbs_test::ReferenceSurface ref(f);
  auto want = ref.point(2.5, 0.5);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(list->cpn->P[x], want[static_cast<std::size_t>(x)], 1e-12);
  nu_db_cpl(&list);
  nurbs_test::drop(bs);
  nurbs_test::drop(s);
}

}  // namespace
