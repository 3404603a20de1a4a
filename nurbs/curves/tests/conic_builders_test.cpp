/*
 * Checks the routines that build conic splines from tangents, shoulder points, rho values, axes or
 * a callback. Each result is mostly judged from outside: points sampled along it are put into the
 * equation of the intended curve, the ends are evaluated, and the middle weight and type flag are
 * compared with hand-derived values. Refused input must give a null spline or a 0 return, and some
 * tests also read the recorded error log, which has to be cleared before the call so that its size
 * counts that call alone. Built splines are released with nu_db_bs.
 */
#include "nurbs/curves/conic_builders.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_shoulders.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using ConicBuildersTest = nurbs_test::KernelTest;

// The largest |f(X)| over points X sampled along the whole spline.
double worstResidual(nu_spline* bs, const std::function<double(const double*)>& f)
{
  const double a = *bs->node0->t, b = *bs->noden->t;
  double worst = 0;
  for (int i = 0; i <= 200; ++i) {
    // Starts at zero so that a 2-D spline leaves a defined third coordinate for f.
    double X[3] = {0, 0, 0};
    nu_eval_bs_0(a + (b - a) * i / 200.0, bs, X);
    worst = std::max(worst, std::fabs(f(X)));
  }
  return worst;
}

// Also pins the direction of the curve: P0 has to be at the first knot and P1 at the last, so a
// reversed arc fails.
void expectEnds(nu_spline* bs, const double* P0, const double* P1, int dim, double tol = 1e-12)
{
  double X[3], Y[3];
  nu_eval_bs_0(*bs->node0->t, bs, X);
  nu_eval_bs_0(*bs->noden->t, bs, Y);
  for (int k = 0; k < dim; ++k) {
    EXPECT_NEAR(X[k], P0[k], tol);
    EXPECT_NEAR(Y[k], P1[k], tol);
  }
}

// Valid for a single quadratic piece, where the second node is the middle control point. The
// weight sits just after the coordinates, at index 2 in the plane and 3 in space.
double middleWeight(const nu_spline* bs) { return bs->node0->next->Pw[bs->dim]; }

TEST_F(ConicBuildersTest, TangentConicOfAQuarterCircle)
{
  // The tangent lines x = 1 and y = 1 meet at (1, 1), which must become the middle control point;
  // the quarter circle then needs weight cos 45°.
  const double P0[2] = {1, 0}, T0[2] = {0, 1}, P1[2] = {0, 1}, T1[2] = {-1, 0};
  int status = -1;
  nu_spline* bs = nu_bs_cnc_rr_bl(P0, T0, P1, T1, 2, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  // The coordinate reads 1 and not sqrt(0.5), so the builder leaves it unmultiplied by the weight.
  EXPECT_NEAR(bs->node0->next->Pw[0], 1.0, 1e-15);
  EXPECT_NEAR(bs->node0->next->Pw[1], 1.0, 1e-15);
  EXPECT_NEAR(middleWeight(bs), std::sqrt(0.5), 1e-15);
  EXPECT_EQ(bs->ctype, NU_ELLIPSE);
  EXPECT_LT(worstResidual(bs, [](const double* X) { return X[0] * X[0] + X[1] * X[1] - 1; }), 1e-14);
  nu_db_bs(&bs);
  // The five refusals, each through the error hook.
  const double zero[2] = {0, 0}, along[2] = {0, 2}, up[2] = {1, 1}, almost[2] = {1, 1.0001};
  const struct {
    const double *P0, *T0, *P1, *T1;
    int status;
  } bad[] = {{P0, zero, P1, T1, 1}, {P0, T0, P1, zero, 2}, {P0, T0, P1, along, 3},
             {P0, T0, P0, T1, 4}, {P0, up, P1, almost, 5}};
  for (const auto& c : bad) {
    nurbs_test::errors().clear();
    EXPECT_EQ(nu_bs_cnc_rr_bl(c.P0, c.T0, c.P1, c.T1, 2, &status), nullptr);
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(nurbs_test::errors().size(), 1u) << c.status;
    EXPECT_EQ(nurbs_test::errors()[0].routine, 1227);
    // The subcode repeats the returned status, while routine and category stay the same for all
    // the refusals listed.
    EXPECT_EQ(nurbs_test::errors()[0].subcode, c.status);
    EXPECT_EQ(nurbs_test::errors()[0].category, 904);
  }
}

TEST_F(ConicBuildersTest, TangentConicOfCircularArcsInSpace)
{
  // Arcs of the circle of radius 2 about C in the plane spanned by the unit
  // vectors e1, e2: the symmetric tangent conic is the arc itself.
  const double C[3] = {1, -1, 2}, s = std::sqrt(0.5), t = std::sqrt(1.0 / 6);
  // e1 has length 0.5 + 0.5 = 1, e2 has 1/6 + 1/6 + 4/6 = 1, and their product is -st + st = 0, so
  // the circle is not distorted.
  const double e1[3] = {s, s, 0}, e2[3] = {-t, t, 2 * t};
  auto at = [&](double angle, double* P, double* T) {
    for (int k = 0; k < 3; ++k) {
      P[k] = C[k] + 2 * (std::cos(angle) * e1[k] + std::sin(angle) * e2[k]);
      // The tangent is left at unit length although the radius is 2.
      T[k] = -std::sin(angle) * e1[k] + std::cos(angle) * e2[k];
    }
  };
  // Sweeps stay below pi, where the end tangents would become parallel and have no meeting point.
  // The weight cos(sweep/2) falls from about 0.989 at 0.3 to 0.315 at 2.5.
  for (double sweep : {0.3, 1.2, 2.5}) {
    double P0[3], T0[3], P1[3], T1[3];
    at(0.4, P0, T0);
    at(0.4 + sweep, P1, T1);
    int status = -1;
    nu_spline* bs = nu_bs_cnc_rr_bl(P0, T0, P1, T1, 3, &status);
    ASSERT_NE(bs, nullptr) << sweep;
    EXPECT_EQ(status, 0);
    expectEnds(bs, P0, P1, 3);
    EXPECT_NEAR(middleWeight(bs), std::cos(sweep / 2), 1e-12) << sweep;
    EXPECT_LT(worstResidual(bs, [&](const double* X) { return nu_v_dist(X, C, 3) - 2; }), 1e-12) << sweep;
    nu_db_bs(&bs);
  }
}

TEST_F(ConicBuildersTest, SignTestOfThreeAreas)
{
  // Mixed signs give 0 and matching signs give 1, but a zero is not neutral in every position: (0,
  // 1, 0) passes while (0, 0, 1) fails. The arguments therefore cannot be reordered freely.
  const struct {
    double a, b, c;
    int expected;
  } cases[] = {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 1},
               {2, 3, 4, 1}, {-1, -2, 0, 1}, {-1, 2, 1, 0}, {1, -1, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(nu_q_sign_3v(c.a, c.b, c.c), c.expected) << c.a << c.b << c.c;
}

TEST_F(ConicBuildersTest, ShoulderAndRhoConicsFollowTheWeight)
{
  const double P0[2] = {1, 0}, T[2] = {1, 1}, P2[2] = {0, 1};
  // A shoulder on the unit circle gives the circular weight.
  const double S[2] = {std::sqrt(0.5), std::sqrt(0.5)};
  nu_spline* bs = nu_bs_sho_conic(P0, T, P2, S, 2);
  ASSERT_NE(bs, nullptr);
  EXPECT_NEAR(middleWeight(bs), std::sqrt(0.5), 1e-14);
  EXPECT_EQ(bs->ctype, NU_ELLIPSE);
  EXPECT_LT(worstResidual(bs, [](const double* X) { return X[0] * X[0] + X[1] * X[1] - 1; }), 1e-13);
  nu_db_bs(&bs);
  // The shoulder of the parabola (middle of T and the chord middle).
  const double Sp[2] = {0.75, 0.75};
  bs = nu_bs_sho_conic(P0, T, P2, Sp, 2);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->ctype, NU_PARABOLA);
  EXPECT_EQ(middleWeight(bs), 1.0);
  nu_db_bs(&bs);
  // (2, -1) is on the line x + y = 1 through P0 and P2, so the three control points span no
  // triangle and null is returned.
  const double line[2] = {2, -1};
  EXPECT_EQ(nu_bs_sho_conic(P0, line, P2, S, 2), nullptr);
  // rho: 0.5 is the parabola with weight exactly 1; others w = rho / (1 - rho).
  const struct {
    double rho;
    int type;
    double w;
  } rhos[] = {{0.5 + 1e-16, NU_PARABOLA, 1.0}, {0.25, NU_ELLIPSE, 1.0 / 3}, {0.8, NU_HYPERBOLA, 4.0}};
  for (const auto& c : rhos) {
    bs = nu_bs_rho_conic(P0, T, P2, c.rho, 2);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->ctype, c.type);
    EXPECT_NEAR(middleWeight(bs), c.w, 1e-15);
    nu_db_bs(&bs);
  }
  // The weight builder keeps a near-1 weight with the type by the weight.
  const double w = 1 + NU_tol_mach10 / 2;
  bs = nu_bs_conic_w1(P0, T, P2, w, nullptr, nullptr, 2, -1);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->ctype, NU_PARABOLA);
  EXPECT_EQ(middleWeight(bs), w);
  nu_db_bs(&bs);
}

TEST_F(ConicBuildersTest, ParabolaAndHyperbolaArcsLieOnTheirCurves)
{
  // Parabola with vertex (1, 2), axis along +y, focal length 0.5: (x - 1)² = 2 (y - 2).
  const double V[2] = {1, 2}, across[2] = {3, 0}, axis[2] = {0, 1};
  // Both points satisfy the equation: (-2)² = 2 · 2 and 1² = 2 · 0.5.
  const double A[2] = {-1, 4}, B[2] = {2, 2.5};
  nu_spline* prb = nu_bs_parab(V, across, axis, 0.5, A, B, 2);
  ASSERT_NE(prb, nullptr);
  EXPECT_EQ(prb->ctype, NU_PARABOLA);
  expectEnds(prb, A, B, 2);
  EXPECT_LT(worstResidual(prb, [](const double* X) { return (X[0] - 1) * (X[0] - 1) - 2 * (X[1] - 2); }),
            1e-12);
  nu_db_bs(&prb);
  // Equal end points leave no arc, and the parabola builder answers null. The ellipse builder
  // below treats the same input as a full turn.
  EXPECT_EQ(nu_bs_parab(V, across, axis, 0.5, A, A, 2), nullptr);

  // Hyperbola x²/4 - y²/9 = 1 (right branch), 3-D in the plane z = 1.
  const double O[3] = {0, 0, 1}, conj[3] = {0, 1, 0}, trans[3] = {1, 0, 0};
  // Setting y = 3s and x = 2 sqrt(s² + 1) satisfies the equation for any s. The change of sign
  // makes the arc run through the vertex (2, 0).
  const double s0 = -0.7, s1 = 1.3;
  const double H0[3] = {2 * std::sqrt(s0 * s0 + 1), 3 * s0, 1},
               H1[3] = {2 * std::sqrt(s1 * s1 + 1), 3 * s1, 1};
  nu_spline* hyp = nu_bs_hyper(O, conj, 3, trans, 2, H0, H1, 3);
  ASSERT_NE(hyp, nullptr);
  EXPECT_EQ(hyp->ctype, NU_HYPERBOLA);
  expectEnds(hyp, H0, H1, 3);
  EXPECT_LT(worstResidual(hyp, [](const double* X) {
              // The last term adds any departure from the plane z = 1 to the residual.
              return X[0] * X[0] / 4 - X[1] * X[1] / 9 - 1 + std::fabs(X[2] - 1);
            }),
            1e-12);
  nu_db_bs(&hyp);
}

TEST_F(ConicBuildersTest, EllipticArcsAndPieces)
{
  // x = 1 + 3 cos t, y = -1 + 2 sin t.
  const double O[2] = {1, -1}, U[2] = {3, 0}, V[2] = {0, 2};
  auto onEllipse = [](const double* X) {
    return (X[0] - 1) * (X[0] - 1) / 9 + (X[1] + 1) * (X[1] + 1) / 4 - 1;
  };
  const struct {
    double t0, t1;
    int spans;
  } arcs[] = {{0.2, 1.0, 1}, {0.2, 2.5, 3}, {0.2, 4.5, 5}, {0.2, 6.0, 7}, {3.0, -0.5, 5}, {0.0, 7.0, 7}};
  // The expected counts follow 2 · ceil(|sweep| / (pi/2)) - 1. A sweep of 2.3 takes two
  // quarter-turn pieces and gives 3; 3.0 to -0.5 runs backwards over 3.5, takes three and gives 5.
  for (const auto& c : arcs) {
    int status = -1;
    nu_spline* ell = nu_bs_ell(O, U, V, c.t0, c.t1, 2, &status);
    ASSERT_NE(ell, nullptr) << c.t1;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ell->n, c.spans) << c.t1;
    EXPECT_LT(worstResidual(ell, onEllipse), 1e-12) << c.t1;
    // A sweep longer than one turn is cut to one turn, so 0 to 7 ends at 2 pi, back on its start
    // point, and not at the angle 7.
    const double t1 = c.t1 - c.t0 > 2 * M_PI ? c.t0 + 2 * M_PI : c.t1;
    const double E0[2] = {1 + 3 * std::cos(c.t0), -1 + 2 * std::sin(c.t0)},
                 E1[2] = {1 + 3 * std::cos(t1), -1 + 2 * std::sin(t1)};
    expectEnds(ell, E0, E1, 2);
    nu_db_bs(&ell);
  }
  // The small-piece path is taken up to 0.05 (it cuts a wider piece, so its
  // knots do not start at 0), not beyond.
  for (double range : {0.05, 0.01, 0.0500001}) {
    int status = -1;
    nu_spline* piece = nu_sp_ell(O, U, V, 0.0, range, 2, &status);
    ASSERT_NE(piece, nullptr) << range;
    EXPECT_EQ(status, 0);
    // The first knot reveals which path was taken. The limit itself, 0.05, still belongs to the
    // small-piece path, and 0.0500001 does not.
    EXPECT_EQ(*piece->node0->t != 0.0, range <= 0.05) << range;
    EXPECT_LT(worstResidual(piece, onEllipse), 1e-12);
    const double E0[2] = {4, -1}, E1[2] = {1 + 3 * std::cos(range), -1 + 2 * std::sin(range)};
    // The ends are allowed 1e-9 here instead of the default 1e-12, while the ellipse equation
    // above is still held to 1e-12.
    expectEnds(piece, E0, E1, 2, 1e-9);
    nu_db_bs(&piece);
  }
  // Between two points; equal points give the full ellipse.
  const double ux[2] = {1, 0}, vy[2] = {0, 1};
  const double P[2] = {4, -1}, Q[2] = {1, 1};
  int status = -1;
  nu_spline* quarter = nu_bs_ellp(O, ux, 3, vy, 2, P, Q, 2, &status);
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(quarter->n, 1);
  expectEnds(quarter, P, Q, 2);
  nu_db_bs(&quarter);
  nu_spline* full = nu_bs_ellp(O, ux, 3, vy, 2, P, P, 2, &status);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->n, 7);
  EXPECT_EQ(nu_get_form_bs(full), 1);
  EXPECT_LT(worstResidual(full, onEllipse), 1e-12);
  nu_db_bs(&full);
}

// State handed to curveAt through the untyped data pointer. It has to stay alive during the fit,
// and the pointer must really refer to a Callback because curveAt casts it unchecked.
struct Callback {
  int calls = 0;
  bool fail = false;
  int kind = 0;  // 0 ellipse, 1 cubic y = x³
};

// Supplies the point and the derivative with respect to t. A return of 0 means success; with fail
// set it returns 1 before writing P or T, and the fit is expected to give up with a null spline
// and status 1.
int curveAt(double t, void* data, double* P, double* T)
{
  auto* cb = static_cast<Callback*>(data);
  ++cb->calls;
  if (cb->fail) return 1;
  if (cb->kind == 0) {
    P[0] = 2 * std::cos(t);
    P[1] = std::sin(t);
    T[0] = -2 * std::sin(t);
    T[1] = std::cos(t);
  } else {
    P[0] = t;
    P[1] = t * t * t;
    T[0] = 1;
    T[1] = 3 * t * t;
  }
  return 0;
}

TEST_F(ConicBuildersTest, ConicFitOfParametricCurves)
{
  Callback ellipse;
  int status = -1;
  nu_spline* bs = nu_bs_conic_pcrv(0.0, 1.2, curveAt, &ellipse, 2, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bs->n, 1);  // one exact piece on the callback's own knots
  EXPECT_EQ(*bs->node0->t, 0.0);
  EXPECT_EQ(*bs->noden->t, 1.2);
  EXPECT_LT(worstResidual(bs, [](const double* X) { return X[0] * X[0] / 4 + X[1] * X[1] - 1; }), 1e-12);
  nu_db_bs(&bs);
  // A cubic with an inflection (parallel end tangents) is split.
  Callback cubic;
  cubic.kind = 1;
  // The slope of y = x³ is 3 at both -1 and 1, so the end tangents never meet and no single
  // tangent conic can span the range.
  bs = nu_bs_conic_pcrv(-1.0, 1.0, curveAt, &cubic, 2, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_GT(bs->n, 1);
  const double A[2] = {-1, -1}, B[2] = {1, 1};
  expectEnds(bs, A, B, 2);
  // Conics can only approximate a cubic, hence the wide bound. It limits the vertical gap, not the
  // distance measured square to the curve.
  EXPECT_LT(worstResidual(bs, [](const double* X) { return X[1] - X[0] * X[0] * X[0]; }), 0.05);
  nu_db_bs(&bs);
  Callback failing;
  failing.fail = true;
  EXPECT_EQ(nu_bs_conic_pcrv(0.0, 1.0, curveAt, &failing, 2, &status), nullptr);
  EXPECT_EQ(status, 1);
}

TEST_F(ConicBuildersTest, ShoulderHelpers)
{
  const double P0[3] = {1, 0, 0}, T[3] = {1, 1, 0}, P2[3] = {0, 1, 0};
  const double S[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
  double rho = 0;
  EXPECT_EQ(nu_set_rho_sh3d(P0, T, P2, S, &rho), 1);
  const double w = std::sqrt(0.5);
  // rho is the shoulder's share of the way from the chord middle to T: 0.2071 / 0.5 = 0.4142,
  // which equals w / (1 + w) for w = sqrt(0.5).
  EXPECT_NEAR(rho, w / (1 + w), 1e-14);
  // (2, 2) lies beyond the apex (1, 1), outside the control triangle. The call returns 0 but still
  // sets rho to the neutral 0.5.
  const double outside[3] = {2, 2, 0};
  EXPECT_EQ(nu_set_rho_sh3d(P0, T, P2, outside, &rho), 0);
  EXPECT_EQ(rho, 0.5);

  // Apex and weight from the end tangents and the shoulder, 2-D and 3-D.
  const double T0[3] = {0, 1, 0}, T2[3] = {-1, 0, 0}, N[3] = {0, 0, 1};
  double apex[3] = {0, 0, 0}, weight = 0;
  int status = 0;
  EXPECT_EQ(nu_set_Pw1_sh2d(P0, T0, S, P2, T2, apex, &weight, &status), 1);
  EXPECT_NEAR(apex[0], 1, 1e-15);
  EXPECT_NEAR(apex[1], 1, 1e-15);
  EXPECT_NEAR(weight, w, 1e-14);
  EXPECT_EQ(nu_set_Pw1_sh3d(P0, T0, S, P2, T2, N, apex, &weight, &status), 1);
  EXPECT_NEAR(weight, w, 1e-14);
  // Tangents that do not meet ahead: the 3-D fallback apex 2S - M, w = 1.
  const double away[3] = {0, -1, 0};
  EXPECT_EQ(nu_set_Pw1_sh3d(P0, away, S, P2, T2, N, apex, &weight, &status), 1);
  // About 0.914. With weight 1 the curve passes midway between the chord middle and the apex, and
  // the midpoint of M and 2S - M is S, so the fallback still goes through the shoulder.
  EXPECT_NEAR(apex[0], 2 * S[0] - 0.5, 1e-15);
  EXPECT_EQ(weight, 1.0);
  nurbs_test::errors().clear();
  // With both ends at P0 there is no chord even for the fallback, so this call returns 0 and
  // reports one error.
  EXPECT_EQ(nu_set_Pw1_sh3d(P0, away, S, P0, T2, N, apex, &weight, &status), 0);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  EXPECT_EQ(nurbs_test::errors()[0].routine, 1375);

  // Shape values: mode 1 along T -> chord middle, mode 2 on the chord.
  double s = 0, r = 0;
  const double M[3] = {0.5, 0.5, 0};
  // Three tenths of the way from T to the chord middle, which is (0.85, 0.85, 0). Both modes must
  // recover s = 0.3 from it.
  const double onMedian[3] = {T[0] + 0.3 * (M[0] - T[0]), T[1] + 0.3 * (M[1] - T[1]), 0};
  EXPECT_EQ(nu_set_rho_rs(P0, P2, 1, T, onMedian, 1e-3, &s, &r), 1);
  EXPECT_NEAR(s, 0.3, 1e-14);
  EXPECT_EQ(r, 0.5);
  EXPECT_EQ(nu_set_rho_rs(P0, P2, 2, T, onMedian, 1e-3, &s, &r), 1);
  EXPECT_NEAR(s, 0.3, 1e-14);
  EXPECT_NEAR(r, 0.5, 1e-14);
  // Mode 0 is not accepted: the call returns 0 and replaces the earlier 0.3 in s with 0.5.
  EXPECT_EQ(nu_set_rho_rs(P0, P2, 0, T, onMedian, 1e-3, &s, &r), 0);
  EXPECT_EQ(s, 0.5);
}

}  // namespace
