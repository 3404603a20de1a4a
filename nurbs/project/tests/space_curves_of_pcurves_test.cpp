/*
 * Checks the mapping of a curve in a surface's (u, v) plane to a curve in space. The expected
 * point is found by evaluating the parameter curve and feeding the result to the surface, and the
 * returned curve is held against that composition. Segments along one parameter must match it at
 * equal parameters almost to rounding, while a general curve is only compared as a shape, within a
 * tolerance. The status and form of the result tell closed curves from open ones.
 */
#include "nurbs/project/space_curves_of_pcurves.h"

#include "nurbs/blends/tests/polyline_distances.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

void dropCurve(nu_curve* crv)
{
  // nu_delete takes the address of an object pointer, so the converted pointer needs a variable of
  // its own.
  nu_ob* ob = O(crv);
  nu_delete(&ob);
}

std::array<double, 2> domainOf(nu_ob* ob)
{
  double d[2] = {0, 0};
  EXPECT_EQ(nu_domain(ob, d), 0);
  return {d[0], d[1]};
}

std::vector<double> evalAt(nu_ob* ob, double t, int dim)
{
  // The caller's dim has to match the curve, 2 for a parameter curve and 3 for a space curve,
  // since it alone sizes the buffer that the evaluator fills.
  std::vector<double> P(static_cast<std::size_t>(dim));
  nu_eval1_0(t, ob, P.data());
  return P;
}

std::vector<double> surfaceAt(nu_surface* srf, const std::vector<double>& uv)
{
  std::vector<double> S(3);
  nu_eval2_0(uv[0], uv[1], O(srf), S.data());
  return S;
}

// A unit-sized wavy bicubic height field of 3 x 2 spans.
SurfaceFixture wavy()
{
  // The knots give 6 by 5 control points, so x runs to 0.2 * 5 = 1 and y to 0.25 * 4 = 1, with
  // heights within 0.1 of zero.
  return gridSurface("wavy", 3, 3, clamped(3, {1, 2}, 0, 3), clamped(3, {1}, 0, 2), [](int i, int j) {
    return std::array<double, 3>{0.2 * i, 0.25 * j, 0.1 * std::sin(1.0 * i + 0.8 * j)};
  });
}

class SpaceCurvesOfPcurves : public KernelTest {};

// Straight segments along u = const or v = const, rising or falling, over
// their own domains: the surface's iso-curve, point for point.
TEST_F(SpaceCurvesOfPcurves, IsoSegmentsGiveTrimmedIsoCurves)
{
  struct Case {
    std::string what;
    double u0, v0, u1, v1;
  };
  const std::vector<Case> cases = {{"u fixed, v rising", 1.3, 0.2, 1.3, 1.7},
                                   {"u fixed, v falling", 2.4, 1.6, 2.4, 0.3},
                                   {"v fixed, u falling", 2.7, 0.9, 0.4, 0.9}};
  for (const SurfaceFixture& f : {wavy(), cylinder()}) {
    nu_surface* srf = buildSurface(f);
    for (const Case& c : cases) {
      const std::string what = f.name + ", " + c.what;
      // The segment runs on [2, 5], a range unlike the surface's own, so the result must take its
      // domain from the parameter curve.
      nu_curve* uv = nu_crv_bs(segment(c.u0, c.v0, c.u1, c.v1, 2, 5));
      // A value that is no expected status, so a call that leaves it unset fails the check.
      int status = 9;
      nu_curve* xyz = nu_crv_srf_xyz_uv(srf, uv, 1e-6, &status);
      ASSERT_NE(xyz, nullptr) << what;
      EXPECT_EQ(status, 2) << what;  // an open result
      ASSERT_EQ(xyz->nbs, 1) << what;
      EXPECT_EQ(domainOf(O(xyz)), (std::array<double, 2>{2, 5})) << what;
      for (int i = 0; i <= 12; ++i) {
        const double t = 2 + 3.0 * i / 12;
        // For the first case t = 3 is a third of the way, v is 0.2 + 1.5 / 3 = 0.7, and the space
        // curve must be at S(1.3, 0.7).
        EXPECT_LE(pointDistance(evalAt(O(xyz), t, 3), surfaceAt(srf, evalAt(O(uv), t, 2))), 1e-12) << what << t;
      }
      dropCurve(xyz);
      dropCurve(uv);
    }
    drop(srf);
  }
}

// A loop closed in (u, v) whose image ends some 1e-5 apart: the ends are joined
// at their midpoint and the result is closed; an open curve of the same
// shape keeps its ends and gives status 2. Both follow the surface.
TEST_F(SpaceCurvesOfPcurves, ClosedLoopsCloseAndOpenCurvesReportTwo)
{
  nu_surface* srf = buildSurface(wavy());
  const double gap = 3e-5;  // in u; some 1e-5 in space
  const std::vector<CtrlPt> loop = {{0.5, 0.5}, {2.0, 0.2}, {2.7, 1.2}, {1.5, 1.9}, {0.3, 1.4}, {0.5 + gap, 0.5}};
  for (int closed : {1, 0}) {
    nu_curve* uv = nu_crv_bs(clampedSpline(3, loop));
    // Only this flag differs between the two runs; the control points are the same.
    uv->form = closed;
    int status = 9;
    nu_curve* xyz = nu_crv_srf_xyz_uv(srf, uv, 1e-6, &status);
    ASSERT_NE(xyz, nullptr);
    ASSERT_NE(xyz->bs0, nullptr);
    EXPECT_EQ(status, closed ? 0 : 2);
    EXPECT_EQ(nu_get_form_crv(xyz), closed ? 1 : 0);
    const auto d = domainOf(O(xyz)), e = domainOf(O(uv));
    double A[3], B[3];
    nu_set_pt_soe_crv(xyz, 0, A);
    nu_set_pt_soe_crv(xyz, 1, B);
    const auto S0 = surfaceAt(srf, evalAt(O(uv), e[0], 2)), S1 = surfaceAt(srf, evalAt(O(uv), e[1], 2));
    const double apart = pointDistance(S0, S1);
    // Confirms that the gap is well above the 1e-6 tolerance passed in, so that there is something
    // to join.
    EXPECT_GT(apart, 5e-6);
    EXPECT_LT(apart, 2e-5);
    if (closed) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(A[k], B[k]);
        EXPECT_NEAR(A[k], 0.5 * (S0[k] + S1[k]), 1e-6);
      }
    } else {
      EXPECT_NEAR(nu_v_dist(A, B, 3), apart, 1e-6);
    }
    const Curve image = [&](double t) { return surfaceAt(srf, evalAt(O(uv), t, 2)); };
    const Curve space = [&](double t) { return evalAt(O(xyz), t, 3); };
    // The bound is wider than the fitting tolerance because joining moves each end by half the
    // gap, about 5e-6.
    EXPECT_LE(curveHausdorff(space, d[0], d[1], image, e[0], e[1]), 1e-5);
    dropCurve(xyz);
    dropCurve(uv);
  }
  // A null surface and curve give a null result, and the status pointer may be null as well.
  EXPECT_EQ(nu_crv_srf_xyz_uv(nullptr, nullptr, 1e-6, nullptr), nullptr);
  drop(srf);
}

}  // namespace
