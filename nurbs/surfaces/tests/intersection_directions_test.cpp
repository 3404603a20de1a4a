/*
 * Tests the directions used to follow the intersection of two surfaces. The first part gets a
 * space tangent from two normals and then expresses a tangent in the parameters of one surface.
 * The second classifies a surface by its curvatures in the tangent plane, through shapeAt on known
 * shapes and through the principal and asymptotic solvers on bare fundamental-form coefficients.
 * Failures of the parameter direction are checked both by status and by the kernel's error record.
 */
#include "nurbs/surfaces/intersection_directions.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using IntersectionDirectionTest = nurbs_test::KernelTest;

// The tangent is the normalised cross product N1 x N2. In the first case (0,0,2) x (0,3,0) =
// (-6,0,0), which gives (-1,0,0). Without a usable product the result tells agreeing normals (1)
// from opposed or zero ones (-1).
TEST_F(IntersectionDirectionTest, DirectionOfTwoSurfacesFromTheirNormals)
{
  struct Case {
    double N1[3], N2[3];
    int result;
    double T[3];
  };
  // A tilt of s / 2 stays under the square-root tolerance, so the second case counts as parallel
  // although its cross product is not zero.
  const double s = NU_tol_machsqrt;
  const std::vector<Case> cases = {
      {{0, 0, 2}, {0, 3, 0}, 0, {-1, 0, 0}},
      {{0, 0, 1}, {0, s / 2, 1}, 1, {0, 0, 0}},  // nearly parallel, agreeing
      {{0, 0, 1}, {0, 0, -1}, -1, {0, 0, 0}},
      {{0, 0, 0}, {0, 0, 1}, -1, {0, 0, 0}},  // a zero normal
  };
  for (const Case& c : cases) {
    // Filled with 9 so that the zero tangent of the parallel cases must really be written by the
    // call.
    double T[3] = {9, 9, 9};
    EXPECT_EQ(nu_set_ssx_dir(c.N1, c.N2, T), c.result);
    EXPECT_LT(nu_v_dist(T, c.T, 3), 1e-15);
  }
}

// The parameter direction's image is parallel to T, snapped onto the axes;
// degenerate parametrisations are answered or reported.
TEST_F(IntersectionDirectionTest, ParameterDirectionsOfThreeDimensionalOnes)
{
  // Su.Sv = 0.6, so the two are not orthogonal: projecting T onto each one separately would give a
  // wrong direction.
  const double Su[3] = {2, 0, 0.5}, Sv[3] = {0.3, 1, 0};
  for (const auto& coef : std::vector<std::pair<double, double>>{{1, 0.4}, {-0.2, 1}, {-1, -3}}) {
    double T[3], pdir[2], back[3];
    nu_V_aApbB(coef.first, Su, coef.second, Sv, T, 3);
    int status = -7;
    nu_set_ssx_pdir(T, Su, Sv, pdir, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(std::hypot(pdir[0], pdir[1]), 1, 1e-15);
    nu_V_aApbB(pdir[0], Su, pdir[1], Sv, back, 3);
    // The cosine between the mapped direction and T must be +1. A reversed direction would give
    // -1, so the sense is checked along with the line.
    EXPECT_NEAR(nu_v_dot(back, T, 3) / nu_v_len(back, 3) / nu_v_len(T, 3), 1, 1e-14);
  }
  double pdir[2];
  int status = -7;
  double T[3];
  // An unsnapped solution would keep a v part near 1e-17 and fail the exact comparison with 0.
  nu_V_aApbB(-1, Su, 1e-17, Sv, T, 3);  // within NU_tol_mach10 of the u axis
  nu_set_ssx_pdir(T, Su, Sv, pdir, &status);
  EXPECT_EQ(pdir[0], -1.0);
  EXPECT_EQ(pdir[1], 0.0);
  // A pole: Su vanishes; the v axis signed by T.Sv.
  const double zero[3] = {0, 0, 0}, down[3] = {0, -1, 0.2};
  // Here T.Sv = -1 * 1 = -1, hence the answer (0, -1). A single vanishing derivative is not an
  // error, so the error list must still be empty.
  nu_set_ssx_pdir(down, zero, Sv, pdir, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pdir[0], 0.0);
  EXPECT_EQ(pdir[1], -1.0);
  EXPECT_TRUE(nurbs_test::errors().empty());
  // Failures, each reported once with its sub-code.
  double normal[3];
  nu_V_AxB(Su, Sv, normal);
  const double twice[3] = {4, 0, 1};
  struct Failure {
    const double *T, *Su, *Sv;
    int status, subcode;
  };
  // In order: T along the normal has no part in the tangent plane, both derivatives vanish, and
  // the derivatives are parallel. Status and sub-code are separate numbers, as the first case
  // shows with 1 and 4.
  for (const Failure& f : std::vector<Failure>{{normal, Su, Sv, 1, 4}, {Su, zero, zero, 2, 2}, {Su, Su, twice, 3, 3}}) {
    // Emptied for each case so that the count of one below belongs to this call alone.
    nurbs_test::errors().clear();
    nu_set_ssx_pdir(f.T, f.Su, f.Sv, pdir, &status);
    EXPECT_EQ(status, f.status);
    ASSERT_EQ(nurbs_test::errors().size(), 1u);
    EXPECT_EQ(nurbs_test::errors()[0].routine, 5241);
    EXPECT_EQ(nurbs_test::errors()[0].subcode, f.subcode);
    EXPECT_EQ(nurbs_test::errors()[0].category, 904);
  }
}

// The saddle z = x y over (x, y) in [-1, 1]².
SurfaceFixture saddle()
{
  // Points run with u fastest, and the bilinear form reproduces S(u, v) = (u, v, u v). End knots
  // are stored as often as the degree, so degree 1 needs each just once.
  return {"saddle", 1, 1, 3, 0, 0, {-1, 1}, {-1, 1}, {-1, -1, 1, 1, -1, -1, -1, 1, -1, 1, 1, 1}};
}

// Holds the outputs of nu_set_tan_pl by value. Directions suffixed 3 are in space and those
// suffixed 2 in the parameters.
struct Shape {
  int result;
  double k[2];
  double pdir3[2][3], pdir2[2][2], adir3[2][3], adir2[2][2];
  int status = -7;
};

// The arrays filled by nu_set_srfdat stay in scope until nu_set_tan_pl has used the record, and
// the returned Shape holds no pointers into them.
Shape shapeAt(nu_surface* s, double u, double v)
{
  double uv[2] = {u, v}, P[3], Pu[3], Pv[3], N[3];
  nu_srfdat r;
  nu_set_srfdat(s, uv, P, Pu, Pv, N, nullptr, nullptr, &r);
  Shape out{};
  out.result = nu_set_tan_pl(&r, nullptr, out.k, out.pdir3, out.pdir2, out.adir3, out.adir2, &out.status);
  return out;
}

// The result is the sign of the product of the curvatures: -1 for a saddle, 1 for a sphere, 0
// where at least one curvature is zero.
TEST_F(IntersectionDirectionTest, TangentPlaneShapes)
{
  const double h = std::sqrt(0.5);
  nu_surface* s = nurbs_test::buildSurface(saddle());
  Shape x = shapeAt(s, 0, 0);
  EXPECT_EQ(x.result, -1);
  EXPECT_EQ(x.status, 0);
  EXPECT_NEAR(x.k[0], -1, 1e-14);
  EXPECT_NEAR(x.k[1], 1, 1e-14);
  // At the origin E = G = 1, F = 0, L = N = 0 and M = 1. The curvatures -1 and 1 then belong to
  // the diagonals, and 2 du dv = 0 makes the parameter axes asymptotic.
  const double want[4][2] = {{h, -h}, {h, h}, {0, -1}, {1, 0}};
  const double* got[4] = {x.pdir2[0], x.pdir2[1], x.adir2[0], x.adir2[1]};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i][0], want[i][0], 1e-14) << i;
    EXPECT_NEAR(got[i][1], want[i][1], 1e-14) << i;
  }
  EXPECT_NEAR(x.pdir3[0][0], h, 1e-14);
  EXPECT_NEAR(x.pdir3[0][1], -h, 1e-14);
  nurbs_test::drop(s);

  // Sphere: one sign, equal curvatures; plane: nothing bends; cylinder:
  // one curvature zero.
  s = nurbs_test::buildSurface(nurbs_test::sphere());
  x = shapeAt(s, 0.7, 1.3);
  EXPECT_EQ(x.result, 1);
  // The absolute value is taken because the sign of a curvature depends on which way the normal
  // points.
  EXPECT_NEAR(std::fabs(x.k[0]), 1, 1e-12);
  EXPECT_NEAR(x.k[0], x.k[1], 1e-12);
  nurbs_test::drop(s);
  SurfaceFixture plane = saddle();
  for (std::size_t i = 2; i < plane.points.size(); i += 3) plane.points[i] = 0.5;
  s = nurbs_test::buildSurface(plane);
  x = shapeAt(s, 0.2, -0.3);
  EXPECT_EQ(x.result, 0);
  EXPECT_EQ(x.k[0], 0.0);
  EXPECT_EQ(x.k[1], 0.0);
  int status = -7;
  double a1[2], a2[2], d1[2], d2[2];
  // With a zero second form every direction solves the equation, so no asymptotic pair is given,
  // while the principal solver falls back to the two parameter axes.
  EXPECT_EQ(nu_set_asym_pdir(0, 0, 0, a1, a2, &status), 0);
  EXPECT_EQ(nu_set_princ_pdir(1, 0, 1, 0, 0, 0, d1, d2, &status), 2);
  EXPECT_EQ(d1[0], 1.0);
  EXPECT_EQ(d2[1], 1.0);
  nurbs_test::drop(s);
  s = nurbs_test::buildSurface(nurbs_test::cylinder());
  x = shapeAt(s, 1.2, 0.4);
  EXPECT_EQ(x.result, 0);
  // Together with the zero product below, this says that one curvature is exactly 0 and the other
  // is 1 or -1.
  EXPECT_NEAR(std::fabs(x.k[0]) + std::fabs(x.k[1]), 1, 1e-12);
  EXPECT_EQ(x.k[0] * x.k[1], 0.0);
  nurbs_test::drop(s);
}

// Principal and asymptotic directions against the quadratics they solve,
// over a table of forms: each direction is a root and pairs come in order.
TEST_F(IntersectionDirectionTest, DirectionsSolveTheirQuadratics)
{
  struct Form {
    double E, F, G, L, M, N;
  };
  const std::vector<Form> forms = {{1, 0, 1, 1, 0, -1}, {2, 0.5, 1, 0.3, -0.7, 0.2}, {1, 0.2, 3, 0, 1, 0},
                                   {1, 0, 1, 2, 1, 0},  {1, -0.3, 1, -1, 0.4, 2},     {4, 1, 1, 0, 0.5, 3}};
  auto inOrder = [](const double* a, const double* b) {
    auto slope = [](const double* d) { return d[0] == 0 ? 1e300 : d[1] / d[0]; };
    return a[0] >= 0 && b[0] >= 0 && slope(a) <= slope(b);
  };
  for (const Form& f : forms) {
    double d[2][2], a[2][2];
    int status = -7;
    const int np = nu_set_princ_pdir(f.E, f.F, f.G, f.L, f.M, f.N, d[0], d[1], &status);
    EXPECT_EQ(status, 0);
    // Coefficients of l du² + o du dv + g dv² = 0, the condition for a principal direction. The
    // first form gives l = 0, o = -1, g = 0, so du dv = 0 and the directions are the axes.
    const double l = f.E * f.M - f.F * f.L, o = f.E * f.N - f.G * f.L, g = f.F * f.N - f.G * f.M;
    for (int i = 0; i < np; ++i)
      EXPECT_NEAR(l * d[i][0] * d[i][0] + o * d[i][0] * d[i][1] + g * d[i][1] * d[i][1], 0, 1e-12);
    if (np == 2) {
      EXPECT_TRUE(inOrder(d[0], d[1]));
    }
    const int na = nu_set_asym_pdir(f.L, f.M, f.N, a[0], a[1], &status);
    // The discriminant decides the count. It is positive for the six forms listed, for example
    // 0.49 - 0.06 = 0.43 for the second, so two directions are expected each time.
    EXPECT_EQ(na, f.M * f.M - f.L * f.N > 0 ? 2 : 0);
    for (int i = 0; i < na; ++i)
      EXPECT_NEAR(f.L * a[i][0] * a[i][0] + 2 * f.M * a[i][0] * a[i][1] + f.N * a[i][1] * a[i][1], 0, 1e-12);
    if (na == 2) {
      EXPECT_TRUE(inOrder(a[0], a[1]));
    }
  }
}

}  // namespace
