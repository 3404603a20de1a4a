/*
 * Checks the conic analysis routines by round trip: a span or an implicit equation is made from
 * known geometry, analysed, and the answer compared with the numbers it came from. Spline tests
 * build a quadratic, query it, evaluate points where needed and release it with nu_db_bs. Equation
 * tests pass six coefficients through nu_coef_type, or turn them into a spline whose sampled
 * points must satisfy them. Return codes are part of the contract: 0 means no match, while 2, 3, 4
 * and 5 stand for parabola, circle, ellipse and hyperbola.
 */
#include "nurbs/curves/conic_analysis.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/implicit_conics.h"
#include "nurbs/curves/point_on_conic.h"
#include "nurbs/curves/representation.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ConicAnalysisTest = nurbs_test::KernelTest;

// Compares only the first dim coordinates, so a 2-D caller may pass arrays whose third entry was
// never set. The failing coordinate's index is printed, and the remaining ones are still checked.
void expectPoint(const double* P, const double* Q, int dim, double tol = 1e-12)
{
  for (int k = 0; k < dim; ++k) EXPECT_NEAR(P[k], Q[k], tol) << k;
}

// Fixes the coefficient order used throughout: x², xy, y², x, y, constant. For {1, 0, 1, 0, 0, -1}
// at (1, 0) the sum is 1 - 1 = 0, so the point is on the unit circle.
double implicitValue(const double* c, const double* X)
{
  return c[0] * X[0] * X[0] + c[1] * X[0] * X[1] + c[2] * X[1] * X[1] + c[3] * X[0] + c[4] * X[1] + c[5];
}

// The largest |equation| over points sampled along the spline.
double worstImplicit(nu_spline* bs, const double* c)
{
  const double a = *bs->node0->t, b = *bs->noden->t;
  double worst = 0;
  // Dividing by 100 with i running to 100 inclusive puts samples on both end knots as well as
  // between them.
  for (int i = 0; i <= 100; ++i) {
    double X[3] = {0, 0, 0};
    nu_eval_bs_0(a + (b - a) * i / 100.0, bs, X);
    worst = std::max(worst, std::fabs(implicitValue(c, X)));
  }
  return worst;
}

TEST_F(ConicAnalysisTest, QuarterCircleInBothRationalForms)
{
  for (int dim : {2, 3}) {
    // The right-angled corner (3, 1), (3, 3), (1, 3) with middle weight cos 45° = sqrt(0.5) is a
    // quarter circle about (1, 1) with radius 2. With dim 2 the trailing 2 of each point is not
    // compared.
    const double P0[3] = {3, 1, 2}, T[3] = {3, 3, 2}, P2[3] = {1, 3, 2};
    nu_spline* bs = nu_bs_conic_w1(P0, T, P2, std::sqrt(0.5), nullptr, nullptr, dim, -1);
    ASSERT_NE(bs, nullptr);
    for (int form = 0; form < 2; ++form) {
      // Converts the same spline in place, so the plain form has to be tested first. After the
      // loop the spline stays homogeneous, and the normal check below runs on that form.
      if (form == 1) nu_bs_to_hom(bs);
      nu_sp_pro pro;
      EXPECT_EQ(nu_q_sp_pro(bs, &pro), 3) << dim << form;
      double centre[3], radius = 0, N[3];
      ASSERT_EQ(nu_pro_cir(bs, &pro, centre, &radius, N), 1);
      const double expected[3] = {1, 1, 2};
      expectPoint(centre, expected, dim, 1e-14);
      EXPECT_NEAR(radius, 2.0, 1e-14);
      EXPECT_NEAR(std::fabs(N[2]), 1.0, 1e-15);
      // A circle is not reported as an ellipse: the ellipse query answers 0 here. It also shows
      // that unwanted outputs may be null.
      EXPECT_EQ(nu_pro_ell(bs, &pro, centre, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr),
                0);
    }
    // The two normal conventions point opposite ways for the same data.
    nu_sp_pro pro;
    nu_q_sp_pro(bs, &pro);
    EXPECT_EQ(pro.nrm[2], dim == 2 ? -1.0 : 1.0);
    nu_db_bs(&bs);
  }
  // Collinear control points and other degrees.
  const double A[2] = {0, 0}, B[2] = {1, 1}, C[2] = {2, 2};
  // All three points lie on y = x, so no conic plane or apex exists and the type is 0, the same
  // answer as for a null spline.
  nu_spline* flat = nu_bs_conic_w1(A, B, C, 0.5, nullptr, nullptr, 2, -1);
  EXPECT_EQ(nu_type_conic(flat), 0);
  nu_db_bs(&flat);
  EXPECT_EQ(nu_type_conic(nullptr), 0);
}

TEST_F(ConicAnalysisTest, BuiltConicsAnalyseBackToTheirGeometry)
{
  // A rotated ellipse in 3-D: centre O, semi-axes 3 along u and 2 along v.
  const double O[3] = {1, 2, 3};
  // u is a unit vector (0.36 + 0.64 = 1) and U = 3u, V = 2v, so the lengths of U and V carry the
  // semi-axes while u and v serve as directions in the checks below.
  const double u[3] = {0.6, 0.8, 0}, v[3] = {0, 0, 1};
  const double U[3] = {1.8, 2.4, 0}, V[3] = {0, 0, 2};
  // The 1.2 radian spans are placed so that 0.3 to 1.5 holds no axis end, 2.0 to 3.2 passes the
  // major end at pi, and 4.0 to 5.2 passes the minor end near 4.71. The answer must not depend on
  // this.
  for (double start : {0.3, 2.0, 4.0}) {
    int status = 0;
    nu_spline* ell = nu_sp_ell(O, U, V, start, start + 1.2, 3, &status);
    ASSERT_NE(ell, nullptr);
    double C[3], F1[3], F2[3], Vmaj[3], Vmin[3], a, b, N[3];
    ASSERT_EQ(nu_pro_ell(ell, nullptr, C, F1, F2, Vmaj, Vmin, &a, &b, N, &status), 1) << start;
    if (start == 2.0) {
      // The same span in homogeneous form answers the same.
      nu_bs_to_hom(ell);
      double Ch[3], ah, bh;
      ASSERT_EQ(nu_pro_ell(ell, nullptr, Ch, nullptr, nullptr, nullptr, nullptr, &ah, &bh, nullptr,
                           &status),
                1);
      expectPoint(Ch, C, 3, 1e-12);
      EXPECT_NEAR(ah, a, 1e-12);
      EXPECT_NEAR(bh, b, 1e-12);
    }
    expectPoint(C, O, 3, 1e-10);
    EXPECT_NEAR(a, 3, 1e-10);
    EXPECT_NEAR(b, 2, 1e-10);
    const double f = std::sqrt(5.0);
    // The foci lie on the major axis at distance sqrt(a² - b²) from the centre.
    for (const double* F : {F1, F2}) {
      double d[3];
      nu_V_AmB(F, O, d, 3);
      EXPECT_NEAR(nu_v_len(d, 3), f, 1e-9);
      // The projection on u has the same size as the full distance checked above, which can only
      // hold if the focus offset is parallel to u. The absolute value leaves open which focus
      // comes first.
      EXPECT_NEAR(std::fabs(nu_v_dot(d, u, 3)), f, 1e-9);
    }
    double dm[3], dn[3];
    // Vmaj and Vmin are points on the ellipse, not directions, so the centre is subtracted before
    // measuring along u and v.
    nu_V_AmB(Vmaj, O, dm, 3);
    nu_V_AmB(Vmin, O, dn, 3);
    EXPECT_NEAR(std::fabs(nu_v_dot(dm, u, 3)), 3, 1e-9);
    EXPECT_NEAR(std::fabs(nu_v_dot(dn, v, 3)), 2, 1e-9);
    nu_db_bs(&ell);
  }
  // Parabola y = x² / 4 (focal length 1): vertex (0, 0), focus (0, 1).
  const double Vx[2] = {0, 0}, across[2] = {1, 0}, axis[2] = {0, 1};
  // Both ends must lie on the curve: (-1)² / 4 = 0.25 and 3² / 4 = 2.25. They sit on opposite
  // sides of the vertex.
  const double A[2] = {-1, 0.25}, B[2] = {3, 2.25};
  nu_spline* prb = nu_bs_parab(Vx, across, axis, 1.0, A, B, 2);
  ASSERT_NE(prb, nullptr);
  double focus[2], vertex[2], N[3];
  int status = 0;
  ASSERT_EQ(nu_pro_prb(prb, nullptr, focus, vertex, N, &status), 1);
  const double F[2] = {0, 1};
  expectPoint(focus, F, 2);
  expectPoint(vertex, Vx, 2);
  nu_db_bs(&prb);
  // Hyperbola x²/4 - y²/9 = 1: centre 0, a = 2, b = 3, focus (sqrt 13, 0).
  const double Oh[2] = {0, 0}, conj[2] = {0, 1}, trans[2] = {1, 0};
  // The x values solve x = 2 sqrt(1 + y²/9): y = -1.5 gives 1 + 0.25 = 1.25 under the root, and y
  // = 6 gives 1 + 4 = 5.
  const double H0[2] = {2 * std::sqrt(1.25), -1.5}, H1[2] = {2 * std::sqrt(5.0), 6};
  nu_spline* hyp = nu_bs_hyper(Oh, conj, 3, trans, 2, H0, H1, 2);
  ASSERT_NE(hyp, nullptr);
  double C[2], Fh[2], Vh[2], a, plus[2], minus[2];
  ASSERT_EQ(nu_pro_hyp(hyp, nullptr, C, Fh, Vh, &a, plus, minus, N, &status), 1);
  expectPoint(C, Oh, 2, 1e-10);
  EXPECT_NEAR(a, 2, 1e-10);
  const double Fexp[2] = {std::sqrt(13.0), 0}, Vexp[2] = {2, 0}, Pexp[2] = {2, 3};
  expectPoint(Fh, Fexp, 2, 1e-9);
  expectPoint(Vh, Vexp, 2, 1e-10);
  // The asymptote has slope b/a, so its components are 2 and 3 in size. Only the sign of the
  // second one is left free.
  EXPECT_NEAR(std::fabs(plus[1]), 3, 1e-9);
  EXPECT_NEAR(plus[0], Pexp[0], 1e-10);
  // The description record of the same span.
  nu_conic_pro description;
  EXPECT_EQ(nu_pro_conic(hyp, &description, &status), 5);
  EXPECT_NEAR(description.hyp.a, 2, 1e-10);
  // The record keeps the pointer to the analysed spline, so it is compared before nu_db_bs
  // releases that spline.
  EXPECT_EQ(description.hyp.key.bs, hyp);
  nu_db_bs(&hyp);
}

TEST_F(ConicAnalysisTest, ImplicitEquationsClassify)
{
  double centre[3], ax1[3], ax2[3], a = 0, b = 0;
  const double circle[6] = {1, 0, 1, 0, 0, -1};
  EXPECT_EQ(nu_coef_type(circle, 2, centre, ax1, &a, ax2, &b), 3);
  EXPECT_NEAR(a, 1, 1e-15);
  EXPECT_NEAR(centre[0], 0, 1e-15);
  EXPECT_NEAR(centre[1], 0, 1e-15);
  // These are y = x² and y = -x². Written as x² = 4p|y| both have 4p = 1, hence the focal length
  // 0.25 in a. For a parabola, centre receives the vertex and ax1 the opening direction.
  const double up[6] = {1, 0, 0, 0, -1, 0}, down[6] = {-1, 0, 0, 0, -1, 0};
  for (const double* c : {up, down}) {
    EXPECT_EQ(nu_coef_type(c, 2, centre, ax1, &a, ax2, &b), 2);
    EXPECT_NEAR(centre[0], 0, 1e-15);
    EXPECT_NEAR(centre[1], 0, 1e-15);
    EXPECT_NEAR(a, 0.25, 1e-15);
    EXPECT_EQ(ax1[0], 0.0);
    EXPECT_EQ(ax1[1], c == up ? 1.0 : -1.0);
  }
  // x² + y² + 1 = 0 has no real point and gives 0. x + y - 2 = 0 is a line, and centre then
  // receives some point on it, so only the sum of its coordinates can be checked.
  const double none[6] = {1, 0, 1, 0, 0, 1}, line[6] = {0, 0, 0, 1, 1, -2};
  EXPECT_EQ(nu_coef_type(none, 2, centre, ax1, &a, ax2, &b), 0);
  EXPECT_EQ(nu_coef_type(line, 2, centre, ax1, &a, ax2, &b), 1);
  EXPECT_NEAR(centre[0] + centre[1], 2, 1e-14);

  // Rotated ellipse and hyperbola: coefficients and back.
  const double O[2] = {1, -2};
  // At 0 and pi/2 the axes follow x and y and the xy term vanishes, apart from rounding; the other
  // angles need a real rotation to be undone.
  for (double angle : {0.0, 0.4, 1.3, 2.2, M_PI / 2}) {
    const double U[2] = {std::cos(angle), std::sin(angle)}, V[2] = {-U[1], U[0]};
    for (int hyperbola : {0, 1}) {
      double c[6];
      ASSERT_EQ(nu_coef_ell_hyp(O, U, 3, V, 2, hyperbola, 2, c), 0);
      // Points of the curve satisfy the equation.
      for (double t : {0.0, 0.7, 2.0}) {
        const double x = hyperbola ? 3 * std::cosh(t) : 3 * std::cos(t);
        const double y = hyperbola ? 2 * std::sinh(t) : 2 * std::sin(t);
        const double X[2] = {O[0] + x * U[0] + y * V[0], O[1] + x * U[1] + y * V[1]};
        EXPECT_NEAR(implicitValue(c, X), 0, 1e-12) << angle << hyperbola << t;
      }
      EXPECT_EQ(nu_coef_type(c, 2, centre, ax1, &a, ax2, &b), hyperbola ? 5 : 4) << angle;
      expectPoint(centre, O, 2, 1e-12);
      EXPECT_NEAR(a, 3, 1e-12);
      EXPECT_NEAR(b, 2, 1e-12);
      EXPECT_NEAR(std::fabs(nu_v_dot(ax1, U, 2)), 1, 1e-12);
    }
  }
  const double zero[2] = {0, 0}, U[2] = {1, 0}, skew[2] = {1, 1};
  double c[6] = {7, 7, 7, 7, 7, 7};
  // A zero axis direction returns 1 and clears the coefficients, as the starting sevens show.
  EXPECT_EQ(nu_coef_ell_hyp(O, zero, 3, U, 2, 0, 2, c), 1);
  EXPECT_EQ(c[0], 0.0);
  c[0] = 7;
  // Axes that are not perpendicular return 1 too, but leave the output alone. The return code by
  // itself therefore does not tell whether c was written.
  EXPECT_EQ(nu_coef_ell_hyp(O, U, 3, skew, 2, 0, 2, c), 1);
  EXPECT_EQ(c[0], 7.0);  // untouched
}

TEST_F(ConicAnalysisTest, ParabolaCoefficientsInEveryQuadrant)
{
  const double V[2] = {2, -1}, p = 0.75;
  for (double angle : {0.3, 1.9, 3.6, 5.5}) {
    const double U[2] = {std::cos(angle), std::sin(angle)}, n[2] = {-U[1], U[0]};
    double c[6];
    ASSERT_EQ(nu_coef_parab(U, V, p, 2, c), 0);
    // With axis U the squared part is (n·X)², so the x² and y² coefficients are the squares of a
    // sine and a cosine and add up to 1.
    EXPECT_NEAR(c[0] + c[2], 1, 1e-15);
    EXPECT_NEAR(implicitValue(c, V), 0, 1e-13);
    // The ends of the latus rectum: u' = p, v' = ±2p.
    for (double side : {-1.0, 1.0}) {
      // In the parabola's own frame v'² = 4pu'. With p = 0.75 the point u' = 0.75, v' = 1.5 gives
      // 2.25 on both sides.
      const double X[2] = {V[0] + p * U[0] + side * 2 * p * n[0], V[1] + p * U[1] + side * 2 * p * n[1]};
      EXPECT_NEAR(implicitValue(c, X), 0, 1e-13) << angle;
    }
    double centre[3], ax1[3], ax2[3], a, b;
    EXPECT_EQ(nu_coef_type(c, 2, centre, ax1, &a, ax2, &b), 2);
    expectPoint(centre, V, 2, 1e-12);
    EXPECT_NEAR(a, p, 1e-12);
    // No absolute value here, unlike the ellipse and hyperbola axes: a parabola opens one way
    // only, so the sign of ax1 has to match U.
    EXPECT_NEAR(nu_v_dot(ax1, U, 2), 1, 1e-12);
  }
  double c[6];
  const double U[2] = {0, 1}, zero[2] = {0, 0};
  // A zero focal length is reported as 2, yet coefficients satisfied by the vertex are still
  // written. A zero axis is the separate code 1.
  EXPECT_EQ(nu_coef_parab(U, V, 0, 2, c), 2);
  EXPECT_EQ(implicitValue(c, V), 0.0);
  EXPECT_EQ(nu_coef_parab(zero, V, p, 2, c), 1);
}

TEST_F(ConicAnalysisTest, ConicArcsOfImplicitEquations)
{
  const double O[2] = {1, -2};
  const double U[2] = {std::cos(0.4), std::sin(0.4)}, V[2] = {-U[1], U[0]};
  const auto pointAt = [&](double x, double y, double* X) {
    X[0] = O[0] + x * U[0] + y * V[0];
    X[1] = O[1] + x * U[1] + y * V[1];
  };
  struct Case {
    int kind;  // 0 ellipse, 1 hyperbola, 2 circle, 3 parabola
    // The second ellipse case has its parameters in falling order, and equal parameters on the
    // circle ask for a full turn.
    double t0, t1;
  } cases[] = {{0, 0.2, 1.5}, {0, 2.0, 0.5}, {1, -0.5, 1.0}, {2, 0.3, 0.3}, {2, 1.0, 4.0}, {3, -1.0, 2.0}};
  for (const auto& k : cases) {
    double c[6], P0[2], P1[2];
    if (k.kind == 0 || k.kind == 2) {
      const double b = k.kind == 2 ? 3 : 2;
      nu_coef_ell_hyp(O, U, 3, V, b, 0, 2, c);
      pointAt(3 * std::cos(k.t0), b * std::sin(k.t0), P0);
      pointAt(3 * std::cos(k.t1), b * std::sin(k.t1), P1);
    } else if (k.kind == 1) {
      nu_coef_ell_hyp(O, U, 3, V, 2, 1, 2, c);
      pointAt(3 * std::cosh(k.t0), 2 * std::sinh(k.t0), P0);
      pointAt(3 * std::cosh(k.t1), 2 * std::sinh(k.t1), P1);
    } else {
      nu_coef_parab(U, O, 0.5, 2, c);
      // Focal length 0.5 makes the local equation y² = 2x, so y = t needs x = t²/2; t = 2 gives
      // (2, 2).
      pointAt(k.t0 * k.t0 / 2, k.t0, P0);
      pointAt(k.t1 * k.t1 / 2, k.t1, P1);
    }
    // Starts at a value that is not expected back, so the check for 0 proves that the call wrote
    // it.
    int status = -9;
    nu_spline* bs = nu_bs_conic_coef(c, P0, P1, 2, &status);
    ASSERT_NE(bs, nullptr) << k.kind;
    EXPECT_EQ(status, 0) << k.kind;
    EXPECT_LT(worstImplicit(bs, c), 1e-11) << k.kind;
    double X[2];
    nu_eval_bs_0(*bs->node0->t, bs, X);
    expectPoint(X, P0, 2, 1e-11);
    if (k.t0 == k.t1) {
      EXPECT_EQ(bs->n, 7);  // the full circle
    } else {
      nu_eval_bs_0(*bs->noden->t, bs, X);
      expectPoint(X, P1, 2, 1e-11);
    }
    nu_db_bs(&bs);
  }
}

TEST_F(ConicAnalysisTest, ArcParametersOfAPlanarQuadratic)
{
  const double P0[3] = {1, 0, 0}, T[3] = {1, 1, 0}, P2[3] = {0, 1, 0};
  nu_spline* bs = nu_bs_conic_w1(P0, T, P2, std::sqrt(0.5), nullptr, nullptr, 3, -1);
  double start[3], chord[3], bisector[3], length, height, N[3];
  ASSERT_EQ(nu_carc_prl(bs, start, chord, bisector, &length, &height, N), 1);
  EXPECT_NEAR(length, std::sqrt(2.0), 1e-15);
  // The chord from (1, 0) to (0, 1) lies sqrt(0.5) from the centre, which leaves 1 - sqrt(0.5),
  // about 0.293, as the height of the arc over it.
  EXPECT_NEAR(height, 1 - std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(bisector[0], std::sqrt(0.5), 1e-15);
  // The arc runs counter-clockwise seen from +z, yet this normal is -z, opposite to what
  // nu_q_sp_pro gives for a 3-D arc of the same sense.
  EXPECT_NEAR(N[2], -1, 1e-15);
  nu_db_bs(&bs);
}

TEST_F(ConicAnalysisTest, PointOnAConicSpan)
{
  const double O[3] = {0, 0, 1}, U[3] = {3, 0, 0}, V[3] = {0, 1.5, 1.5};
  int status = 0;
  nu_spline* piece = nu_sp_ell(O, U, V, 0.2, 1.4, 3, &status);
  ASSERT_NE(piece, nullptr);
  nu_sp_pro pro;
  nu_q_sp_pro(piece, &pro);
  for (double s : {0.0, 0.1, 0.35, 0.5, 0.8, 1.0}) {
    const double t = *piece->node0->t + s * (*piece->noden->t - *piece->node0->t);
    double X[3], Y[3], u = -1;
    nu_eval_bs_0(t, piece, X);
    ASSERT_EQ(nu_pt_on_conic(piece, &pro, X, &u, 1e-9, &status), 1) << s;
    EXPECT_EQ(status, 0);
    nu_eval_bs_0(u, piece, Y);
    // The found parameter is judged by the point it evaluates to, not by comparing it with t
    // directly.
    expectPoint(X, Y, 3, 1e-10);
    // Off the plane, and inside the conic in the plane: rejected.
    double off[3] = {X[0], X[1] - 1e-3, X[2] + 1e-3};
    EXPECT_EQ(nu_pt_on_conic(piece, nullptr, off, &u, 1e-6, &status), 0);
    // Shrinks the point toward the centre (0, 0, 1) by a tenth, so it stays in the plane but
    // leaves the curve.
    double inside[3] = {0.9 * X[0], 0.9 * X[1], O[2] + 0.9 * (X[2] - O[2])};
    EXPECT_EQ(nu_pt_on_conic(piece, &pro, inside, &u, 1e-6, &status), 0);
  }
  nu_db_bs(&piece);
  // Not a quadratic span.
  const double A[3] = {0, 0, 0};
  double u;
  EXPECT_EQ(nu_pt_on_conic(nullptr, nullptr, A, &u, 1e-6, &status), 0);
  EXPECT_EQ(status, 1);
}

}  // namespace
