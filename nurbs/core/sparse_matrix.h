#pragma once
// Sparse matrices for least-squares normal equations, in seven storage
// kinds, with three eliminations whose right-hand sides are dim-vectors.
//
//   1 rows as sorted linked lists       5 dense rows allocated on first write
//   2 rows as balanced search trees     6 lower-triangular rows, the same
//   3 one dense n×n block               7 the first n/2 rows packed lower-
//   4 one packed lower triangle           triangular, the others trees
//
// Entries of lists and trees come from the matrix's own pool in blocks; no
// block is released before the matrix is destroyed. The caller sets `m`
// (rows used) after building; the operations work on those rows. The row
// operations and the eliminations work on kind 1 (the eliminations convert
// first). Nothing here is shared between matrices.

struct nu_smat_entry {
  int height;            // tree rows; the entry count in a block header
  nu_smat_entry* left;   // tree link, free-list link
  nu_smat_entry* right;  // tree link, list successor
  int col;
  double value;
};

struct nu_smat {
  int type;
  int m;      // rows used
  int n;      // size given to the builder
  void** rows;
  nu_smat_entry* pool;
  int block;  // entries per pool block; 0 means n
};

// A new zeroed n×n matrix of the kind; null for a kind outside 1 to 7 or
// n < 1.
nu_smat* nu_smat_bld(int n, int type);
void nu_smat_db(nu_smat** matrix);
// Every entry removed or zeroed; every pool entry free again.
void nu_smat_zero(nu_smat* matrix);
// The stored entry (i, j), or null (nothing is created).
double* nu_smat_q_dp(nu_smat* matrix, int i, int j);
// The entry (i, j), created as 0 when absent; null outside the matrix or
// outside a triangular kind's storage.
double* nu_smat_dp(nu_smat* matrix, int i, int j);
// Row operations (kind 1).
void nu_smat_zero_row(nu_smat* matrix, int i);
void nu_smat_copy_row(nu_smat* a, int i, nu_smat* b, int j);
void nu_smat_peq_ij(nu_smat* matrix, double x, int i, int j);          // row j += x row i
void nu_smat_peq2_ij(double x, nu_smat* a, int i, nu_smat* b, int j);  // b row j += x a row i
// b's contents become a's (rows used; triangular and hybrid kinds copy
// only the part they hold).
void nu_smat_copy(nu_smat* a, nu_smat* b);
// Converts the matrix to another storage kind in place.
void nu_smat_form(nu_smat* matrix, int type);
// Mirrors the strict lower triangle onto the upper one (kind 1).
void nu_smat_tri_sym1(nu_smat* matrix);
// Eliminations: the matrix is consumed (afterwards only good for zero or
// destroy); rhs[i] are dim-vectors replaced by the solution. Status 0, or
// 1 when singular or when the host asked to abort. Systems of 64 rows used
// or more are eliminated with their unknowns renumbered in a fill-reducing
// (minimum degree) order, and the solution put back in the caller's order;
// smaller ones in their own order. Cost: the fill of that order (for the
// normal equations of a k × k grid about O(k³) operations rather than
// O(k⁴)); no list scans over all rows per column.
void nu_smat_slv(nu_smat* matrix, double** rhs, int dim, int* status);
void nu_smat_slv_nopivot(nu_smat* matrix, double** rhs, int dim, int* status);
// As nu_smat_slv, doing every row operation to aux too (which ends
// multiplied by the inverse); a null aux is nu_smat_slv.
void nu_smat_slv_aux(nu_smat* matrix, double** rhs, int dim, nu_smat* aux, int* status);
