/*
 * Assembles and solves linear systems whose unknowns are the free control-point values of splines,
 * surfaces and higher tensor products, by least squares with exact side conditions. The peq calls
 * build one current equation, unknown terms on the left and known ones on the right; submitting it
 * as soft or hard stores it and clears it for the next. With n unknowns the matrix has room for 2n
 * rows: the first n gather the normal equations, the rest take one hard condition each. The order
 * is nu_mvls_fix, conditions, one solve that writes the control points back, then nu_mvls_zero
 * before refilling.
 */
#include "nurbs/curves/lsq_equations.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/sparse_matrix.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/basis_functions.h"
#include "nurbs/curves/lsq_alloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using nu_lsq::al;
using nu_lsq::dal;

namespace {

// Shared by every system: the index sort of soft equations and the count of
// soft submissions between abort tests.
int* sortScratch = nullptr;
int sortCapacity = 0;
// Counts across all systems, not per system, so the abort test in nu_lseq_submit_sc falls on every
// hundredth soft submission overall.
long softSubmissions = 0;

// Grows the buffer only when count exceeds the capacity and doesn't keep the old contents. Null
// means the allocation failed; the capacity is then 0, so the next call tries again.
int* sortIndices(int count)
{
  if (count > sortCapacity) {
    dal(&sortScratch, sortCapacity);
    sortScratch = al<int>(count);
    sortCapacity = sortScratch ? count : 0;
  }
  return sortScratch;
}

void releaseSortScratch()
{
  dal(&sortScratch, sortCapacity);
  sortCapacity = 0;
}

nu_smat* buildMatrix(int n, int kind)
{
  nu_smat* A = nu_smat_bld(2 * n, kind);
  if (!A) return nullptr;
  A->m = 2 * n;  // conversions work on the rows used
  if (kind == 1) nu_smat_form(A, 2);  // trees while assembling
  return A;
}

bool buildSymbolic(nu_lseq* eq, int nsym)
{
  // At least 2n columns even when fewer symbols are declared, so peq_sym accepts any index below
  // nsymcol.
  eq->nsymcol = std::max(eq->maxrows, nsym);
  eq->S = nu_smat_bld(eq->nsymcol, 1);
  eq->E = al<double>(eq->nsymcol);
  if (!eq->S || !eq->E) return false;
  eq->S->m = eq->nsymcol;
  nu_smat_form(eq->S, 2);
  for (int s = 0; s < eq->nsymcol; ++s) eq->E[s] = 0;
  return true;
}

// The current equation back to empty.
void clearCurrent(nu_lseq* eq)
{
  // Only the terms in use are visited, so the cost follows the equation's length, not the number
  // of unknowns. This relies on pos being -1 for every unknown absent from term.
  for (int i = 0; i < eq->nterm; ++i) {
    eq->pos[eq->term[i]] = -1;
    eq->coef[i] = 0;
  }
  eq->nterm = 0;
  for (int j = 0; j < eq->vdim; ++j) eq->c0[j] = 0;
  if (eq->E)
    for (int s = 0; s < eq->nsymcol; ++s) eq->E[s] = 0;
}

// Drops tiny coefficients (relative to the equation's size) in place; returns
// the kept count and the constant's size.
int keepSignificantTerms(nu_lseq* eq, double* constant)
{
  double sumCoef = 0, sumC0 = 0;
  for (int i = 0; i < eq->nterm; ++i) sumCoef += std::fabs(eq->coef[i]);
  for (int j = 0; j < eq->vdim; ++j) sumC0 += std::fabs(eq->c0[j]);
  // The threshold scales with the equation: coefficients 0.5 and 0.5 with a zero constant give
  // about 100 * NU_tol_mach. The constant counts far less, divided by 100 vdim, and the added
  // NU_tol_mach keeps the threshold above zero for an empty equation.
  double tau = (sumCoef + sumC0 / (eq->vdim * 100.0) + NU_tol_mach) * 100 * NU_tol_mach;
  int kept = 0;
  for (int i = 0; i < eq->nterm; ++i) {
    // pos is reset for kept terms as well, because compaction moves them and their old positions
    // no longer hold. No more terms may be added until the equation is cleared.
    eq->pos[eq->term[i]] = -1;
    if (std::fabs(eq->coef[i]) > tau) {
      eq->term[kept] = eq->term[i];
      eq->coef[kept] = eq->coef[i];
      ++kept;
    }
  }
  for (int i = kept; i < eq->nterm; ++i) eq->coef[i] = 0;
  eq->nterm = kept;
  *constant = sumC0;
  return kept;
}

// With no terms left the equation reads 0 = constant: 2 means it contradicts itself, 1 that it
// says nothing.
int emptyStatus(double constant) { return constant > NU_tol_mach ? 2 : 1; }

void addSymbolicRow(nu_lseq* eq, int row, double factor)
{
  for (int s = 0; s < eq->nsymcol; ++s)
    if (eq->E[s] != 0) *nu_smat_dp(eq->S, row, s) += factor * eq->E[s];
}

// Adds x times raw variable r to the current equation.
void addRaw(nu_mvls* ls, int r, double x)
{
  if (x == 0) return;
  nu_lseq* eq = ls->lseq;
  // The map entry decides where the term goes: -1 is a fixed value, moved to the right-hand side
  // with its sign changed; -3 and below is symbol -3 - state, so -5 is symbol 2; 0 and above is an
  // unknown's column. A state of -2 adds nothing.
  int state = ls->map[r];
  if (state == -1) {
    const double* v = nu_mvls_raw_value(ls, r);
    for (int j = 0; j < eq->vdim; ++j) eq->c0[j] -= x * v[j];
  } else if (state <= -3) {
    int s = -3 - state;
    if (eq->E && s < eq->nsymcol) eq->E[s] -= x;
  } else if (state >= 0) {
    // Raw variables tied to the same unknown meet here and their coefficients add up in one term.
    // Hence term never holds a column twice and n entries are enough.
    if (eq->pos[state] < 0) {
      eq->pos[state] = eq->nterm;
      eq->term[eq->nterm++] = state;
    }
    eq->coef[eq->pos[state]] += x;
  }
}

// Raw index of control point L (linear index) of object k, coordinate c.
int rawOf(const nu_mvls* ls, int k, int L, int c)
{
  // In model 0 every coordinate is its own scalar variable; otherwise a control point is one
  // variable with a vector value and c is ignored. With first_raw 10, dim 3, L 2 and c 1 the
  // results are 17 and 12.
  return ls->model == 0 ? ls->first_raw[k] + L * ls->mvs[k]->dim + c : ls->first_raw[k] + L;
}

int absOrder(int o) { return o < 0 ? -o : o; }

void splineTerms(nu_mvls* ls, double x, int k, double t, int order, int c)
{
  const nu_mvs* mvs = ls->mvs[k];
  int m = mvs->deg[0];
  // The sign of order reaches only the span search; the derivative taken is its absolute value.
  int s = nu_mvs_find_span(mvs->kn[0], mvs->nspan[0], mvs->per[0], t, order);
  int o = absOrder(order);
  // The fixed arrays hold degree + 1 values, so the degree may not exceed 31.
  double values[32];
  if (mvs->rat) {
    double rows[32][32];
    double* D[32];
    double w[32];
    int top = std::min(o, 30);
    for (int j = 0; j <= top; ++j) D[j] = rows[j];
    nu_basis_eval_1(mvs->kn[0] + s, m, t, D, top);
    // The weights are read from the object as they stand and treated as constants, which keeps the
    // equation linear in the control points.
    for (int i = 0; i <= m; ++i) w[i] = mvs->Pw[s + i][mvs->dim];
    nu_basis_to_rat_1(m, D, top, w, D);
    // The rational table stops at derivative 30; higher orders contribute zero.
    for (int i = 0; i <= m; ++i) values[i] = o <= top ? D[o][i] : 0;
  } else {
    nu_basis_eval_nth(mvs->kn[0] + s, m, t, values, o);
  }
  for (int i = 0; i <= m; ++i) addRaw(ls, rawOf(ls, k, s + i, c), x * values[i]);
}

void surfaceTerms(nu_mvls* ls, double x, int k, const double* t, const int* orders, int c)
{
  const nu_mvs* mvs = ls->mvs[k];
  int mu = mvs->deg[0], mv = mvs->deg[1], V = mvs->ncp[1];
  int su = nu_mvs_find_span(mvs->kn[0], mvs->nspan[0], mvs->per[0], t[0], orders[0]);
  int sv = nu_mvs_find_span(mvs->kn[1], mvs->nspan[1], mvs->per[1], t[1], orders[1]);
  double R[32][32];
  if (mvs->rat) {
    double wrow[32][32];
    double* w[32];
    double* out[32];
    for (int i = 0; i <= mu; ++i) {
      w[i] = wrow[i];
      out[i] = R[i];
      for (int j = 0; j <= mv; ++j) wrow[i][j] = mvs->Pw[(su + i) * V + sv + j][mvs->dim];
    }
    if (nu_rbasis_eval2_mnth(mvs->kn[0] + su, mvs->kn[1] + sv, w, mu, mv, t[0], t[1], out, absOrder(orders[0]),
                             absOrder(orders[1])) != 0)
      return;
  } else {
    double nu[32], nv[32];
    nu_basis_eval_nth(mvs->kn[0] + su, mu, t[0], nu, absOrder(orders[0]));
    nu_basis_eval_nth(mvs->kn[1] + sv, mv, t[1], nv, absOrder(orders[1]));
    // Without weights the surface basis is a plain product, so each direction is evaluated once
    // and the results multiplied.
    for (int i = 0; i <= mu; ++i)
      for (int j = 0; j <= mv; ++j) R[i][j] = nu[i] * nv[j];
  }
  for (int i = 0; i <= mu; ++i)
    for (int j = 0; j <= mv; ++j)
      if (R[i][j] != 0) addRaw(ls, rawOf(ls, k, (su + i) * V + sv + j, c), x * R[i][j]);
}

void tensorTerms(nu_mvls* ls, double x, int k, const double* t, const int* orders, int c)
{
  const nu_mvs* mvs = ls->mvs[k];
  int n = mvs->npar;
  // Room for at most 8 parameters, each of degree 31 or less.
  double basis[8][32];
  int span[8], count[8], local[8] = {0};
  for (int p = 0; p < n; ++p) {
    span[p] = nu_mvs_find_span(mvs->kn[p], mvs->nspan[p], mvs->per[p], t[p], orders[p]);
    nu_basis_eval_nth(mvs->kn[p] + span[p], mvs->deg[p], t[p], basis[p], absOrder(orders[p]));
    count[p] = mvs->deg[p] + 1;
  }
  do {
    double w = x;
    int L = 0;
    for (int p = 0; p < n; ++p) {
      w *= basis[p][local[p]];
      // Builds the linear index with the last parameter fastest: control point (1, 2, 3) in a 3 x
      // 4 x 5 net goes 1, then 1 * 4 + 2 = 6, then 6 * 5 + 3 = 33.
      L = L * mvs->ncp[p] + span[p] + local[p];
    }
    addRaw(ls, rawOf(ls, k, L, c), w);
  } while (nu_mx_face_it(n, count, local, nullptr));
}

// The normal and hard rows of A into one symmetric matrix, or, for a system
// of hard conditions only, the hard rows moved up as a square system.
bool pureHard(const nu_lseq* eq)
{
  // Full rows mean exactly n hard conditions for n unknowns, so they alone determine the solution,
  // provided no soft condition or symbol takes part.
  if (eq->rows != eq->maxrows || eq->soft_rows || eq->S) return false;
  // The right-hand sides of the normal rows must be zero too, since the shortcut swaps them out of
  // the system.
  for (int r = 0; r < eq->nunk; ++r) {
    double s = 0;
    for (int j = 0; j < eq->vdim; ++j) s += std::fabs(eq->rhs[r][j]);
    if (s >= NU_tol_mach) return false;
  }
  return eq->kind != 7;
}

void solveWith(nu_mvls* ls, bool pivot, int* status)
{
  nu_lseq* eq = ls ? ls->lseq : nullptr;
  if (!eq || !eq->A || eq->consumed) {
    *status = 1;
    return;
  }
  // Marked before the solver runs because solving overwrites the matrix. Even after a failed
  // solve, further submissions and solves are refused until the system is zeroed.
  eq->consumed = 1;
  int n = eq->nunk;
  if (pureHard(eq)) {
    eq->A->m = eq->maxrows;
    nu_smat_form(eq->A, 1);
    for (int h = 0; h < n; ++h) {
      nu_smat_copy_row(eq->A, n + h, eq->A, h);
      // Only the row pointers are exchanged, so rhs no longer follows rhs_block in order;
      // nu_lseq_zero sets the pointers up again.
      std::swap(eq->rhs[h], eq->rhs[n + h]);
    }
    // From here the hard-row counters no longer show the n conditions that were submitted.
    eq->rows = n;
    eq->A->m = n;
  } else {
    nu_lseq_symmetric(eq);
  }
  if (pivot) nu_smat_slv(eq->A, eq->rhs, eq->vdim, status);
  else nu_smat_slv_nopivot(eq->A, eq->rhs, eq->vdim, status);
  // A failed solve leaves the control points as they were.
  if (*status) return;
  nu_mvls_write_unknowns(ls, eq->rhs);
  nu_mvls_objects_changed(ls);
}

}  // namespace

void nu_lseq_symmetric(nu_lseq* eq)
{
  // The conversion runs over all allocated rows, then m drops to the rows in use, so that unused
  // hard rows, which would be empty, stay out of the solve. The result is the usual block matrix
  // of normal equations bordered by the hard conditions and their transpose, whose extra unknowns
  // are Lagrange multipliers.
  eq->A->m = eq->maxrows;
  nu_smat_form(eq->A, 1);
  eq->A->m = eq->rows;
  nu_smat_tri_sym1(eq->A);
}

void nu_mvls_write_unknowns(nu_mvls* ls, double* const* solution)
{
  for (int r = 0; r < ls->nraw; ++r) {
    // Tied raw variables all receive the same solution row, and fixed ones keep their value. Since
    // map entries stay below n, the multipliers after the first n rows are never copied.
    int k = ls->map[r];
    if (k >= 0) std::memcpy(nu_mvls_raw_value(ls, r), solution[k], sizeof(double) * ls->vdim);
  }
}

void nu_mvls_objects_changed(nu_mvls* ls)
{
  for (int k = 0; k < ls->nob; ++k) {
    const nu_mvs* mvs = ls->mvs[k];
    // The control points have moved, so a box kept from before would no longer fit the object.
    if (mvs->ob && (mvs->npar == 1 || mvs->npar == 2)) nu_boxdel(mvs->ob);
  }
}

void nu_mvls_fix(nu_mvls* ls, int* status)
{
  int n = nu_mvls_number(ls, status);
  if (*status) return;
  int st;
  nu_lseq_db(&ls->lseq, &st);
  nu_lseq* eq = al<nu_lseq>(1);
  *status = 1;
  if (!eq) return;
  std::memset(eq, 0, sizeof *eq);
  // Attached before its arrays are allocated, so that a partly built system is still released by
  // nu_mvls_db.
  ls->lseq = eq;
  eq->vdim = ls->vdim;
  eq->nunk = eq->rows = n;
  eq->maxrows = 2 * n;
  if (n == 0) {
    // Nothing to solve (status 1), but conditions may still be handed in:
    // they reduce to their constants and are reported as empty equations.
    eq->c0 = al<double>(eq->vdim);
    if (eq->c0) std::memset(eq->c0, 0, sizeof(double) * eq->vdim);
    return;
  }
  // Kind 7 serves up to 25 unknowns (50 rows); from 26 on kind 1 is used, the only one that can
  // take the hard-only shortcut in solveWith.
  eq->kind = 2 * n <= 50 ? 7 : 1;
  eq->A = buildMatrix(n, eq->kind);
  eq->rhs = al<double*>(2 * n);
  eq->rhs_block = al<double>(2 * n * eq->vdim);
  eq->pos = al<int>(n);
  eq->term = al<int>(n);
  eq->coef = al<double>(n);
  eq->c0 = al<double>(eq->vdim);
  if (!eq->A || !eq->rhs || !eq->rhs_block || !eq->pos || !eq->term || !eq->coef || !eq->c0) return;
  for (int r = 0; r < 2 * n; ++r) eq->rhs[r] = eq->rhs_block + r * eq->vdim;
  for (int i = 0; i < n; ++i) eq->pos[i] = -1, eq->coef[i] = 0;
  *status = 0;
  // The symbolic part must exist before nu_lseq_zero, which rebuilds S only when it is already
  // there.
  if (ls->nsym > 0) nu_mvls_sym(ls, status);
  if (*status) return;
  nu_lseq_zero(eq, status);
}

void nu_mvls_sym(nu_mvls* ls, int* status)
{
  nu_lseq* eq = ls->lseq;
  // Refuses a second call, which would otherwise lose the arrays already allocated.
  if (!eq || eq->E) {
    *status = 1;
    return;
  }
  *status = buildSymbolic(eq, ls->nsym) ? 0 : 1;
}

void nu_lseq_zero(nu_lseq* eq, int* status)
{
  *status = 0;
  // A system without unknowns has no matrix and nothing to reset.
  if (!eq->A) return;
  // A solve consumes the matrix: start again from a fresh one.
  nu_smat_db(&eq->A);
  eq->A = buildMatrix(eq->nunk, eq->kind);
  if (eq->S) {
    nu_smat_db(&eq->S);
    eq->S = nu_smat_bld(eq->nsymcol, 1);
    if (eq->S) {
      eq->S->m = eq->nsymcol;
      nu_smat_form(eq->S, 2);
    }
  }
  if (!eq->A || (eq->E && !eq->S)) *status = 1;
  eq->rows = eq->nunk;
  eq->soft_rows = 0;
  eq->consumed = 0;
  for (int r = 0; r < eq->maxrows; ++r) eq->rhs[r] = eq->rhs_block + r * eq->vdim;
  for (int i = 0; i < eq->maxrows * eq->vdim; ++i) eq->rhs_block[i] = 0;
  nu_lseq_clear_cond(eq, status);
}

void nu_mvls_zero(nu_mvls* ls, int* status)
{
  *status = 1;
  if (ls->lseq) nu_lseq_zero(ls->lseq, status);
}

void nu_lseq_clear_cond(nu_lseq* eq, int* status)
{
  *status = 0;
  if (eq->pos) clearCurrent(eq);
}

// Adds to the right-hand side, and only to its first component; nu_mvls_peq_c1 adds a whole
// vector.
void nu_mvls_peq_c0(nu_mvls* ls, double x) { ls->lseq->c0[0] += x; }

void nu_mvls_peq_c1(nu_mvls* ls, const double* v)
{
  for (int j = 0; j < ls->vdim; ++j) ls->lseq->c0[j] += v[j];
}

void nu_mvls_peq_mxi(nu_mvls* ls, double x, int k, const int* mxi, int* status)
{
  addRaw(ls, nu_mvls_rx_of_mxi(ls, k, mxi, status), x);
}

void nu_mvls_peq_raw(nu_mvls* ls, double x, int r) { addRaw(ls, r, x); }

void nu_mvls_peq_sym(nu_mvls* ls, double x, int s, int* status)
{
  *status = 0;
  if (x == 0) return;
  nu_lseq* eq = ls->lseq;
  if (!eq->E || s < 0 || s >= eq->nsymcol) {
    *status = 1;
    return;
  }
  // Subtracted because symbols, like constants, are kept on the right-hand side.
  eq->E[s] -= x;
}

void nu_mvls_peq_V_dot_mx(nu_mvls* ls, double x, const double* V, int k, const int* mx, int* status)
{
  // A dot product mixes coordinates within one equation, which needs a separate unknown for each
  // coordinate; the point model doesn't have them.
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  int L = nu_mvls_Pwx_of_mx(ls, k, mx, status);
  for (int c = 0; c < ls->mvs[k]->dim; ++c) addRaw(ls, rawOf(ls, k, L, c), x * V[c]);
}

void nu_mvls_peq_dPi(nu_mvls* ls, double x, int k, const double* t, const int* orders, int c, int* status)
{
  *status = 0;
  // In the point model one coefficient serves all coordinates, so the coordinate has no meaning.
  if (ls->model == 1) c = 0;
  switch (ls->mvs[k]->npar) {
    case 1: splineTerms(ls, x, k, t[0], orders[0], c); break;
    case 2: surfaceTerms(ls, x, k, t, orders, c); break;
    default: tensorTerms(ls, x, k, t, orders, c); break;
  }
}

void nu_mvls_peq_V_dot_D(nu_mvls* ls, double x, const double* V, int k, const double* t, const int* orders,
                         int* status)
{
  *status = 0;
  for (int c = 0; c < ls->mvs[k]->dim; ++c)
    if (V[c] != 0) nu_mvls_peq_dPi(ls, x * V[c], k, t, orders, c, status);
}

void nu_mvls_peq_V_dot_D1_dir(nu_mvls* ls, double x, const double* V, const double* dir, int k,
                              const double* t, int* status)
{
  *status = 0;
  int orders[8];
  int n = ls->mvs[k]->npar;
  for (int i = 0; i < n; ++i) {
    // By the chain rule the derivative along dir is the sum of dir[i] times the i-th first
    // partial. For dir (2, 0) this makes one call with orders (1, 0) and factor 2x.
    for (int p = 0; p < n; ++p) orders[p] = p == i;
    if (dir[i] != 0) nu_mvls_peq_V_dot_D(ls, x * dir[i], V, k, t, orders, status);
  }
}

void nu_lseq_submit_hc(nu_lseq* eq, int* status)
{
  *status = 0;
  double constant = 0;
  // Status 1 is a consumed system or an empty equation, 2 a contradictory one, 3 no free row. With
  // 4 unknowns the hard rows are 4 to 7, so a fifth condition gets 3. The current equation is
  // cleared in every case.
  if (eq->consumed) {
    *status = 1;
  } else if (keepSignificantTerms(eq, &constant) == 0) {
    *status = emptyStatus(constant);
  } else if (eq->rows == eq->maxrows) {
    *status = 3;
  } else {
    int r = eq->rows++;
    for (int i = 0; i < eq->nterm; ++i) *nu_smat_dp(eq->A, r, eq->term[i]) = eq->coef[i];
    std::memcpy(eq->rhs[r], eq->c0, sizeof(double) * eq->vdim);
    if (eq->E) addSymbolicRow(eq, r, 1.0);
  }
  clearCurrent(eq);
  // An abort replaces the earlier status, although the row may already have been stored.
  if (nu_check_abort()) *status = 911;
}

void nu_lseq_submit_sc(nu_lseq* eq, double w, int* status)
{
  *status = 0;
  double constant = 0;
  int kept = eq->consumed ? 0 : keepSignificantTerms(eq, &constant);
  if (eq->consumed) {
    *status = 1;
  } else if (kept == 0) {
    *status = emptyStatus(constant);
  } else {
    int* order = sortIndices(kept);
    if (!order) {
      *status = 1;
      clearCurrent(eq);
      return;
    }
    for (int i = 0; i < kept; ++i) order[i] = i;
    // Terms stand in the order they were added. Sorting by column makes the inner loop touch only
    // columns up to the row's own, so just the lower triangle is filled, as nu_lseq_symmetric
    // expects.
    std::sort(order, order + kept, [eq](int a, int b) { return eq->term[a] < eq->term[b]; });
    for (int i = 0; i < kept; ++i) {
      int b = eq->term[order[i]];
      // Adds the gradient of w times the squared residual, hence the factor 2. For x0 + 2 x1 = 3
      // with w = 1, the entries (0,0), (1,0), (1,1) grow by 2, 4, 8 and the right-hand sides by 6
      // and 12.
      double d = 2 * w * eq->coef[order[i]];
      for (int j = 0; j <= i; ++j) *nu_smat_dp(eq->A, b, eq->term[order[j]]) += d * eq->coef[order[j]];
      for (int c = 0; c < eq->vdim; ++c) eq->rhs[b][c] += d * eq->c0[c];
      if (eq->E) addSymbolicRow(eq, b, d);
    }
    // A flag, not a count: it only rules out the hard-only shortcut.
    eq->soft_rows = 1;
  }
  clearCurrent(eq);
  if (++softSubmissions % 100 == 0 && nu_check_abort()) *status = 911;
}

void nu_mvls_submit_hc(nu_mvls* ls, int* status) { nu_lseq_submit_hc(ls->lseq, status); }
void nu_mvls_submit_sc(nu_mvls* ls, double w, int* status) { nu_lseq_submit_sc(ls->lseq, w, status); }

void nu_mvls_solve(nu_mvls* ls, int* status) { solveWith(ls, true, status); }
void nu_mvls_solve_nopivot(nu_mvls* ls, int* status) { solveWith(ls, false, status); }

int nu_mvls_unused_hard_freedom(const nu_mvls* ls)
{
  // Meant to be read before solving; -1 means there is no system.
  return ls && ls->lseq ? ls->lseq->maxrows - ls->lseq->rows : -1;
}

int nu_mvls_used_hard_freedom(const nu_mvls* ls)
{
  return ls && ls->lseq ? ls->lseq->rows - ls->lseq->nunk : -1;
}

void nu_lseq_clean(nu_lseq* eq, int* status)
{
  *status = 0;
  // The sizes given to dal repeat those used at allocation in nu_mvls_fix and buildSymbolic, so a
  // change to one must be made in the other.
  int n = eq->nunk;
  nu_smat_db(&eq->A);
  nu_smat_db(&eq->S);
  dal(&eq->rhs, 2 * n);
  dal(&eq->rhs_block, 2 * n * eq->vdim);
  dal(&eq->pos, n);
  dal(&eq->term, n);
  dal(&eq->coef, n);
  dal(&eq->c0, eq->vdim);
  dal(&eq->E, eq->nsymcol);
}

void nu_lseq_db(nu_lseq** eq, int* status)
{
  *status = 0;
  if (!*eq) return;
  nu_lseq_clean(*eq, status);
  dal(eq, 1);
}

void nu_mvls_clean(nu_mvls* ls, int* status)
{
  *status = 0;
  dal(&ls->map, ls->nraw);
  dal(&ls->first_raw, ls->nob);
  dal(&ls->nraw_of, ls->nob);
  nu_lseq_db(&ls->lseq, status);
  // The object array is only forgotten here, not freed; nu_mvls_db therefore deals with it before
  // calling this.
  ls->mvs = nullptr;
}

void nu_mvls_db(nu_mvls** ls, int* status)
{
  *status = 0;
  // Done even for a null system. Other systems still in use lose nothing, as the buffer is
  // refilled for each soft submission and allocated again on demand.
  releaseSortScratch();
  if (!*ls) return;
  nu_mvls* sys = *ls;
  int failed = 0, st = 0;
  if (sys->mvs) {
    for (int k = 0; k < sys->nob; ++k) {
      // Objects not marked as owned belong to the caller and survive; without an owned array that
      // holds for all of them.
      if (!sys->owned || !sys->owned[k] || !sys->mvs[k]) continue;
      nu_mvs_db(&sys->mvs[k], &st);
      // One failure doesn't stop the release; the statuses are gathered and reported as 1 at the
      // end.
      failed |= st;
    }
    dal(&sys->mvs, sys->nob);
  }
  dal(&sys->owned, sys->nob);
  nu_mvls_clean(sys, &st);
  failed |= st;
  dal(ls, 1);
  *status = failed ? 1 : 0;
}
