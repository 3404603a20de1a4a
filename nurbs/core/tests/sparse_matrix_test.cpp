/*
 * Tests sparse matrices by building them from dense tables, running the operations in place and
 * reading the result back as a dense table for comparison. The test data comes either from a fixed
 * fill pattern or from a seeded random system, and the dense solver supplies the reference
 * solutions. Matrices are freed by hand with nu_smat_db at the end of a test or loop pass, so a
 * new early exit must free them too. The abort hook is global state shared with the solver and has
 * to be cleared after use.
 */
#include "nurbs/core/sparse_matrix.h"

#include "nurbs/core/solvers.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using SparseTest = nurbs_test::KernelTest;
using Dense = std::vector<std::vector<double>>;

double at(nu_smat* m, int i, int j)
{
  // The query yields null for an entry that is not stored, and this reads as 0.0. Comparisons
  // through this helper therefore can't tell an absent entry from a stored zero; tests that care
  // call nu_smat_q_dp directly.
  double* p = nu_smat_q_dp(m, i, j);
  return p ? *p : 0.0;
}

Dense toDense(nu_smat* m)
{
  Dense d(static_cast<std::size_t>(m->n), std::vector<double>(static_cast<std::size_t>(m->n), 0.0));
  for (int i = 0; i < m->n; ++i)
    for (int j = 0; j < m->n; ++j) d[i][j] = at(m, i, j);
  return d;
}

// Entries every kind can hold: the lower triangle of the first half, the
// lower-left block of the second half.
Dense commonPattern(int n)
{
  // For n = 9 the first half is rows 0 to 3. Entry (1, 0) is 20 + 0 + 0.5 = 20.5 and entry (3, 3)
  // is 40 + 3 + 0 = 43. Values in the pattern are at least 10, so fill() never drops one as a
  // zero.
  Dense d(n, std::vector<double>(n, 0.0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if ((i < n / 2 && j <= i) || (i >= n / 2 && j < n / 2)) d[i][j] = (i + 1) * 10.0 + j + ((i + j) % 3 == 0 ? 0 : 0.5);
  return d;
}

nu_smat* fill(const Dense& d, int type)
{
  int n = static_cast<int>(d.size());
  nu_smat* m = nu_smat_bld(n, type);
  // The row count is set here by hand, separately from the size given to the builder. The caller
  // owns the returned matrix.
  m->m = n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (d[i][j] != 0.0) *nu_smat_dp(m, i, j) = d[i][j];
  return m;
}

TEST_F(SparseTest, EveryKindRoundTripsThroughCopyAndForm)
{
  // The valid kinds are 1 to 7; the numbers just outside that range give no matrix.
  EXPECT_EQ(nu_smat_bld(4, 0), nullptr);
  EXPECT_EQ(nu_smat_bld(4, 8), nullptr);
  const int n = 9;
  Dense pattern = commonPattern(n);
  // All 49 pairs are tried, including a kind copied or converted to itself. The copy goes into a
  // second matrix while the form call converts the first one in place, so the copy has to be
  // tested first.
  for (int from = 1; from <= 7; ++from) {
    for (int to = 1; to <= 7; ++to) {
      nu_smat* a = fill(pattern, from);
      EXPECT_EQ(toDense(a), pattern) << from;
      nu_smat* b = nu_smat_bld(n, to);
      nu_smat_copy(a, b);
      EXPECT_EQ(b->m, n);
      EXPECT_EQ(toDense(b), pattern) << from << " -> " << to;
      nu_smat_form(a, to);
      EXPECT_EQ(a->type, to);
      EXPECT_EQ(toDense(a), pattern) << "form " << from << " -> " << to;
      nu_smat_db(&a);
      nu_smat_db(&b);
    }
  }
  // A packed lower triangle keeps its diagonal when copied to full rows.
  Dense tri(4, std::vector<double>(4, 0.0));
  for (int i = 0; i < 4; ++i) tri[i][i] = i + 1.0;
  nu_smat* t = fill(tri, 4);
  nu_smat* full = nu_smat_bld(4, 1);
  nu_smat_copy(t, full);
  EXPECT_EQ(toDense(full), tri);
  nu_smat_zero(full);
  // Zeroing removes the entries: the query returns null, not a pointer to 0.0.
  EXPECT_EQ(nu_smat_q_dp(full, 2, 2), nullptr);
  nu_smat_db(&t);
  nu_smat_db(&full);
}

TEST_F(SparseTest, RowOperationsAndMirroring)
{
  nu_smat* m = nu_smat_bld(4, 1);
  m->m = 4;
  *nu_smat_dp(m, 0, 0) = 2;
  *nu_smat_dp(m, 1, 0) = 3;
  *nu_smat_dp(m, 1, 1) = 5;
  *nu_smat_dp(m, 2, 1) = 7;
  *nu_smat_dp(m, 2, 2) = 11;
  *nu_smat_dp(m, 0, 3) = 99;  // upper data that the mirror replaces
  // The lower triangle is the source. Entry (0, 3) drops from 99 to 0 because (3, 0) was never
  // stored, while (1, 0) itself stays 3.
  nu_smat_tri_sym1(m);
  EXPECT_EQ(at(m, 0, 1), 3.0);
  EXPECT_EQ(at(m, 1, 2), 7.0);
  EXPECT_EQ(at(m, 0, 3), 0.0);
  EXPECT_EQ(at(m, 1, 0), 3.0);

  // Row 0 is now {2, 3, 0, 0}, its 3 coming from the mirroring, so the empty row 3 becomes {4, 6,
  // 0, 0}.
  nu_smat_peq_ij(m, 2.0, 0, 3);  // row 3 += 2 row 0
  EXPECT_EQ(at(m, 3, 0), 4.0);
  EXPECT_EQ(at(m, 3, 1), 6.0);
  // The copy replaces the target row instead of merging into it: row 2 is {0, 7, 11, 0}, so the 4
  // in column 0 must vanish.
  nu_smat_copy_row(m, 2, m, 3);
  EXPECT_EQ(at(m, 3, 0), 0.0);
  EXPECT_EQ(at(m, 3, 2), 11.0);
  nu_smat_zero_row(m, 3);
  EXPECT_EQ(nu_smat_q_dp(m, 3, 2), nullptr);
  nu_smat_db(&m);
}

// A random sparse system against the dense solver: diagonally dominant,
// or with every third diagonal entry zero so that rows must be exchanged.
struct Problem {
  int n;
  Dense a;
  std::vector<std::vector<double>> rhs;
  explicit Problem(int size, bool dominant = true) : n(size), a(size, std::vector<double>(size, 0.0)), rhs(size)
  {
    // The constant seed gives the same sequence on each run with the same library.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> col(0, size - 1);
    for (int i = 0; i < n; ++i) {
      a[i][i] = dominant ? 8.0 + u(random) : (i % 3 == 0 ? 0.0 : 2.0 + u(random));
      // Additions are used because a random column can repeat or fall on the diagonal. In the
      // dominant case the diagonal starts at 7 or more and the three additions total at most 3 in
      // size, so the diagonal still exceeds the rest of its row by at least 4.
      for (int k = 0; k < 3; ++k) a[i][col(random)] += u(random);
      if (!dominant) a[i][(i + 1) % n] += 3.0 + u(random);
      rhs[i] = {u(random), u(random)};
    }
  }

  // The dense solution of right-hand side k.
  std::vector<double> solution(int k) const
  {
    // The solver gets a copy, so the problem's own matrix stays usable for later solves and for
    // the inverse check. Unlike the sparse solvers' status of 0, success here is a return value of
    // 1.
    Dense work = a;
    std::vector<double*> rows;
    for (auto& r : work) rows.push_back(r.data());
    std::vector<double> b(n), x(n);
    for (int i = 0; i < n; ++i) b[i] = rhs[i][k];
    EXPECT_EQ(nu_slv_nxn(rows.data(), b.data(), x.data(), n), 1);
    return x;
  }
};

// Sizes below and above the one from which unknowns are reordered.
TEST_F(SparseTest, EliminationsMatchTheDenseSolve)
{
  for (int size : {40, 150}) {
    for (bool dominant : {true, false}) {
      Problem p(size, dominant);
      for (auto solve : {nu_smat_slv, nu_smat_slv_nopivot}) {
        // Without row exchanges the zero diagonal entries can't serve as pivots, so this solver
        // only gets the dominant systems.
        if (!dominant && solve == nu_smat_slv_nopivot) continue;
        nu_smat* m = fill(p.a, 2);
        // The solution overwrites the right-hand sides, hence a fresh copy for each solver. Row i
        // holds both systems' values for unknown i.
        auto rhs = p.rhs;
        std::vector<double*> r;
        for (auto& v : rhs) r.push_back(v.data());
        // Starting from -1 shows that the solver really writes its status.
        int status = -1;
        solve(m, r.data(), 2, &status);
        EXPECT_EQ(status, 0);
        for (int k = 0; k < 2; ++k) {
          std::vector<double> x = p.solution(k);
          for (int i = 0; i < p.n; ++i) EXPECT_NEAR(rhs[i][k], x[i], 1e-11) << size << " " << dominant;
        }
        nu_smat_db(&m);
      }
    }

    // With an identity beside it, the auxiliary matrix becomes the inverse.
    Problem p(size);
    nu_smat* m = fill(p.a, 1);
    nu_smat* aux = nu_smat_bld(p.n, 1);
    aux->m = p.n;
    for (int i = 0; i < p.n; ++i) *nu_smat_dp(aux, i, i) = 1.0;
    auto rhs = p.rhs;
    std::vector<double*> r;
    for (auto& v : rhs) r.push_back(v.data());
    int status = -1;
    nu_smat_slv_aux(m, r.data(), 2, aux, &status);
    EXPECT_EQ(status, 0);
    std::vector<double> x = p.solution(1);
    for (int i = 0; i < p.n; ++i) EXPECT_NEAR(rhs[i][1], x[i], 1e-11) << size;
    Dense inv = toDense(aux);
    // Only every 7th row and 5th column of the product is checked, against the original table
    // because the elimination works on m.
    for (int i = 0; i < p.n; i += 7)
      for (int j = 0; j < p.n; j += 5) {
        double s = 0.0;
        for (int k = 0; k < p.n; ++k) s += p.a[i][k] * inv[k][j];
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << size;
      }
    nu_smat_db(&m);
    nu_smat_db(&aux);
  }
}

int abortNow() { return 1; }

TEST_F(SparseTest, SingularAndAbortedEliminations)
{
  for (int size : {5, 150}) {
    Problem p(size);
    p.a[2].assign(size, 0.0);  // an empty row
    nu_smat* m = fill(p.a, 1);
    std::vector<std::vector<double>> rhs = p.rhs;
    std::vector<double*> r;
    for (auto& v : rhs) r.push_back(v.data());
    // Starts at the success value, so the expected 1 has to come from the solver.
    int status = 0;
    nu_smat_slv(m, r.data(), 2, &status);
    EXPECT_EQ(status, 1) << size;
    nu_smat_db(&m);
  }

  // An abort leaves both matrices whole (every entry is still owned).
  for (int size : {5, 150}) {
    Problem q(size);
    std::vector<std::vector<double>> rhs = q.rhs;
    std::vector<double*> r;
    for (auto& v : rhs) r.push_back(v.data());
    nu_smat* m = fill(q.a, 1);
    nu_smat* aux = nu_smat_bld(size, 1);
    aux->m = size;
    for (int i = 0; i < size; ++i) *nu_smat_dp(aux, i, i) = 1.0;
    int status = 0;
    nu_check_abort_func = abortNow;
    nu_smat_slv_aux(m, r.data(), 2, aux, &status);
    // The hook is global, so leaving it set would abort later eliminations as well.
    nu_check_abort_func = nullptr;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(toDense(aux)[size - 1][size - 1], 1.0);
    nu_smat_db(&m);
    nu_smat_db(&aux);
  }
}

}  // namespace
