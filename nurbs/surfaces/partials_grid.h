#pragma once
// Partial derivatives of three-dimensional vector functions of (u, v) on a
// small grid G[i][j] = d^(i+j) / du^i dv^j, with the Leibniz rule for cross
// products and the unit vector of a vector function. Entries are used for
// i + j <= the order given. Plain values, nothing allocated.

#include "nurbs/core/startup.h"

#include <cmath>

struct nu_partials_grid {
  static constexpr int kSize = 7;  // orders 0 .. 6
  double d[kSize][kSize][3] = {};
};

// R = A x B for every i + j <= order.
inline void nu_partials_cross(const nu_partials_grid& A, const nu_partials_grid& B, nu_partials_grid& R,
                              int order)
{
  for (int i = 0; i <= order; ++i)
    for (int j = 0; i + j <= order; ++j) {
      double* r = R.d[i][j];
      r[0] = r[1] = r[2] = 0;
      for (int p = 0; p <= i; ++p)
        for (int q = 0; q <= j; ++q) {
          const double c = NU_binom[i][p] * NU_binom[j][q];
          const double* a = A.d[p][q];
          const double* b = B.d[i - p][j - q];
          r[0] += c * (a[1] * b[2] - a[2] * b[1]);
          r[1] += c * (a[2] * b[0] - a[0] * b[2]);
          r[2] += c * (a[0] * b[1] - a[1] * b[0]);
        }
    }
}

// N = X / |X| for every i + j <= order: false (N untouched) when |X|² is not
// above NU_tol_mach.
inline bool nu_partials_unit(const nu_partials_grid& X, nu_partials_grid& N, int order)
{
  double f[nu_partials_grid::kSize][nu_partials_grid::kSize] = {};  // |X|²
  double L[nu_partials_grid::kSize][nu_partials_grid::kSize] = {};  // |X|
  for (int i = 0; i <= order; ++i)
    for (int j = 0; i + j <= order; ++j)
      for (int p = 0; p <= i; ++p)
        for (int q = 0; q <= j; ++q) {
          const double c = NU_binom[i][p] * NU_binom[j][q];
          const double* a = X.d[p][q];
          const double* b = X.d[i - p][j - q];
          f[i][j] += c * (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
        }
  if (!(f[0][0] > NU_tol_mach)) return false;
  // L² = f and X = L N, solved order by order for the highest term.
  for (int i = 0; i <= order; ++i)
    for (int j = 0; i + j <= order; ++j) {
      if (i == 0 && j == 0) {
        L[0][0] = std::sqrt(f[0][0]);
        continue;
      }
      double s = f[i][j];
      for (int p = 0; p <= i; ++p)
        for (int q = 0; q <= j; ++q)
          if (!(p == 0 && q == 0) && !(p == i && q == j)) s -= NU_binom[i][p] * NU_binom[j][q] * L[p][q] * L[i - p][j - q];
      L[i][j] = s / (2 * L[0][0]);
    }
  for (int i = 0; i <= order; ++i)
    for (int j = 0; i + j <= order; ++j)
      for (int c = 0; c < 3; ++c) {
        double s = X.d[i][j][c];
        for (int p = 0; p <= i; ++p)
          for (int q = 0; q <= j; ++q)
            if (!(p == 0 && q == 0)) s -= NU_binom[i][p] * NU_binom[j][q] * L[p][q] * N.d[i - p][j - q][c];
        N.d[i][j][c] = s / L[0][0];
      }
  return true;
}
