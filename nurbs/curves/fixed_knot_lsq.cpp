// Least squares on fixed knots (fixed_knot_lsq.h): the normal equations
// sum_k N_i(t_k) N_j(t_k) C_j = sum_k N_i(t_k) P_k for the free rows, the
// identity for the fixed ones, in band storage.

#include "nurbs/curves/fixed_knot_lsq.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/basis_functions.h"
#include "nurbs/curves/knot_vectors.h"

#include <algorithm>
#include <vector>

namespace {

// Widest band offset kept either side of the diagonal.
constexpr int kMaxOffset = 19;

// One array per diagonal offset from -kMaxOffset to kMaxOffset, allocated
// when first touched.
class Band {
public:
  explicit Band(int rows) : rows_(rows), diagonals_(2 * kMaxOffset + 1, nullptr) {}
  ~Band()
  {
    for (double*& d : diagonals_)
      if (d) nu_dal_dbl(&d, rows_);
  }
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  // Entry (r, c) += value; false when |c - r| is beyond the band.
  bool add(int r, int c, double value)
  {
    double* d = diagonal(c - r);
    if (!d) return false;
    d[r] += value;
    return true;
  }
  void setDiagonal(int r, double value) { diagonal(0)[r] = value; }
  // Rows of the fixed points: nothing but the diagonal.
  void clearRow(int r)
  {
    for (int k = -kMaxOffset; k <= kMaxOffset; ++k) {
      double* d = diagonals_[static_cast<std::size_t>(k + kMaxOffset)];
      if (d) d[r] = 0.0;
    }
  }
  // Diagonal pointers from offset -lo to up for the band solver.
  void solve(double** rhs, int dim, int* status)
  {
    int lo = 0, up = 0;
    for (int k = -kMaxOffset; k <= kMaxOffset; ++k)
      if (diagonals_[static_cast<std::size_t>(k + kMaxOffset)]) {
        if (k < 0) lo = std::max(lo, -k);
        if (k > 0) up = std::max(up, k);
      }
    std::vector<double*> used;
    for (int k = -lo; k <= up; ++k) used.push_back(diagonal(k));
    nu_slv_diag(rows_, used.data(), lo, up, rhs, dim, status);
  }

private:
  double* diagonal(int offset)
  {
    if (offset < -kMaxOffset || offset > kMaxOffset) return nullptr;
    double*& d = diagonals_[static_cast<std::size_t>(offset + kMaxOffset)];
    if (!d) {
      d = nu_al_dbl(rows_);
      for (int r = 0; r < rows_; ++r) d[r] = 0.0;
    }
    return d;
  }
  int rows_;
  std::vector<double*> diagonals_;
};

}  // namespace

void nu_bs_lst_sq(nu_spline* bs, int npts, const double* par, double** pts, int count, int b, int* status)
{
  *status = 0;
  if (!bs || !bs->node0 || bs->m < 1 || bs->n < 1) return;
  const int m = bs->m, n = bs->n, L = n + m, dim = bs->dim;
  std::vector<double*> C;
  for (nu_cnode* c = bs->node0; c && static_cast<int>(C.size()) < L; c = c->next) C.push_back(c->Pw);
  if (static_cast<int>(C.size()) < L) return;
  auto fixed = [&](int j) { return j < count || j >= L - b; };
  for (int j = 0; j < L; ++j)
    if (!fixed(j)) nu_V_zero(C[static_cast<std::size_t>(j)], dim);
  // kn[0] is t(node0); kn[1 - m] .. kn[n + m - 1] are stored.
  std::vector<double> knots(static_cast<std::size_t>(n + 2 * m - 1));
  double* kn = knots.data() + (m - 1);
  nu_kn_bs_to_ary(bs, kn);
  Band band(L);
  std::vector<double> N(static_cast<std::size_t>(m + 1));
  int u = 0;
  for (int k = 0; k < npts && par && pts; ++k) {
    const double t = par[k];
    // The non-empty span holding t, stepping on from the last one.
    while (u + 1 < n && t >= kn[u + 1]) ++u;
    while (u > 0 && t < kn[u]) --u;
    while (u + 1 < n && kn[u + 1] <= kn[u]) ++u;
    nu_basis_eval_nth(kn + u, m, t, N.data(), 0);
    for (int l = 0; l <= m; ++l) {
      if (N[static_cast<std::size_t>(l)] <= 1e-10 || fixed(u + l)) continue;
      nu_V_peq(N[static_cast<std::size_t>(l)], pts[k], C[static_cast<std::size_t>(u + l)], dim);
      for (int l2 = 0; l2 <= m; ++l2)
        if (!band.add(u + l, u + l2, N[static_cast<std::size_t>(l)] * N[static_cast<std::size_t>(l2)])) {
          *status = 1;
          return;
        }
    }
  }
  for (int j = 0; j < L; ++j)
    if (fixed(j)) {
      band.clearRow(j);
      band.setDiagonal(j, 1.0);
    }
  int solved = 0;
  band.solve(C.data(), dim, &solved);
  if (solved) *status = 2;
  nu_boxdel(O(bs));
}
