/*
 * Solves a least-squares system that may leave some freedom, and records how the solution depends
 * on the remaining symbolic variables. The solve writes one solution into the objects and builds a
 * record of coefficients and addresses of the dependent values. After its values have been
 * allocated by one of the init routines, the record can shift the objects along that freedom by
 * linear updates, without solving again. Deleting the record releases its tables but leaves the
 * objects as last modified.
 */
#include "nurbs/surfaces/lsq_symbolic.h"

#include "nurbs/core/sparse_matrix.h"
#include "nurbs/curves/lsq_alloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using nu_lsq::al;
using nu_lsq::dal;

namespace {

// The symbolic variables a row covers: first o, l of them.
bool rowRange(const nu_mvls_mod* mod, int r, int* o, int* l)
{
  // A row table, once set up, takes precedence over the uniform layout.
  if (mod->nrow > 0) {
    if (r < 0 || r >= mod->nrow) return false;
    *o = mod->roff[r];
    *l = mod->rdim[r];
    return true;
  }
  if (mod->len < 1) return false;
  // In model 1 every symbol is a row of len values; otherwise len consecutive symbols form a row.
  // With nsym = 6 and len = 3 that is 6 rows against 2.
  int rows = mod->model == 1 ? mod->nsym : mod->nsym / mod->len;
  if (r < 0 || r >= rows) return false;
  *l = mod->len;
  *o = r * mod->len;
  return true;
}

// Sensitivities of the unknowns: the entries of S row k above the noise.
bool collectDependents(nu_mvls* ls, nu_smat* S, int m, nu_mvls_mod* mod)
{
  mod->nsym = m;
  mod->count = al<int>(m);
  mod->coef = al<double*>(m);
  mod->dep = al<double**>(m);
  if (!mod->count || !mod->coef || !mod->dep) return false;
  for (int s = 0; s < m; ++s) mod->count[s] = 0, mod->coef[s] = nullptr, mod->dep[s] = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1)
      for (int s = 0; s < m; ++s) {
        int c = mod->count[s];
        mod->count[s] = 0;
        if (c == 0) continue;
        mod->coef[s] = al<double>(c);
        mod->dep[s] = al<double*>(c);
        if (!mod->coef[s] || !mod->dep[s]) return false;
      }
    for (int r = 0; r < ls->nraw; ++r) {
      int k = ls->map[r];
      // Raw values with a negative map entry have no solved unknown and thus no row in S.
      if (k < 0) continue;
      for (int s = 0; s < m; ++s) {
        double* v = nu_smat_q_dp(S, k, s);
        if (!v || std::fabs(*v) < 1e-10) continue;
        int i = mod->count[s]++;
        if (pass == 1) {
          mod->coef[s][i] = *v;
          // Stores the address of the value, not a copy; the record is usable only while the
          // objects keep their storage.
          mod->dep[s][i] = nu_mvls_raw_value(ls, r);
        }
      }
    }
  }
  return true;
}

// Returns the highest occupied column plus one, so gaps count: entries in columns 0 and 3 give 4.
// Each row is searched only down to the best column found so far.
int usedColumns(nu_smat* S, int n)
{
  int m = 0;
  for (int k = 0; k < n; ++k)
    for (int s = S->n - 1; s >= m; --s)
      if (nu_smat_q_dp(S, k, s)) {
        m = s + 1;
        break;
      }
  return m;
}

}  // namespace

void nu_mvls_solve_sym(nu_mvls* ls, nu_mvls_mod** mod, int* status)
{
  nu_lseq* eq = ls ? ls->lseq : nullptr;
  if (!eq || !eq->A || !eq->S || eq->consumed) {
    *status = 1;
    return;
  }
  // Marked before solving, so a failed attempt also uses up the system and a second call returns
  // status 1.
  eq->consumed = 1;
  nu_lseq_symmetric(eq);
  nu_smat_slv_aux(eq->A, eq->rhs, eq->vdim, eq->S, status);
  // On failure the objects have not been touched yet.
  if (*status) return;
  nu_mvls_write_unknowns(ls, eq->rhs);
  for (int r = 0; r < ls->nraw; ++r)
    if (ls->map[r] <= -3) std::memset(nu_mvls_raw_value(ls, r), 0, sizeof(double) * ls->vdim);
  nu_mvls_objects_changed(ls);
  // Symbols known to ls count even when no unknown depends on them; they get empty dependency
  // lists.
  int m = std::max(usedColumns(eq->S, eq->nunk), ls->nsym);
  // No freedom is a success with a null record, so callers must test *mod as well as the status.
  if (m == 0) {
    *mod = nullptr;
    return;
  }
  nu_mvls_mod* rec = nu_mvls_mod_al();
  if (!rec) {
    *status = 1;
    return;
  }
  rec->model = ls->model;
  rec->len = ls->mvs[0]->dim;
  if (!collectDependents(ls, eq->S, m, rec)) {
    int st;
    nu_mvls_mod_delete(&rec, &st);
    *status = 1;
    return;
  }
  *mod = rec;
}

nu_mvls_mod* nu_mvls_mod_al()
{
  nu_mvls_mod* mod = al<nu_mvls_mod>(1);
  if (!mod) return nullptr;
  std::memset(mod, 0, sizeof *mod);
  mod->model = -1;
  return mod;
}

// The values are offsets from the present position: zeroing them moves no object, it only makes
// the current shape the new origin. A length of 0 keeps the current one, and model 1 accepts no
// other.
int nu_mvls_mod_init(nu_mvls_mod* mod, int length, int* status)
{
  *status = 0;
  if (length == 0) length = mod->len;
  if (mod->model == 1 && length != mod->len) {
    *status = 1;
    return mod->len;
  }
  mod->len = length;
  // Released with the old count, so this has to come before nval changes.
  dal(&mod->val, mod->nval);
  mod->nval = length * mod->nsym;
  mod->val = al<double>(mod->nval);
  if (mod->nval > 0 && !mod->val) {
    mod->nval = 0;
    *status = 1;
    return length;
  }
  for (int i = 0; i < mod->nval; ++i) mod->val[i] = 0;
  return length;
}

void nu_mvls_mod_init_vdim(nu_mvls_mod* mod, int rows, const int* lengths, int* status)
{
  if (mod->model != 0 || rows < 1) {
    *status = 1;
    return;
  }
  *status = 0;
  dal(&mod->rdim, mod->nrow);
  dal(&mod->roff, mod->nrow);
  dal(&mod->val, mod->nval);
  mod->rdim = al<int>(rows);
  mod->roff = al<int>(rows);
  int total = 0;
  for (int r = 0; r < rows; ++r) total += lengths[r];
  // Sized for whichever is larger, so rows may cover fewer values than there are symbols, or more;
  // the surplus is stored without dependents.
  mod->val = al<double>(std::max(total, mod->nsym));
  if (!mod->rdim || !mod->roff || !mod->val) {
    dal(&mod->rdim, rows);
    dal(&mod->roff, rows);
    dal(&mod->val, std::max(total, mod->nsym));
    mod->nrow = mod->nval = 0;
    *status = 1;
    return;
  }
  mod->nrow = rows;
  mod->nval = std::max(total, mod->nsym);
  // Offsets are running sums: lengths 2, 3, 1 give 0, 2, 5.
  for (int r = 0, o = 0; r < rows; o += lengths[r], ++r) mod->rdim[r] = lengths[r], mod->roff[r] = o;
  for (int i = 0; i < mod->nval; ++i) mod->val[i] = 0;
}

void nu_mvls_mod_get(const nu_mvls_mod* mod, int r, double* out, int* status)
{
  int o, l;
  if (!rowRange(mod, r, &o, &l) || !mod->val) {
    *status = 1;
    return;
  }
  *status = 0;
  for (int j = 0; j < l; ++j) out[j] = mod->val[o + j];
}

// Adds the increment to the stored values and, scaled by each coefficient, to the dependents. With
// a coefficient of 0.5, an increment of 2 moves the dependent value by 1. Models other than 0 and
// 1 return status 0 unchanged.
void nu_mvls_mod_inc(nu_mvls_mod* mod, int r, const double* inc, int* status)
{
  *status = 0;
  if (mod->model != 0 && mod->model != 1) return;
  int o, l;
  if (!rowRange(mod, r, &o, &l) || !mod->val) {
    *status = 1;
    return;
  }
  if (mod->model == 1) {
    // One symbolic variable per row whose value is a whole point.
    for (int j = 0; j < l; ++j) mod->val[o + j] += inc[j];
    // One coefficient applies to all coordinates of the dependent point, whereas in model 0 each
    // symbol drives single numbers.
    if (r < mod->nsym)
      for (int i = 0; i < mod->count[r]; ++i)
        for (int j = 0; j < l; ++j) mod->dep[r][i][j] += mod->coef[r][i] * inc[j];
    return;
  }
  for (int j = 0; j < l; ++j) {
    int s = o + j;
    mod->val[s] += inc[j];
    if (s >= mod->nsym) continue;
    for (int i = 0; i < mod->count[s]; ++i) *mod->dep[s][i] += mod->coef[s][i] * inc[j];
  }
}

// Turns the target into an increment, so v is overwritten: with 3 stored and 5 wanted, 2 is passed
// on. Afterwards v holds the value actually reached.
void nu_mvls_mod_set(nu_mvls_mod* mod, int r, double* v, int* status)
{
  double current[64];
  nu_mvls_mod_get(mod, r, current, status);
  if (*status) return;
  int o = 0, l = 0;
  rowRange(mod, r, &o, &l);
  for (int j = 0; j < l; ++j) v[j] -= current[j];
  nu_mvls_mod_inc(mod, r, v, status);
  // A separate status keeps the result of the increment visible to the caller.
  int st;
  nu_mvls_mod_get(mod, r, v, &st);
}

void nu_mvls_db_sym(int count, int** counts, double**** dep, double*** coef, int* status)
{
  *status = 0;
  for (int s = 0; s < count; ++s) {
    // The counts give the inner array sizes, so they are read here and released only after the
    // loop.
    int c = *counts ? (*counts)[s] : 0;
    if (*coef) dal(&(*coef)[s], c);
    if (*dep) dal(&(*dep)[s], c);
  }
  dal(counts, count);
  dal(dep, count);
  dal(coef, count);
}

void nu_mvls_mod_delete(nu_mvls_mod** mod, int* status)
{
  *status = 0;
  if (!*mod) return;
  nu_mvls_mod* m = *mod;
  // Uses nsym and the tables inside the record, so the record itself goes last.
  nu_mvls_db_sym(m->nsym, &m->count, &m->dep, &m->coef, status);
  dal(&m->val, m->nval);
  dal(&m->rdim, m->nrow);
  dal(&m->roff, m->nrow);
  dal(mod, 1);
}
