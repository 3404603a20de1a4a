// Assembly and solve of a constrained least-squares fit: a bicubic of
// 30 × 50 control points (4,500 unknowns in the coordinate model) fitted
// softly to 2 × 2 samples per cell of a disturbed copy of itself, beside
// Eigen assembling the same normal equations from triplets and solving them
// with SparseLU.

#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/basis_functions.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/surfaces/surface_eval.h"

#include <benchmark/benchmark.h>

#ifdef QUILLON_PEER_EIGEN
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Builds a smooth bicubic surface, samples it with a small ripple added in z, and times fitting it
// to those samples. In each run the kernel benchmark sets up, solves and frees a constraint model
// of the surface, while the Eigen one assembles the normal equations from basis values and factors
// them. Both take their data from wavySurface() and samples() before the loop. Control points
// number spans + degree, 30 by 50.
constexpr int kSpansU = 27, kSpansV = 47, kDeg = 3;

struct Sample {
  double u, v;
  double P[3];
};

// A clamped uniform bicubic with a wavy control net.
nu_surface* wavySurface()
{
  nu_surface* s = nu_bld_srf(3, 0, kDeg, kDeg, kSpansU, kSpansV, 0, 0, 0, 0);
  nu_snode* first = nu_srf_first_node(s);
  int k = 0;
  // Column k gets the knot k - 2 held to 0..27: k = 0, 1 and 2 give 0, k = 3 gives 1, and from k =
  // 29 on it stays 27. The rest of the column takes over the u of its head.
  for (nu_snode* col = first; col; col = col->unext, ++k) {
    nu_snode_bld_u(col, std::clamp(k - (kDeg - 1), 0, kSpansU));
    for (nu_snode* n = col->vnext; n; n = n->vnext) n->u = col->u;
  }
  k = 0;
  for (nu_snode* row = first; row; row = row->vnext, ++k) {
    nu_snode_bld_v(row, std::clamp(k - (kDeg - 1), 0, kSpansV));
    for (nu_snode* n = row->unext; n; n = n->unext) n->v = row->v;
  }
  int i = 0;
  // Control points are counted from node0, whereas the knots above are set from the first node of
  // the surface.
  for (nu_snode* col = s->node0; col; col = col->unext, ++i) {
    int j = 0;
    for (nu_snode* n = col; n; n = n->vnext, ++j) {
      n->Pw[0] = i;
      n->Pw[1] = j;
      n->Pw[2] = std::sin(0.3 * i) * std::cos(0.2 * j);
    }
  }
  return s;
}

// Samples sit at the quarter points of each span, 0.25, 0.75, 1.25 and so on, never on a knot.
// That makes 54 × 94 = 5076 samples, each moved by at most 0.01 in z.
std::vector<Sample> samples(nu_surface* s)
{
  std::vector<Sample> out;
  for (int i = 0; i < 2 * kSpansU; ++i)
    for (int j = 0; j < 2 * kSpansV; ++j) {
      Sample x{(i + 0.5) / 2, (j + 0.5) / 2, {}};
      nu_eval_srf_0(x.u, x.v, s, x.P);
      x.P[2] += 0.01 * std::sin(7.0 * i + 3.0 * j);
      out.push_back(x);
    }
  return out;
}

void dropSurface(nu_surface* s)
{
  nu_ob* ob = reinterpret_cast<nu_ob*>(s);
  nu_delete(&ob);
}

void BM_KernelLeastSquaresFit(benchmark::State& state)
{
  nu_init();
  nu_surface* s = wavySurface();
  std::vector<Sample> data = samples(s);
  int unknowns = 0;
  for (auto _ : state) {
    int st;
    nu_mvls* ls = nu_mvls_ob(reinterpret_cast<nu_ob*>(s), 0, &st);
    nu_mvls_fix(ls, &st);
    unknowns = ls->nunk;
    for (const Sample& x : data) {
      double uv[2] = {x.u, x.v};
      nu_mvls_at_pt_s(ls, x.P, 0, uv, 1.0, &st);
    }
    nu_mvls_solve(ls, &st);
    // Tested before nu_mvls_db, which is handed the same status variable.
    if (st != 0) state.SkipWithError("singular");
    nu_mvls_db(&ls, &st);
  }
  state.SetLabel(std::to_string(unknowns) + " unknowns");
  dropSurface(s);
}

#ifdef QUILLON_PEER_EIGEN
// Basis values of one parameter on a clamped uniform knot vector.
int spanAndBasis(const std::vector<double>& kn, int spans, double t, double* N)
{
  // Knots are the integers 0..spans, so truncation finds the span; the minimum puts t = spans into
  // the last one.
  int s = std::min(static_cast<int>(t), spans - 1);
  // Entry kDeg - 1 + s of the knot array has the value s, the start of the span. N receives the
  // four cubics that are non-zero there, belonging to control points s to s + 3.
  nu_basis_eval_nth(kn.data() + kDeg - 1 + s, kDeg, t, N, 0);
  return s;
}

void BM_EigenLeastSquaresFit(benchmark::State& state)
{
  nu_init();
  nu_surface* s = wavySurface();
  std::vector<Sample> data = samples(s);
  // The same clamped knots as in wavySurface(): 32 values for 27 spans.
  auto knots = [](int spans) {
    std::vector<double> k;
    for (int i = 1 - kDeg; i <= spans + kDeg - 1; ++i) k.push_back(std::clamp(i, 0, spans));
    return k;
  };
  std::vector<double> ku = knots(kSpansU), kv = knots(kSpansV);
  const int cu = kSpansU + kDeg, cv = kSpansV + kDeg, n = cu * cv;
  for (auto _ : state) {
    std::vector<Eigen::Triplet<double>> t;
    Eigen::MatrixXd b = Eigen::MatrixXd::Zero(n, 3);
    for (const Sample& x : data) {
      double Nu[4], Nv[4];
      int su = spanAndBasis(ku, kSpansU, x.u, Nu), sv = spanAndBasis(kv, kSpansV, x.v, Nv);
      int idx[16];
      double val[16];
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          // Control points are numbered along v first, 50 to each u: su = 1, sv = 2 starts at 52,
          // and the highest index is 29 * 50 + 49 = 1499.
          idx[i * 4 + j] = (su + i) * cv + sv + j;
          val[i * 4 + j] = Nu[i] * Nv[j];
        }
      for (int p = 0; p < 16; ++p) {
        // The 2 comes from differentiating the squared distance; it stands on both sides, so it
        // does not affect the solution.
        for (int q = 0; q < 16; ++q) t.emplace_back(idx[p], idx[q], 2 * val[p] * val[q]);
        for (int c = 0; c < 3; ++c) b(idx[p], c) += 2 * val[p] * x.P[c];
      }
    }
    Eigen::SparseMatrix<double> a(n, n);
    // Adds up triplets with equal indices, which the assembly relies on: 5076 samples give 256
    // each for a matrix of order 1500.
    a.setFromTriplets(t.begin(), t.end());
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    lu.compute(a);
    // x, y and z share the matrix, so one factorisation serves the three columns of b.
    Eigen::MatrixXd x = lu.solve(b);
    benchmark::DoNotOptimize(x(0, 0));
  }
  state.SetLabel(std::to_string(3 * n) + " unknowns (3 blocks of " + std::to_string(n) + ")");
  dropSurface(s);
}
#endif

}  // namespace

BENCHMARK(BM_KernelLeastSquaresFit)->Unit(benchmark::kMillisecond);
#ifdef QUILLON_PEER_EIGEN
BENCHMARK(BM_EigenLeastSquaresFit)->Unit(benchmark::kMillisecond);
#endif
