/*
 * Sets up row-pointer matrices over caller-supplied storage and builds homogeneous rotations from
 * them. The rotation about a point is composed from an identity turned into a translation, a
 * rotation about the origin and two products. Nothing is allocated, so the storage must outlive
 * the row pointers.
 */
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
      // The sum is written to out after all its terms are read, but later entries still need the
      // inputs, hence the ban on shared rows.
      double s = 0.0;
      for (int k = 0; k < inner; ++k) s += a[i][k] * b[k][j];
      out[i][j] = s;
    }
}

void nu_H_rot(const double* axis, double angle, double** m)
{
  double a = axis[0], b = axis[1], c = axis[2];
  double c1 = std::cos(angle), s1 = std::sin(angle), f = 1.0 - c1;
  // Rodrigues' formula; it gives a rotation only for a unit axis. Axis (0, 0, 1) with a quarter
  // turn gives r[0][1] = -1 and r[1][0] = 1, taking x to y.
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
  // The product is T(point) · R · T(-point), applied right to left: point goes to the origin, the
  // rotation acts, and point is moved back. Since scratch already holds the first product, shift
  // can be reused for the opposite translation.
  nu_M_mult(shift, rot, scratch, 4, 4, 4);
  for (int i = 0; i < 3; ++i) shift[i][3] = -point[i];
  nu_M_mult(scratch, shift, m, 4, 4, 4);
}
