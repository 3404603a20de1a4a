/*
 * Moves the moments to O2, builds the symmetric inertia tensor, diagonalises it, then reorders and
 * signs the eigenvectors into the output frame. Tensor and eigenvectors stay in local fixed-size
 * matrices.
 */
#include "nurbs/core/principal_axes.h"

#include "nurbs/core/matrices.h"
#include "nurbs/core/vectors.h"

namespace {

// A 3 x 3 matrix with the row pointers the matrix tools take.
struct Matrix3 {
  double a[3][3] = {};
  // These pointers refer to this object's own a; a copied Matrix3 would still point into its
  // source.
  double* rows[3] = {a[0], a[1], a[2]};
  double** m() { return rows; }
};

// The inertia tensor about O2 from moments about O1.
void inertiaAbout(const double* M, const double* O1, const double* O2, Matrix3& I)
{
  const double dx = O2[0] - O1[0], dy = O2[1] - O1[1], dz = O2[2] - O1[2];
  const double m = M[0], mx = M[1], my = M[2], mz = M[3];
  // Shifts by expanding (x - dx)²: mass 2 at x = 3 has mx = 6 and M[4] = 18, so dx = 3 gives 18 -
  // 36 + 18 = 0.
  const double sxx = M[4] - 2 * dx * mx + dx * dx * m;
  const double syy = M[5] - 2 * dy * my + dy * dy * m;
  const double szz = M[6] - 2 * dz * mz + dz * dz * m;
  const double pyz = M[7] - dy * mz - dz * my + dy * dz * m;
  const double pxz = M[8] - dx * mz - dz * mx + dx * dz * m;
  const double pxy = M[9] - dx * my - dy * mx + dx * dy * m;
  const double rows[3][3] = {{syy + szz, -pxy, -pxz}, {-pxy, sxx + szz, -pyz}, {-pxz, -pyz, sxx + syy}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) I.a[i][j] = rows[i][j];
}

}  // namespace

void nu_mmt_prax3_std(const double* moments, const double* O1, const double* O2, double tol, double* axis1,
                      double* axis2, double* axis3, double* moment1, double* moment2, double* moment3,
                      int* status)
{
  Matrix3 I, V;
  inertiaAbout(moments, O1, O2, I);
  *status = 0;
  nu_M_eigen_jacobi(I.m(), V.m(), 3, 100, tol, status);
  nu_M_trp(V.m(), 3, 3, V.m());  // each row an eigenvector
  int perm[3], sign[3];
  nu_M_axis_rot_min(V.m(), perm, sign);
  double* axes[3] = {axis1, axis2, axis3};
  double* values[3] = {moment1, moment2, moment3};
  for (int i = 0; i < 3; ++i) {
    // The same perm[i] selects the eigenvector row and the diagonal entry, keeping each moment
    // with its axis.
    nu_V_aA(sign[i], V.a[perm[i]], axes[i], 3);
    *values[i] = I.a[perm[i]][perm[i]];
  }
}
