#pragma once
// Kernel matrices: arrays of row pointers. Homogeneous transforms of
// n-dimensional points are (n+1)×(n+1) with the translation in the last
// column and (0, ..., 0, 1) as the last row; points transform as A x + t.

// rows[i] = block + i·ncols; returns nrows (0 when nrows is not above 0).
int nu_M_init(double** rows, double* block, int nrows, int ncols);
// Identity of size n; -1 when m is null, n < 1 or a row is missing, else 0.
int nu_M_ident(double** m, int n);
// out = a · b (rows×inner times inner×cols); out shares no row with a or b.
void nu_M_mult(double** a, double** b, double** out, int rows, int inner, int cols);
void nu_M_copy(double** src, double** dst, int rows, int cols);
// 1 when every entry is exactly equal.
int nu_q_M_equal(double** a, double** b, int rows, int cols);
// out[i] = M[i] · v (cols terms) for i < rows.
void nu_M_MV(double** m, const double* v, double* out, int rows, int cols);
void nu_M_apply(double** m, const double* v, double* out, int cols, int rows);
// Transpose of a square matrix; t may be a.
void nu_M_trp(double** a, int rows, int cols, double** t);
// Inverse by Gauss-Jordan elimination with scaled partial pivoting; a is
// destroyed; *det receives the determinant. 0, or 1 when singular (det 0).
int nu_M_inv(double** a, int n, double** inv, double* det);
// Eigenvalues (the diagonal of a) and eigenvectors (columns of v) of a
// symmetric matrix by Jacobi rotations, until the largest off-diagonal entry
// is at most tol; status 1 when more than maxiter rotations would be needed.
void nu_M_eigen_jacobi(double** a, double** v, int n, int maxiter, double tol, int* status);
// One Jacobi rotation annihilating a[p][q] (p > q).
void nu_M_jacobi_rot(double** v, double** a, int p, int q, int n);
// The signed row permutation of a 3×3 matrix that brings it closest to the
// identity (largest signed trace, same determinant sign).
void nu_M_axis_rot_min(double** r, int* perm, int* sign);
// Axis and angle (sine, cosine) of a 3×3 rotation matrix.
void nu_M_axis_ang_rot(double** r, double* axis, double* sin, double* cos);
// Homogeneous transforms of dimension n ((n+1)×(n+1)): translation, uniform
// scale about a centre, mirror in the hyperplane through p with unit normal
// nrm. 0, or -1 for missing input.
int nu_H_trn(const double* v, double** m, int n);
int nu_H_scl(const double* centre, double s, double** m, int n);
int nu_H_scl_pt(const double* centre, double s, double** m);
int nu_H_mir(const double* p, const double* nrm, double** m, int n);
// out[i] = M[i] · P + M[i][n] for i < rows (no division).
void nu_H_apply1(double** m, const double* p, double* out, int n, int rows);
// The same for i < mrow, divided by w = M[mrow] · P + M[mrow][n]; -1 (out
// undivided) when w is 0.
int nu_H_apply(double** m, const double* p, double* out, int n, int mrow);
// 4×4 rotation by angle radians about the unit axis through the origin.
void nu_H_rot(const double* axis, double angle, double** m);
// 4×4 rotation by angle radians about the unit axis through point.
void nu_H_rot_pt(const double* point, const double* axis, double angle, double** m);
