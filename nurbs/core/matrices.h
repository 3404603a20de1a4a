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
// 4×4 rotation by angle radians about the unit axis through the origin.
void nu_H_rot(const double* axis, double angle, double** m);
// 4×4 rotation by angle radians about the unit axis through point.
void nu_H_rot_pt(const double* point, const double* axis, double angle, double** m);
