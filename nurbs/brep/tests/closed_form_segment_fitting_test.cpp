/*
 * Checks nu_ff_fit_peab, which fits a 3-D spline and a parameter curve on each of two surfaces to
 * a piece of a curve known in closed form. Callbacks give it the point and tangent at a parameter,
 * in space and on each surface, with the test's own data passed through a void pointer. The tests
 * go from a straight axis to an ellipse, then to a tolerance of zero and to evaluators that fail.
 * A Splines object owns the three results, while the faces are stack records that only point at
 * surfaces, so the surfaces are dropped by hand.
 */
#include "nurbs/brep/closed_form_segment_fitting.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ClosedFormPieceFittingTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;

const double kPi = std::acos(-1.0);

// The x axis, where the planes z = 0 (A, parameters (x, y)) and y = 0 (B,
// parameters (x, z)) meet.
void axisPoint(double t, void*, double* P, double* T)
{
  P[0] = t, P[1] = 0, P[2] = 0;
  // The tangent is optional; callers that need only the point pass null.
  if (T) T[0] = 1, T[1] = 0, T[2] = 0;
}
// Serves both planes, because the x axis has parameters (t, 0) on each of them.
void axisOnPlane(double t, void*, double* uv, double* duv, int* status)
{
  *status = 0;
  uv[0] = t, uv[1] = 0;
  duv[0] = 1, duv[1] = 0;
}

// The ellipse where the cylinder fixture (A) meets the plane
// z = 0.5 + slope x (B, parameters (x, y)), by the angle about the axis.
struct Ellipse {
  nu_surface* cyl;
  // A slope of 0 cuts a circle at z = 0.5; any other slope tilts the cut into an ellipse.
  double slope;
};
void ellipsePoint(double a, void* data, double* P, double* T)
{
  const double k = static_cast<Ellipse*>(data)->slope;
  P[0] = std::cos(a), P[1] = std::sin(a), P[2] = 0.5 + k * std::cos(a);
  if (T) T[0] = -std::sin(a), T[1] = std::cos(a), T[2] = -k * std::sin(a);
}
void ellipseOnCylinder(double a, void* data, double* uv, double* duv, int* status)
{
  double P[3], T[3];
  ellipsePoint(a, data, P, T);
  nu_surface* cyl = static_cast<Ellipse*>(data)->cyl;
  // A point not found on the cylinder may come back without a status, so one is set here. The
  // fitter then sees a failure, and the tangent is not mapped from unusable parameters.
  if (nu_pt_on_srf(cyl, P, &uv[0], &uv[1], 1e-9, status) != 1 && *status == 0) *status = 1;
  if (*status == 0) nu_srf_dV_map_duv(cyl, T, uv[0], uv[1], duv, status);
}
void ellipseOnPlane(double a, void*, double* uv, double* duv, int* status)
{
  *status = 0;
  // The slope is not needed: the plane maps (u, v) to (u, v, 0.5 + slope u), so the parameters are
  // simply x and y.
  uv[0] = std::cos(a), uv[1] = std::sin(a);
  duv[0] = -std::sin(a), duv[1] = std::cos(a);
}

// Owns the three fitted splines. The destructor also runs when an ASSERT leaves a test early, and
// in rows where the fit stopped before making a 3-D spline.
struct Splines {
  nu_spline *bs3 = nullptr, *bsA = nullptr, *bsB = nullptr;
  ~Splines()
  {
    nu_db_bs(&bs3);
    nu_db_bs(&bsA);
    nu_db_bs(&bsB);
  }
};

Vec3 at(nu_spline* bs, double t)
{
  // Zeroed first, so a component the evaluator does not write reads as 0 when the spline is a
  // parameter curve.
  Vec3 X{};
  nu_eval1_0(t, O(bs), X.data());
  return X;
}

double domainEnd(nu_spline* bs, int end)
{
  double d[2];
  nu_domain(O(bs), d);
  return d[end];
}

TEST_F(ClosedFormPieceFittingTest, StraightPieceGivesLinePcurvesWithoutHalving)
{
  nu_surface* sA = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -2, 2, -2, 2);
  nu_surface* sB = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, -2, 2, -2, 2);
  nu_face fA{}, fB{};
  fA.srf = sA, fB.srf = sB;
  for (const auto& [a, b] : {std::pair{0.2, 0.8}, std::pair{0.8, 0.2}}) {
    Splines s;
    int status = -1;
    nu_ff_fit_peab(a, b, axisPoint, nullptr, axisOnPlane, nullptr, axisOnPlane, nullptr, &s.bs3, &s.bsA, &s.bsB, &fA,
                   &fB, 1e-6, &status);
    EXPECT_EQ(status, 0) << a;
    // A descending piece such as 0.8 to 0.2 leaves this global at 1, which is why nu_crv_rev(0) is
    // called once the fits are done.
    EXPECT_EQ(nu_pcrv_backward, a > b ? 1 : 0);
    ASSERT_TRUE(s.bs3 && s.bsA && s.bsB) << a;
    for (nu_spline* p : {s.bsA, s.bsB}) {
      EXPECT_EQ(p->m, 1) << a;
      EXPECT_EQ(p->n, 1) << a;
      // The domain's start must map to a even on a descending piece: from 0.8 to 0.2 the curve
      // begins at 0.8.
      EXPECT_NEAR(at(p, domainEnd(p, 0))[0], a, 1e-12) << a;
      EXPECT_NEAR(at(p, domainEnd(p, 1))[0], b, 1e-12) << a;
    }
    EXPECT_NEAR(at(s.bs3, domainEnd(s.bs3, 0))[0], a, 1e-9) << a;
    EXPECT_NEAR(at(s.bs3, domainEnd(s.bs3, 1))[0], b, 1e-9) << a;
  }
  nu_crv_rev(0);
  nurbs_test::drop(sA);
  nurbs_test::drop(sB);
}

// Fitted forwards and backwards, the three splines lie on both surfaces,
// run from the piece's start to its end, and share their parameter range.
TEST_F(ClosedFormPieceFittingTest, CurvedPieceLiesOnBothSurfacesEitherWay)
{
  const double tol = 1e-5;
  for (double slope : {0.0, 0.25}) {
    Ellipse e{nurbs_test::buildSurface(nurbs_test::cylinder()), slope};
    nu_surface* pln = nurbs_test::planeSurface({0, 0, 0.5}, {1, 0, slope}, {0, 1, 0}, -2, 2, -2, 2);
    nu_face fA{}, fB{};
    fA.srf = e.cyl, fB.srf = pln;
    for (const auto& [a, b] : {std::pair{0.0, kPi / 2}, std::pair{kPi / 2, 0.1}}) {
      Splines s;
      int status = -1;
      nu_ff_fit_peab(a, b, ellipsePoint, &e, ellipseOnCylinder, &e, ellipseOnPlane, nullptr, &s.bs3, &s.bsA, &s.bsB,
                     &fA, &fB, tol, &status);
      EXPECT_EQ(status, 0) << slope << " from " << a;
      ASSERT_TRUE(s.bs3 && s.bsA && s.bsB);
      const double t0 = domainEnd(s.bs3, 0), t1 = domainEnd(s.bs3, 1);
      EXPECT_NEAR(domainEnd(s.bsA, 0), t0, 1e-12);
      EXPECT_NEAR(domainEnd(s.bsB, 1), t1, 1e-12);
      double P[3];
      ellipsePoint(a, &e, P, nullptr);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(at(s.bs3, t0)[k], P[k], 1e-9) << "start " << slope << " " << a;
      ellipsePoint(b, &e, P, nullptr);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(at(s.bs3, t1)[k], P[k], 1e-9) << "end " << slope << " " << a;
      for (int i = 0; i <= 200; ++i) {
        // Samples 201 parameters, both ends included, so the tolerance is checked between the
        // fitted points too.
        const double t = t0 + (t1 - t0) * i / 200;
        const Vec3 X = at(s.bs3, t), uvA = at(s.bsA, t), uvB = at(s.bsB, t);
        EXPECT_NEAR(std::hypot(X[0], X[1]), 1.0, tol) << slope << " 3-D at " << t;
        EXPECT_NEAR(X[2], 0.5 + slope * X[0], tol) << slope << " 3-D at " << t;
        // Lifted through the cylinder, the point has radius 1 whatever the parameters are, so only
        // the plane's equation tests pcurve A. Pcurve B lies in the plane by construction, so
        // there the radius is the test.
        const Vec3 S = nurbs_test::pointOn(e.cyl, uvA[0], uvA[1]);
        EXPECT_NEAR(S[2], 0.5 + slope * S[0], tol) << slope << " pcurve A at " << t;
        EXPECT_NEAR(std::hypot(uvB[0], uvB[1]), 1.0, tol) << slope << " pcurve B at " << t;
      }
    }
    nu_crv_rev(0);
    nurbs_test::drop(e.cyl);
    nurbs_test::drop(pln);
  }
}

// A tolerance no fit can meet halves spans until the depth limit, which is
// reported instead of recursing without end; the splines stay the caller's.
TEST_F(ClosedFormPieceFittingTest, UnmeetableToleranceStopsAtTheDepthLimit)
{
  Ellipse e{nurbs_test::buildSurface(nurbs_test::cylinder()), 0.25};
  nu_surface* pln = nurbs_test::planeSurface({0, 0, 0.5}, {1, 0, 0.25}, {0, 1, 0}, -2, 2, -2, 2);
  nu_face fA{}, fB{};
  fA.srf = e.cyl, fB.srf = pln;
  {
    // The inner block frees the splines before the surfaces are dropped.
    Splines s;
    int status = 0;
    nu_ff_fit_peab(0.0, kPi / 2, ellipsePoint, &e, ellipseOnCylinder, &e, ellipseOnPlane, nullptr, &s.bs3, &s.bsA,
                   &s.bsB, &fA, &fB, 0.0, &status);
    // The status repeats the routine number found in the last error record.
    EXPECT_EQ(status, 6754);
    ASSERT_FALSE(nurbs_test::errors().empty());
    const nurbs_test::ErrorRecord& r = nurbs_test::errors().back();
    EXPECT_EQ(r.routine, 6754);
    EXPECT_EQ(r.subcode, 2);
    EXPECT_EQ(r.category, 909);
    EXPECT_EQ(r.severity, 2);
    EXPECT_TRUE(s.bs3 && s.bsA && s.bsB);
  }
  nu_crv_rev(0);
  nurbs_test::drop(e.cyl);
  nurbs_test::drop(pln);
}

// Failures on the way keep what was made with the caller (nothing leaks)
// and say why in the status.
void failingOnPlane(double a, void* data, double* uv, double* duv, int* status)
{
  // Must come before the range check, because it resets the status to 0 and would wipe out the 9.
  ellipseOnPlane(a, data, uv, duv, status);
  const double* range = static_cast<double*>(data);
  // Both bounds are excluded, so the range {2, 2} never fails and that row tests the missing face
  // alone.
  if (a > range[0] && a < range[1]) *status = 9;
}

TEST_F(ClosedFormPieceFittingTest, FailuresReportTheirStatusAndLeaveTheSplinesToTheCaller)
{
  Ellipse e{nurbs_test::buildSurface(nurbs_test::cylinder()), 0.25};
  nu_surface* pln = nurbs_test::planeSurface({0, 0, 0.5}, {1, 0, 0.25}, {0, 1, 0}, -2, 2, -2, 2);
  nu_face fA{}, fB{};
  fA.srf = e.cyl, fB.srf = pln;
  struct Case {
    const char* name;
    // The piece runs from 0 to about 1.571. The range 1.5 to 2 catches its end, 0.5 to 1 its
    // middle at 0.785, and 1.1 to 1.5 misses both but catches 1.178, the middle of the second
    // half.
    double fails[2];  // the plane evaluator fails between these angles
    nu_face* faceB;
    int status;
    bool made3d;
  } cases[] = {
      {"at the end", {1.5, 2}, &fB, 9, false},
      {"in the middle", {0.5, 1}, &fB, 9, true},
      {"inside a half", {1.1, 1.5}, &fB, 9, true},
      {"no face", {2, 2}, nullptr, -1, false},
  };
  for (const Case& c : cases) {
    Splines s;
    int status = 0;
    // A writable copy, since the row is const and the callback data is a plain void pointer.
    double range[2] = {c.fails[0], c.fails[1]};
    nu_ff_fit_peab(0.0, kPi / 2, ellipsePoint, &e, ellipseOnCylinder, &e, failingOnPlane, range, &s.bs3, &s.bsA,
                   &s.bsB, &fA, c.faceB, 1e-5, &status);
    EXPECT_EQ(status, c.status) << c.name;
    // Whether the 3-D spline exists shows how far the fit got: a failure at the end of the piece
    // comes before it is made, one in the middle after.
    EXPECT_EQ(s.bs3 != nullptr, c.made3d) << c.name;
  }
  nu_crv_rev(0);
  nurbs_test::drop(e.cyl);
  nurbs_test::drop(pln);
}

}  // namespace
