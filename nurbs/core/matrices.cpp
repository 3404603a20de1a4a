#include "nurbs/core/matrices.h"

#include <cmath>

int nu_M_init(double** rows, double* block, int nrows, int ncols)
{
  if (nrows <= 0) return 0;
  for (int i = 0; i < nrows; ++i) rows[i] = block + i * ncols;
  return nrows;
}

int nu_M_ident(double** m, int n)
{
  if (!m || n < 1) return -1;
  for (int i = 0; i < n; ++i) {
    if (!m[i]) return -1;
    for (int j = 0; j < n; ++j) m[i][j] = i == j ? 1.0 : 0.0;
  }
  return 0;
}

void nu_M_mult(double** a, double** b, double** out, int rows, int inner, int cols)
{
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      double s = 0.0;
      for (int k = 0; k < inner; ++k) s += a[i][k] * b[k][j];
      out[i][j] = s;
    }
}

void nu_H_rot(const double* axis, double angle, double** m)
{
  double a = axis[0], b = axis[1], c = axis[2];
  double c1 = std::cos(angle), s1 = std::sin(angle), f = 1.0 - c1;
  const double r[4][4] = {
      {c1 + f * a * a, f * a * b - c * s1, f * a * c + b * s1, 0.0},
      {f * a * b + c * s1, c1 + f * b * b, f * b * c - a * s1, 0.0},
      {f * a * c - b * s1, f * b * c + a * s1, c1 + f * c * c, 0.0},
      {0.0, 0.0, 0.0, 1.0},
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = r[i][j];
}

void nu_H_rot_pt(const double* point, const double* axis, double angle, double** m)
{
  double blocks[3][16];
  double* shift[4];
  double* rot[4];
  double* scratch[4];
  nu_M_init(shift, blocks[0], 4, 4);
  nu_M_init(rot, blocks[1], 4, 4);
  nu_M_init(scratch, blocks[2], 4, 4);
  nu_M_ident(shift, 4);
  for (int i = 0; i < 3; ++i) shift[i][3] = point[i];
  nu_H_rot(axis, angle, rot);
  nu_M_mult(shift, rot, scratch, 4, 4, 4);
  for (int i = 0; i < 3; ++i) shift[i][3] = -point[i];
  nu_M_mult(scratch, shift, m, 4, 4, 4);
}

#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <utility>
#include <vector>

void nu_M_copy(double** src, double** dst, int rows, int cols)
{
  for (int i = 0; i < rows; ++i) std::copy(src[i], src[i] + cols, dst[i]);
}

int nu_q_M_equal(double** a, double** b, int rows, int cols)
{
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      if (a[i][j] != b[i][j]) return 0;
  return 1;
}

void nu_M_MV(double** m, const double* v, double* out, int rows, int cols)
{
  for (int i = 0; i < rows; ++i) out[i] = nu_v_dot(m[i], v, cols);
}

void nu_M_apply(double** m, const double* v, double* out, int cols, int rows)
{
  nu_M_MV(m, v, out, rows, cols);
}

void nu_M_trp(double** a, int rows, int cols, double** t)
{
  if (rows != cols) return;
  if (t == a) {
    for (int i = 0; i < rows; ++i)
      for (int j = i + 1; j < cols; ++j) std::swap(a[i][j], a[j][i]);
    return;
  }
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) t[j][i] = a[i][j];
}

int nu_M_inv(double** a, int n, double** inv, double* det)
{
  double g = 100.0 * NU_tol_mach;
  nu_M_ident(inv, n);
  double factor = 1.0;
  if (n <= 0) {
    *det = 1.0;
    return 0;
  }
  for (int j = 0; j < n; ++j) {
    int pivot = j;
    double sum = 0.0;
    for (int k = j; k < n; ++k) {
      sum += std::fabs(a[k][j]);
      if (std::fabs(a[k][j]) > std::fabs(a[pivot][j])) pivot = k;
    }
    double f = n - j;
    if (sum < (j == 0 ? f * g * g : f * g)) {
      *det = 0.0;
      return 1;
    }
    if (pivot != j) {
      for (int k = j; k < n; ++k) std::swap(a[j][k], a[pivot][k]);
      std::swap_ranges(inv[j], inv[j] + n, inv[pivot]);
      factor = -factor;
    }
    double h = f / sum;
    for (int r = j; r < n; ++r) {
      for (int k = j; k < n; ++k) a[r][k] *= h;
      for (int k = 0; k < n; ++k) inv[r][k] *= h;
      factor /= h;
    }
    double p = a[j][j];
    a[j][j] = 1.0;
    for (int k = j + 1; k < n; ++k) a[j][k] /= p;
    for (int k = 0; k < n; ++k) inv[j][k] /= p;
    factor *= p;
    for (int l = 0; l < n; ++l) {
      if (l == j) continue;
      double c = a[l][j];
      a[l][j] = 0.0;
      for (int k = j + 1; k < n; ++k) {
        a[l][k] -= c * a[j][k];
        if (std::fabs(a[l][k]) < g) a[l][k] = 0.0;
      }
      for (int k = 0; k < n; ++k) {
        inv[l][k] -= c * inv[j][k];
        if (std::fabs(inv[l][k]) < g) inv[l][k] = 0.0;
      }
    }
  }
  *det = factor;
  return 0;
}

void nu_M_jacobi_rot(double** v, double** a, int p, int q, int n)
{
  double apq = a[p][q];
  double theta = 0.5 * (a[p][p] - a[q][q]);
  double r = std::sqrt(theta * theta + apq * apq);
  double w = -apq / r;
  if (theta < 0.0) w = -w;
  double s = w / std::sqrt(2.0 * (1.0 + std::fabs(theta) / r));
  double c = std::sqrt(1.0 - s * s);
  for (int i = 0; i < n; ++i) {
    double vp = v[i][p], vq = v[i][q];
    v[i][p] = c * vp - s * vq;
    v[i][q] = s * vp + c * vq;
  }
  double app = a[p][p], aqq = a[q][q];
  for (int i = 0; i < n; ++i) {
    if (i == p || i == q) continue;
    double ap = a[p][i], aq = a[q][i];
    a[p][i] = a[i][p] = c * ap - s * aq;
    a[q][i] = a[i][q] = s * ap + c * aq;
  }
  double t = 2.0 * s * c * apq;
  a[p][p] = c * c * app - t + s * s * aqq;
  a[q][q] = s * s * app + t + c * c * aqq;
  a[p][q] = a[q][p] = 0.0;
}

void nu_M_eigen_jacobi(double** a, double** v, int n, int maxiter, double tol, int* status)
{
  *status = 0;
  nu_M_ident(v, n);
  for (int count = 0;; ++count) {
    int bp = -1, bq = -1;
    double largest = -1.0;
    for (int p = 1; p < n; ++p)
      for (int q = 0; q < p; ++q)
        if (std::fabs(a[p][q]) > largest) {
          largest = std::fabs(a[p][q]);
          bp = p;
          bq = q;
        }
    if (bp < 0 || largest <= tol) return;
    if (count > maxiter) {
      *status = 1;
      return;
    }
    nu_M_jacobi_rot(v, a, bp, bq, n);
  }
}

void nu_M_axis_rot_min(double** r, int* perm, int* sign)
{
  double triple = nu_v_trip(r[0], r[1], r[2]);
  bool negative = triple < 0.0;
  perm[0] = 0, perm[1] = 1, perm[2] = 2;
  sign[0] = sign[1] = sign[2] = 1;
  double best = r[0][0] + r[1][1] + r[2][2];
  const int permutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  const int parity[6] = {1, -1, -1, 1, 1, -1};
  const int pairs[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (int k = 0; k < 6; ++k) {
    const int* pm = permutations[k];
    for (const auto& pr : pairs) {
      int sg[3] = {pr[0], pr[1], parity[k] * pr[0] * pr[1]};  // determinant +1
      if (negative)
        for (int i = 0; i < 3; ++i)
          if (pm[i] == 2) sg[i] = -sg[i];
      double score = sg[0] * r[pm[0]][0] + sg[1] * r[pm[1]][1] + sg[2] * r[pm[2]][2];
      if (score > best) {
        best = score;
        std::copy(pm, pm + 3, perm);
        std::copy(sg, sg + 3, sign);
      }
    }
  }
}

void nu_M_axis_ang_rot(double** r, double* axis, double* sin, double* cos)
{
  double anti[3] = {r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]};
  double L = nu_v_len(anti, 3);
  *sin = 0.5 * L;
  *cos = 0.5 * (r[0][0] + r[1][1] + r[2][2] - 1.0);
  // Near (and at) a half turn the antisymmetric part vanishes: the axis
  // comes from the diagonal instead, also when it is exactly zero.
  if (L < 0.001 && *cos < 0.0) {
    for (int i = 0; i < 3; ++i) {
      axis[i] = std::sqrt(std::fabs(r[i][i] - *cos) / (1.0 - *cos));
      if (anti[i] < 0.0) axis[i] = -axis[i];
    }
    return;
  }
  if (L == 0.0) {
    nu_V_set3(axis, 1.0, 0.0, 0.0);
    return;
  }
  nu_V_aA(1.0 / L, anti, axis, 3);
}

int nu_H_trn(const double* v, double** m, int n)
{
  if (!v || n < 1 || nu_M_ident(m, n + 1) != 0) return -1;
  for (int i = 0; i < n; ++i) m[i][n] = v[i];
  return 0;
}

int nu_H_scl(const double* centre, double s, double** m, int n)
{
  if (!centre || n <= 0 || nu_M_ident(m, n + 1) != 0) return -1;
  for (int i = 0; i < n; ++i) {
    m[i][i] = s;
    m[i][n] = (1.0 - s) * centre[i];
  }
  return 0;
}

int nu_H_scl_pt(const double* centre, double s, double** m) { return nu_H_scl(centre, s, m, 3); }

int nu_H_mir(const double* p, const double* nrm, double** m, int n)
{
  if (n <= 0 || !p || !nrm || nu_M_ident(m, n + 1) != 0) return -1;
  double pn = nu_v_dot(p, nrm, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) m[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * nrm[i] * nrm[j];
    m[i][n] = 2.0 * pn * nrm[i];
  }
  return 0;
}

void nu_H_apply1(double** m, const double* p, double* out, int n, int rows)
{
  // out may be p: the products are formed before anything is written.
  double local[16];
  std::vector<double> wide;
  double* result = local;
  if (rows > 16) {
    wide.resize(static_cast<std::size_t>(rows));
    result = wide.data();
  }
  for (int i = 0; i < rows; ++i) result[i] = nu_v_dot(m[i], p, n) + m[i][n];
  for (int i = 0; i < rows; ++i) out[i] = result[i];
}

int nu_H_apply(double** m, const double* p, double* out, int n, int mrow)
{
  double w = nu_v_dot(m[mrow], p, n) + m[mrow][n];
  nu_H_apply1(m, p, out, n, mrow);
  if (w == 0.0) return -1;
  nu_V_aA(1.0 / w, out, out, mrow);
  return 0;
}
