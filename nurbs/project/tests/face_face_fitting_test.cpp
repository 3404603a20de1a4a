// Fitting of face/face intersection stretches: a 3-D curve and its two
// pcurves with one parametrisation, checked against the surfaces
// themselves (every pcurve point mapped through its surface must meet the
// 3-D curve at the same parameter).

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/face_face_fitting.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/project/seam_closest_points.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nurbs_test;

class FaceFaceFittingTest : public KernelTest {};

// The parabolic cylinder z = (y - 0.5)^2 over [0, 1]^2 in (x, y): it
// touches the plane z = 0 along y = 0.5.
nu_surface* touchingTrough()
{
  SurfaceFixture f{"trough", 1, 2, 3, 0, 0, {0, 1}, {0, 0, 1, 1}, {}};
  const double y[3] = {0, 0.5, 1}, z[3] = {0.25, -0.25, 0.25};
  for (int j = 0; j < 3; ++j)
    for (double x : {0.0, 1.0}) f.points.insert(f.points.end(), {x, y[j], z[j]});
  return buildSurface(f);
}

// One stretch between two 3-D points with tangents, its (u, v) data on
// both surfaces found by pulling the points back.
struct Stretch {
  nu_surface* A;
  nu_surface* B;
  double P[2][3], T[2][3];
  double uvA[2][2], duvA[2][2], uvB[2][2], duvB[2][2];
  double boxA[4], boxB[4];

  Stretch(nu_surface* a, nu_surface* b, const Vec3& P0, const Vec3& T0, const Vec3& P1, const Vec3& T1) : A(a), B(b)
  {
    for (int k = 0; k < 3; ++k) {
      P[0][k] = P0[k], P[1][k] = P1[k], T[0][k] = T0[k], T[1][k] = T1[k];
    }
    for (int e = 0; e < 2; ++e) {
      EXPECT_GE(jxw_pullback_P_and_T(P[e], T[e], A, 0, uvA[e], duvA[e]), 0);
      EXPECT_GE(jxw_pullback_P_and_T(P[e], T[e], B, 0, uvB[e], duvB[e]), 0);
    }
    nu_domain(O(A), boxA);  // umin, vmin, umax, vmax
    nu_domain(O(B), boxB);
  }

  struct Fit {
    int result;
    nu_curve *curve = nullptr, *pcA = nullptr, *pcB = nullptr;
    double tol3d = -1, tolA = -1, tolB = -1;
  };

  Fit fit(double tol) const
  {
    Fit f{};
    f.result = jxw_xff_fit_piece(P[0], T[0], P[1], T[1], uvA[0], duvA[0], uvA[1], duvA[1], uvB[0], duvB[0], uvB[1],
                                 duvB[1], A, B, boxA, boxB, tol, &f.curve, &f.pcA, &f.pcB, &f.tol3d, &f.tolA,
                                 &f.tolB);
    return f;
  }
};

void drop(Stretch::Fit& f)
{
  dropObject(f.curve);
  dropObject(f.pcA);
  dropObject(f.pcB);
}

// The largest distance from a pcurve, sampled and mapped through its
// surface, to the 3-D curve (the fitter matches the three curves point by
// point at their own closest parameters, so the distance is to the curve,
// not to its point at the same parameter).
double pcurveGap(const Stretch::Fit& f, nu_surface* A, nu_surface* B)
{
  double worst = 0;
  for (auto [pcurve, srf] : {std::pair{f.pcA, A}, std::pair{f.pcB, B}}) {
    double d[2];
    EXPECT_EQ(nu_domain(O(pcurve), d), 0);
    for (int k = 0; k <= 64; ++k) {
      double uv[2], C[3], t = 0;
      nu_eval1_0(d[0] + (d[1] - d[0]) * k / 64, O(pcurve), uv);
      const Vec3 S = pointOn(srf, uv[0], uv[1]);
      EXPECT_EQ(jxw_clspt_crv(O(f.curve), S.data(), 0, &t), 0);
      nu_eval1_0(t, O(f.curve), C);
      worst = std::max(worst, std::hypot(S[0] - C[0], S[1] - C[1], S[2] - C[2]));
    }
  }
  return worst;
}

int degree(nu_curve* c) { return c->bs0->m; }

TEST_F(FaceFaceFittingTest, TwoPlanesGiveLines)
{
  nu_surface* A = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_surface* B = planeSurface({0, 0.5, -0.5}, {1, 0, 0}, {0, 0, 1});
  // Coordinates chosen so that the cubic's thirds are exact: the fit is
  // exact to the last bit.
  Stretch s(A, B, {0, 0.5, 0}, {1, 0, 0}, {0.75, 0.5, 0}, {1, 0, 0});
  Stretch::Fit f = s.fit(1e-6);
  EXPECT_EQ(f.result, 0);
  ASSERT_NE(f.curve, nullptr);
  EXPECT_EQ(degree(f.curve), 1);
  EXPECT_EQ(degree(f.pcA), 1);
  EXPECT_EQ(degree(f.pcB), 1);
  EXPECT_EQ(f.tol3d, 0);
  EXPECT_EQ(f.tolA, 0);
  EXPECT_EQ(f.tolB, 0);
  EXPECT_LT(pcurveGap(f, A, B), 1e-12);
  drop(f);
  dropObject(A);
  dropObject(B);
}

TEST_F(FaceFaceFittingTest, PlaneThroughCylinder)
{
  // The plane z = 1 cuts the unit cylinder in the unit circle; either
  // surface may come first (the intersection direction then changes sign).
  // The long arc needs splits, whose new points carry the direction.
  nu_surface* plane = planeSurface({-2, -2, 1}, {4, 0, 0}, {0, 4, 0});
  nu_surface* cyl = buildSurface(cylinder());
  const double a0 = 0.2;
  for (auto [planeFirst, a1] : {std::pair{true, 1.3}, {false, 1.3}, {true, 2.8}, {false, 2.8}}) {
    SCOPED_TRACE(testing::Message() << planeFirst << " " << a1);
    nu_surface* A = planeFirst ? plane : cyl;
    nu_surface* B = planeFirst ? cyl : plane;
    Stretch s(A, B, {std::cos(a0), std::sin(a0), 1}, {-std::sin(a0), std::cos(a0), 0},
              {std::cos(a1), std::sin(a1), 1}, {-std::sin(a1), std::cos(a1), 0});
    // Requested tolerances below 50 NU_tol_dist are raised to it: the same
    // fit as with that tolerance, whose error shows above the request.
    const double floor = 50 * NU_tol_dist;
    Stretch::Fit low = s.fit(1e-12), at = s.fit(floor);
    for (Stretch::Fit* f : {&low, &at}) {
      EXPECT_EQ(f->result, 0);
      ASSERT_NE(f->curve, nullptr);
      EXPECT_LE(f->tol3d, floor);
      EXPECT_LT(pcurveGap(*f, A, B), floor);
      double d[2];
      nu_domain(O(f->curve), d);
      for (int k = 0; k <= 32; ++k) {
        double C[3];
        nu_eval1_0(d[0] + (d[1] - d[0]) * k / 32, O(f->curve), C);
        EXPECT_NEAR(std::hypot(C[0], C[1]), 1, floor);
        EXPECT_NEAR(C[2], 1, 1e-12);
      }
    }
    EXPECT_GT(low.tol3d, 1e-12);
    EXPECT_EQ(low.tol3d, at.tol3d);
    EXPECT_EQ(low.curve->bs0->n, at.curve->bs0->n);
    for (Stretch::Fit* f : {&low, &at}) drop(*f);
  }
  dropObject(plane);
  dropObject(cyl);
}

TEST_F(FaceFaceFittingTest, AbortedFitGivesNoCurves)
{
  // The fitter asks the abort hook every hundredth interval (a count over
  // the process): repeated fits meet it within a hundred.
  nu_surface* A = planeSurface({-2, -2, 1}, {4, 0, 0}, {0, 4, 0});
  nu_surface* B = buildSurface(cylinder());
  Stretch s(A, B, {std::cos(0.2), std::sin(0.2), 1}, {-std::sin(0.2), std::cos(0.2), 0},
            {std::cos(1.3), std::sin(1.3), 1}, {-std::sin(1.3), std::cos(1.3), 0});
  struct AbortAlways {
    AbortAlways() { nu_check_abort_func = [] { return 1; }; }
    ~AbortAlways() { nu_check_abort_func = nullptr; }
  } abortAlways;
  bool aborted = false;
  for (int k = 0; k < 100 && !aborted; ++k) {
    Stretch::Fit f = s.fit(1e-6);
    if (f.result == 1) {
      aborted = true;
      EXPECT_EQ(f.curve, nullptr);
      EXPECT_EQ(f.pcA, nullptr);
      EXPECT_EQ(f.pcB, nullptr);
      EXPECT_GT(f.tol3d, 1000);  // nothing measured: 1000 (tol + 1)
    } else {
      EXPECT_EQ(f.result, 0);
    }
    drop(f);
  }
  EXPECT_TRUE(aborted);
  dropObject(A);
  dropObject(B);
}

TEST_F(FaceFaceFittingTest, TouchingSurfacesGiveStraightLines)
{
  nu_surface* A = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_surface* B = touchingTrough();
  struct Case {
    double x1;
    double length;  // of every line's domain
  } cases[] = {{0.9, 0.8}, {0.1 + 1e-12, 1.0}};
  for (const Case& c : cases) {
    Stretch s(A, B, {0.1, 0.5, 0}, {1, 0, 0}, {c.x1, 0.5, 0}, {1, 0, 0});
    Stretch::Fit f = s.fit(1e-6);
    EXPECT_EQ(f.result, 2) << c.x1;
    for (nu_curve* crv : {f.curve, f.pcA, f.pcB}) {
      ASSERT_NE(crv, nullptr);
      EXPECT_EQ(degree(crv), 1);
      double d[2];
      nu_domain(O(crv), d);
      EXPECT_EQ(d[0], 0);
      EXPECT_NEAR(d[1], c.length, 1e-12);
    }
    const double huge = 10 * (50 * NU_tol_dist + 2e100);
    for (double t : {f.tol3d, f.tolA, f.tolB}) EXPECT_DOUBLE_EQ(t, huge);
    drop(f);
  }
  dropObject(A);
  dropObject(B);
}

TEST_F(FaceFaceFittingTest, RefinementOutcomes)
{
  nu_surface* A = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_surface* crossing = planeSurface({0, 0.5, -0.5}, {1, 0, 0}, {0, 0, 1});
  nu_surface* trough = touchingTrough();
  struct Case {
    nu_surface* B;
    double uvB[2];  // start on B
    Vec3 D;
    int expected;  // < 1: that code; 1: converged in a few steps
  } cases[] = {
      {crossing, {0.6, 0.6}, {1, 0, 0}, 1},
      {crossing, {0.6, 0.6}, {0, 1, 0}, -2},  // the line of intersection lies in the plane
      {trough, {0.6, 0.5}, {1, 0, 0}, -1},    // parallel normals where the surfaces touch
      {trough, {0.6, 0.6}, {1, 0, 0}, 0},     // a double root: too slow
  };
  for (const Case& c : cases) {
    jxw_xff_fit_data data{{0.2, 0.2, 0.3, 0.3}, {0.2, 0.2, 0.3, 0.3}, 1e-12, 1e-18, -1, -1, -1, A, c.B};
    const double M[3] = {0.5, 0.5, 0};
    double uvA[2] = {0.4, 0.4}, uvB[2] = {c.uvB[0], c.uvB[1]}, PA[3], PB[3], X[3];
    const int r = jxw_xff_refine_point(&data, M, c.D.data(), uvA, uvB, PA, PB, X);
    if (c.expected == 1) {
      EXPECT_GE(r, 1);
      EXPECT_LE(r, 3);
      EXPECT_NEAR(PA[0], 0.5, 1e-9);
      EXPECT_NEAR(PA[1], 0.5, 1e-9);
      EXPECT_NEAR(std::fabs(X[0]), 1, 1e-12);
    } else {
      EXPECT_EQ(r, c.expected);
    }
    // The guesses' boxes became the surfaces' domains.
    EXPECT_EQ(data.boxA[2], 1);
    EXPECT_EQ(data.boxB[3], 1);
  }
  dropObject(A);
  dropObject(crossing);
  dropObject(trough);
}

TEST_F(FaceFaceFittingTest, CheckCodes)
{
  nu_surface* A = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  nu_surface* B = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  const int dims[3] = {3, 2, 2};
  const double target[7] = {0, 0, 0, 0.5, 0.5, 0.5, 0.5};
  struct Case {
    double off3, offA, offB;  // offsets of the fitted 3-D point, A's u and B's u
    int depth;
    int code;
    bool recorded;
  } cases[] = {
      {0, 0, 0, 0, 0, true},     {1e-3, 0, 0, 0, 3, false}, {0, 1e-3, 0, 0, 1, false},
      {0, 0, 1e-3, 0, 2, false}, {1e-3, 1e-3, 0, 7, 1, true}, {1e-3, 1e-3, 1e-3, 7, 2, true},
  };
  for (const Case& c : cases) {
    jxw_xff_fit_data data{{0, 0, 1, 1}, {0, 0, 1, 1}, 1e-8, 1e-14, -1, -1, -1, A, B};
    double fitted[7];
    std::copy(target, target + 7, fitted);
    fitted[0] += c.off3;
    fitted[3] += c.offA;
    fitted[5] += c.offB;
    EXPECT_EQ(jxw_xff_check(c.depth, 7, &data, 3, dims, target, fitted), c.code) << c.off3 << " " << c.depth;
    EXPECT_EQ(data.dev3d >= 0, c.recorded);
    if (c.recorded) {
      EXPECT_NEAR(data.dev3d, c.off3 * c.off3, 1e-18);
    }
  }
  dropObject(A);
  dropObject(B);
}

}  // namespace
