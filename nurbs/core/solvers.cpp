/*
 * Solves small and banded linear systems directly, by determinants for two or three unknowns and
 * by elimination with back substitution for more. The two chain solvers collect pointers to the
 * nodes' vectors through chainVectors, so their row operations write the solution straight into
 * the chain, and they pass each pivot through pivotOk before dividing by it. nu_tanpl_duv relies
 * on nu_slv_2x2 and falls back to a single direction when that reports failure. An elimination
 * that stops early can leave its inputs partly reduced.
 */
#include "nurbs/core/solvers.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <utility>
#include <vector>

int nu_slv_eqn3(const double* X, const double* Y, const double* Z, const double* D, double* out,
                double* det)
{
  double d = nu_v_trip(X, Y, Z);
  *det = d;
  // The test is for an exact zero: a nearly singular system is still divided through and may give
  // huge values, which the caller can judge from *det.
  if (d == 0.0) {
    nu_V_zero(out, 3);
    return 1;
  }
  double x = nu_v_trip(D, Y, Z) / d, y = nu_v_trip(X, D, Z) / d, z = nu_v_trip(X, Y, D) / d;
  nu_V_set3(out, x, y, z);
  return 0;
}

int nu_slv_2x2(double* out, double a, double b, double c, double d, double e, double f)
{
  double det = a * e - b * d;
  double nx = c * e - b * f, ny = a * f - c * d;
  // The strict comparison below also covers det = 0, where the limit is 0 and nothing is smaller.
  // For 2x + y = 5, x + 3y = 10: det = 5, nx = 5, ny = 15, so out = (1, 3).
  double limit = 1e10 * std::fabs(det);
  if (std::fabs(nx) < limit && std::fabs(ny) < limit) {
    out[0] = nx / det;
    out[1] = ny / det;
    return 1;
  }
  out[0] = out[1] = 0.0;
  return 0;
}

int nu_slv_nxn(double** rows, double* rhs, double* out, int n)
{
  for (int j = 0; j < n; ++j) {
    double sum = nu_v_len1(rows[j], n);
    if (sum < NU_tol_mach * std::fabs(rhs[j]) || sum < NU_tol_mach) return 0;
    // Scaling rows to a common size makes the pivot comparison and the absolute pivot tolerance
    // below meaningful across rows; rhs takes the same factor, so the solution is unchanged.
    double s = n / sum;
    nu_V_aA(s, rows[j], rows[j], n);
    rhs[j] *= s;
  }
  for (int j = 0; j < n; ++j) {
    int pivot = j;
    for (int k = j + 1; k < n; ++k)
      if (std::fabs(rows[k][j]) > std::fabs(rows[pivot][j])) pivot = k;
    if (std::fabs(rows[pivot][j]) < NU_tol_mach) return 0;
    // Exchanging pointers avoids moving the coefficients; rhs has to follow in step.
    std::swap(rows[pivot], rows[j]);
    std::swap(rhs[pivot], rhs[j]);
    double inv = 1.0 / rows[j][j];
    for (int c = j; c < n; ++c) rows[j][c] *= inv;
    rhs[j] *= inv;
    for (int k = j + 1; k < n; ++k) {
      double f = rows[k][j];
      if (f == 0.0) continue;
      for (int c = j + 1; c < n; ++c) rows[k][c] -= f * rows[j][c];
      rows[k][j] = 0.0;
      rhs[k] -= f * rhs[j];
    }
  }
  // The pivots were scaled to 1, so no division is needed, and out[k] for k > i is final when row
  // i uses it.
  for (int i = n - 1; i >= 0; --i) {
    double v = rhs[i];
    for (int k = i + 1; k < n; ++k) v -= rows[i][k] * out[k];
    out[i] = v;
  }
  return 1;
}

namespace {

std::vector<double*> chainVectors(nu_cnode* chain, int n)
{
  // These point into the nodes rather than at copies. A chain with fewer than n nodes gives a
  // shorter vector, which the callers detect by its size.
  std::vector<double*> v;
  for (nu_cnode* c = chain; c && static_cast<int>(v.size()) < n; c = c->next) v.push_back(c->Pw);
  return v;
}

bool pivotOk(double pivot, int routine, int* status)
{
  // Written as "large enough" so that a NaN pivot fails too.
  if (std::fabs(pivot) >= NU_tol_mach) return true;
  nu_error(routine, 1, 904, 2, status);
  return false;
}

}  // namespace

void nu_slv_tri_diag_cp(int n, const double* sub, double* diag, const double* super,
                        nu_cnode* chain, int dim, int* status)
{
  if (n < 1) return;
  std::vector<double*> rhs = chainVectors(chain, n);
  if (static_cast<int>(rhs.size()) < n) return;
  // With diag {2, 2}, sub[1] = super[0] = 1 and right-hand sides 3, 3: f = -0.5, diag[1] becomes
  // 1.5 and the second side 1.5, so the solution is 1, 1.
  for (int i = 0; i + 1 < n; ++i) {
    if (!pivotOk(diag[i], 9075, status)) return;
    double f = -sub[i + 1] / diag[i];
    diag[i + 1] += f * super[i];
    nu_V_peq(f, rhs[i], rhs[i + 1], dim);
  }
  if (!pivotOk(diag[n - 1], 9075, status)) return;
  nu_V_aA(1.0 / diag[n - 1], rhs[n - 1], rhs[n - 1], dim);
  for (int i = n - 2; i >= 0; --i) {
    nu_V_meq(super[i], rhs[i + 1], rhs[i], dim);
    nu_V_aA(1.0 / diag[i], rhs[i], rhs[i], dim);
  }
}

void nu_slv_ctri_diag_cp(int n, const double* sub, double* diag, const double* super,
                         nu_cnode* chain, int dim, int* status)
{
  if (n < 3) return;
  std::vector<double*> rhs = chainVectors(chain, n);
  if (static_cast<int>(rhs.size()) < n) return;
  // Row i (i < n-1) holds diag[i], super[i] and a last-column entry
  // col[i]; the last row holds its fill-in `fill` at column k and its own
  // sub-diagonal and diagonal.
  std::vector<double> col(static_cast<std::size_t>(n), 0.0);
  std::vector<double> up(super, super + n);
  col[0] = sub[0];
  double fill = super[n - 1];  // last row, column 0
  double lastSub = sub[n - 1];
  for (int i = 0; i + 2 < n; ++i) {
    if (!pivotOk(diag[i], 9095, status)) return;
    // Next row: eliminate its sub-diagonal entry.
    double f = sub[i + 1] / diag[i];
    diag[i + 1] -= f * up[i];
    col[i + 1] -= f * col[i];
    nu_V_meq(f, rhs[i], rhs[i + 1], dim);
    // Last row: eliminate its fill-in at column i; it moves to column i+1.
    double g = fill / diag[i];
    diag[n - 1] -= g * col[i];
    nu_V_meq(g, rhs[i], rhs[n - 1], dim);
    fill = -g * up[i];
    // Column n-2 of the last row also holds that row's own sub-diagonal entry, which joins the
    // fill-in once it arrives there.
    if (i + 1 == n - 2) fill += lastSub;
  }
  // Row n-2: its column n-1 entry is its super-diagonal plus its fill-in.
  int r = n - 2;
  if (!pivotOk(diag[r], 9095, status)) return;
  double rowLast = up[r] + col[r];
  double g = fill / diag[r];
  diag[n - 1] -= g * rowLast;
  nu_V_meq(g, rhs[r], rhs[n - 1], dim);
  if (!pivotOk(diag[n - 1], 9095, status)) return;
  nu_V_aA(1.0 / diag[n - 1], rhs[n - 1], rhs[n - 1], dim);
  nu_V_meq(rowLast, rhs[n - 1], rhs[r], dim);
  nu_V_aA(1.0 / diag[r], rhs[r], rhs[r], dim);
  // Each remaining row couples to its right neighbour and to the last unknown, both already
  // solved.
  for (int i = n - 3; i >= 0; --i) {
    nu_V_meq(up[i], rhs[i + 1], rhs[i], dim);
    nu_V_meq(col[i], rhs[n - 1], rhs[i], dim);
    nu_V_aA(1.0 / diag[i], rhs[i], rhs[i], dim);
  }
}

void nu_slv_diag(int n, double** diagonals, int lo, int up, double** rhs, int dim, int* status)
{
  *status = 0;
  // With lo = 1, entry (2, 1) is diagonals[0][2]. Rows are not exchanged, so the elimination stays
  // inside the stored band.
  auto entry = [&](int r, int c) -> double& { return diagonals[c - r + lo][r]; };
  for (int i = 0; i < n; ++i) {
    double pivot = entry(i, i);
    if (std::fabs(pivot) < NU_tol_mach) {
      *status = 1;
      return;
    }
    double inv = 1.0 / pivot;
    for (int d = 1; d <= up && i + d < n; ++d) entry(i, i + d) *= inv;
    entry(i, i) = 1.0;
    nu_V_aA(inv, rhs[i], rhs[i], dim);
    for (int k = 1; k <= lo && i + k < n; ++k) {
      int r = i + k;
      double f = entry(r, i);
      if (f == 0.0) continue;
      for (int d = 1; d <= up && i + d < n; ++d)
        if (i + d - r <= up) entry(r, i + d) -= f * entry(i, i + d);
      entry(r, i) = 0.0;
      nu_V_meq(f, rhs[i], rhs[r], dim);
    }
  }
  // Works by columns: once rhs[r] is final, its share is removed from the rows above that reach
  // column r.
  for (int r = n - 1; r >= 1; --r)
    for (int d = 1; d <= up && r - d >= 0; ++d) nu_V_meq(entry(r - d, r), rhs[r], rhs[r - d], dim);
}

int nu_tanpl_duv(const double* P, const double* S, const double* Su, const double* Sv,
                 double* duv)
{
  double r[3];
  nu_V_AmB(P, S, r, 3);
  // Normal equations of the least-squares step: du Su + dv Sv should come as close to P - S as
  // possible.
  double uu = nu_v_dot(Su, Su, 3), uv = nu_v_dot(Su, Sv, 3), vv = nu_v_dot(Sv, Sv, 3);
  double ru = nu_v_dot(r, Su, 3), rv = nu_v_dot(r, Sv, 3);
  if (nu_slv_2x2(duv, uu, uv, ru, uv, vv, rv)) return 1;
  if (uu <= NU_tol_mach10 && vv <= NU_tol_mach10) return 0;
  // The tangents are parallel or one is negligible, so the step follows the longer one alone. Su =
  // (1,0,0), Sv = (2,0,0), P - S = (4,0,0) gives duv = (0, 8/4) = (0, 2).
  if (uu > vv) {
    duv[0] = ru / uu;
    duv[1] = 0.0;
  } else {
    duv[0] = 0.0;
    duv[1] = rv / vv;
  }
  return 1;
}
