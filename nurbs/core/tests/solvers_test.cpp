/*
 * Tests the linear solvers and the polynomial root finders, mostly by putting the answer back into
 * the equations. Several solvers work in place, overwriting the right-hand side with the solution,
 * so the tests keep an untouched copy of the system for residual(). Return conventions differ
 * between routines: some give 1 for success, others 0 or a status argument, so each test spells
 * out the value it expects.
 */
#include "nurbs/core/polynomial_roots.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using SolversTest = nurbs_test::KernelTest;

TEST_F(SolversTest, TwoByTwoRefusesSingularAndHugeSolutions)
{
  double out[2] = {7, 7};
  // The arguments are the rows a, b, c and d, e, f of ax + by = c and dx + ey = f. The second row
  // here is twice the first, so the call returns 0 and clears the output.
  EXPECT_EQ(nu_slv_2x2(out, 1, 2, 3, 2, 4, 6), 0);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.0);
  // Not singular, but x would be 1e12, which is refused as too large.
  EXPECT_EQ(nu_slv_2x2(out, 1e-12, 0, 1, 0, 1, 1), 0);
  // 2x + y = 5 and x + 3y = 10 give x = 1, y = 3.
  EXPECT_EQ(nu_slv_2x2(out, 2, 1, 5, 1, 3, 10), 1);
  EXPECT_DOUBLE_EQ(out[0], 1.0);
  EXPECT_DOUBLE_EQ(out[1], 3.0);

  const double X[3] = {1, 0, 0}, Y[3] = {0, 2, 0}, Z[3] = {1, 1, 1}, D[3] = {3, 4, 2};
  double det, x[3];
  // X, Y and Z are the columns of the matrix, so the answer holds the factors with which they add
  // up to D: here 1, 1 and 2. Unlike the 2x2 solver, this one returns 0 on success and 1 when
  // singular.
  EXPECT_EQ(nu_slv_eqn3(X, Y, Z, D, x, &det), 0);
  EXPECT_EQ(det, 2.0);
  EXPECT_DOUBLE_EQ(x[0] * X[0] + x[1] * Y[0] + x[2] * Z[0], 3.0);
  EXPECT_DOUBLE_EQ(x[0] * X[1] + x[1] * Y[1] + x[2] * Z[1], 4.0);
  EXPECT_EQ(nu_slv_eqn3(X, X, Z, D, x, &det), 1);
}

// Residual check of a dense system against its saved copy.
double residual(const std::vector<std::vector<double>>& a, const std::vector<double>& rhs,
                const double* x)
{
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double s = -rhs[i];
    for (std::size_t j = 0; j < a.size(); ++j) s += a[i][j] * x[j];
    worst = std::max(worst, std::fabs(s));
  }
  return worst;
}

TEST_F(SolversTest, DenseEliminationSolvesAndDetectsSingularity)
{
  // A fixed seed keeps the system the same on each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int n = 8;
  std::vector<std::vector<double>> a(n, std::vector<double>(n));
  std::vector<double> rhs(n);
  for (int i = 0; i < n; ++i) {
    // Adding 4 puts the diagonal between 3 and 5, while the other entries stay within -1 and 1.
    for (int j = 0; j < n; ++j) a[i][j] = u(random) + (i == j ? 4.0 : 0.0);
    rhs[i] = u(random);
  }
  // The solver gets copies, because the residual needs the original matrix and right-hand side.
  auto work = a;
  auto b = rhs;
  std::vector<double*> rows;
  for (auto& r : work) rows.push_back(r.data());
  double x[n];
  EXPECT_EQ(nu_slv_nxn(rows.data(), b.data(), x, n), 1);
  EXPECT_LT(residual(a, rhs, x), 1e-12);

  work = a;
  work[3] = work[5];  // two equal rows
  // Assigning to work may have moved its rows, so the row pointers are collected again.
  rows.clear();
  for (auto& r : work) rows.push_back(r.data());
  b = rhs;
  EXPECT_EQ(nu_slv_nxn(rows.data(), b.data(), x, n), 0);
}

// A chain of nodes whose control points are the right-hand sides.
struct Chain {
  std::vector<nu_cnode> nodes;
  std::vector<std::vector<double>> values;
  // Each node's Pw points into this object's own values, so a solver writing through the nodes
  // leaves its solution there. A copied Chain would still point into the original.
  explicit Chain(const std::vector<std::vector<double>>& v) : nodes(v.size()), values(v)
  {
    for (std::size_t i = 0; i < v.size(); ++i) {
      nodes[i].Pw = values[i].data();
      nodes[i].t = nullptr;
      nodes[i].prev = i ? &nodes[i - 1] : nullptr;
      nodes[i].next = i + 1 < v.size() ? &nodes[i + 1] : nullptr;
    }
  }
};

TEST_F(SolversTest, TriDiagonalSystemsWithVectorRightHandSides)
{
  for (bool cyclic : {false, true}) {
    for (int n : {3, 4, 7}) {
      std::vector<double> sub(n), diag(n), super(n);
      std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
      for (int i = 0; i < n; ++i) {
        // In each row the diagonal exceeds the sum of the other two entries (4 against 1.5 in the
        // first), so elimination meets no zero pivot.
        sub[i] = 1.0 + 0.1 * i;
        diag[i] = 4.0 + 0.3 * i;
        super[i] = 0.5 - 0.05 * i;
        a[i][i] = diag[i];
        if (i > 0) a[i][i - 1] = sub[i];
        if (i + 1 < n) a[i][i + 1] = super[i];
      }
      if (cyclic) {
        // sub[0] and super[n - 1] have no place in the open system; in the cyclic one they wrap
        // round into the two corners of the matrix.
        a[0][n - 1] = sub[0];
        a[n - 1][0] = super[n - 1];
      }
      std::vector<std::vector<double>> rhs(n, std::vector<double>(2));
      for (int i = 0; i < n; ++i) rhs[i] = {std::sin(i + 1.0), std::cos(2.0 * i)};
      Chain chain(rhs);
      int status = 0;
      if (cyclic)
        nu_slv_ctri_diag_cp(n, sub.data(), diag.data(), super.data(), chain.nodes.data(), 2, &status);
      else
        nu_slv_tri_diag_cp(n, sub.data(), diag.data(), super.data(), chain.nodes.data(), 2, &status);
      EXPECT_EQ(status, 0);
      // The two coordinates are two separate systems with the same matrix, so each is checked
      // against its own column of right-hand sides.
      for (int k = 0; k < 2; ++k) {
        std::vector<double> x(n), b(n);
        for (int i = 0; i < n; ++i) {
          x[i] = chain.values[i][k];
          b[i] = rhs[i][k];
        }
        EXPECT_LT(residual(a, b, x.data()), 1e-13) << cyclic << " n=" << n;
      }
    }
  }
  // A zero pivot reports through the error hook.
  nurbs_test::errors().clear();
  // The first diagonal entry is 0, so the very first pivot fails.
  std::vector<double> sub = {0, 1}, diag = {0, 1}, super = {1, 0};
  Chain chain({{1.0}, {2.0}});
  int status = 0;
  nu_slv_tri_diag_cp(2, sub.data(), diag.data(), super.data(), chain.nodes.data(), 1, &status);
  ASSERT_EQ(nurbs_test::errors().size(), 1u);
  EXPECT_EQ(nurbs_test::errors()[0].routine, 9075);
  EXPECT_EQ(status, 9075);
}

TEST_F(SolversTest, BandedSystem)
{
  const int n = 6, lo = 1, up = 2;
  // One array per diagonal, lowest first, each indexed by row: the entry of row r on diagonal k
  // belongs to column r + k - lo. For k = 3 and r = 2 that is column 4, with the value 1/6.
  std::vector<std::vector<double>> diagonals(lo + 1 + up, std::vector<double>(n, 0.0));
  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
  for (int r = 0; r < n; ++r)
    for (int k = 0; k <= lo + up; ++k) {
      int c = r + k - lo;
      // Slots that would fall outside the matrix stay 0.
      if (c < 0 || c >= n) continue;
      double v = k == lo ? 5.0 + r : 1.0 / (1 + k + r);
      diagonals[k][r] = v;
      a[r][c] = v;
    }
  std::vector<std::vector<double>> rhs(n, std::vector<double>(1));
  std::vector<double> b(n);
  // b keeps the right-hand side, as the solver replaces rhs with the solution.
  for (int i = 0; i < n; ++i) b[i] = rhs[i][0] = i - 2.5;
  std::vector<double*> d, r;
  for (auto& x : diagonals) d.push_back(x.data());
  for (auto& x : rhs) r.push_back(x.data());
  int status = -1;
  nu_slv_diag(n, d.data(), lo, up, r.data(), 1, &status);
  EXPECT_EQ(status, 0);
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) x[i] = rhs[i][0];
  EXPECT_LT(residual(a, b, x.data()), 1e-13);
}

TEST_F(SolversTest, TangentPlaneStep)
{
  const double S[3] = {0, 0, 0}, Su[3] = {2, 0, 0}, Sv[3] = {0, 1, 0}, P[3] = {1, 3, 5};
  double duv[2];
  // P - S is (1, 3, 5). Along Su that is 2 / 4 = 0.5 and along Sv 3 / 1 = 3; the 5 is normal to
  // the plane and drops out.
  EXPECT_EQ(nu_tanpl_duv(P, S, Su, Sv, duv), 1);
  EXPECT_DOUBLE_EQ(duv[0], 0.5);
  EXPECT_DOUBLE_EQ(duv[1], 3.0);
  EXPECT_EQ(nu_tanpl_duv(P, S, Su, Su, duv), 1);  // along one tangent alone (v on a tie)
  EXPECT_EQ(duv[0], 0.0);
  EXPECT_DOUBLE_EQ(duv[1], 0.5);
  const double zero[3] = {0, 0, 0};
  // Two zero tangents span no direction to step in.
  EXPECT_EQ(nu_tanpl_duv(P, S, zero, zero, duv), 0);
}

TEST(Quadratics, RootsAndDirections)
{
  // These tests do not use the kernel fixture, so they initialise the library themselves.
  nu_init();
  const struct {
    double a, b, c;
    int result;
    double r0, r1;
  } cases[] = {{0, 0, 0, -1, 0, 0}, {0, 0, 1, 0, 0, 0},   {1, -2, 1, 1, 1, 0},
               {1, 0, -1, 2, -1, 1}, {0, 2, -1, 1, 0.5, 0}, {1, 0, 1, 0, 0, 0},
               {2, -10, 12, 2, 2, 3}};
  for (const auto& c : cases) {
    double roots[2];
    // -1 means all coefficients are 0, and 0 means no real root. A double root is reported once,
    // and a = 0 falls back to the linear equation: 2x - 1 gives 0.5.
    EXPECT_EQ(nu_quad_zero(c.a, c.b, c.c, roots), c.result);
    if (c.result >= 1) {
      EXPECT_DOUBLE_EQ(roots[0], c.r0);
    }
    // Two roots come in ascending order: 2x² - 10x + 12 gives (10 - 2) / 4 = 2 and then 3.
    if (c.result == 2) {
      EXPECT_DOUBLE_EQ(roots[1], c.r1);
    }
  }
  double r1[2], r2[2];
  // Solves ax² + bxy + cy² = 0 for directions: xy = 0 gives the two axes.
  EXPECT_EQ(nu_slv_quad_hom(0, 1, 0, r1, r2), 2);
  EXPECT_EQ(r1[0], 1.0);
  EXPECT_EQ(r2[1], 1.0);
  // x² = 0 has one direction, (0, 1), and it is stored in both outputs.
  EXPECT_EQ(nu_slv_quad_hom(1, 0, 0, r1, r2), 1);
  EXPECT_EQ(r1[1], 1.0);
  EXPECT_EQ(r2[1], 1.0);
  EXPECT_EQ(nu_slv_quad_hom(0, 0, 0, r1, r2), -1);
  EXPECT_EQ(nu_slv_quad_hom(1, 0, 1, r1, r2), 0);
  // x² - y² = 0: the directions (1, ±1) / sqrt 2, each a root.
  EXPECT_EQ(nu_slv_quad_hom(1, 0, -1, r1, r2), 2);
  for (const double* r : {r1, r2}) EXPECT_NEAR(r[0] * r[0] - r[1] * r[1], 0.0, 1e-15);
}

using RootFinder = int (*)(const double*, int, double, int, double, int, double*);

TEST(PolynomialRoots, BothFindersAgreeOnTheTable)
{
  nu_init();
  // Coefficients start with the constant term, so {0.25, -1, 1} is x² - x + 0.25. The interval is
  // 0 to 1, with 0 included throughout.
  const struct {
    std::vector<double> p;
    int includeB;
    std::vector<double> roots;
  } cases[] = {
      {{0.1875, -1.0, 1.0}, 1, {0.25, 0.75}},               // (x - 0.25)(x - 0.75)
      {{0.25, -1.0, 1.0}, 1, {0.5}},                        // a double root
      {{-1.0, 1.0}, 0, {}},                                 // x - 1, end excluded
      {{-1.0, 1.0}, 1, {1.0}},                              // ... and included
      {{-0.048, 0.44, -1.2, 1.0}, 1, {0.2, 0.4, 0.6}},      // three simple roots
      {{2.0, 0.0, 1.0}, 1, {}},                             // none
  };
  for (RootFinder find : {nu_ply_zero, nu_ply_zero_x}) {
    for (const auto& c : cases) {
      double roots[8];
      int n = find(c.p.data(), static_cast<int>(c.p.size()) - 1, 0.0, 1, 1.0, c.includeB, roots);
      // An assertion, because the loop below reads as many expected roots as were found.
      ASSERT_EQ(n, static_cast<int>(c.roots.size())) << c.p[0];
      // Rounding can shift a double root by about 1e-8, the square root of the error in the value,
      // which this tolerance still admits.
      for (int i = 0; i < n; ++i) EXPECT_NEAR(roots[i], c.roots[static_cast<std::size_t>(i)], 1e-7);
    }
    double zero[3] = {0, 0, 0}, roots[3];
    // The zero polynomial vanishes everywhere and gives -1 instead of a count.
    EXPECT_EQ(find(zero, 2, 0.0, 1, 1.0, 1, roots), -1);
  }
  const double p[3] = {0.1875, -1.0, 1.0};
  EXPECT_EQ(nu_q_ply_zero(p, 2, 0.25), 1);
  // At 0.3 the value is 0.1875 - 0.3 + 0.09 = -0.0225.
  EXPECT_EQ(nu_q_ply_zero(p, 2, 0.3), 0);
  // 35 coefficients make degree 34. The polynomial is x - 0.25 and does vanish at 0.25, so the 0
  // below comes from the degree limit.
  std::vector<double> high(35, 0.0);
  high[0] = -0.25;
  high[1] = 1.0;
  EXPECT_EQ(nu_q_ply_zero(high.data(), 34, 0.25), 0);  // beyond degree 33: refused
}

}  // namespace
