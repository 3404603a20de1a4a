#include "nurbs/curves/derivative_rules.h"

#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/power_basis.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A derivative list over contiguous storage.
struct List {
  std::vector<nu_cpoint> records;
  std::vector<double> values;
  List(int n, int dim) : records(static_cast<std::size_t>(n) + 1), values(static_cast<std::size_t>((n + 1) * dim), 0.0)
  {
    nu_set_cpn(records.data(), values.data(), n, dim);
  }
  nu_cpoint* head() { return records.data(); }
  double* operator[](int k) { return records[static_cast<std::size_t>(k)].P; }
};

// A table of 3-vectors in the 5×5 layout.
struct Table {
  double values[25][3] = {};
  double* entries[25];
  Table()
  {
    for (int k = 0; k < 25; ++k) entries[k] = values[k];
  }
  double* operator()(int i, int j) { return values[5 * i + j]; }
};

TEST(DerivativeRules, CompositionAndInverse)
{
  nu_init();
  const double t = 0.7;
  double f[5], g[5] = {2 * t, 2, 0, 0, 0};
  for (int k = 0; k <= 4; ++k) f[k] = std::sin(2 * t + k * M_PI / 2);  // sin^(k) at g(t)
  for (int k = 0; k <= 4; ++k)
    EXPECT_NEAR(nu_der1_fog(f, g, k), std::pow(2.0, k) * std::sin(2 * t + k * M_PI / 2), 1e-12) << k;

  const double s[5] = {1.3, 2.0, -0.7, 0.4, 1.1};
  double inv[5], back[5];
  nu_der1_inv(s, inv, 4);
  nu_der1_inv(inv, back, 4);
  for (int k = 0; k <= 4; ++k) EXPECT_NEAR(back[k], s[k], 1e-12) << k;

  // A circle of radius 2 about the origin, seen from the base point (2, 0)
  // with X radial and Y tangential: y'' = -1/r there.
  const double r = 2.0;
  List circle(3, 2);
  // P(θ) = r (cos θ, sin θ) at θ = 0, derivatives in the (radial, tangential) frame.
  nu_V_set2(circle[0], r, 0);
  nu_V_set2(circle[1], 0, r);
  nu_V_set2(circle[2], -r, 0);
  nu_V_set2(circle[3], 0, -r);
  const double O[2] = {r, 0}, Y[2] = {-1, 0}, X[2] = {0, 1};
  double out[4];
  nu_der1_crv_xy(circle.head(), 3, O, X, Y, out, nullptr, 2);
  EXPECT_NEAR(out[0], 0.0, 1e-15);
  EXPECT_NEAR(out[1], 0.0, 1e-15);
  EXPECT_NEAR(out[2], 1.0 / r, 1e-15);  // the curve bends towards -radial, i.e. +Y here

  // Products and quotients undo each other; sqrt squares back.
  List v(3, 2);
  for (int k = 0; k <= 3; ++k) nu_V_set2(v[k], 1.0 + k, 2.0 - k * k);
  const double w[4] = {2.0, 0.5, -1.0, 0.25};
  List prod(3, 2), quot(3, 2);
  nu_der1_prod_1m(w, v.head(), 2, prod.head(), 3);
  nu_der1_quot_1m(prod.head(), 2, w, quot.head(), 3);
  for (int k = 0; k <= 3; ++k)
    for (int x = 0; x < 2; ++x) EXPECT_NEAR(quot[k][x], v[k][x], 1e-12);
  double sq[4], g2[4];
  nu_der1_norm_2(v.head(), 2, sq, 3);
  nu_der1_sqrt(sq, g2, 3);
  double back2[4];
  for (int k = 0; k <= 3; ++k) {
    back2[k] = 0.0;
    for (int i = 0; i <= k; ++i) back2[k] += NU_binom[k][i] * g2[i] * g2[k - i];
    EXPECT_NEAR(back2[k], sq[k], 1e-12);
  }
}

TEST(DerivativeRules, CurveOnSurfaceAndSquareRootFailure)
{
  nu_init();
  // S(u, v) = u v (as the only coordinate), (u, v) = (t, t²) at t = 0.6.
  const double t = 0.6, u = t, v = t * t;
  Table S;
  S(0, 0)[0] = u * v;
  S(1, 0)[0] = v;
  S(0, 1)[0] = u;
  S(1, 1)[0] = 1.0;
  List uv(4, 2), out(4, 1);
  nu_V_set2(uv[0], u, v);
  nu_V_set2(uv[1], 1, 2 * t);
  nu_V_set2(uv[2], 0, 2);
  nu_V_set2(uv[3], 0, 0);
  nu_V_set2(uv[4], 0, 0);
  nu_D2_crv_srf(uv.head(), S.entries, out.head(), 4, 1);
  EXPECT_NEAR(out[1][0], 3 * t * t, 1e-15);
  EXPECT_NEAR(out[2][0], 6 * t, 1e-15);
  EXPECT_NEAR(out[3][0], 6.0, 1e-15);
  EXPECT_NEAR(out[4][0], 0.0, 1e-15);

  double f0[3] = {0, 1, 2}, g0[3] = {9, 9, 9};
  double* f[1] = {f0};
  double* g[1] = {g0};
  int status = 0;
  EXPECT_EQ(nu_D2_sqrt(f, g, 0, 0, &status), 4195);
  EXPECT_EQ(status, 4195);
  EXPECT_EQ(g0[0], 9.0);
}

TEST(DerivativeRules, OffsetOfAPlaneAndInverseMap)
{
  nu_init();
  // The plane S(u, v) = (u, 2v, 0) at (1, 1): the offset moves along z.
  Table S, R;
  nu_V_set3(S(0, 0), 1, 2, 0);
  nu_V_set3(S(1, 0), 1, 0, 0);
  nu_V_set3(S(0, 1), 0, 2, 0);
  int status = 0;
  EXPECT_EQ(nu_D2_off(S.entries, 0.5, 0, R.entries, 1, 1, &status), 0);
  EXPECT_NEAR(R(0, 0)[2], 0.5, 1e-15);
  EXPECT_NEAR(R(1, 0)[0], 1.0, 1e-15);
  EXPECT_NEAR(R(1, 0)[2], 0.0, 1e-15);
  EXPECT_EQ(nu_D2_off(S.entries, 0.5, 1, R.entries, 1, 1, &status), 0);
  EXPECT_NEAR(R(0, 0)[2], -0.5, 1e-15);

  // x = u + u², y = v: u(x) = (sqrt(1 + 4x) - 1)/2, u_x = 1/(1+2u),
  // u_xx = -2/(1+2u)³.
  const double u = 0.3;
  Table Tm, Ti;
  nu_V_set2(Tm(0, 0), u + u * u, 0.4);
  nu_V_set2(Tm(1, 0), 1 + 2 * u, 0);
  nu_V_set2(Tm(0, 1), 0, 1);
  nu_V_set2(Tm(2, 0), 2, 0);
  EXPECT_EQ(nu_D2_inv2(Tm.entries, Ti.entries), 0);
  EXPECT_NEAR(Ti(1, 0)[0], 1 / (1 + 2 * u), 1e-15);
  EXPECT_NEAR(Ti(2, 0)[0], -2 / std::pow(1 + 2 * u, 3), 1e-14);
  EXPECT_NEAR(Ti(0, 1)[1], 1.0, 1e-15);
  EXPECT_NEAR(Ti(0, 2)[1], 0.0, 1e-15);
  nu_V_set2(Tm(0, 1), 1 + 2 * u, 0);  // both columns parallel
  EXPECT_EQ(nu_D2_inv1(Tm.entries, Ti.entries), 1);
}

TEST(PowerBasis, PolynomialArithmetic)
{
  double r[8];
  int d = 0;
  const double c[1] = {4}, p[3] = {3, 2, 1};
  nu_pow_der(c, 0, r, &d);
  EXPECT_EQ(d, -1);
  nu_pow_der(p, 2, r, &d);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(r[0], 2.0);
  EXPECT_EQ(r[1], 2.0);
  nu_pow_aP(0.0, p, 2, r, &d);
  EXPECT_EQ(d, -1);
  nu_pow_PmQ(p, 2, p, 2, r, &d);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(r[2], 0.0);
  nu_pow_PpP(nullptr, -1, p, 2, r, &d);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(r[0], 3.0);
  const double a[2] = {1, 1}, b[2] = {1, -1};
  nu_pow_PQ(a, 1, b, 1, r, &d);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(r[1], 0.0);
  EXPECT_EQ(r[2], -1.0);
  const double q[2] = {5, 1};
  nu_pow_PmQ(q, 1, p, 2, r, &d);  // the longer Q's coefficients negated
  EXPECT_EQ(d, 2);
  EXPECT_EQ(r[0], 2.0);
  EXPECT_EQ(r[2], -1.0);
}

}  // namespace

namespace {

using PowerSpanTest = nurbs_test::KernelTest;

TEST_F(PowerSpanTest, DerivativeDotAndWeights)
{
  // A(s) = (1, 0) + (2, 1) s + (0, 3) s²
  nu_spline* A = nu_bld_bs_Bez(2, NU_POWER, 2, 0, 0);
  nu_cnode* c = A->node0;
  nu_V_set2(c->Pw, 1, 0);
  nu_V_set2(c->next->Pw, 2, 1);
  nu_V_set2(c->next->next->Pw, 0, 3);
  nu_spline* D = nu_bs_Pow_der(A, nullptr);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->m, 1);
  EXPECT_EQ(D->node0->Pw[0], 2.0);
  EXPECT_EQ(D->node0->next->Pw[1], 6.0);
  double r[5];
  int d = 0;
  nu_pow_PdotP(A, A, r, &d, 2);  // |A(s)|²
  EXPECT_EQ(d, 4);
  const double expected[5] = {1, 4, 5, 6, 9};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(r[i], expected[i]);
  nu_pow_wts(A, r, &d);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(r[0], 1.0);
  EXPECT_EQ(nu_bs_Pow_der(nullptr, nullptr), nullptr);
  nu_Bez_ret(&D);
  nu_db_bs(&A);
}

}  // namespace
