// Triangular Bezier patches against a direct Bernstein sum written here
// (multinomial weights, the quotient taken at the end) and its finite
// differences: the tensor-product form, iso curves, evaluation, the corner
// constructions, the derivative conversions and the class slots.

#include "nurbs/surfaces/triangular_patches.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/tribezier_record.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using TriangularPatchTest = nurbs_test::KernelTest;
using P3 = std::array<double, 3>;

double fact(int n) { return n <= 1 ? 1.0 : n * fact(n - 1); }

// The patch's point at (u, v) by the Bernstein sum.
P3 reference(const nu_tribezier* t, double u, double v)
{
  const int n = static_cast<int>(t->degree), s = static_cast<int>(t->dim + t->rat);
  const double w = 1 - u - v;
  double acc[4] = {};
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= r; ++c) {
      // Row r holds r + 1 points and starts at index r (r + 1) / 2, and the exponents i, j, k sum
      // to n. For degree 2 the point r = 2, c = 1 has index 4 and exponents 1, 1, 0, so its basis
      // value is 2uv. Row 0 is the corner at u = v = 0.
      const int i = r - c, j = c, k = n - r;
      // std::pow(0, 0) is 1, so the corner terms survive where u, v or w is 0. w may be negative:
      // with whole exponents the sum continues past the triangle, which the difference quotients
      // at the corners need.
      const double b = fact(n) / (fact(i) * fact(j) * fact(k)) * std::pow(u, i) * std::pow(v, j) * std::pow(w, k);
      for (int q = 0; q < s; ++q) acc[q] += b * t->P[(r * (r + 1) / 2 + c) * s + q];
    }
  // acc has four slots and the weight is read from the last, so rational patches must have three
  // dimensions here and a nonzero weight at (u, v).
  const double weight = t->rat ? acc[3] : 1.0;
  return {acc[0] / weight, acc[1] / weight, acc[2] / weight};
}

double dist(const double* a, const P3& b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A patch of degree n in three dimensions with fixed irregular points
// (weights 0.7 .. 1.3 when rational).
nu_tribezier* irregular(int n, int rat)
{
  nu_tribezier* t = nu_bld_tri(n, 3, rat);
  const int s = 3 + rat;
  for (int k = 0; k < (n + 1) * (n + 2) / 2; ++k) {
    const double w = rat ? 1.0 + 0.3 * std::sin(2.1 * k + 0.4) : 1.0;
    // Coordinates are stored multiplied by their weight, as reference divides by the summed weight
    // at the end. A degree 3 patch gets 4 * 5 / 2 = 10 points.
    for (int c = 0; c < 3; ++c) t->P[k * s + c] = w * (std::sin(1.3 * k + 0.7 * c) * 2 + c);
    if (rat) t->P[k * s + 3] = w;
  }
  return t;
}

nu_tri_derivs outputs(double* P, double* Pu = nullptr, double* Pv = nullptr, double* Puu = nullptr,
                      double* Puv = nullptr, double* Pvv = nullptr)
{
  return {P, Pu, Pv, Puu, Puv, Pvv};
}

void drop(nu_tribezier* t)
{
  nu_ob* ob = O(t);
  nu_delete(&ob);
}

const double kPoints[][2] = {{0, 0}, {1, 0}, {0, 1}, {0.2, 0.3}, {0.5, 0.5}, {0.1, 0.7}, {0.6, 0.05}};

TEST_F(TriangularPatchTest, BuildRefusesDegreesAndDimensionsOutsideTheFields)
{
  // Degree may be 1 to 255 and dimension 1 to 15; the cases sit on these limits and one step
  // outside them.
  struct Case {
    int n, d;
    bool built;
  } cases[] = {{0, 3, false}, {256, 3, false}, {2, 16, false}, {2, 0, false}, {255, 15, true}, {1, 1, true}};
  for (const Case& c : cases) {
    nu_tribezier* t = nu_bld_tri(c.n, c.d, 1);
    EXPECT_EQ(t != nullptr, c.built) << c.n << " " << c.d;
    if (!t) continue;
    EXPECT_EQ(static_cast<int>(t->degree), c.n);
    EXPECT_EQ(static_cast<int>(t->dim), c.d);
    EXPECT_EQ(t->rat, 1u);
    drop(t);
  }
}

TEST_F(TriangularPatchTest, EvaluationMatchesTheBernsteinSumAndItsDifferences)
{
  for (int rat : {0, 1})
    for (int n : {1, 2, 4}) {
      nu_tribezier* t = irregular(n, rat);
      for (const auto& uv : kPoints) {
        double P[3], Pu[3], Pv[3], Puu[3], Puv[3], Pvv[3];
        const nu_tri_derivs out = outputs(P, Pu, Pv, Puu, Puv, Pvv);
        const int status = nu_eval_tri(uv[0], uv[1], t, 2, &out);
        EXPECT_EQ(status, rat ? 2 : 0);
        // The step balances two errors: second differences divide by h² = 1e-8, so rounding of
        // about 1e-15 grows to 1e-7, while the truncation error shrinks with h². Second
        // derivatives therefore get the wider bound of 1e-4.
        const double u = uv[0], v = uv[1], h = 1e-4;
        EXPECT_LT(dist(P, reference(t, u, v)), 1e-12);
        auto fd = [&](int a, int b) {  // central differences of order (a, b)
          P3 r{};
          const P3 q0 = reference(t, u, v);
          for (int c = 0; c < 3; ++c) {
            if (a == 1 && b == 0) r[c] = (reference(t, u + h, v)[c] - reference(t, u - h, v)[c]) / (2 * h);
            if (a == 0 && b == 1) r[c] = (reference(t, u, v + h)[c] - reference(t, u, v - h)[c]) / (2 * h);
            if (a == 2) r[c] = (reference(t, u + h, v)[c] - 2 * q0[c] + reference(t, u - h, v)[c]) / (h * h);
            if (b == 2) r[c] = (reference(t, u, v + h)[c] - 2 * q0[c] + reference(t, u, v - h)[c]) / (h * h);
            if (a == 1 && b == 1)
              r[c] = (reference(t, u + h, v + h)[c] - reference(t, u + h, v - h)[c] - reference(t, u - h, v + h)[c] +
                      reference(t, u - h, v - h)[c]) / (4 * h * h);
          }
          return r;
        };
        const std::string at = std::to_string(n) + " rat " + std::to_string(rat);
        EXPECT_LT(dist(Pu, fd(1, 0)), 1e-5) << at;
        EXPECT_LT(dist(Pv, fd(0, 1)), 1e-5) << at;
        EXPECT_LT(dist(Puu, fd(2, 0)), 1e-4) << at;
        EXPECT_LT(dist(Puv, fd(1, 1)), 1e-4) << at;
        EXPECT_LT(dist(Pvv, fd(0, 2)), 1e-4) << at;
      }
      const nu_tri_derivs none = {};
      EXPECT_EQ(nu_eval_tri(0.2, 0.2, t, 3, &none), -1);
      drop(t);
    }
}

TEST_F(TriangularPatchTest, TensorProductFormEqualsThePatchOnTheTriangle)
{
  for (int rat : {0, 1})
    for (int n : {1, 3, 5}) {
      nu_tribezier* t = irregular(n, rat);
      nu_surface* srf = nu_srf_of_tri(t);
      ASSERT_NE(srf, nullptr);
      EXPECT_EQ(srf->mu, n);
      EXPECT_EQ(srf->mv, n);
      for (const auto& uv : kPoints) {
        double S[3];
        ASSERT_GE(nu_eval_srf_0(uv[0], uv[1], srf, S), 0);
        EXPECT_LT(dist(S, reference(t, uv[0], uv[1])), 1e-10) << n << " rat " << rat;
      }
      // Beyond the triangle the same polynomial continues.
      double S[3];
      ASSERT_GE(nu_eval_srf_0(0.9, 0.8, srf, S), 0);
      EXPECT_LT(dist(S, reference(t, 0.9, 0.8)), 1e-9);
      nu_ret_bi_Bez(&srf);
      drop(t);
    }
}

TEST_F(TriangularPatchTest, LinearPatchGivesTheBilinearSurfaceWithTheExtrapolatedCorner)
{
  nu_tribezier* t = nu_bld_tri(1, 3, 0);
  const double pts[9] = {1, 2, 0, /*B*/ 4, 2, 1, /*E*/ 1, 5, 2};
  std::copy(pts, pts + 9, t->P);
  nu_surface* srf = nu_srf_of_tri(t);
  const nu_snode* n00 = srf->node0;
  // The first three corners are the patch's own points; the fourth is B + E - A, that is (4 + 1 -
  // 1, 2 + 5 - 2, 1 + 2 - 0) = (4, 5, 3), the value that makes the uv term of the bilinear form
  // vanish.
  const P3 expected[4] = {{1, 2, 0}, {4, 2, 1}, {1, 5, 2}, {4, 5, 3}};
  const nu_snode* at[4] = {n00, n00->unext, n00->vnext, n00->unext->vnext};
  for (int k = 0; k < 4; ++k) EXPECT_LT(dist(at[k]->Pw, expected[k]), 1e-14) << k;
  nu_ret_bi_Bez(&srf);
  drop(t);
}

TEST_F(TriangularPatchTest, IsoCurvesRunAlongTheirLines)
{
  struct Line {
    int edge;
    double x;
  } lines[] = {{0, 0}, {1, 0}, {2, 0}, {0, 0.25}, {1, 0.25}, {2, 0.25}, {0, 0.6}, {1, 0.6}, {2, 0.6}};
  for (int rat : {0, 1}) {
    nu_tribezier* t = irregular(3, rat);
    for (const Line& l : lines) {
      nu_spline* bs = nu_bs_tri_new(t, l.x, l.edge);
      ASSERT_NE(bs, nullptr);
      EXPECT_EQ(bs->ctype, NU_BEZIER);
      EXPECT_EQ(bs->m, 3);
      EXPECT_DOUBLE_EQ(*bs->node0->t, 0.0);
      EXPECT_DOUBLE_EQ(*bs->noden->t, 1.0 - l.x);
      for (double f : {0.0, 0.3, 0.7, 1.0}) {
        const double s = f * (1 - l.x);
        // Edge 0 holds 1 - u - v at x, edge 1 holds u and edge 2 holds v. The curve parameter is
        // v, except on edge 2 where it is u. Edge 0 with x = 0.25 and s = 0.3 gives u = 0.45, v =
        // 0.3.
        const double u = l.edge == 2 ? s : l.edge == 1 ? l.x : 1 - l.x - s;
        const double v = l.edge == 2 ? l.x : s;
        double C[3];
        ASSERT_GE(nu_eval_bs_0(s, bs, C), 0);
        EXPECT_LT(dist(C, reference(t, u, v)), 1e-12) << "edge " << l.edge << " x " << l.x << " s " << s;
      }
      nu_Bez_ret(&bs);
    }
    EXPECT_EQ(nu_bs_tri_new(t, 0.5, 3), nullptr);
    // At x = 1 the line shrinks to a corner and its parameter interval to nothing, so x must lie
    // from 0 up to but not including 1.
    EXPECT_EQ(nu_bs_tri_new(t, 1.0, 1), nullptr);
    EXPECT_EQ(nu_bs_tri_new(t, -0.1, 1), nullptr);
    EXPECT_EQ(nu_bs_tri_new(nullptr, 0.1, 1), nullptr);
    drop(t);
  }
}

const double A[3] = {0, 0, 1}, B[3] = {3, 0, 1}, E[3] = {0, 2, 1};

TEST_F(TriangularPatchTest, CubicOfAFlatTriangleIsItsPlaneTriangle)
{
  nu_tribezier* t = nu_G0_tri(A, nullptr, nullptr, B, nullptr, nullptr, E, nullptr, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->degree, 3u);
  EXPECT_EQ(t->rat, 1u);
  const P3 centroid = {1, 2.0 / 3, 1};
  // Index 4 of the ten points is the single inner one, at four doubles per point. With null
  // tangents it falls on the centroid of the corners, (3/3, 2/3, 1).
  EXPECT_LT(dist(t->P + 4 * 4, centroid), 1e-14);
  for (const auto& uv : kPoints) {
    double P[3];
    const nu_tri_derivs out = outputs(P);
    ASSERT_EQ(nu_eval_tri(uv[0], uv[1], t, 0, &out), 2);
    const double u = uv[0], v = uv[1], w = 1 - u - v;
    const P3 linear = {w * A[0] + u * B[0] + v * E[0], w * A[1] + u * B[1] + v * E[1], 1};
    EXPECT_LT(dist(P, linear), 1e-13);
  }
  EXPECT_EQ(nu_G0_tri(A, nullptr, nullptr, nullptr, nullptr, nullptr, E, nullptr, nullptr), nullptr);
  drop(t);
}

TEST_F(TriangularPatchTest, SexticKeepsTheCubicBoundaryAndReachesCornersByTheLimitRule)
{
  // Curved corner tangents so that the interior corrections matter.
  const double tAB[3] = {3, 0, 1}, tAE[3] = {0, 2, 1}, tBE[3] = {-3, 2, 0.5}, tBA[3] = {-3, 0, 1};
  const double tEA[3] = {0, -2, 1}, tEB[3] = {3, -2, 0.5};
  // Each corner is followed by its two tangents: for A toward B then E, for B toward E then A, for
  // E toward A then B. Both patches take the same input, so their boundaries can be compared.
  nu_tribezier* g0 = nu_G0_tri(A, tAB, tAE, B, tBE, tBA, E, tEA, tEB);
  nu_tribezier* g1 = nu_G1_tri(A, tAB, tAE, B, tBE, tBA, E, tEA, tEB);
  ASSERT_NE(g1, nullptr);
  EXPECT_EQ(g1->degree, 6u);
  const int s = 4;
  // A degree 6 patch has 28 points and its last row starts at 6 * 7 / 2 = 21, so 0, 21 and 27 are
  // the corners. With zero weight there, the plain quotient cannot give the corner point.
  for (int corner : {0, 21, 27}) EXPECT_EQ(g1->P[corner * s + 3], 0.0) << corner;
  for (double f : {0.2, 0.5, 0.8}) {
    const double edgePoints[3][2] = {{f, 0}, {0, f}, {f, 1 - f}};
    for (const auto& uv : edgePoints) {
      double P0[3], P1[3];
      const nu_tri_derivs o0 = outputs(P0), o1 = outputs(P1);
      nu_eval_tri(uv[0], uv[1], g0, 0, &o0);
      ASSERT_EQ(nu_eval_tri(uv[0], uv[1], g1, 0, &o1), 2);
      EXPECT_LT(dist(P1, {P0[0], P0[1], P0[2]}), 1e-12) << uv[0] << " " << uv[1];
    }
  }
  const double corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  const double* X[3] = {A, B, E};
  for (int k = 0; k < 3; ++k) {
    double P[3], Pu[3], Pv[3];
    const nu_tri_derivs out = outputs(P, Pu, Pv);
    // At a corner the point and first derivatives come from the limit rule, reported by status 1.
    // Second derivatives are out of reach there, so asking for them gives -1. Pu fills the three
    // second-order slots below because its contents are not read afterwards.
    EXPECT_EQ(nu_eval_tri(corners[k][0], corners[k][1], g1, 1, &out), 1) << k;
    EXPECT_LT(dist(P, {X[k][0], X[k][1], X[k][2]}), 1e-12) << k;
    const nu_tri_derivs second = outputs(P, Pu, Pv, Pu, Pu, Pu);
    EXPECT_EQ(nu_eval_tri(corners[k][0], corners[k][1], g1, 2, &second), -1);
  }
  EXPECT_EQ(nu_G1_tri(nullptr, tAB, tAE, B, tBE, tBA, E, tEA, tEB), nullptr);
  drop(g0);
  drop(g1);
}

TEST_F(TriangularPatchTest, OneParameterConversionFollowsTheQuotientRuleAndTheLimit)
{
  // C(t) = (t, t²) / (1 + t) in homogeneous form at t = 0.5: Pw = (t, t², 1 + t).
  const double t = 0.5;
  const double Pw[3] = {t, t * t, 1 + t}, Pw1[3] = {1, 2 * t, 1}, Pw2[3] = {0, 2, 0};
  double P[2], P1[2], P2[2];
  EXPECT_EQ(nu_conv_1par_rat_der(2, Pw, Pw1, Pw2, P, P1, P2), 2);
  const double w = 1 + t;
  EXPECT_NEAR(P[1], t * t / w, 1e-15);
  // At t = 0.5, w is 1.5: the first derivative of t / (1 + t) is 1 / 2.25, about 0.444, and the
  // second is -2 / 3.375, about -0.593. The return of 2 is the highest order converted.
  EXPECT_NEAR(P1[0], 1 / (w * w), 1e-14);
  EXPECT_NEAR(P2[0], -2 / (w * w * w), 1e-14);
  EXPECT_NEAR(P1[1], (2 * t * w - t * t) / (w * w), 1e-14);

  // Empty vectors are passed as null pointers. When point and weight are both 0, the first
  // derivative level with a nonzero weight supplies the point: (2, 4, 2) gives 2 / 2 = 1. Each
  // level used costs one order, so the status falls from 1 to 0. Nonzero coordinates over weight 0
  // have no finite limit and give -2.
  struct Case {
    std::string name;
    std::vector<double> pw, pw1, pw2;
    int status;
  } cases[] = {
      {"point at infinity", {1, 0, 0}, {1, 0, 1}, {}, -2},
      {"no derivative to resolve", {0, 0, 0}, {}, {}, -1},
      {"first level", {0, 0, 0}, {2, 4, 2}, {1, 1, 1}, 1},
      {"second level", {0, 0, 0}, {0, 0, 0}, {2, 6, 2}, 0},
      {"nothing resolves", {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, -1},
  };
  for (const Case& c : cases) {
    double Q[2] = {-9, -9}, Q1[2];
    const int status = nu_conv_1par_rat_der(2, c.pw.data(), c.pw1.empty() ? nullptr : c.pw1.data(),
                                            c.pw2.empty() ? nullptr : c.pw2.data(), Q, Q1, nullptr);
    EXPECT_EQ(status, c.status) << c.name;
    if (status >= 0) {
      EXPECT_NEAR(Q[0], 1.0, 1e-15) << c.name;
    }
  }
}

// The counter is global because the drawing hook is a plain function without an argument for user
// data.
int drawnCurves = 0;
int countCurve(int, double*)
{
  ++drawnCurves;
  return 0;
}

TEST_F(TriangularPatchTest, ClassSlotsEvaluateCutAndDraw)
{
  nu_tribezier* t = irregular(3, 1);
  nu_ob* ob = O(t);
  double P[3], Pu[3], Pv[3], Puu[3], Puv[3], Pvv[3];
  double* out[6] = {P, Pu, Pv, Puu, Puv, Pvv};
  EXPECT_EQ(nu_eval2_n(0.2, 0.3, ob, 1, 2, out), 0);
  double Q[3], Qu[3], Qv[3];
  const nu_tri_derivs direct = outputs(Q, Qu, Qv);
  nu_eval_tri(0.2, 0.3, t, 1, &direct);
  EXPECT_LT(dist(Pu, {Qu[0], Qu[1], Qu[2]}), 1e-14);
  EXPECT_LT(dist(P, reference(t, 0.2, 0.3)), 1e-12);
  EXPECT_EQ(nu_eval2_n(0.2, 0.3, ob, 1, 3, out), -1);

  nu_ob* iso = nu_onetwo(ob, 0.25, 1);  // u = 0.25
  ASSERT_NE(iso, nullptr);
  double C[3];
  // nu_onetwo returns a generic object, here a spline that runs along v, so parameter 0.5 is the
  // point (0.25, 0.5).
  nu_eval_bs_0(0.5, reinterpret_cast<nu_spline*>(iso), C);
  EXPECT_LT(dist(C, reference(t, 0.25, 0.5)), 1e-12);
  nu_delete(&iso);

  const int density = nu_display_density_get();
  EXPECT_EQ(nu_display(ob), -1);  // no drawing hook installed
  nu_display_bez_fn previous = nu_display_bez_set(countCurve);
  drawnCurves = 0;
  EXPECT_EQ(nu_display(ob), 0);
  // The number of curves depends on the display density, so that is read from the kernel and not
  // assumed.
  EXPECT_EQ(drawnCurves, 3 * (density + 1));
  // The former hook is put back, so later tests find the display in its earlier state.
  nu_display_bez_set(previous);
  drop(t);
}

}  // namespace
