/*
 * Builds cubic splines from point lists, Hermite data and end conditions, evaluates them and
 * compares the results with the input or with closed formulas. The interpolation tests share two
 * helpers: knotsOf reads the knots off the node chain, and worstMiss evaluates the spline at those
 * knots, one input point per knot. The tridiagonal solvers work on the same kind of node chain,
 * held by NodeVectors, and are measured against a dense solve of the same matrix. The last tests
 * edit a finished spline in place, by its end derivatives or over a stretch of a periodic one. A
 * spline that a test receives is its own to release.
 */
#include "nurbs/curves/cubic_interpolation.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/hermite_bezier.h"
#include "nurbs/tests/point_lists.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using CubicInterpolationTest = nurbs_test::KernelTest;
using Points = std::vector<std::vector<double>>;

// The knots t_0 .. t_n of node0 .. noden.
std::vector<double> knotsOf(const nu_spline* bs)
{
  std::vector<double> t;
  for (const nu_cnode* c = bs->node0;; c = c->next) {
    t.push_back(*c->t);
    // Tested after the push, so noden's own knot is included. The chain goes on past noden with
    // nodes that carry the last control points, so running to a null next would collect too much.
    if (c == bs->noden) break;
  }
  return t;
}

// The largest distance between point k and the spline at knot k.
double worstMiss(nu_spline* bs, const Points& P)
{
  const std::vector<double> t = knotsOf(bs);
  double worst = 0;
  // Stops at the shorter of the two lists, so a spline with too few knots would not show up here;
  // callers compare the knot count or the knots themselves as well.
  for (std::size_t k = 0; k < P.size() && k < t.size(); ++k) {
    double X[3];
    nu_eval_bs_0(t[k], bs, X);
    // The spline's dimension decides how many values are compared, at most the three that X holds.
    // A point may carry more, as with knot type 3, where its trailing parameter is left out.
    worst = std::max(worst, nu_v_dist(X, P[k].data(), bs->dim));
  }
  return worst;
}

TEST_F(CubicInterpolationTest, EveryPointIsMetForEveryEndCodeAndKnotType)
{
  const Points sets[] = {
      {{0, 0, 0}, {1, 2, 0.5}, {3, 2.5, 1}, {4, 1, 0}, {6, 0, -1}, {7, 2, 0}},
      {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}},
      {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {4, 0, 1}},
  };
  // Neither tangent has unit length (√2 and √5), which lets the checks tell a code that keeps the
  // given length from one that uses the direction alone.
  const double T0[3] = {1, 1, 0}, T1[3] = {0, -2, 1};
  for (const Points& P : sets) {
    nurbs_test::PointList list(3, P);
    // Three point sets, five codes per end and three knot types make 225 splines. Only codes 2, -2
    // and 3 at the start and 3 at the end get a derivative check; the others are held to
    // interpolation alone.
    for (int a : {0, 1, 2, -2, 3})
      for (int b : {0, 1, 2, -2, 3})
        for (unsigned type : {0u, 1u, 2u}) {
          // Starts at a value the test does not accept, so a 0 afterwards proves that the call
          // wrote it.
          int status = -1;
          nu_spline* bs = nu_bs_cub_intp_cpl(list.get(), T0, a, T1, b, type, &status);
          ASSERT_NE(bs, nullptr) << a << b << type;
          EXPECT_EQ(status, 0);
          EXPECT_EQ(bs->m, 3);
          EXPECT_EQ(bs->n, static_cast<int>(P.size()) - 1);
          EXPECT_LT(worstMiss(bs, P), 1e-12) << P.size() << " " << a << b << type;
          const std::vector<double> t = knotsOf(bs);
          double X[3], D1[3], D2[3];
          // Given tangents become end derivatives scaled by chord / knot gap.
          nu_eval_bs_2(t.front(), bs, X, D1, D2);
          // With a first chord of √2 and a first knot gap of 1 the scale is 1.414. Code -2 then
          // gives the derivative (1.414, 1.414, 0) for T0 = (1, 1, 0), which is 2 long.
          const double scale0 = nu_v_dist(P[0].data(), P[1].data(), 3) / (t[1] - t[0]);
          if (a == -2) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(D1[k], scale0 * T0[k], 1e-11);
          }
          // Code 2 takes only the direction of T0: the derivative is as long as the scale itself,
          // 1.414 in the same example, and the √2 length of T0 does not enter.
          if (a == 2) {
            EXPECT_NEAR(nu_v_len(D1, 3), scale0, 1e-11);
          }
          // Code 3 is the natural end, where the second derivative vanishes.
          if (a == 3) {
            EXPECT_LT(nu_v_len(D2, 3), 1e-10) << P.size() << b << type;
          }
          // Reuses X, D1 and D2 for the far end, so the start checks have to come before this
          // call.
          nu_eval_bs_2(t.back(), bs, X, D1, D2);
          if (b == 3) {
            EXPECT_LT(nu_v_len(D2, 3), 1e-10) << P.size() << a << type;
          }
          nu_db_bs(&bs);
        }
  }
}

TEST_F(CubicInterpolationTest, StraightAndDegenerateInputs)
{
  // Natural ends on five collinear, equally spaced points: a straight cubic
  // moving uniformly along the line.
  nurbs_test::PointList line(2, {{0, 0}, {1, 2}, {2, 4}, {3, 6}, {4, 8}});
  int status = -1;
  // Natural ends need no direction, so both tangent pointers may be null.
  nu_spline* bs = nu_bs_cub_intp(line.get(), nullptr, 3, nullptr, 3, &status);
  ASSERT_NE(bs, nullptr);
  // The distance between neighbouring points, and so the knot gap: the curve moves at unit speed
  // over [0, 4√5], about 8.94. At t = 1.7 it has passed 1.7 / 2.236 = 0.760 of the first step,
  // which gives the point (0.760, 1.521).
  const double L = std::sqrt(5.0);
  for (double t : {0.3, 1.7, 2.5, 4.1}) {
    double X[2];
    nu_eval_bs_0(t, bs, X);
    EXPECT_NEAR(X[0], t / L, 1e-12);
    EXPECT_NEAR(X[1], 2 * t / L, 1e-12);
  }
  nu_db_bs(&bs);
  // Two points with codes 0: the exact line, control points at thirds.
  nurbs_test::PointList two(2, {{0, 0}, {3, 0}});
  bs = nu_bs_cub_intp(two.get(), nullptr, 0, nullptr, 0, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->m, 3);
  EXPECT_EQ(bs->n, 1);
  // The chord runs from (0, 0) to (3, 0), so its thirds are at x = 1 and x = 2.
  EXPECT_NEAR(bs->node0->next->Pw[0], 1.0, 1e-15);
  EXPECT_NEAR(bs->node0->next->next->Pw[0], 2.0, 1e-15);
  nu_db_bs(&bs);
  // With a given direction they go through the full set-up.
  const double up[2] = {0, 1};
  // Only the start has a direction here. The other end has code 0 and passes null, so the two ends
  // can be mixed freely in this respect.
  bs = nu_bs_cub_intp(two.get(), up, 2, nullptr, 0, &status);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(bs->node0->next->Pw[1], 1.0, 1e-15);  // P0 + (3 / 3) up
  nu_db_bs(&bs);
  // Coincident consecutive points; too few points.
  nurbs_test::PointList repeated(2, {{0, 0}, {1, 1}, {1, 1}, {2, 0}});
  // The second and third points are equal, a chord of length zero. That has its own status 2, and
  // no spline is returned.
  EXPECT_EQ(nu_bs_cub_intp(repeated.get(), nullptr, 0, nullptr, 0, &status), nullptr);
  EXPECT_EQ(status, 2);
  nurbs_test::PointList one(2, {{0, 0}});
  // One point and a null list both give null; the status is not compared for these two.
  EXPECT_EQ(nu_bs_cub_intp(one.get(), nullptr, 0, nullptr, 0, &status), nullptr);
  EXPECT_EQ(nu_bs_cub_intp(nullptr, nullptr, 0, nullptr, 0, &status), nullptr);
}

TEST_F(CubicInterpolationTest, PeriodicInterpolationOfClosedLists)
{
  // Each list closes by repeating its first point at the end. The first has three distinct points
  // in the plane, the second five in space, so the dimension is taken from the points.
  const Points lists[] = {
      {{0, 0}, {2, 0}, {1, 2}, {0, 0}},
      {{1, 0, 0}, {0, 1, 0.5}, {-1, 0, 0}, {0, -1, -0.5}, {0.5, -0.5, 0}, {1, 0, 0}},
  };
  for (const Points& P : lists) {
    const int dim = static_cast<int>(P[0].size());
    nurbs_test::PointList list(dim, P);
    for (unsigned type : {0u, 1u, 2u}) {
      int status = -1;
      nu_curve* crv = nu_crvp_cub_intp_cpl(list.get(), type, &status);
      ASSERT_NE(crv, nullptr);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(crv->form, 2);
      // The spline belongs to the curve, so the test releases the curve and never the spline
      // itself.
      nu_spline* bs = crv->bs0;
      EXPECT_EQ(bs->form, 2);
      EXPECT_EQ(bs->n, static_cast<int>(P.size()) - 1);
      // The repeated last point is compared at the last knot too, so this also shows that the
      // curve closes.
      EXPECT_LT(worstMiss(bs, P), 1e-12);
      // C2 across the seam: derivatives at both ends agree.
      const std::vector<double> t = knotsOf(bs);
      double X0[3], A1[3], A2[3], X1[3], B1[3], B2[3];
      nu_eval_bs_2(t.front(), bs, X0, A1, A2);
      nu_eval_bs_2(t.back(), bs, X1, B1, B2);
      for (int k = 0; k < dim; ++k) {
        EXPECT_NEAR(A1[k], B1[k], 1e-11);
        EXPECT_NEAR(A2[k], B2[k], 1e-10);
      }
      nu_db_crv(&crv);
    }
  }
  // Two distinct points plus the closing one are too few for a periodic cubic; the shortest list
  // accepted above has three distinct points.
  nurbs_test::PointList three(2, {{0, 0}, {1, 0}, {0, 0}});
  int status = 0;
  EXPECT_EQ(nu_bsp_cub_intp_cpl(three.get(), 0, &status), nullptr);
}

// Knot type 3: each point's last value is its parameter, so a list of
// dimension 3 gives plane curves whose knots are those parameters (uniform
// ones when the parameters do not increase).
TEST_F(CubicInterpolationTest, ParametersCarriedByThePoints)
{
  const struct {
    const char* name;
    Points points;  // x, y, t
    bool periodic;
    std::vector<double> knots;
  } cases[] = {
      {"open", {{0, 0, 0}, {1, 2, 0.5}, {3, 2.5, 2}, {4, 1, 2.25}, {6, 0, 3}}, false, {0, 0.5, 2, 2.25, 3}},
      {"open, stalling parameters", {{0, 0, 0}, {1, 2, 1}, {3, 2.5, 1}, {4, 1, 2}}, false, {0, 1, 2, 3}},
      {"periodic", {{1, 0, 0}, {0, 1, 1}, {-1, 0, 2.5}, {0, -1, 3}, {1, 0, 4}}, true, {0, 1, 2.5, 3, 4}},
  };
  // In the stalling case the parameters 0, 1, 1, 2 repeat a value, so the expected knots are the
  // uniform 0, 1, 2, 3 and not the values given.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nurbs_test::PointList list(3, c.points);
    int status = -1;
    // Type 3 means the same for both calls; the periodic one takes no tangents or end codes.
    nu_spline* bs = c.periodic ? nu_bsp_cub_intp_cpl(list.get(), 3, &status)
                               : nu_bs_cub_intp_cpl(list.get(), nullptr, 0, nullptr, 0, 3, &status);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(status, 0);
    // The third value of each point is used up as the parameter, which leaves plane curves.
    EXPECT_EQ(bs->dim, 2);
    // Compared exactly, without a tolerance: the parameters are passed on as knots without
    // arithmetic that would round them, and values such as 2.25 are exact in binary.
    EXPECT_EQ(knotsOf(bs), c.knots);
    EXPECT_LT(worstMiss(bs, c.points), 1e-12);
    nu_db_bs(&bs);
  }
  // A list of one value per point holds parameters only.
  nurbs_test::PointList bare(1, {{0}, {1}, {2}});
  int status = -1;
  EXPECT_EQ(nu_bs_cub_intp_cpl(bare.get(), nullptr, 0, nullptr, 0, 3, &status), nullptr);
}

// Vectors of dim doubles on a node chain (the control points of a
// polyline), filled from values.
struct NodeVectors {
  // Values are laid out vector by vector: component k of vector i is values[i * dim + k], so with
  // dim 2 the second vector starts at index 2. At least count * dim values are required.
  NodeVectors(int count, int dim, const std::vector<double>& values)
  {
    // A polyline whose last index is count - 1 has count control points, one node for each vector.
    bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 1, count - 1, 0, 0, 1);
    nu_cnode* c = bs->node0;
    for (int i = 0; i < count; ++i, c = c->next)
      for (int k = 0; k < dim; ++k) c->Pw[k] = values[static_cast<std::size_t>(i * dim + k)];
  }
  // Releases the chain with the object. Do not copy a NodeVectors: both copies would hold the same
  // pointer and release it twice.
  ~NodeVectors() { nu_db_bs(&bs); }
  nu_spline* bs;
};

// Dense solve of the (cyclic when wrap) tridiagonal system for reference.
std::vector<double> denseSolve(int n, int dim, const std::vector<double>& a, const std::vector<double>& b,
                               const std::vector<double>& g, const std::vector<double>& rhs, bool wrap)
{
  std::vector<double> result(static_cast<std::size_t>(n * dim));
  for (int k = 0; k < dim; ++k) {
    // Matrix and right side are built anew for each coordinate, so whatever a solve does to them
    // cannot reach the next one.
    std::vector<std::vector<double>> M(static_cast<std::size_t>(n), std::vector<double>(n, 0.0));
    std::vector<double*> rows;
    std::vector<double> r(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Row i reads a[i] below the diagonal, b[i] on it and g[i] above it. Without wrap, a[0] and
      // g[n - 1] have no column and are left out.
      M[i][i] = b[i];
      if (i > 0) M[i][i - 1] = a[i];
      if (i + 1 < n) M[i][i + 1] = g[i];
      r[i] = rhs[static_cast<std::size_t>(i * dim + k)];
    }
    // In the cyclic system those two values go to the corners. This needs n of at least 3: with n
    // = 2 the corners would overwrite the ordinary off-diagonal entries.
    if (wrap) {
      M[0][n - 1] = a[0];
      M[n - 1][0] = g[n - 1];
    }
    // Pointers are taken once M is complete; it is not resized afterwards, so they stay valid for
    // the solve.
    for (auto& row : M) rows.push_back(row.data());
    nu_slv_nxn(rows.data(), r.data(), x.data(), n);
    for (int i = 0; i < n; ++i) result[static_cast<std::size_t>(i * dim + k)] = x[i];
  }
  return result;
}

TEST_F(CubicInterpolationTest, TridiagonalSolversAgreeWithADenseSolve)
{
  // The fixed seed repeats the same numbers on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (bool wrap : {false, true}) {
    for (int n : {3, 4, 9}) {
      const int dim = 2;
      std::vector<double> a(n), b(n), g(n), rhs(static_cast<std::size_t>(n * dim));
      // The diagonal is at least 2 and the two neighbours add up to at most 2 in size, so the
      // elimination needs no row exchange and status 0 can be expected.
      for (int i = 0; i < n; ++i) {
        a[i] = u(random);
        g[i] = u(random);
        b[i] = 3 + u(random);
      }
      for (double& v : rhs) v = u(random);
      const std::vector<double> expected = denseSolve(n, dim, a, b, g, rhs, wrap);
      // X carries the right side into the solver and the solution out of it, since the solve works
      // in place on the node chain.
      NodeVectors X(n, dim, rhs);
      std::vector<double> beta = b;
      int status = -1;
      if (wrap)
        nu_slv_ctri_diag_cn(n, a.data(), beta.data(), g.data(), X.bs->node0, dim, &status);
      else
        nu_slv_tri_diag_cn(n, a.data(), beta.data(), g.data(), X.bs->node0, dim, &status);
      EXPECT_EQ(status, 0);
      const nu_cnode* c = X.bs->node0;
      for (int i = 0; i < n; ++i, c = c->next)
        for (int k = 0; k < dim; ++k)
          EXPECT_NEAR(c->Pw[k], expected[static_cast<std::size_t>(i * dim + k)], 1e-12) << wrap << n << i;
    }
  }
  // A zero pivot is replaced by 1: the solve completes with status 1.
  std::vector<double> a = {0, 1, 1}, b = {0, 2, 2}, g = {1, 1, 0};
  NodeVectors X(3, 1, {1, 2, 3});
  int status = 0;
  nu_slv_tri_diag_cn(3, a.data(), b.data(), g.data(), X.bs->node0, 1, &status);
  EXPECT_EQ(status, 1);
  // With a replaced pivot the values no longer solve the system, so only finiteness is asked for.
  EXPECT_TRUE(std::isfinite(X.bs->node0->Pw[0]));
  // The cyclic solver gets the same zero first pivot. X still holds the earlier result, which does
  // not matter because only the status is compared.
  std::vector<double> ca = {1, 1, 1}, cb = {0, 2, 2}, cg = {1, 1, 1};
  nu_slv_ctri_diag_cn(3, ca.data(), cb.data(), cg.data(), X.bs->node0, 1, &status);
  EXPECT_EQ(status, 1);
}

TEST_F(CubicInterpolationTest, HermiteDataReproducePolynomials)
{
  // x(t) = 1 + 2t - t² + 0.5 t³, y(t) = t³ - t (r = 1, cubic);
  // and a quintic with r = 2.
  struct Poly {
    // The highest derivative order given at each parameter. Each coordinate has 2r + 2
    // coefficients, so its degree 2r + 1 equals that of the Hermite spline, and the polynomial
    // must come back exactly.
    int r;
    std::vector<std::vector<double>> coefficients;  // per coordinate, ascending
  } polys[] = {{1, {{1, 2, -1, 0.5}, {0, -1, 0, 1}}},
               {2, {{0, 1, 0, -2, 0.5, 0.1}, {2, 0, 1, 0, 0, -0.3}}}};
  const double params[] = {-1.0, 0.0, 0.5, 2.0};
  for (const Poly& poly : polys) {
    const int r = poly.r, q = 4, dim = 2;
    // Differentiates term by term. For x(t) with order 1 at t = 2 the terms are 2, 2 · (-1) · 2 =
    // -4 and 3 · 0.5 · 4 = 6, which add up to 4.
    auto derivative = [&](int k, int order, double t) {
      const auto& c = poly.coefficients[static_cast<std::size_t>(k)];
      double v = 0;
      for (std::size_t i = order; i < c.size(); ++i) {
        double f = 1;
        for (std::size_t j = 0; j < static_cast<std::size_t>(order); ++j) f *= static_cast<double>(i - j);
        // At t = 0 the term with i equal to order needs 0 to the power 0, which std::pow defines
        // as 1, so the constant is kept.
        v += f * c[i] * std::pow(t, static_cast<double>(i) - order);
      }
      return v;
    };
    nu_sp_array* data = nu_bld_sp_ary(r + 1, q, dim);
    nu_spt* row = data->sp1;
    // The array is walked in two directions: vnext leads to the next parameter, unext to the next
    // derivative order at the same one.
    for (int i = 0; i < q; ++i, row = row->vnext) {
      nu_spt* p = row;
      for (int order = 0; order <= r; ++order, p = p->unext)
        for (int k = 0; k < dim; ++k) p->P[k] = derivative(k, order, params[i]);
    }
    nu_spline* bs = nu_bs_hrm_intp(q, r, dim, params, data);
    ASSERT_NE(bs, nullptr) << r;
    EXPECT_EQ(bs->m, 2 * r + 1);
    // Each of the q - 2 inner parameters counts r + 1 times: 2 · 2 + 1 = 5 for r = 1 and 3 · 2 + 1
    // = 7 for r = 2.
    EXPECT_EQ(bs->n, (r + 1) * (q - 2) + 1);
    for (double t : {-1.0, -0.4, 0.0, 0.3, 1.1, 2.0}) {
      double X[2];
      nu_eval_bs_0(t, bs, X);
      EXPECT_NEAR(X[0], derivative(0, 0, t), 1e-11) << r << " " << t;
      EXPECT_NEAR(X[1], derivative(1, 0, t), 1e-11) << r << " " << t;
    }
    nu_db_bs(&bs);
    // Parameters must increase strictly; the repeated 0 gives null. The same data array is used
    // again, so it may be released only after this call.
    const double bad[] = {0.0, 0.0, 1.0, 2.0};
    EXPECT_EQ(nu_bs_hrm_intp(q, r, dim, bad, data), nullptr);
    nu_db_sp_ary(&data);
  }
}

TEST_F(CubicInterpolationTest, BezierPiecesFromEndConditions)
{
  // The cubic X(t) = (t, t³ - t) on [0, 1] from its end derivatives.
  const double S0[2] = {0, 0}, S1[2] = {1, -1}, E0[2] = {1, 0}, E1[2] = {1, 2};
  const double* start[] = {S0, S1};
  const double* end[] = {E0, E1};
  nu_spline* bez = nu_Bez_end_cond(nullptr, start, end, 2, 3, 2);
  ASSERT_NE(bez, nullptr);
  for (double t : {0.2, 0.5, 0.9}) {
    double X[2];
    nu_eval_bs_0(t, bez, X);
    EXPECT_NEAR(X[0], t, 1e-14);
    EXPECT_NEAR(X[1], t * t * t - t, 1e-14);
  }
  // Pieces from the Bezier constructors go back through nu_Bez_ret, while the rational one from
  // nu_bs_cub_rB below is released with nu_db_bs.
  nu_Bez_ret(&bez);
  // Equal legs from end directions.
  const double P0[2] = {0, 0}, T0[2] = {0, 1}, P1[2] = {2, 0}, T1[2] = {0, -1};
  bez = nu_Bez_end_dir(P0, T0, P1, T1, 2);
  ASSERT_NE(bez, nullptr);
  const nu_cnode* c = bez->node0;
  // The inner control points lie on the lines x = 0 and x = 2, so equal legs are possible only at
  // length 2, the distance between those lines.
  const double leg0 = nu_v_dist(c->Pw, c->next->Pw, 2), leg1 = nu_v_dist(c->next->Pw, c->next->next->Pw, 2),
               leg2 = nu_v_dist(c->next->next->Pw, c->next->next->next->Pw, 2);
  EXPECT_NEAR(leg0, leg1, 1e-14);
  EXPECT_NEAR(leg1, leg2, 1e-14);
  nu_Bez_ret(&bez);
  // Rational cubic Bezier: ends and knots.
  const double P2[2] = {1, 1}, P3[2] = {2, 2};
  nu_spline* rb = nu_bs_cub_rB(P0, T0, P2, P3, 2.0, 0.5, 1.0, 3.0, 2);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->rat, 1);
  double X[2];
  // The end of the knot range is 3.0, as passed in, and there the curve must meet P3.
  nu_eval_bs_0(3.0, rb, X);
  EXPECT_NEAR(X[0], 2, 1e-15);
  // The 2.0 passed in is found again right behind the two coordinates of the second control point.
  EXPECT_EQ(rb->node0->next->Pw[2], 2.0);
  nu_db_bs(&rb);
  // Bezier from points and normals on a cylinder-like pair.
  const double Q0[3] = {0, 0, 0}, Q1[3] = {2, 0, 0}, N0[3] = {-1, 0, 1}, N1[3] = {1, 0, 1};
  int status = -1;
  bez = nu_bez_cub_2p2n(Q0, Q1, N0, N1, &status);
  ASSERT_NE(bez, nullptr);
  EXPECT_EQ(status, 0);
  double d[3];
  nu_V_AmB(bez->node0->next->Pw, Q0, d, 3);
  EXPECT_NEAR(nu_v_dot(d, N0, 3), 0, 1e-14);  // the start tangent lies in N0's plane
  nu_Bez_ret(&bez);
}

TEST_F(CubicInterpolationTest, EndDerivativesIntoControlPoints)
{
  nurbs_test::PointList list(2, {{0, 0}, {1, 2}, {3, 2.5}, {4, 1}, {6, 0}});
  int status = 0;
  nu_spline* bs = nu_bs_cub_intp(list.get(), nullptr, 0, nullptr, 0, &status);
  ASSERT_NE(bs, nullptr);
  // Both passes use the same spline. The first one restores what it disturbed, so the second
  // starts from the same curve again.
  for (int end : {0, 1}) {
    const std::vector<double> t = knotsOf(bs);
    const double at = end ? t.back() : t.front();
    double P[2], D1[2], D2[2];
    nu_eval_bs_2(at, bs, P, D1, D2);
    // Disturb the end control points, then restore them from the derivatives.
    std::vector<double> values = {P[0], P[1], D1[0], D1[1], D2[0], D2[1]};
    double* vectors[] = {&values[0], &values[2], &values[4]};
    // The last control point of the cubic sits two nodes past noden, so the far end starts there
    // and walks backwards.
    nu_cnode* c = end ? bs->noden->next->next : bs->node0;
    std::vector<double> saved;
    for (int i = 0; i < 3; ++i, c = end ? c->prev : c->next) {
      saved.push_back(c->Pw[0]);
      saved.push_back(c->Pw[1]);
      // Only the first coordinate is shifted. The derivatives were taken before this, so they
      // still describe the undisturbed curve.
      c->Pw[0] += 0.5;
    }
    nu_bs_set_end_der(bs, 3, vectors, end);
    c = end ? bs->noden->next->next : bs->node0;
    for (int i = 0; i < 3; ++i, c = end ? c->prev : c->next) {
      EXPECT_NEAR(c->Pw[0], saved[static_cast<std::size_t>(2 * i)], 1e-12) << end << i;
      EXPECT_NEAR(c->Pw[1], saved[static_cast<std::size_t>(2 * i + 1)], 1e-12) << end << i;
      // The vectors are input and output: they bring in point and derivatives and return the
      // control points that were replaced, here with the shift of 0.5 still in them.
      EXPECT_NEAR(vectors[i][0], saved[static_cast<std::size_t>(2 * i)] + 0.5, 1e-15);
    }
  }
  nu_db_bs(&bs);
}

// The spline's point at knot index k of its periodic continuation.
std::vector<double> periodicPoint(nu_spline* bs, int k)
{
  const std::vector<double> t = knotsOf(bs);
  const int n = bs->n;
  // The double remainder maps negative indices into range too: with n = 7, k = 8 gives 1, k = 7
  // gives 0 at the seam, and k = -1 gives 6.
  const int i = ((k % n) + n) % n;
  std::vector<double> X(static_cast<std::size_t>(bs->dim));
  nu_eval_bs_0(t[static_cast<std::size_t>(i)], bs, X.data());
  return X;
}

TEST_F(CubicInterpolationTest, StretchesOfAPeriodicSplineAreReinterpolated)
{
  const Points loop = {{2, 0}, {1.2, 1.5}, {-0.5, 1.9}, {-2, 0.3}, {-1.4, -1.4}, {0.2, -2}, {1.6, -1.1}, {2, 0}};
  nurbs_test::PointList list(2, loop);
  const struct {
    int a, b;
    int newKnots;
    std::vector<int> kept;  // knot indices whose points stay
  } cases[] = {{2, 3, 0, {0, 5, 6}}, {6, 1, 0, {3, 4}}, {2, 3, 1, {}}, {1, 7, 0, {}}, {1, 7, 1, {}}};
  for (const auto& c : cases) {
    int status = -1;
    nu_spline* bs = nu_bsp_cub_intp_cpl(list.get(), 0, &status);
    ASSERT_NE(bs, nullptr);
    const int n = bs->n;
    // A stretch may run across the seam: a = 6, b = 1 with n = 7 gives 7 - 6 + 1 + 1 = 3 points,
    // at knots 6, 0 and 1.
    const int e = c.b >= c.a ? c.b - c.a + 1 : n - c.a + 1 + c.b;
    Points moved;
    for (int j = 0; j < e; ++j) {
      const auto& P = loop[static_cast<std::size_t>((c.a + j) % n)];
      // Scales and shifts each point a little, so (-0.5, 1.9) becomes (-0.5, 1.51).
      moved.push_back({P[0] * 1.2 + 0.1, P[1] * 0.9 - 0.2});
    }
    nurbs_test::PointList fresh(2, moved);
    nu_bsp_mod mod{bs, c.a, c.b, c.newKnots, fresh.get(), -1};
    // Edits bs in place and reports through mod.status, which starts at -1.
    nu_bsp_cub_mod_seg(&mod);
    EXPECT_EQ(mod.status, 0);
    EXPECT_EQ(bs->form, 2);
    // Read after the edit, since the stretch may have been given new knots.
    const std::vector<double> t = knotsOf(bs);
    for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]);
    for (int j = 0; j < e; ++j) {
      const std::vector<double> X = periodicPoint(bs, c.a + j);
      EXPECT_NEAR(X[0], moved[static_cast<std::size_t>(j)][0], 1e-12) << c.a << c.b << j;
      EXPECT_NEAR(X[1], moved[static_cast<std::size_t>(j)][1], 1e-12) << c.a << c.b << j;
    }
    for (int k : c.kept) {
      const std::vector<double> X = periodicPoint(bs, k);
      EXPECT_NEAR(X[0], loop[static_cast<std::size_t>(k)][0], 1e-12) << k;
      EXPECT_NEAR(X[1], loop[static_cast<std::size_t>(k)][1], 1e-12) << k;
    }
    // Still C2 across the seam.
    double X0[2], A1[2], A2[2], X1[2], B1[2], B2[2];
    nu_eval_bs_2(t.front(), bs, X0, A1, A2);
    nu_eval_bs_2(t.back(), bs, X1, B1, B2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(X0[k], X1[k], 1e-12);
      EXPECT_NEAR(A1[k], B1[k], 1e-10);
      EXPECT_NEAR(A2[k], B2[k], 1e-9);
    }
    nu_db_bs(&bs);
  }
}

}  // namespace
