// Sparse elimination of least-squares normal equations (a smoothing term on
// a k×k grid of unknowns plus point constraints, two right-hand sides)
// beside Eigen's SparseLU on the same matrix.

#include "nurbs/core/sparse_matrix.h"
#include "nurbs/core/startup.h"

#include <benchmark/benchmark.h>

#ifdef QUILLON_PEER_EIGEN
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#endif

#include <random>
#include <vector>

namespace {

// Builds a fixed-seed sparse system on a k×k grid and times its solution by the kernel and, when
// QUILLON_PEER_EIGEN is defined, by Eigen. normalEquations produces the matrix as index and value
// triplets before timing starts; each timed iteration assembles the matrix from them, fills the
// right-hand sides and solves. Both runs get identical triplets for the same k, so their times
// cover the same system.
struct Triplet {
  int i, j;
  double v;
};

// The normal equations of a grid fit: 5-point smoothing plus a weighted
// diagonal (fixed seed).
std::vector<Triplet> normalEquations(int k)
{
  std::mt19937 random(41u + k);
  std::uniform_real_distribution<double> w(0.5, 1.5);
  std::vector<Triplet> t;
  auto index = [k](int r, int c) { return r * k + c; };
  for (int r = 0; r < k; ++r)
    for (int c = 0; c < k; ++c) {
      int i = index(r, c);
      double diagonal = w(random);
      const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
      for (int d = 0; d < 4; ++d) {
        int rr = r + dr[d], cc = c + dc[d];
        // Neighbours outside the grid are dropped: a corner keeps two and gets the diagonal w +
        // 0.4, an inner unknown keeps four and gets w + 0.8. Each row therefore sums to its own w,
        // at least 0.5, so the matrix is strictly diagonally dominant and cannot be singular.
        if (rr < 0 || rr >= k || cc < 0 || cc >= k) continue;
        t.push_back({i, index(rr, cc), -0.2});
        diagonal += 0.2;
      }
      t.push_back({i, i, diagonal});
    }
  return t;
}

void BM_KernelSparseSolve(benchmark::State& state)
{
  nu_init();
  int k = static_cast<int>(state.range(0)), n = k * k;
  std::vector<Triplet> triplets = normalEquations(k);
  std::vector<std::vector<double>> rhs(static_cast<std::size_t>(n), std::vector<double>(2));
  for (auto _ : state) {
    nu_smat* m = nu_smat_bld(n, 1);
    m->m = n;
    for (const Triplet& t : triplets) *nu_smat_dp(m, t.i, t.j) += t.v;
    std::vector<double*> r;
    for (int i = 0; i < n; ++i) {
      // Refilled in each iteration so that every solve starts from the same values, whatever the
      // last one left in these rows.
      rhs[static_cast<std::size_t>(i)] = {1.0, static_cast<double>(i % 7)};
      r.push_back(rhs[static_cast<std::size_t>(i)].data());
    }
    int status = 0;
    nu_smat_slv(m, r.data(), 2, &status);
    benchmark::DoNotOptimize(rhs[0][0]);
    nu_smat_db(&m);
  }
  state.SetLabel(std::to_string(n) + " unknowns");
}

#ifdef QUILLON_PEER_EIGEN
void BM_EigenSparseLU(benchmark::State& state)
{
  int k = static_cast<int>(state.range(0)), n = k * k;
  std::vector<Triplet> triplets = normalEquations(k);
  for (auto _ : state) {
    std::vector<Eigen::Triplet<double>> e;
    for (const Triplet& t : triplets) e.emplace_back(t.i, t.j, t.v);
    Eigen::SparseMatrix<double> a(n, n);
    a.setFromTriplets(e.begin(), e.end());
    Eigen::MatrixXd b(n, 2);
    // The same two columns as in the kernel run.
    for (int i = 0; i < n; ++i) {
      b(i, 0) = 1.0;
      b(i, 1) = i % 7;
    }
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    lu.compute(a);
    Eigen::MatrixXd x = lu.solve(b);
    benchmark::DoNotOptimize(x(0, 0));
  }
  state.SetLabel(std::to_string(n) + " unknowns");
}
#endif

}  // namespace

BENCHMARK(BM_KernelSparseSolve)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_EIGEN
BENCHMARK(BM_EigenSparseLU)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);
#endif
