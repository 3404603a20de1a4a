/*
 * Checks the B-spline basis evaluators for one and two directions, polynomial and rational,
 * against known values, identities, a reference evaluator and each other. A knot argument points
 * at the start of the span, so the span is [kn[0], kn[1]], and degree m is given the 2m knots kn[1
 * - m] .. kn[m]. Results go into caller-owned blocks reached through pointer tables, which the two
 * helper structs set up. The tensor tests take the one-direction functions as their reference, so
 * when both fail, look at the one-direction tests first. The last test replaces the global memory
 * hooks and has to put them back.
 */
#include "nurbs/curves/basis_functions.h"

#include "nurbs/core/hooks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

using BasisTest = nurbs_test::KernelTest;

// Derivative arrays of order 0 .. k over m + 1 values each.
struct Derivatives {
  // The fill of -7 makes an entry the evaluator never wrote stand out, which matters for orders
  // above the degree, where 0 is expected. The row pointers refer to this object's own block, so a
  // copy would still point into the original.
  Derivatives(int m, int k) : block(static_cast<std::size_t>((m + 1) * (k + 1)), -7.0)
  {
    for (int j = 0; j <= k; ++j) rows.push_back(&block[static_cast<std::size_t>(j * (m + 1))]);
  }
  std::vector<double> block;
  std::vector<double*> rows;
};

TEST_F(BasisTest, UniformCubicValuesAndDerivatives)
{
  const double knots[] = {0, 1, 2, 3, 4, 5};
  // Degree 3 needs two knots before the span start and three after it, which takes in the whole
  // array: kn[-2] = 0 up to kn[3] = 5.
  const double* kn = knots + 2;  // the span [2, 3]
  double values[4];
  nu_basis_eval_nth(kn, 3, 2.0, values, 0);
  // At a knot of a uniform cubic the last of the four functions is only just starting, so its
  // value and slope are both 0.
  const double expected[4] = {1.0 / 6, 4.0 / 6, 1.0 / 6, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[i], expected[i], 1e-15);
  nu_basis_eval_nth(kn, 3, 2.0, values, 1);
  const double slopes[4] = {-0.5, 0, 0.5, 0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[i], slopes[i], 1e-15);
  // Order 4 exceeds the degree, so the result must be exact zeros and not merely small numbers.
  nu_basis_eval_nth(kn, 3, 2.0, values, 4);
  for (double v : values) EXPECT_EQ(v, 0.0);

  // Six rows, orders 0 to 5: the last two lie above the degree and must be overwritten with zeros.
  Derivatives D(3, 5);
  nu_basis_eval_1(kn, 3, 2.0, D.rows.data(), 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(D.rows[0][i], expected[i], 1e-15);
    EXPECT_NEAR(D.rows[1][i], slopes[i], 1e-15);
    EXPECT_EQ(D.rows[4][i], 0.0);
    EXPECT_EQ(D.rows[5][i], 0.0);
  }
}

TEST_F(BasisTest, PartitionOfUnityOnRandomKnots)
{
  std::mt19937 rng(59);
  std::uniform_real_distribution<double> step(0.05, 1.0);
  for (int m = 1; m <= 7; ++m) {
    std::vector<double> knots(static_cast<std::size_t>(2 * m));
    double t = 0;
    // Steps of at least 0.05 keep the knots strictly increasing, so no span has length zero; the
    // fixed seed repeats the same knots on each run.
    for (double& k : knots) k = t += step(rng);
    const double* kn = &knots[static_cast<std::size_t>(m - 1)];
    // The factor 1.0 evaluates at the right end of the span, which must still use this span's
    // polynomials.
    for (double f : {0.0, 0.3, 0.99, 1.0}) {
      const double x = kn[0] + f * (kn[1] - kn[0]);
      Derivatives D(m, m + 1);
      nu_basis_eval_1(kn, m, x, D.rows.data(), m + 1);
      for (int j = 0; j <= m + 1; ++j) {
        const double sum = std::accumulate(D.rows[j], D.rows[j] + m + 1, 0.0);
        // High derivatives grow large on short spans and cancel in the sum, so the tolerance
        // follows the largest entry, but never drops below 1e-12.
        double scale = 1.0;
        for (int i = 0; i <= m; ++i) scale = std::max(scale, std::fabs(D.rows[j][i]));
        EXPECT_NEAR(sum, j == 0 ? 1.0 : 0.0, 1e-12 * scale) << "m " << m << " order " << j;
        std::vector<double> single(static_cast<std::size_t>(m + 1));
        nu_basis_eval_nth(kn, m, x, single.data(), j);
        for (int i = 0; i <= m; ++i) EXPECT_NEAR(single[i], D.rows[j][i], 1e-12 * scale);
      }
    }
  }
}

// Σ R_i P_i with the basis of one span, against the reference evaluator of
// the catalogue, every derivative order up to m + 1, polynomial and
// rational (real coordinates).
TEST_F(BasisTest, BasisCombinationsReproduceTheCatalogue)
{
  for (const auto& fixture : nurbs_test::splineCatalogue()) {
    const int m = fixture.m, d = fixture.dim, width = d + (fixture.rat ? 1 : 0);
    nurbs_test::ReferenceSpline ref(fixture);
    // The domain starts at knot index m - 1; with m = 3 and 4 spans this gives index 4, two spans
    // further in.
    const int span = m + fixture.spans() / 2 - 1;  // a node index inside the domain
    // A repeated knot leaves a span of length zero with nothing to evaluate, so that fixture is
    // passed over.
    if (fixture.knots[static_cast<std::size_t>(span + 1)] == fixture.knots[static_cast<std::size_t>(span)]) continue;
    const double* kn = &fixture.knots[static_cast<std::size_t>(span)];
    const int first = span - m + 1;  // control point of N_{c-m}
    std::vector<double> w(static_cast<std::size_t>(m + 1), 1.0);
    std::vector<double> P(static_cast<std::size_t>((m + 1) * d));
    for (int i = 0; i <= m; ++i) {
      const double* p = &fixture.points[static_cast<std::size_t>((first + i) * width)];
      if (fixture.rat) w[i] = p[d];
      // Form -1 stores coordinates already multiplied by the weight. They are divided out here
      // because the rational basis carries the weights itself and must be combined with real
      // points.
      for (int k = 0; k < d; ++k) P[static_cast<std::size_t>(i * d + k)] = fixture.rat == -1 ? p[k] / p[d] : p[k];
    }
    const double x = kn[0] + 0.37 * (kn[1] - kn[0]);
    Derivatives D(m, m + 1);
    nu_basis_eval_1(kn, m, x, D.rows.data(), m + 1);
    // Input and output are the same rows, so this also requires the conversion to work in place.
    if (fixture.rat) nu_basis_to_rat_1(m, D.rows.data(), m + 1, w.data(), D.rows.data());
    const auto expected = ref.evaluate(x, m + 1, false);
    for (int j = 0; j <= m + 1; ++j)
      for (int k = 0; k < d; ++k) {
        double v = 0;
        for (int i = 0; i <= m; ++i) v += D.rows[j][i] * P[static_cast<std::size_t>(i * d + k)];
        EXPECT_NEAR(v, expected[j][k], 1e-9 * (1 + std::fabs(expected[j][k]))) << fixture.name << " order " << j;
      }
  }
}

TEST_F(BasisTest, UnitWeightsLeaveThePolynomialBasis)
{
  const double knots[] = {0, 0.5, 1, 2, 2.5, 4};
  // With unit weights the denominator is the sum of the basis, constantly 1 with zero derivatives,
  // so the quotient must change nothing in any order.
  Derivatives N(3, 3), R(3, 3);
  nu_basis_eval_1(knots + 2, 3, 1.4, N.rows.data(), 3);
  const double w[4] = {1, 1, 1, 1};
  nu_basis_to_rat_1(3, N.rows.data(), 3, w, R.rows.data());
  for (std::size_t i = 0; i < N.block.size(); ++i) EXPECT_NEAR(R.block[i], N.block[i], 1e-14);
}

// A tensor table of (du + 1)(dv + 1) entries of (mu + 1) × (mv + 1).
struct Table {
  // Addressed as table[p][q][i][j], with p and q the derivative orders. For mu = 3, mv = 2, du =
  // 2, dv = 1, table[1][0] is entry 2, whose rows begin at row 8 and whose values begin at
  // block[24]. The pointers refer to this object's own vectors, so it must not be copied.
  Table(int mu, int mv, int du, int dv)
      : block(static_cast<std::size_t>((du + 1) * (dv + 1) * (mu + 1) * (mv + 1))),
        rows(static_cast<std::size_t>((du + 1) * (dv + 1) * (mu + 1))),
        entries(static_cast<std::size_t>((du + 1) * (dv + 1))), table(static_cast<std::size_t>(du + 1))
  {
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = &block[r * static_cast<std::size_t>(mv + 1)];
    for (std::size_t e = 0; e < entries.size(); ++e) entries[e] = &rows[e * static_cast<std::size_t>(mu + 1)];
    for (int p = 0; p <= du; ++p) table[static_cast<std::size_t>(p)] = &entries[static_cast<std::size_t>(p * (dv + 1))];
  }
  std::vector<double> block;
  std::vector<double*> rows;
  std::vector<double**> entries;
  std::vector<double***> table;
};

const double kUKnots[] = {0, 1, 2, 3, 4, 5};
const double kVKnots[] = {0, 0.5, 1, 3};

TEST_F(BasisTest, TensorBasisIsTheProductOfTheDirections)
{
  const int mu = 3, mv = 2, du = 2, dv = 1;
  Table T(mu, mv, du, dv);
  // A null entry asks for that pair of orders to be left out; the comparison below has to skip it
  // too, or it would read through null.
  T.table[1][0] = nullptr;  // a skipped entry
  ASSERT_EQ(nu_basis_eval2(kUKnots + 2, kVKnots + 1, mu, mv, 2.3, 0.7, T.table.data(), du, dv), 0);
  Derivatives U(mu, du), V(mv, dv);
  nu_basis_eval_1(kUKnots + 2, mu, 2.3, U.rows.data(), du);
  nu_basis_eval_1(kVKnots + 1, mv, 0.7, V.rows.data(), dv);
  for (int p = 0; p <= du; ++p)
    for (int q = 0; q <= dv; ++q) {
      if (p == 1 && q == 0) continue;
      for (int i = 0; i <= mu; ++i)
        for (int j = 0; j <= mv; ++j) EXPECT_DOUBLE_EQ(T.table[p][q][i][j], U.rows[p][i] * V.rows[q][j]);
    }
  EXPECT_EQ(nu_basis_eval2(nullptr, nullptr, 0, 0, 0, 0, nullptr, 0, 0), -2);
}

// The rational tensor basis: values against the plain quotient, mixed
// derivatives against central differences of those values.
TEST_F(BasisTest, RationalTensorBasisAndItsDerivatives)
{
  const int mu = 3, mv = 2;
  double wBlock[4][3] = {{1, 2, 1}, {0.5, 1, 3}, {1, 1, 1}, {2, 0.7, 1.2}};
  double* w[4] = {wBlock[0], wBlock[1], wBlock[2], wBlock[3]};
  auto values = [&](double u, double v, int du, int dv) {
    // A fresh block per call lets the results below be held side by side; the row pointers are
    // needed only during the call.
    std::vector<double> block(static_cast<std::size_t>((mu + 1) * (mv + 1)));
    std::vector<double*> out;
    for (int i = 0; i <= mu; ++i) out.push_back(&block[static_cast<std::size_t>(i * (mv + 1))]);
    EXPECT_EQ(nu_rbasis_eval2_mnth(kUKnots + 2, kVKnots + 1, w, mu, mv, u, v, out.data(), du, dv), 0);
    return block;
  };
  // The step keeps u ± h within [2, 3] and v ± h within [0.5, 1], so the differences never
  // straddle a knot, where the polynomial pieces change.
  const double u = 2.4, v = 0.8, h = 1e-4;
  // Values: w N M / Σ w N M.
  Derivatives U(mu, 0), V(mv, 0);
  nu_basis_eval_1(kUKnots + 2, mu, u, U.rows.data(), 0);
  nu_basis_eval_1(kVKnots + 1, mv, v, V.rows.data(), 0);
  double W = 0;
  for (int i = 0; i <= mu; ++i)
    for (int j = 0; j <= mv; ++j) W += w[i][j] * U.rows[0][i] * V.rows[0][j];
  std::vector<double> R = values(u, v, 0, 0);
  for (int i = 0; i <= mu; ++i)
    for (int j = 0; j <= mv; ++j)
      EXPECT_NEAR(R[static_cast<std::size_t>(i * (mv + 1) + j)], w[i][j] * U.rows[0][i] * V.rows[0][j] / W, 1e-14);
  std::vector<double> Ru = values(u, v, 1, 0), Ruv = values(u, v, 1, 1), Rvv = values(u, v, 0, 2);
  std::vector<double> a = values(u + h, v, 0, 0), b = values(u - h, v, 0, 0);
  std::vector<double> c = values(u, v + h, 0, 0), e = values(u, v - h, 0, 0);
  std::vector<double> pp = values(u + h, v + h, 0, 0), pm = values(u + h, v - h, 0, 0);
  std::vector<double> mp = values(u - h, v + h, 0, 0), mm = values(u - h, v - h, 0, 0);
  // The tolerances loosen from 1e-6 to 1e-4 because second differences divide rounding errors by
  // h², here 1e-8.
  for (std::size_t k = 0; k < R.size(); ++k) {
    EXPECT_NEAR(Ru[k], (a[k] - b[k]) / (2 * h), 1e-6);
    EXPECT_NEAR(Ruv[k], (pp[k] - pm[k] - mp[k] + mm[k]) / (4 * h * h), 1e-5);
    EXPECT_NEAR(Rvv[k], (c[k] - 2 * R[k] + e[k]) / (h * h), 1e-4);
  }
  EXPECT_EQ(nu_rbasis_eval2_mnth(nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, 0, 0), 1);
  // A weighted sum of exactly 0 is refused.
  double zeroBlock[4][3] = {};
  double* zero[4] = {zeroBlock[0], zeroBlock[1], zeroBlock[2], zeroBlock[3]};
  std::vector<double> block(12, 5.0);
  std::vector<double*> out{&block[0], &block[3], &block[6], &block[9]};
  EXPECT_EQ(nu_rbasis_eval2_mnth(kUKnots + 2, kVKnots + 1, zero, mu, mv, u, v, out.data(), 0, 0), 2);
  // The refusal must come before any output is written, so the filler value is still there.
  EXPECT_EQ(block[0], 5.0);
}

// The first call allocates its cache through the memory hook; a hook that
// calls back into the basis finds it busy.
int reentryResult = 0;
bool reentering = false;
void* reenteringAlloc(std::size_t size)
{
  // The flag is set before the nested call, so an allocation made inside that call would not nest
  // again.
  if (!reentering) {
    reentering = true;
    double values[16];
    double* row[1] = {values};
    double** entry[1] = {row};
    double*** table[1] = {entry};
    reentryResult = nu_basis_eval2(kUKnots + 2, kVKnots + 1, 1, 1, 2.5, 0.6, table, 0, 0);
  }
  return nurbs_test::countingAlloc(size);
}

TEST_F(BasisTest, ReentryIsRefused)
{
  nu_mem_init_func(reenteringAlloc, nurbs_test::countingFree);
  reentering = false;
  Table T(3, 2, 0, 0);
  EXPECT_EQ(nu_basis_eval2(kUKnots + 2, kVKnots + 1, 3, 2, 2.5, 0.6, T.table.data(), 0, 0), 0);
  // Shows that the hook really ran during the outer call, which still succeeds while the nested
  // one gets -1.
  EXPECT_TRUE(reentering);
  EXPECT_EQ(reentryResult, -1);
  // Cleanup runs before the hooks are switched back. Both pairs allocate through countingAlloc and
  // release through countingFree, so the counts stay matched across the switch.
  nu_cleanup();
  nu_mem_init_func(nurbs_test::countingAlloc, nurbs_test::countingFree);
}

}  // namespace
