#include "nurbs/curves/spline_planes.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using SplinePlanesTest = nurbs_test::KernelTest;
using nurbs_test::buildSpline;
using nurbs_test::drop;

double binomial(int n, int k)
{
  double r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// The graph (t, p(t)) over [a, b] of the polynomial p (power coefficients,
// ascending) as a one-span Bezier spline of p's degree.
nu_spline* graph(const std::vector<double>& p, double a, double b)
{
  const int n = static_cast<int>(p.size()) - 1;
  const double h = b - a;
  // q(s) = p(a + h s) by repeated synthetic expansion.
  std::vector<double> q(p.size(), 0.0), x(p.size(), 0.0);
  for (int j = n; j >= 0; --j) {
    for (int i = n; i >= 1; --i) q[i] = q[i] * a + q[i - 1] * h;
    q[0] = q[0] * a + p[j];
  }
  x[0] = a;
  if (n >= 1) x[1] = h;
  std::vector<double> points;
  for (int i = 0; i <= n; ++i) {
    double bx = 0, by = 0;
    for (int j = 0; j <= i; ++j) {
      bx += binomial(i, j) / binomial(n, j) * x[j];
      by += binomial(i, j) / binomial(n, j) * q[j];
    }
    points.insert(points.end(), {bx, by});
  }
  std::vector<double> knots(static_cast<std::size_t>(n), a);
  knots.insert(knots.end(), static_cast<std::size_t>(n), b);
  return buildSpline({"graph", n, 2, 0, knots, points});
}

const double kOrigin[2] = {0, 0};
const double kUp[2] = {0, 1};

TEST_F(SplinePlanesTest, NewtonIterationCases)
{
  struct Case {
    const char* name;
    std::vector<double> poly;
    double a, b, start;
    int iterations;  // 0: no intersection reported
    double root;
  } cases[] = {
      // The tangent at the start runs along the plane.
      {"parallel start", {-1, 0, 1}, -1, 1, 0, 0, 0},
      // Newton alternates between 1 and -1 about the root 0; from the sixth
      // iteration the sign change is settled by the bracketed solver.
      {"alternating steps", {0, -5, 0, 1}, -3, 3, 1, 6, 0},
      // Newton circles between 1 and -1 without a sign change; the only
      // root is the domain's upper end, tried at iteration 15.
      {"root at the far end", {3 - 0.1875, 0, 1 + 0.375, 0, -0.1875}, -1.5, 3, 1, 15, 3},
      {"plain convergence", {-0.5, 1, 0, 0.2}, -2, 2, 1.5, -1, std::nan("")},
  };
  for (const Case& c : cases) {
    nu_spline* bs = graph(c.poly, c.a, c.b);
    double t = c.start, point[2] = {-9, -9};
    const int k = nu_x_ebs_pln_it(bs, &t, kOrigin, kUp, point, 1e-12);
    if (c.iterations == 0) {
      EXPECT_EQ(k, 0) << c.name;
      EXPECT_EQ(t, c.start) << c.name;
    } else if (c.iterations > 0) {
      EXPECT_EQ(k, c.iterations) << c.name;
      EXPECT_NEAR(t, c.root, 1e-9) << c.name;
    } else {
      EXPECT_GT(k, 0) << c.name;
    }
    // The point is the spline's point at the parameter returned; on the
    // plane when an intersection was reported.
    double X[2];
    nu_eval_bs_0(t, bs, X);
    EXPECT_NEAR(point[0], X[0], 1e-12) << c.name;
    EXPECT_NEAR(point[1], X[1], 1e-12) << c.name;
    if (k > 0) {
      EXPECT_NEAR(point[1], 0.0, 1e-9) << c.name;
    }
    drop(bs);
  }
}

// A cubic of two spans (knot 0.5): the span iterations work on
// the current span extended and leave the search hint where it was.
TEST_F(SplinePlanesTest, SpanIterationsKeepTheCurrentNode)
{
  nu_spline* bs =
      buildSpline({"two spans", 3, 2, 0, {0, 0, 0, 0.5, 1, 1, 1}, {-1, 0, -0.8, 0.9, -0.2, 0.3, 0.6, -0.7, 1, 0}});
  nu_cnode* second = bs->node0->next;
  const double normal[2] = {1, 0};
  struct {
    nu_cnode* span;
    double start, x;
  } cases[] = {{bs->node0, 0.1, -0.7}, {second, 0.9, 0.6}};
  for (const auto& c : cases) {
    const double planePoint[2] = {c.x, 0};
    bs->node = c.span;
    double t = c.start, point[2];
    EXPECT_GT(nu_x_esp_pln_it(bs, &t, planePoint, normal, point, 1e-12), 0);
    EXPECT_EQ(bs->node, c.span);
    EXPECT_NEAR(point[0], c.x, 1e-10);

    t = c.start;
    double P[2] = {-9, -9}, D[2] = {-9, -9};
    nu_cpoint r0{}, r1{};
    nu_cpoint* chain = nu_set_cp1(&r0, &r1, P, D);
    EXPECT_GT(nu_x_sp_pln(bs, &t, 1e-12, planePoint, normal, chain), 0);
    EXPECT_EQ(bs->node, c.span);
    double X[2], X1[2];
    nu_eval_span_1(t, bs, X, X1);
    EXPECT_NEAR(P[0], c.x, 1e-10);
    EXPECT_NEAR(P[1], X[1], 1e-12);
    EXPECT_NEAR(D[0], X1[0], 1e-12);
  }
  // A plane that the curve only touches: nothing is written.
  bs->node = bs->node0;
  const double touching[2] = {0, 0.9}, up[2] = {0, 1};
  double t = 0.0, P[2] = {-9, -9}, D[2] = {-9, -9};
  nu_cpoint r0{}, r1{};
  EXPECT_EQ(nu_x_sp_pln(bs, &t, 1e-12, touching, up, nu_set_cp1(&r0, &r1, P, D)), 0);
  EXPECT_EQ(P[0], -9);
  EXPECT_EQ(D[0], -9);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(bs->node, bs->node0);
  drop(bs);
}

// The span form takes the evaluated parameter as soon as it lies on the
// plane, without stepping.
TEST_F(SplinePlanesTest, SpanFormAcceptsAStartOnThePlane)
{
  nu_spline* bs = graph({0, 1, 1}, 0, 1);
  bs->node = bs->node0;
  double P[2], D[2];
  nu_cpoint r0{}, r1{};
  const double onPlane[2] = {0.25, 0}, normal[2] = {1, 0};
  double t = 0.25;
  EXPECT_EQ(nu_x_sp_pln(bs, &t, 1e-9, onPlane, normal, nu_set_cp1(&r0, &r1, P, D)), 1);
  EXPECT_EQ(t, 0.25);
  EXPECT_NEAR(P[1], 0.25 + 0.0625, 1e-12);
  drop(bs);
}

}  // namespace
